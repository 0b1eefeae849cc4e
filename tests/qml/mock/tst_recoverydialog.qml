import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The recovery dialog on the mock controller: the snapshot's facts on the card, a deep path cut to two
// lines with the whole path on hover, and the only ways out: Restore, Return and New session.
TestCase {
    id: testCase
    name: "RecoveryDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2
    readonly property string deepPath: "/home/ada/Videos/Projects/2026/Harbour documentary/Rough cuts/"
        + "Second pass with the new interviews/Exports and working copies/Harbour film, rough cut 7.ornik"

    Component {
        id: dialogComponent
        RecoveryDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
        EditorState._recoveryAvailable = true
        EditorState._recoveryInfo = ({ projectName: "Harbour film", savedAt: "2026-03-01T14:05:09",
                                       originalPath: "/home/ada/harbour.ornik" })
    }

    function openDialog() {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        d.open()
        tryCompare(d, "opened", true)
        return d
    }
    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    function lines(d) {
        const result = []
        for (const name of ["recoveryName", "savedAtLine", "originalPathLabel"]) {
            const line = part(d, name)
            if (line.visible)
                result.push(line.text)
        }
        return result
    }

    // 2026-03-01T14:05:09 as the locale writes an older date and its time.
    function olderDay() {
        const when = new Date(2026, 2, 1, 14, 5, 9)
        return when.toLocaleDateString(Qt.locale(), Locale.ShortFormat) + " "
                + when.toLocaleTimeString(Qt.locale(), Locale.ShortFormat)
    }

    function test_cardLines_data() {
        const older = "Auto-saved: " + olderDay()
        return [
            { tag: "saved project", info: { projectName: "Harbour film", savedAt: "2026-03-01T14:05:09",
                                            originalPath: "/home/ada/harbour.ornik" },
              lines: ["Harbour film", older, "/home/ada/harbour.ornik"] },
            { tag: "never saved", info: { projectName: "Harbour film", savedAt: "2026-03-01T14:05:09", originalPath: "" },
              lines: ["Harbour film", older] },
            { tag: "no name", info: { projectName: "", savedAt: "2026-03-01T14:05:09", originalPath: "" },
              lines: ["Untitled project", older] },
            { tag: "time not readable", info: { projectName: "", savedAt: "yesterday-ish", originalPath: "" },
              lines: ["Untitled project", "Auto-saved: yesterday-ish"] },
            { tag: "unreadable snapshot", info: { projectName: "", savedAt: "", originalPath: "" },
              lines: ["Untitled project"] },
            { tag: "cleared", info: {}, lines: ["Untitled project"] },
            { tag: "markup stays text", info: { projectName: "<i>film</i>", savedAt: "", originalPath: "" },
              lines: ["<i>film</i>"] },
        ]
    }

    function test_cardLines(row) {
        EditorState._recoveryInfo = row.info
        const d = openDialog()
        compare(d.title, "Unsaved work from last session")
        compare(part(d, "introLabel").text,
                "Your last session had unsaved changes. You can restore them or start a new empty session.")
        compare(lines(d), row.lines)
        compare(findChild(d, "acceptButton").text, "Restore")
        compare(findChild(d, "rejectButton").text, "New session")
        compare(d.width, 440)
        verify(findChild(d, "acceptButton").activeFocus, "Restore has the focus")
        compare(EditorState._calls.length, 0)
    }

    // The time of the copy in words: today and yesterday by name, older days by their date.
    function test_savedAtInWords_data() {
        const time = new Date(2026, 11, 27, 20, 29, 46).toLocaleTimeString(Qt.locale(), Locale.ShortFormat)
        return [
            { tag: "today", now: new Date(2026, 11, 27, 23, 50), text: "Today " + time },
            { tag: "yesterday, just after midnight", now: new Date(2026, 11, 28, 0, 5), text: "Yesterday " + time },
            { tag: "two days back", now: new Date(2026, 11, 29, 9, 0),
              text: new Date(2026, 11, 27).toLocaleDateString(Qt.locale(), Locale.ShortFormat) + " " + time },
        ]
    }

    function test_savedAtInWords(row) {
        EditorState._recoveryInfo = ({ projectName: "Harbour film", savedAt: "2026-12-27T20:29:46", originalPath: "" })
        const d = openDialog()
        part(d, "snapshotCard").referenceTime = row.now
        compare(part(d, "savedAtLine").text, "Auto-saved: " + row.text)
    }

    // A path too deep for two lines is cut; the dialog is as high as with a two-line path, and hovering
    // over the cut path shows it whole.
    function test_deepPathIsCut() {
        EditorState._recoveryInfo = ({ projectName: "Harbour film", savedAt: "2026-03-01T14:05:09",
                                       originalPath: "/home/ada/Videos/Projects/2026/Harbour documentary/Rough cuts/a.ornik" })
        const twoLines = openDialog()
        const twoLineLabel = part(twoLines, "originalPathLabel")
        compare(twoLineLabel.lineCount, 2)
        verify(!part(twoLines, "snapshotCard").pathCut)
        compare(twoLineLabel.text, "/home/ada/Videos/Projects/2026/Harbour documentary/Rough cuts/a.ornik")
        const twoLineHeight = twoLines.height
        twoLines.close()
        tryCompare(twoLines, "visible", false)

        EditorState._recoveryInfo = ({ projectName: "Harbour film", savedAt: "2026-03-01T14:05:09",
                                       originalPath: deepPath })
        const d = openDialog()
        const label = part(d, "originalPathLabel")
        const card = part(d, "snapshotCard")
        verify(card.pathCut)
        compare(label.lineCount, 2)
        // Cut in the middle: the start and the file name stay.
        const halves = label.text.split("…")
        compare(halves.length, 2, label.text)
        verify(halves[0].length > 10 && deepPath.startsWith(halves[0]), label.text)
        verify(halves[1].length > 10 && deepPath.endsWith(halves[1]), label.text)
        verify(label.text.endsWith("Harbour film, rough cut 7.ornik"), label.text)
        compare(d.width, 440)
        compare(d.height, twoLineHeight)
        const tip = findChild(label, "originalPathToolTip")
        verify(!tip.visible)
        mouseMove(label, label.width / 2, label.height / 2)
        tryCompare(tip, "opened", true, 5000)
        compare(tip.text, deepPath)
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("recovery-dialog-deep-path.png"))
        mouseMove(testCase, 5, 5)
        tryCompare(tip, "visible", false, 5000)
    }

    // A short path is not cut and offers no tool tip.
    function test_shortPathHasNoToolTip() {
        const d = openDialog()
        const label = part(d, "originalPathLabel")
        verify(!part(d, "snapshotCard").pathCut)
        mouseMove(label, 5, label.height / 2)
        wait(Theme.tooltipDelay + 200)
        verify(!findChild(label, "originalPathToolTip").visible)
    }

    // Escape and presses outside leave it open; Restore and Return restore; New session discards.
    function test_waysOut_data() {
        return [
            { tag: "Restore", how: "accept", call: "restoreAutosave" },
            { tag: "Return", how: "return", call: "restoreAutosave" },
            { tag: "Enter", how: "enter", call: "restoreAutosave" },
            { tag: "New session", how: "reject", call: "discardAutosave" },
        ]
    }

    function test_waysOut(row) {
        const d = openDialog()
        compare(d.closePolicy, Popup.NoAutoClose)
        keyClick(Qt.Key_Escape)
        mouseClick(testCase, 5, 5)
        mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        wait(200)
        verify(d.visible)
        compare(EditorState._calls.length, 0)

        if (row.how === "accept" || row.how === "reject") {
            const button = findChild(d, row.how === "accept" ? "acceptButton" : "rejectButton")
            mouseClick(button, button.width / 2, button.height / 2)
        } else {
            keyClick(row.how === "return" ? Qt.Key_Return : Qt.Key_Enter)
        }
        tryCompare(d, "visible", false)
        compare(EditorState._calls.map(c => c.name), [row.call])
    }

    function test_screenshot() {
        const d = openDialog()
        tryCompare(d, "opacity", 1)
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("recovery-dialog.png"))
    }
}
