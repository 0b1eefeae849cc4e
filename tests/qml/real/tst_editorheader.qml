import QtQuick
import QtTest
import Ornik
import OrnikTest

// The editor header on the real controller; the file dialogs stay the mock, answering a file in a
// temporary folder.
TestCase {
    id: testCase
    name: "EditorHeaderReal"
    when: windowShown
    visible: true
    width: 900
    height: 480

    EditorHeader {
        id: header
        width: testCase.width
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    // A dirty project, a new project requested, Save in the prompt: the file is written and first in
    // the recent list, then (once the save has ended) the new project is open.
    function test_saveInThePromptThenNewProject() {
        const path = RealMode.temporaryPath("header-film.ornik")
        verify(path !== "")
        EditorState.projectName = "Header film"
        verify(EditorState.hasUnsavedChanges)
        compare(EditorState.currentProjectPath, "")
        FileDialogs._saveFileResult = EditorState.fileUrl(path)

        header.requestNewProject()
        const prompt = findChild(header, "unsavedDialog")
        tryCompare(prompt, "opened", true)
        compare(findChild(prompt.contentItem, "message").text, "“Header film” has unsaved changes. Save before continuing?")
        const save = findChild(prompt.contentItem, "saveButton")
        mouseClick(save, save.width / 2, save.height / 2)

        compare(FileDialogs._calls.length, 1)
        compare(FileDialogs._calls[0].args, ["Save Project", ["Ornik project (*.ornik)"], "ornik"])
        // The save runs on a worker; the new project follows once it has ended well.
        tryCompare(EditorState, "lastMessage", "New project", 20000)
        const recent = EditorState.recentProjects
        verify(recent.length >= 1)
        compare(recent[0].path, path)
        compare(recent[0].exists, true)
        compare(EditorState.currentProjectPath, "")
        compare(EditorState.hasUnsavedChanges, false)
        compare(EditorState.lastMessage, "New project")
        tryCompare(prompt, "visible", false)
        compare(header.projectName, EditorState.projectName)
    }

    // The save button follows a rebinding of the save action.
    function test_saveTooltipFollowsRebinding() {
        const save = findChild(header, "saveButton")
        compare(save.tooltip, "Save project (Ctrl+S)")
        EditorState.setShortcut("save", "Ctrl+Shift+W")
        compare(save.tooltip, "Save project (Ctrl+Shift+W)")
        EditorState.setShortcut("save", "")
        compare(save.tooltip, "Save project")
        EditorState.setShortcut("save", "Ctrl+S")
        compare(save.tooltip, "Save project (Ctrl+S)")
    }
}
