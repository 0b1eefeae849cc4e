import QtQuick
import QtTest
import Ornik
import OrnikTest

// Restore brings the unsaved title back in a project without a file that still counts as unsaved; the
// snapshot stays on disk and no layout chooser follows. Then the project is saved, edited again and
// the autosave written before the next crash.
TestCase {
    id: tests
    name: "RecoveryRestore"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        compare(RealMode.controllerGeneration(), 2)
        verify(EditorState.recoveryAvailable)
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function titles() {
        const names = []
        for (const track of EditorState.tracks)
            for (const clip of track.clips)
                names.push(clip.name)
        return names
    }

    function test_1_restore() {
        const recovery = findChild(window, "recoveryDialog")
        tryCompare(recovery, "opened", true, 5000)
        compare(findChild(recovery.contentItem, "recoveryName").text, "Harbour film")
        const savedAt = findChild(recovery.contentItem, "savedAtLine")
        verify(savedAt.visible)
        verify(/^Auto-saved: Today \d/.test(savedAt.text), savedAt.text)
        verify(!findChild(recovery.contentItem, "originalPathLabel").visible)
        compare(titles().length, 0)
        tryCompare(recovery, "opacity", 1)
        const grab = grabImage(window.contentItem)
        grab.save(TestEnvironment.artifactPath("recovery-dialog-real.png"))

        const restore = findChild(recovery, "acceptButton")
        mouseClick(restore, restore.width / 2, restore.height / 2)
        tryCompare(recovery, "visible", false)
        compare(EditorState.lastMessage, "Recovered unsaved work")
        compare(titles().length, 1)
        compare(EditorState.projectName, "Harbour film")
        compare(EditorState.currentProjectPath, "")
        verify(EditorState.hasUnsavedChanges)
        verify(!EditorState.recoveryAvailable)
        compare(EditorState.recoveryInfo, ({}))
        verify(EditorState.projectLayoutChosen)
        verify(RealMode.recoveryFileExists(), "the snapshot stays until it is replaced")
        wait(400)
        verify(!findChild(window, "layoutChooserDialog").visible)
    }

    function test_2_saveEditAndCrash() {
        const path = RealMode.temporaryPath("harbour-recovered.ornik")
        EditorState.saveProject(EditorState.fileUrl(path))
        tryCompare(EditorState, "saving", false, 20000)
        compare(EditorState.currentProjectPath, path)
        verify(!EditorState.hasUnsavedChanges)
        verify(!RealMode.recoveryFileExists(), "a save deletes the snapshot")
        EditorState.addTextClip("Second title", 4)
        verify(RealMode.writeRecoveryFile(""))
        RealMode.rebuildControllerForNextEngine(false)
    }
}
