import QtQuick
import QtTest
import Ornik
import OrnikTest

// The export and packaging progress dialogs on the mock controller, held by the editor header as in
// the application: the ring and texts through a job, the ways each dialog ends, the header's badge.
TestCase {
    id: testCase
    name: "ProgressDialogs"
    when: windowShown
    visible: true
    width: 1000
    height: 600

    readonly property int desktopDark: 2

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    EditorHeader {
        id: header
        width: testCase.width
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        EditorState._calls = []
    }

    function cleanup() {
        EditorState._exportInProgress = false
        EditorState._exportProgress = 0
        EditorState._packaging = false
        EditorState._packageProgress = 0
        for (const d of [exportProgress(), packageProgress()]) {
            if (d.visible) {
                d.close()
                tryCompare(d, "visible", false)
            }
        }
        header.exportProgressDismissed = false
    }

    function exportProgress() {
        return findChild(header, "exportProgressDialog")
    }
    function packageProgress() {
        return findChild(header, "packageProgressDialog")
    }
    function inside(d, name) {
        if (d.contentItem.objectName === name)
            return d.contentItem
        return findChild(d.contentItem, name) || findChild(d.footer, name)
    }
    function percentage(d) {
        return findChild(inside(d, "progressRing"), "percentage")
    }
    function startExport() {
        EditorState._exportProgress = 0
        EditorState._exportInProgress = true
        const d = exportProgress()
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        return d
    }
    // The ring eases to a new value; a picture waits for it to arrive.
    function settledShot(d, fileName) {
        const arc = findChild(inside(d, "progressRing"), "ring")
        tryVerify(() => Math.abs(arc.value - inside(d, "progressRing").value) < 1e-6, 5000)
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath(fileName))
    }
    function callNames() {
        return EditorState._calls.map(call => call.name)
    }

    function test_exportRunThroughTheDialog() {
        const d = startExport()
        const ring = inside(d, "progressRing")
        const accept = inside(d, "acceptButton")
        const reject = inside(d, "rejectButton")
        compare(d.title, "Exporting video")
        compare(d.width, Theme.dialogWidthSm)
        compare(inside(d, "progressContent").width, 308)
        compare(ring.width, 308)
        verify(ring.indeterminate)
        verify(!percentage(d).visible)
        compare(inside(d, "progressText").text, "Rendering your video. Close to keep editing, or cancel to stop.")
        compare([accept.visible, accept.text, accept.variant], [true, "Cancel export", "destructive"])
        compare([reject.visible, reject.text, reject.variant], [true, "Close", "secondary"])
        verify(accept.activeFocus, "Cancel export has the focus")

        EditorState._exportProgress = 0.004
        verify(!ring.indeterminate)
        compare(percentage(d).text, "0%")
        EditorState._exportProgress = 0.375
        compare(percentage(d).text, "38%")
        verify(percentage(d).visible)
        settledShot(d, "export-progress-running.png")

        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        wait(50)
        compare(d.opened, true, "Return and Enter do not cancel")
        compare(callNames(), [])

        mouseClick(accept)
        compare(callNames(), ["cancelExport"])
        tryCompare(d, "visible", false)
        compare(header.exportProgressDismissed, true, "still running when it closed")
    }

    // The dialog's ring and the header's badge cost the window one frame for each whole percent of the
    // export, at once (no sweep), and none for the reports in between.
    function test_progressPaintsOncePerPercent_data() {
        return [{ tag: "dialog" }, { tag: "badge" }]
    }
    function test_progressPaintsOncePerPercent(row) {
        const d = startExport()
        EditorState._exportProgress = 0.10
        let ring
        if (row.tag === "badge") {
            keyClick(Qt.Key_Escape)
            tryCompare(d, "visible", false)
            const badge = findChild(header, "exportProgressBadge")
            tryCompare(badge, "opacity", 1)
            ring = findChild(badge, "badgeRing")
        } else {
            ring = findChild(inside(d, "progressRing"), "ring")
        }
        waitForRendering(testCase)
        wait(300)
        frames = 0
        for (const value of [0.101, 0.102, 0.1035, 0.104])
            EditorState._exportProgress = value
        wait(300)
        compare(frames, 0, "the same percent draws nothing")
        EditorState._exportProgress = 0.11
        fuzzyCompare(ring.value, 0.11, 1e-9)
        tryCompare(testCase, "frames", 1)
        wait(300)
        compare(frames, 1, "one frame, no sweep")
    }

    // Frames the window presents.
    property int frames: 0
    Connections {
        target: testCase.Window.window
        function onFrameSwapped() { testCase.frames++ }
    }

    function test_endSeenInAnOpenDialog_data() {
        return [{ tag: "failure", progress: 0, percent: "0%" }, { tag: "success", progress: 1, percent: "100%" }]
    }
    function test_endSeenInAnOpenDialog(row) {
        const d = startExport()
        EditorState._exportProgress = 0.6
        EditorState._exportProgress = row.progress
        EditorState._exportInProgress = false
        compare(d.opened, true, "the end does not close it")
        compare(d.title, "Export")
        compare(inside(d, "progressText").text, "Export finished.")
        verify(!inside(d, "progressRing").indeterminate)
        compare(percentage(d).text, row.percent)
        compare(inside(d, "acceptButton").visible, false)
        compare(inside(d, "rejectButton").visible, true)
        if (row.tag === "failure")
            settledShot(d, "export-progress-failed.png")
        // The hidden button took the focus with it; Escape still reaches the dialog.
        if (row.tag === "failure")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(inside(d, "rejectButton"))
        tryCompare(d, "visible", false)
        compare(callNames(), [])
        compare(header.exportProgressDismissed, false)
    }

    // Put away during the run: the export goes on, the badge shows and brings the dialog back.
    function test_putAwayKeepsTheExport_data() {
        return [{ tag: "Escape", how: "escape" }, { tag: "press outside", how: "outside" }, { tag: "Close", how: "close" }]
    }
    function test_putAwayKeepsTheExport(row) {
        const d = startExport()
        EditorState._exportProgress = 0.25
        if (row.how === "escape")
            keyClick(Qt.Key_Escape)
        else if (row.how === "outside")
            mouseClick(testCase, 10, testCase.height - 10)
        else
            mouseClick(inside(d, "rejectButton"))
        tryCompare(d, "visible", false)
        compare(callNames(), [])
        const badge = findChild(header, "exportProgressBadge")
        tryCompare(badge, "opacity", 1)
        EditorState._exportProgress = 0.5
        mouseClick(badge)
        tryCompare(d, "opened", true)
        compare(percentage(d).text, "50%")
        compare(d.title, "Exporting video")
    }

    function test_packagingOpensAndClosesTheDialog() {
        const d = packageProgress()
        compare(d.visible, false)
        EditorState._packaging = true
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        compare(d.title, "Preparing shareable copy")
        compare(d.width, 360)
        compare(inside(d, "progressContent").width, 328)
        compare(inside(d, "progressContent").spacing, 14)
        compare(inside(d, "progressText").text, "Copying your media into one file so it opens on any computer.")
        compare(inside(d, "acceptButton").visible, false)
        const cancel = inside(d, "rejectButton")
        compare([cancel.text, cancel.variant], ["Cancel", "destructive"])
        verify(inside(d, "progressRing").indeterminate)

        EditorState._packageProgress = 0.5
        verify(!inside(d, "progressRing").indeterminate)
        compare(percentage(d).text, "50%")
        settledShot(d, "package-progress.png")

        // The end closes it without cancelling.
        EditorState._packageProgress = 1
        EditorState._packaging = false
        tryCompare(d, "visible", false)
        compare(callNames(), [])
    }

    function test_packagingCancel_data() {
        return [{ tag: "Cancel", key: false }, { tag: "Escape", key: true }]
    }
    function test_packagingCancel(row) {
        const d = packageProgress()
        EditorState._packaging = true
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))

        mouseClick(testCase, 10, testCase.height - 10)
        wait(50)
        compare(d.opened, true, "a press outside does nothing")
        compare(callNames(), [])

        if (row.key)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(inside(d, "rejectButton"))
        compare(callNames(), ["cancelPackage"])
        tryCompare(d, "visible", false)
        EditorState._packaging = false
        compare(d.visible, false)
        compare(callNames(), ["cancelPackage"])
    }

    // A writer that reports a total of 0 keeps the ring spinning to the end.
    function test_packagingWithoutATotal() {
        const d = packageProgress()
        EditorState._packaging = true
        tryCompare(d, "opened", true)
        verify(inside(d, "progressRing").indeterminate)
        EditorState._packageProgress = 0
        verify(inside(d, "progressRing").indeterminate)
        EditorState._packaging = false
        tryCompare(d, "visible", false)
        compare(inside(d, "progressRing").indeterminate, true)
    }
}
