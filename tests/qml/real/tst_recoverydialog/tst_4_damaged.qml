import QtQuick
import QtTest
import Ornik
import OrnikTest

// A snapshot that is not JSON: the dialog shows "Untitled project" alone; Return restores, which fails
// with "Invalid project file", leaves the start-up project and keeps the recovery pending, so no layout
// chooser is offered. Shown again, New session removes the file.
TestCase {
    id: tests
    name: "RecoveryDamaged"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        compare(RealMode.controllerGeneration(), 4)
        verify(EditorState.recoveryAvailable)
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function test_1_returnReportsTheDamage() {
        const recovery = findChild(window, "recoveryDialog")
        tryCompare(recovery, "opened", true, 5000)
        compare(findChild(recovery.contentItem, "recoveryName").text, "Untitled project")
        verify(!findChild(recovery.contentItem, "savedAtLine").visible)
        verify(!findChild(recovery.contentItem, "originalPathLabel").visible)
        const tracksBefore = JSON.stringify(EditorState.tracks.map(track => track.type))

        keyClick(Qt.Key_Escape)
        wait(200)
        verify(recovery.visible)
        Toasts.clear()
        keyClick(Qt.Key_Return)
        tryCompare(recovery, "visible", false)
        compare(EditorState.lastMessage, "Invalid project file")
        verify(EditorState.recoveryAvailable)
        verify(RealMode.recoveryFileExists())
        compare(JSON.stringify(EditorState.tracks.map(track => track.type)), tracksBefore)
        compare(Toasts.model.count, 1)
        compare(Toasts.model.get(0).severity, "error")
        compare(Toasts.model.get(0).message, "Invalid project file")
        wait(400)
        verify(!findChild(window, "layoutChooserDialog").visible)
    }

    // The dialog comes back when the window is shown again; New session then removes the damaged file.
    function test_2_newSessionRemovesTheDamagedFile() {
        const recovery = findChild(window, "recoveryDialog")
        window.visible = false
        window.visible = true
        tryCompare(recovery, "opened", true, 5000)
        const newSession = findChild(recovery, "rejectButton")
        mouseClick(newSession, newSession.width / 2, newSession.height / 2)
        tryCompare(recovery, "visible", false)
        verify(!EditorState.recoveryAvailable)
        verify(!RealMode.recoveryFileExists())
    }
}
