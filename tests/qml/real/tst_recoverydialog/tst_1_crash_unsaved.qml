import QtQuick
import QtTest
import Ornik
import OrnikTest

// A session that never saved: a text title added, the autosave written, then the "crash" (the next
// engine gets a controller built afresh, which finds the snapshot).
TestCase {
    name: "RecoveryCrashUnsaved"

    function test_leavesASnapshot() {
        compare(RealMode.controllerGeneration(), 1)
        EditorState.addTextClip("Unsaved title", 0)
        verify(EditorState.hasUnsavedChanges)
        compare(EditorState.currentProjectPath, "")
        verify(RealMode.writeRecoveryFile("Harbour film"), "no recovery file written")
        RealMode.rebuildControllerForNextEngine(false)
    }
}
