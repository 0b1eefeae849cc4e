import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine stores a preview quality in another letter case and the default mode; the next engine's controller is
// built afresh on stand-in backends and reads it.
TestCase {
    name: "PreviewToolbarStore"

    function test_storeQualityForTheNextController() {
        TestEnvironment.setSettingValue("preview/quality", "HALF")
        TestEnvironment.setSettingValue("preview/playbackMode", "fast")
        RealMode.rebuildControllerForNextEngine(true)
    }
}
