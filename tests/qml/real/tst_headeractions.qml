import QtQuick
import QtTest
import Ornik
import OrnikTest

// The header's export button and progress badge on the real controller, its export job running the
// scripted exporter of RealMode.
TestCase {
    id: testCase
    name: "HeaderActionsReal"
    when: windowShown
    visible: true
    width: 1000
    height: 420

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    EditorHeader {
        id: header
        width: testCase.width
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }

    function cleanup() {
        if (EditorState.exportInProgress) {
            RealMode.endExport(false)
            tryCompare(EditorState, "exportInProgress", false)
        }
    }

    function part(name) {
        return findChild(header, name)
    }

    // Start, a report of 0.42, a dismissed dialog, the end.
    function test_exportThroughTheController() {
        RealMode.scriptExports()
        const button = part("exportButton")
        const percent = part("exportPercent")
        const badge = part("exportProgressBadge")
        const dialog = part("exportProgressDialog")
        const idleWidth = button.width
        const toggleX = part("themeToggle").mapToItem(header, 0, 0).x
        compare(button.busy, false)

        EditorState.exportProject(EditorState.fileUrl(RealMode.temporaryPath("header-export.mp4")))
        compare(EditorState.exportInProgress, true)
        compare(button.busy, true)
        compare(percent.visible, true)
        compare(percent.text, "0%")
        tryCompare(button, "width", idleWidth + 40)
        tryCompare(dialog, "opened", true)
        tryCompare(button, "opacity", 0.55)
        compare(badge.visible, false)

        RealMode.reportExportProgress(0.42)
        tryCompare(percent, "text", "42%")
        compare(part("badgeToolTip").text, "Export in progress (42%) — click to view")
        wait(50)
        compare(button.width, idleWidth + 40)

        dialog.close()
        tryCompare(dialog, "visible", false)
        tryCompare(badge, "opacity", 1)
        tryCompare(part("badgeRing"), "value", 0.42)
        wait(50)
        compare(part("themeToggle").mapToItem(header, 0, 0).x, toggleX)
        wait(Theme.durationBase + 60)
        waitForRendering(header)
        grabImage(header).save(TestEnvironment.artifactPath("editor-header-busy-42-real.png"))

        RealMode.endExport(true)
        tryCompare(EditorState, "exportInProgress", false)
        compare(EditorState.lastMessage, "Export complete")
        compare(button.busy, false)
        compare(percent.visible, false)
        tryCompare(button, "width", idleWidth)
        tryCompare(button, "opacity", 1)
        tryCompare(badge, "visible", false)
        tryVerify(() => part("themeToggle").mapToItem(header, 0, 0).x === toggleX)
    }
}
