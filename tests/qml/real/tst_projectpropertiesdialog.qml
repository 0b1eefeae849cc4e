import QtQuick
import QtTest
import Ornik
import OrnikTest

// The project properties dialog of the editor header on the real controller: opened from the project
// menu, saved without changes, with a new description, an empty title and a new author that the next
// new project takes over. Metadata is no undo step.
TestCase {
    id: testCase
    name: "ProjectPropertiesDialogReal"
    when: windowShown
    visible: true
    width: 900
    height: 640

    EditorHeader {
        id: header
        width: testCase.width
    }

    // The test's home keeps the settings of its earlier runs.
    function initTestCase() {
        TestEnvironment.removeSetting("authorName")
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function openFromMenu() {
        findChild(header, "recentPopup").propertiesRequested()
        const d = findChild(header, "projectPropertiesDialog")
        tryCompare(d, "opened", true)
        return d
    }
    function part(d, name) {
        return findChild(d.contentItem, name)
    }
    function save(d) {
        const button = findChild(d, "acceptButton")
        mouseClick(button, button.width / 2, button.height / 2)
        tryCompare(d, "visible", false)
    }

    function test_1_unchangedSaveChangesNothing() {
        EditorState.newProject()
        verify(!EditorState.hasUnsavedChanges)
        const meta = EditorState.projectMetadata
        const d = openFromMenu()
        compare(part(d, "titleField").text, EditorState.projectName)
        compare(part(d, "authorField").text, "")
        compare(part(d, "descriptionField").text, "")
        compare(part(d, "createdLabel").text, meta.createdAt.toLocaleString(Qt.locale(), Locale.ShortFormat))
        verify(part(d, "createdLabel").text !== "")
        compare(part(d, "modifiedLabel").text, meta.modifiedAt.toLocaleString(Qt.locale(), Locale.ShortFormat))
        tryCompare(d, "opacity", 1)
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("project-properties-dialog-real.png"))
        save(d)
        verify(!EditorState.hasUnsavedChanges)
        verify(TestEnvironment.settingsKeys().indexOf("authorName") < 0, TestEnvironment.settingsKeys().join(", "))
    }

    // Only the description changes: the project is dirty, keeps its name, and the author (unchanged)
    // is stored all the same. No undo step.
    function test_2_descriptionOnly() {
        const name = EditorState.projectName
        const undoBefore = RealMode.undoCount()
        const d = openFromMenu()
        part(d, "descriptionField").text = "Boats at dawn\nand at dusk"
        save(d)
        verify(EditorState.hasUnsavedChanges)
        compare(EditorState.projectName, name)
        compare(EditorState.projectMetadata.description, "Boats at dawn\nand at dusk")
        verify(TestEnvironment.settingsKeys().indexOf("authorName") >= 0)
        compare(TestEnvironment.settingValue("authorName"), "")
        compare(RealMode.undoCount(), undoBefore)
    }

    function test_3_emptyTitle() {
        const d = openFromMenu()
        part(d, "titleField").text = ""
        save(d)
        compare(EditorState.projectName, "")
        compare(header.projectName, "")
        openFromMenu()
        compare(part(d, "titleField").text, "")
        compare(part(d, "titleField").placeholderText, "Untitled Project")
        d.reject()
        tryCompare(d, "visible", false)
    }

    // The author saved here is the author of the next new project.
    function test_4_authorCarriesOver() {
        const d = openFromMenu()
        part(d, "authorField").text = "Ada Quill"
        save(d)
        compare(TestEnvironment.settingValue("authorName"), "Ada Quill")
        EditorState.newProject()
        compare(EditorState.projectMetadata.author, "Ada Quill")
        openFromMenu()
        compare(part(d, "authorField").text, "Ada Quill")
        d.reject()
        tryCompare(d, "visible", false)
    }
}
