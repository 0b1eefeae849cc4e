import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine leaves a recovery file; the controller reads it only when it is built, so the
// next engine gets one built afresh.
TestCase {
    name: "LeaveRecovery"

    function test_leavesARecoveryFile() {
        compare(RealMode.controllerGeneration(), 1)
        verify(RealMode.writeRecoveryFile("Harbour film"), "no recovery file written")
        RealMode.rebuildControllerForNextEngine(false)
    }
}
