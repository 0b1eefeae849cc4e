import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle generation progress dialog on the mock controller: it follows the generating flag,
// shows the ring and the status, and Cancel or Escape cancel the run and close it.
TestCase {
    id: testCase
    name: "SubtitleProgressDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2

    Rectangle {
        anchors.fill: parent
        color: Theme.appBackground
    }

    SubtitleProgressDialog {
        id: dialog
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        EditorState._calls = []
    }

    function cleanup() {
        EditorState._subtitleGenerating = false
        EditorState._subtitleGenProgress = 0
        EditorState._subtitleGenStatus = ""
        tryCompare(dialog, "visible", false, 5000)
        testCase.width = 800
    }

    function inside(name) {
        if (dialog.contentItem.objectName === name)
            return dialog.contentItem
        return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
    }

    // A run starts as the controller starts one: progress 0 and "Starting…", then the flag.
    function startRun() {
        EditorState._subtitleGenProgress = 0
        EditorState._subtitleGenStatus = "Starting…"
        EditorState._subtitleGenerating = true
        tryCompare(dialog, "opened", true, 5000)
        verify(TestEnvironment.holdWindowActive(testCase))
    }

    function cancels() {
        return EditorState._callsNamed("cancelSubtitleGeneration").length
    }

    function test_followsARun() {
        startRun()
        const ring = inside("progressRing")
        compare(dialog.title, "Generating subtitles")
        compare(dialog.width, 360)
        compare(inside("progressContent").width, 328)
        verify(ring.indeterminate, "0 spins")
        verify(!findChild(ring, "percentage").visible)
        compare(inside("statusText").text, "Starting…")
        compare(inside("hintText").text, "This can take a few minutes on longer clips.")
        compare(inside("acceptButton").visible, false)
        compare([inside("rejectButton").text, inside("rejectButton").variant], ["Cancel", "destructive"])

        EditorState._subtitleGenProgress = 0.02
        EditorState._subtitleGenStatus = "Getting speech recognition ready…"
        verify(!ring.indeterminate)
        compare(findChild(ring, "percentage").text, "2%")
        compare(inside("statusText").text, "Getting speech recognition ready…")
        EditorState._subtitleGenStatus = ""
        compare(inside("statusText").text, "Working…")
        EditorState._subtitleGenProgress = 0.47
        const arc = findChild(ring, "ring")
        tryVerify(() => Math.abs(arc.value - 0.47) < 1e-6, 5000)
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-progress-dialog.png"))

        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        mouseClick(testCase, 10, 10)
        wait(50)
        compare([dialog.opened, cancels()], [true, 0], "Return, Enter and a click outside do nothing")

        EditorState._subtitleGenerating = false
        tryCompare(dialog, "visible", false, 5000)
        compare(cancels(), 0, "the end of a run closes without cancelling")
    }

    function test_cancelWays_data() {
        return [{ tag: "Cancel button", key: false }, { tag: "Escape", key: true }]
    }
    function test_cancelWays(data) {
        startRun()
        EditorState._subtitleGenProgress = 0.3
        if (data.key)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(inside("rejectButton"))
        tryCompare(dialog, "visible", false, 5000)
        compare(cancels(), 1)
        // The cancelled run winds down: progress reports do not bring the dialog back; its end finds it closed.
        EditorState._subtitleGenProgress = 0.35
        EditorState._subtitleGenerating = false
        wait(50)
        compare(dialog.visible, false)
        startRun()
        compare(dialog.opened, true, "the next run opens it again")
    }

    function test_narrowWindowWraps() {
        testCase.width = 240
        startRun()
        EditorState._subtitleGenStatus = "Transcribing a long recording with several speakers…"
        compare(dialog.width, 240 - 32)
        verify(inside("statusText").lineCount > 1)
        verify(inside("hintText").lineCount > 1)
    }
}
