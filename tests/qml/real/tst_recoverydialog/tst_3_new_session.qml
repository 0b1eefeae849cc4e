import QtQuick
import QtTest
import Ornik
import OrnikTest

// A snapshot of a saved project shows its name and path; New session leaves an empty project, no
// snapshot on disk and the layout chooser open. Then a damaged snapshot is left for the next engine.
TestCase {
    id: tests
    name: "RecoveryNewSession"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        compare(RealMode.controllerGeneration(), 3)
        verify(EditorState.recoveryAvailable)
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function test_1_newSession() {
        const recovery = findChild(window, "recoveryDialog")
        tryCompare(recovery, "opened", true, 5000)
        compare(findChild(recovery.contentItem, "recoveryName").text, "Harbour film")
        const pathLine = findChild(recovery.contentItem, "originalPathLabel")
        verify(pathLine.visible)
        compare(pathLine.text, RealMode.temporaryPath("harbour-recovered.ornik"))

        const newSession = findChild(recovery, "rejectButton")
        mouseClick(newSession, newSession.width / 2, newSession.height / 2)
        tryCompare(recovery, "visible", false)
        compare(EditorState.lastMessage, "Started new session")
        verify(!RealMode.recoveryFileExists(), "the snapshot is left on disk")
        verify(!EditorState.recoveryAvailable)
        verify(!EditorState.hasUnsavedChanges)
        compare(EditorState.currentProjectPath, "")
        compare(EditorState.tracks.reduce((n, track) => n + track.clips.length, 0), 0)
        const chooser = findChild(window, "layoutChooserDialog")
        tryCompare(chooser, "opened", true, 5000)
        compare(chooser.fromSettings, false)
    }

    function test_2_leaveADamagedSnapshot() {
        verify(RealMode.writeRecoveryText("{ this is not JSON"))
        RealMode.rebuildControllerForNextEngine(false)
    }
}
