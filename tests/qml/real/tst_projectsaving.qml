import QtQuick
import QtTest
import Ornik
import OrnikTest

// Saving in the main window on the real controller: the first save that succeeds names an untitled
// project after its file and shows as a success; a failed save shows why as an error notice that stays
// until dismissed; a save over what another window saved to the file meanwhile is refused once, and the
// next save replaces it.
TestCase {
    id: tests
    name: "ProjectSaving"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    SignalSpy { id: saves; target: EditorState; signalName: "saveFinished" }

    property var window: null

    function initTestCase() {
        verify(!EditorState.recoveryAvailable)
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        if (!EditorState.projectLayoutChosen) {
            const chooser = findChild(window, "layoutChooserDialog")
            tryCompare(chooser, "opened", true, 5000)
            chooser.reject()
            tryCompare(chooser, "visible", false)
        }
        Toasts.clear()
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function toastRows() {
        const rows = []
        for (let i = 0; i < Toasts.model.count; ++i) {
            const row = Toasts.model.get(i)
            rows.push([row.severity, row.message, row.timeout])
        }
        return rows
    }

    function test_1_firstSaveNamesTheProject() {
        const header = findChild(window.contentItem, "projectNameText")
        compare(header.text, "Untitled Project")
        // A first save that fails leaves the name as it was, in the pill and in the unsaved-changes prompt.
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("no-such-folder/fail.ornik")))
        saves.wait(20000)
        compare(saves.signalArguments[0][0], false)
        compare(header.text, "Untitled Project")
        compare(EditorState.projectName, "Untitled Project")
        Toasts.clear()
        saves.clear()
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("firstvideo.ornik")))
        saves.wait(20000)
        compare(saves.signalArguments[0][0], true)
        compare(header.text, "firstvideo")
        compare(toastRows(), [["success", "Project saved", Toasts.defaultTimeout]])
        Toasts.clear()
    }

    function test_2_failedSaveStaysAsAnError() {
        saves.clear()
        EditorState.projectName = "Harbour film"
        verify(EditorState.hasUnsavedChanges)
        Toasts.clear()
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("no-such-folder/failed.ornik")))
        saves.wait(20000)
        compare(saves.signalArguments[0][0], false)
        compare(toastRows(), [["error", "cannot write failed.ornik: no such file or directory", 0]])
        // Longer than any notice that expires: the error is still there.
        wait(Toasts.defaultTimeout + 500)
        compare(toastRows().length, 1)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("failed-save-error-notice.png"))
        verify(EditorState.hasUnsavedChanges)
        compare(EditorState.currentProjectPath, RealMode.temporaryPath("firstvideo.ornik"))

        const dismiss = findChild(window.contentItem, "dismissButton")
        verify(dismiss)
        mouseClick(dismiss)
        tryCompare(Toasts.model, "count", 0)
    }

    function test_3_saveOverAnotherWindowsSaveAsksFirst() {
        const path = RealMode.temporaryPath("firstvideo.ornik")
        compare(EditorState.currentProjectPath, path)
        verify(EditorState.hasUnsavedChanges)
        // Another window writes the file meanwhile.
        verify(String(RealMode.writeTemporaryText("firstvideo.ornik", "another window's work")) !== "")
        saves.clear()
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(saves, "count", 1)
        compare(saves.signalArguments[0][0], false)
        const refusal = "\u201cfirstvideo.ornik\u201d was saved by another window since this one opened it. Save again to "
                      + "replace that work with this window\u2019s, or save a shareable copy to keep both."
        compare(toastRows(), [["error", refusal, 0]])
        verify(EditorState.hasUnsavedChanges)
        compare(RealMode.readTemporaryText("firstvideo.ornik"), "another window's work")
        tryVerify(() => findChild(window.contentItem, "dismissButton") !== null)
        wait(600) // the notice's entry
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("save-over-another-window-notice.png"))

        // Saving again replaces it with this window's work.
        Toasts.clear()
        saves.clear()
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(saves, "count", 1, 20000)
        compare(saves.signalArguments[0][0], true)
        compare(toastRows(), [["success", "Project saved", Toasts.defaultTimeout]])
        verify(!EditorState.hasUnsavedChanges)
        verify(RealMode.readTemporaryText("firstvideo.ornik") !== "another window's work")
        Toasts.clear()
    }
}
