import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The project properties dialog on the mock controller: the snapshot each opening shows, the dates,
// Save with the texts as typed, Cancel, and Return that never saves.
TestCase {
    id: testCase
    name: "ProjectPropertiesDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2
    readonly property var created: new Date(2026, 2, 1, 14, 5, 9)
    readonly property var modified: new Date(2026, 2, 3, 9, 30, 0)

    Component {
        id: dialogComponent
        ProjectPropertiesDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
        EditorState._hasUnsavedChanges = false
        EditorState.projectName = "Harbour film"
        EditorState._projectMetadata = ({ title: "Harbour film", author: "Ada", description: "Boats at dawn",
                                          createdAt: created, modifiedAt: modified })
    }

    function openDialog() {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        d.openDialog()
        tryCompare(d, "opened", true)
        return d
    }
    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    function fieldTexts(d) {
        return [part(d, "titleField").text, part(d, "authorField").text, part(d, "descriptionField").text]
    }
    function clickButton(d, name) {
        const button = findChild(d, name)
        mouseClick(button, button.width / 2, button.height / 2)
    }
    function typeText(field, text) {
        mouseClick(field, field.width - 4, field.height / 2)
        verify(field.activeFocus)
        for (const ch of text)
            keyClick(ch)
    }

    function test_showsTheMetadata() {
        const d = openDialog()
        compare(d.title, "Project properties")
        compare(findChild(d, "acceptButton").text, "Save")
        compare(findChild(d, "rejectButton").text, "Cancel")
        compare(d.width, Theme.dialogWidthMd)
        compare(d.acceptOnReturn, false)
        verify(findChild(d, "acceptButton").activeFocus, "Save has the focus")
        compare(fieldTexts(d), ["Harbour film", "Ada", "Boats at dawn"])
        compare(part(d, "createdLabel").text, created.toLocaleString(Qt.locale(), Locale.ShortFormat))
        compare(part(d, "modifiedLabel").text, modified.toLocaleString(Qt.locale(), Locale.ShortFormat))
        verify(part(d, "createdLabel").text !== "")
        compare([part(d, "titleField").placeholderText, part(d, "authorField").placeholderText,
                 part(d, "descriptionField").placeholderText], ["Untitled Project", "Your name", "What this project is"])
        compare(part(d, "descriptionScroll").height, 96)
    }

    function test_invalidDatesShowNothing_data() {
        return [
            { tag: "invalid", value: new Date(NaN) },
            { tag: "missing", value: undefined },
            { tag: "not a date", value: "yesterday" },
        ]
    }

    function test_invalidDatesShowNothing(row) {
        EditorState._projectMetadata = ({ title: "t", author: "", description: "", createdAt: row.value,
                                          modifiedAt: row.value })
        const d = openDialog()
        compare(part(d, "createdLabel").text, "")
        compare(part(d, "modifiedLabel").text, "")
    }

    // What the dialog shows is taken when it opens: later changes of the project do not reach it.
    function test_snapshotAtOpening() {
        const d = openDialog()
        EditorState._projectMetadata = ({ title: "Renamed elsewhere", author: "Bo", description: "",
                                          createdAt: created, modifiedAt: modified })
        compare(fieldTexts(d), ["Harbour film", "Ada", "Boats at dawn"])
    }

    // Save hands over the texts exactly as typed; spaces are kept.
    function test_saveSendsTheTexts() {
        const d = openDialog()
        part(d, "titleField").text = "  Night harbour "
        part(d, "authorField").text = ""
        part(d, "descriptionField").text = "Line one\nLine two"
        clickButton(d, "acceptButton")
        tryCompare(d, "visible", false)
        compare(EditorState._callsNamed("setProjectMetadata").map(c => c.args),
                [["  Night harbour ", "", "Line one\nLine two"]])
        compare(EditorState.projectName, "  Night harbour ")
        verify(EditorState.hasUnsavedChanges)
    }

    // Cancel, Escape and a press outside drop the edits; the next opening shows the project again.
    function test_rejectDropsTheEdits_data() {
        return [
            { tag: "Cancel", how: "button" },
            { tag: "Escape", how: "escape" },
            { tag: "press outside", how: "outside" },
        ]
    }

    function test_rejectDropsTheEdits(row) {
        const d = openDialog()
        typeText(part(d, "titleField"), " two")
        compare(part(d, "titleField").text, "Harbour film two")
        if (row.how === "button")
            clickButton(d, "rejectButton")
        else if (row.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 5, 5)
        tryCompare(d, "visible", false)
        compare(EditorState._callsNamed("setProjectMetadata").length, 0)
        d.openDialog()
        tryCompare(d, "opened", true)
        compare(fieldTexts(d), ["Harbour film", "Ada", "Boats at dawn"])
    }

    // Return finishes a line or starts a new one in the description; it never saves or closes.
    function test_returnDoesNotSave_data() {
        return [
            { tag: "title", field: "titleField", key: Qt.Key_Return },
            { tag: "author", field: "authorField", key: Qt.Key_Enter },
            { tag: "description", field: "descriptionField", key: Qt.Key_Return },
        ]
    }

    function test_returnDoesNotSave(row) {
        const d = openDialog()
        const field = part(d, row.field)
        typeText(field, "x")
        keyClick(row.key)
        wait(200)
        verify(d.visible)
        compare(EditorState._callsNamed("setProjectMetadata").length, 0)
        if (row.field === "descriptionField")
            compare(field.text, "Boats at dawnx\n")
    }

    // An empty title goes through as it is; the next opening shows the placeholder.
    function test_emptyTitleShowsThePlaceholder() {
        const d = openDialog()
        part(d, "titleField").text = ""
        clickButton(d, "acceptButton")
        tryCompare(d, "visible", false)
        compare(EditorState._callsNamed("setProjectMetadata")[0].args, ["", "Ada", "Boats at dawn"])
        d.openDialog()
        tryCompare(d, "opened", true)
        compare(part(d, "titleField").text, "")
        compare(part(d, "titleField").placeholderText, "Untitled Project")
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("project-properties-dialog-empty-title.png"))
    }

    function test_screenshot() {
        const d = openDialog()
        tryCompare(d, "opacity", 1)
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("project-properties-dialog.png"))
    }
}
