import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The update dialog on the mock update checker: the two lines and the notes area (absent, natural
// height, capped and scrolling, following a new check), and its ways out: Skip, Later, Download,
// Return or Enter from any button, and Escape.
TestCase {
    id: testCase
    name: "UpdateDialog"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: dialogComponent
        UpdateDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        Updates._calls = []
        Updates._skippedVersion = ""
        Updates._latestVersion = "0.2.0"
        Updates._releaseNotes = ""
        Updates._releaseUrl = "https://example.org/releases/0.2.0"
    }

    function openDialog() {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        d.open()
        tryCompare(d, "opened", true, 5000)
        return d
    }

    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }

    function callNames() {
        return Updates._calls.map(call => call.name)
    }

    function test_withoutNotes() {
        const d = openDialog()
        compare([d.title, d.showFooter, d.acceptOnReturn, d.width], ["Update available", false, false, 420])
        compare(part(d, "headline").text, "Ornik 0.2.0 is available")
        compare(part(d, "currentVersion").text, "You have 0.1.1.")
        verify(!part(d, "notesSeparator").visible)
        verify(!part(d, "notesFlick").visible)
        tryVerify(() => part(d, "downloadButton").activeFocus, 5000)
        compare(part(d, "skipButton").tooltip, "Don't mention 0.2.0 again. Later releases are still announced.")
        compare(part(d, "downloadButton").tooltip, "Opens the release page in your browser")
        const row = part(d, "buttonRow")
        compare(row.width, d.availableWidth)
        const download = part(d, "downloadButton")
        compare(Math.round(download.mapToItem(row, download.width, 0).x), Math.round(row.width))
        compare(part(d, "skipButton").x, 0)
    }

    function test_notesHeight_data() {
        return [
            { tag: "short notes: natural height", lines: 2, capped: false },
            { tag: "long notes: 240 and scrolling", lines: 60, capped: true },
        ]
    }

    function test_notesHeight(data) {
        const notes = ["## What's new", ""]
        for (let i = 0; i < data.lines; ++i)
            notes.push("- Change number " + i)
        Updates._releaseNotes = notes.join("\n")
        const d = openDialog()
        const flick = part(d, "notesFlick")
        const label = part(d, "notes")
        verify(flick.visible)
        verify(part(d, "notesSeparator").visible)
        compare(label.textFormat, Text.MarkdownText)
        compare(label.width, flick.width - Theme.spacingLg)
        if (data.capped) {
            compare(flick.height, 240)
            verify(flick.contentHeight > 240)
            flick.contentY = flick.contentHeight - flick.height
            verify(flick.contentY > 0)
            verify(flick.clip)
        } else {
            verify(flick.height < 240)
            compare(flick.height, label.implicitHeight)
        }
        grabImage(testCase).save(TestEnvironment.artifactPath("update-dialog-" + data.lines + ".png"))
    }

    // A check that finishes while open updates what is shown.
    function test_followsTheChecker() {
        const d = openDialog()
        Updates._latestVersion = "0.3.0"
        Updates._releaseNotes = "Fixes"
        compare(part(d, "headline").text, "Ornik 0.3.0 is available")
        verify(part(d, "notesFlick").visible)
    }

    function test_exits_data() {
        return [
            { tag: "Skip", button: "skipButton", calls: ["skipVersion"], available: false },
            { tag: "Later", button: "laterButton", calls: [], available: true },
            { tag: "Download", button: "downloadButton", calls: ["openDownloadPage"], available: true },
            { tag: "Return on Skip", button: "skipButton", key: Qt.Key_Return, calls: ["openDownloadPage"], available: true },
            { tag: "Enter on Later", button: "laterButton", key: Qt.Key_Enter, calls: ["openDownloadPage"], available: true },
            { tag: "Escape", key: Qt.Key_Escape, calls: [], available: true },
        ]
    }

    function test_exits(data) {
        const d = openDialog()
        if (data.key !== undefined) {
            if (data.button)
                part(d, data.button).forceActiveFocus()
            keyClick(data.key)
        } else {
            mouseClick(part(d, data.button))
        }
        tryCompare(d, "visible", false, 5000)
        compare(callNames(), data.calls)
        compare(Updates.updateAvailable, data.available)
    }
}
