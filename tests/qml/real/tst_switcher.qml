import QtQuick
import QtTest
import Ornik
import OrnikTest

// The project switcher of the header on the real controller: projects saved to a temporary folder
// become previous projects, and a deleted one shows as missing once the recent list is read again.
TestCase {
    id: testCase
    name: "RecentProjectsPopupReal"
    when: windowShown
    visible: true
    width: 520
    height: 620

    EditorHeader {
        id: header
        width: testCase.width
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.clearRecentProjects()
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
    }

    function cleanup() {
        const popup = switcher()
        if (popup.visible) {
            popup.close()
            tryCompare(popup, "visible", false)
        }
    }

    function switcher() {
        return findChild(header, "recentPopup")
    }
    function saveAs(name, fileName) {
        const path = RealMode.temporaryPath(fileName)
        verify(path !== "")
        EditorState.projectName = name
        EditorState.saveProject(EditorState.fileUrl(path))
        tryCompare(EditorState, "saving", false, 20000)
        compare(EditorState.lastMessage, "Project saved")
        compare(EditorState.currentProjectPath, path)
        return path
    }
    function openFromPill() {
        const pill = findChild(header, "projectsArea")
        mouseClick(pill, 20, 16)
        tryCompare(switcher(), "opened", true)
    }
    function rowAt(index) {
        const view = findChild(switcher().contentItem, "previousList")
        view.forceLayout()
        return view.itemAtIndex(index)
    }
    function titleOf(row) {
        return findChild(row, "titleText").text
    }

    function test_savedProjectsBecomePreviousThenMissing() {
        const first = saveAs("First", "switch-first.ornik")
        const second = saveAs("Second", "switch-second.ornik")
        const popup = switcher()
        compare(popup.currentPath, second)
        compare(popup.previousItems.map(e => e.path), [first])

        openFromPill()
        const current = findChild(popup.contentItem, "currentProjectRow")
        compare(findChild(current, "titleText").text, "Second")
        compare(findChild(current, "subtitleText").text, "All changes saved")
        compare(current.tip, second)
        compare(titleOf(rowAt(0)), "switch-first.ornik")
        verify(rowAt(0).interactive)

        // Gone from disk: the row keeps its look until the recent list is read again.
        verify(RealMode.removeTemporaryFile("switch-first.ornik"))
        compare(titleOf(rowAt(0)), "switch-first.ornik")
        EditorState.projectName = "Second, edited"
        compare(findChild(current, "subtitleText").text, "Unsaved changes")
        saveAs("Second, edited", "switch-second.ornik")
        compare(popup.previousItems.map(e => e.path), [first])
        compare(titleOf(rowAt(0)), "switch-first.ornik (missing)")
        verify(!rowAt(0).interactive)
        compare(rowAt(0).tip, "This file has been moved or deleted:\n" + first)
        compare(findChild(current, "subtitleText").text, "All changes saved")

        // A click on the missing project leaves the popup open and the project as it was.
        mouseClick(rowAt(0), 100, 24)
        wait(150)
        compare(popup.opened, true)
        compare(EditorState.currentProjectPath, second)
    }

    // Another window saved a project of its own and one of the files went meanwhile, then another window
    // cleared the list: the switcher, opened again, shows the list as it stands.
    function test_reopenedSwitcherShowsWhatChangedElsewhere() {
        const first = saveAs("First", "elsewhere-first.ornik")
        const second = saveAs("Second", "elsewhere-second.ornik")
        const popup = switcher()
        openFromPill()
        compare(titleOf(rowAt(0)), "elsewhere-first.ornik")
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)

        const other = RealMode.writeTemporaryText("elsewhere-other.ornik", "another window's project")
        verify(String(other) !== "")
        const otherPath = RealMode.temporaryPath("elsewhere-other.ornik")
        verify(RealMode.removeTemporaryFile("elsewhere-first.ornik"))
        RealMode.storeRecentProjectsElsewhere([otherPath, second, first])
        openFromPill()
        compare(popup.previousItems.map(e => e.path), [otherPath, first])
        compare(titleOf(rowAt(0)), "elsewhere-other.ornik")
        verify(rowAt(0).interactive)
        compare(titleOf(rowAt(1)), "elsewhere-first.ornik (missing)")
        verify(!rowAt(1).interactive)
        const image = grabImage(testCase)
        image.save(TestEnvironment.artifactPath("project-switcher-elsewhere.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)

        RealMode.storeRecentProjectsElsewhere([])
        openFromPill()
        compare(popup.previousItems.length, 0)
        compare(findChild(popup.contentItem, "previousList").count, 0)
    }

    // Opening a previous project through the popup: the header's gate passes (no unsaved changes) and
    // the controller loads it.
    function test_openPreviousProject() {
        const first = saveAs("Alpha", "switch-alpha.ornik")
        saveAs("Beta", "switch-beta.ornik")
        openFromPill()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(switcher(), "visible", false)
        tryCompare(EditorState, "currentProjectPath", first)
        compare(EditorState.projectName, "Alpha")
        compare(switcher().previousItems.map(e => e.name), ["switch-beta.ornik"])
    }

    function test_screenshotWithFivePrevious() {
        for (let i = 1; i <= 5; ++i)
            saveAs("Holiday part " + i, "holiday-" + i + ".ornik")
        verify(RealMode.removeTemporaryFile("holiday-3.ornik"))
        saveAs("Holiday cut", "holiday-cut.ornik")
        EditorState.projectName = "Holiday cut, trimmed"
        const popup = switcher()
        compare(popup.previousItems.length, 5)
        compare(popup.previousItems.filter(e => !e.exists).map(e => e.name), ["holiday-3.ornik"])

        openFromPill()
        const view = findChild(popup.contentItem, "previousList")
        compare(view.height, 240)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        mouseMove(rowAt(0), 120, 24)
        wait(300)
        const image = grabImage(testCase)
        verify(image.width > 0)
        image.save(TestEnvironment.artifactPath("project-switcher-real.png"))
    }
}
