import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle editor on the mock controller: a subtitle clip at 10 s on the timeline; the mock stores
// every cue list it is sent (sorted, whole microseconds) and answers the clip-relative playhead.
TestCase {
    id: testCase
    name: "SubtitleEditor"
    when: windowShown
    visible: true
    width: 380
    height: 720

    readonly property int desktopDark: 2

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: editorComponent
        SubtitleEditor {
            width: 360
            height: 700
            clip: EditorState.selectedClipData.kind ? EditorState.selectedClipData : null
        }
    }

    property var editor: null

    function clipMap(cues, duration) {
        return { kind: "subtitle", start: 10, duration: duration === undefined ? 30 : duration, subtitleCues: cues }
    }

    function cueList(spans) {
        return spans.map(span => ({ start: span[0], end: span[1], text: span.length > 2 ? span[2] : "" }))
    }

    // A new editor on the clip, with the playhead at `local` seconds into it (-1: before it).
    function makeEditor(spans, local, duration) {
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState._selectedClipData = clipMap(cueList(spans), duration)
        EditorState.playheadSeconds = local < 0 ? 1 : 10 + local
        editor = createTemporaryObject(editorComponent, testCase)
        verify(editor)
        waitForRendering(editor)
        EditorState._calls = []
        return editor
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        EditorState.playing = false
        EditorState.selectedSubtitleCue = -1
        EditorState._selectedClipData = {}
        FileDialogs._calls = []
        FileDialogs._openFileResult = ""
        FileDialogs._saveFileResult = ""
    }

    function part(name) {
        const found = findChild(editor, name)
        verify(found, name)
        return found
    }

    function spans() {
        return editor.cueState.cues.map(cue => [Math.round(cue.start * 1000) / 1000, Math.round(cue.end * 1000) / 1000])
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function sentCount() {
        return EditorState._callsNamed("setSubtitleCues").length
    }

    function test_formatCueTime_data() {
        return [
            { tag: "zero", seconds: 0, text: "00:00.000" },
            { tag: "negative", seconds: -3, text: "00:00.000" },
            { tag: "minute", seconds: 61.25, text: "01:01.250" },
            { tag: "99 minutes", seconds: 5999.5, text: "99:59.500" },
            { tag: "100 minutes", seconds: 6000, text: "100:00.000" },
            { tag: "cut, not rounded", seconds: 59.9999, text: "00:59.999" },
            // Whole milliseconds that a double holds just below their value.
            { tag: "2.3 s", seconds: 2.3, text: "00:02.300" },
            { tag: "4.35 s", seconds: 4.35, text: "00:04.350" },
            { tag: "3.07 s", seconds: 3.07, text: "00:03.070" },
        ]
    }
    function test_formatCueTime(data) {
        makeEditor([], 0)
        compare(editor.cueState.formatCueTime(data.seconds), data.text)
    }

    function test_parseCueTime_data() {
        return [
            { tag: "minutes", text: "1:02.5", seconds: 62.5 },
            { tag: "blanks", text: "  75.125 ", seconds: 75.125 },
            { tag: "unit", text: "12.5s", seconds: 12.5 },
            { tag: "hours, minutes, seconds", text: "1:02:03", seconds: 3723 },
            { tag: "SRT time", text: "00:00:03,200", seconds: 3.2 },
            { tag: "infinity", text: "Infinity", seconds: NaN },
            { tag: "minus infinity", text: "-Infinity", seconds: NaN },
            { tag: "NaN", text: "NaN", seconds: NaN },
            { tag: "past the double range", text: "1e400", seconds: NaN },
            { tag: "infinite minutes", text: "Infinity:00", seconds: NaN },
            { tag: "sign on the minutes", text: "-1:30", seconds: -30 },
            { tag: "empty", text: "", seconds: NaN },
            { tag: "word", text: "abc", seconds: NaN },
            { tag: "no minutes", text: ":30", seconds: NaN },
            { tag: "no seconds", text: "1:", seconds: NaN },
        ]
    }
    function test_parseCueTime(data) {
        makeEditor([], 0)
        const got = editor.cueState.parseCueTime(data.text)
        if (isNaN(data.seconds))
            verify(isNaN(got), data.text)
        else
            fuzzyCompare(got, data.seconds, 1e-9)
    }

    function test_insertCueAfter_data() {
        return [
            { tag: "into the gap", cues: [[0, 2], [6, 8]], duration: 30, result: [[0, 2], [2, 5], [6, 8]], selected: 1 },
            { tag: "up to the next cue", cues: [[0, 2], [3, 5]], duration: 30, result: [[0, 2], [2, 3], [3, 5]], selected: 1 },
            { tag: "gap under 0.2 s splits", cues: [[0, 2], [2.1, 4]], duration: 30, result: [[0, 1], [1, 2], [2.1, 4]], selected: 1 },
            { tag: "last cue, long clip", cues: [[4, 6]], duration: 10, result: [[4, 6], [6, 9]], selected: 1 },
            { tag: "last cue at the clip end", cues: [[4, 6]], duration: 6.1, result: [[4, 5], [5, 6]], selected: 1 },
            { tag: "overlapping: selection by position", cues: [[0, 5], [1, 2]], duration: 30,
              result: [[0, 2.5], [1, 2], [2.5, 5]], selected: 1 },
        ]
    }
    function test_insertCueAfter(data) {
        makeEditor(data.cues, 0, data.duration)
        editor.cueState.insertCueAfter(0)
        compare(spans(), data.result)
        compare(EditorState.selectedSubtitleCue, data.selected)
        compare(sentCount(), 1)
        editor.cueState.insertCueAfter(9)
        editor.cueState.insertCueAfter(-1)
        compare(sentCount(), 1, "an index outside the list does nothing")
    }

    function test_addCueAtPlayhead_data() {
        return [
            { tag: "near a start selects it", cues: [[0, 2], [4.97, 6]], at: 5, result: [[0, 2], [4.97, 6]], selected: 1, sent: 0 },
            { tag: "between cues", cues: [[0, 4], [6, 8]], at: 3, result: [[0, 3], [3, 6], [6, 8]], selected: 1, sent: 1 },
            { tag: "to the clip end", cues: [[0, 4], [6, 8]], at: 9, duration: 10, result: [[0, 4], [6, 8], [9, 10]], selected: 2, sent: 1 },
            { tag: "empty list", cues: [], at: 1, result: [[1, 4]], selected: 0, sent: 1 },
            { tag: "only the latest start counts as preceding", cues: [[0, 10], [2, 3]], at: 5,
              result: [[0, 10], [2, 3], [5, 8]], selected: 2, sent: 1 },
        ]
    }
    function test_addCueAtPlayhead(data) {
        makeEditor(data.cues, data.at, data.duration)
        EditorState.selectedSubtitleCue = -1
        editor.cueState.addCueAtPlayhead()
        compare(spans(), data.result)
        compare(sentCount(), data.sent)
        tryCompare(EditorState, "selectedSubtitleCue", data.selected, 5000)
    }

    function test_playheadOperationsRefuse() {
        makeEditor([[2, 4]], 3)
        editor.cueState.setCueEdgeToPlayhead(0, "end")
        compare(spans(), [[2, 3]])
        EditorState.playheadSeconds = 10 + 3.5
        editor.cueState.setCueEdgeToPlayhead(0, "start")
        compare(sentCount(), 1, "a start at or after the end is refused")
        EditorState.playheadSeconds = 10 + 2
        editor.cueState.setCueEdgeToPlayhead(0, "end")
        compare(sentCount(), 1, "an end at or before the start is refused")
        EditorState.playheadSeconds = 5
        compare(editor.cueState.localPlayhead, -1)
        editor.cueState.setCueEdgeToPlayhead(0, "start")
        editor.cueState.addCueAtPlayhead()
        compare(sentCount(), 1, "nothing outside the clip")
        compare(part("positionLine").text, "Move to a time inside this clip to add a subtitle")
        compare([part("startPh").enabled, part("endPh").enabled, part("addAtPlayheadButton").enabled], [false, false, false])
    }

    function test_removeKeepsTheSelectionInRange_data() {
        return [
            { tag: "selected last", cues: [[0, 1], [2, 3], [4, 5]], selected: 2, after: 1 },
            { tag: "only cue", cues: [[0, 1]], selected: 0, after: -1 },
            { tag: "middle: the following cue", cues: [[0, 1], [2, 3], [4, 5]], selected: 1, after: 1 },
        ]
    }
    function test_removeKeepsTheSelectionInRange(data) {
        makeEditor(data.cues, -1)
        EditorState.selectedSubtitleCue = data.selected
        mouseClick(part("deleteCaptionButton"))
        compare(editor.cueState.cues.length, data.cues.length - 1)
        compare(EditorState.selectedSubtitleCue, data.after)
        compare(part("cueEditor").visible, data.after >= 0)
    }

    function test_selectionFollowsPlaybackOnly() {
        makeEditor([[0, 2], [3, 5]], 1)
        compare(EditorState.selectedSubtitleCue, 0, "the active cue on creation")
        EditorState.playheadSeconds = 10 + 4
        compare(editor.cueState.activeCueIndex, 1)
        compare(EditorState.selectedSubtitleCue, 0, "paused: the selection stays")
        EditorState.playing = true
        compare(EditorState.selectedSubtitleCue, 1, "playback starts on the active cue")
        EditorState.playheadSeconds = 10 + 2.5
        compare(EditorState.selectedSubtitleCue, -1, "a gap while playing")
        compare([part("startField").text, part("cueText").text], ["", ""])
        EditorState.playheadSeconds = 10 + 0.5
        compare(EditorState.selectedSubtitleCue, 0)
        EditorState.playing = false
        EditorState.playheadSeconds = 10 + 4
        compare(EditorState.selectedSubtitleCue, 0)

        // Another clip: the selection becomes its active cue on the next turn.
        EditorState._selectedClipData = clipMap(cueList([[0, 1], [3.5, 6]]))
        EditorState._selectedTrack = 1
        tryCompare(EditorState, "selectedSubtitleCue", 1, 5000)
    }

    function test_listLinesSelectSeekAndDelete() {
        makeEditor([[0, 2, "Hello"], [3, 5, ""], [6, 8, "Bye"]], 0.5)
        const list = part("cueList")
        tryVerify(() => findChild(list, "cueLine_2") !== null, 5000)
        const line0 = findChild(list, "cueLine_0")
        const line1 = findChild(list, "cueLine_1")
        // Times on the timeline: the clip starts at 10 s.
        compare(findChild(line0, "timeLine").text, "00:10.000  →  00:12.000")
        compare(findChild(line1, "caption").text, "(empty)")
        verify(findChild(line1, "caption").font.italic)
        compare(findChild(line0, "caption").color, Theme.clipSubtitle, "the active line is lit")
        tryCompare(findChild(line0, "deleteButton"), "opacity", 1, 5000)
        compare(findChild(line1, "addRow").visible, false)

        mouseClick(findChild(line1, "card"), 20, 10)
        compare(EditorState.selectedSubtitleCue, 1)
        compare(EditorState._callsNamed("seekToSubtitleCue")[0].args, [0, 0, 1])
        fuzzyCompare(EditorState.playheadSeconds, 13, 1e-9)
        compare(part("cueText").text, "")
        compare([part("startField").text, part("endField").text], ["00:13.000", "00:15.000"])
        tryCompare(findChild(line1, "addRow"), "visible", true)
        // The list places the lines below the taller selected one at its next polish.
        tryVerify(() => findChild(list, "cueLine_2").y >= line1.y + line1.height, 5000)
        waitForRendering(editor)

        mouseClick(findChild(findChild(line1, "addRow"), "insertButton"))
        compare(spans(), [[0, 2], [3, 5], [5, 6], [6, 8]])
        compare(EditorState.selectedSubtitleCue, 2)

        const line3 = findChild(list, "cueLine_3")
        const del = findChild(line3, "deleteButton")
        mouseMove(findChild(line3, "card"), 20, 10)
        tryCompare(del, "opacity", 1, 5000)
        mouseClick(del)
        compare(spans(), [[0, 2], [3, 5], [5, 6]])
        compare(EditorState.selectedSubtitleCue, 2, "a delete click selects nothing")
    }

    function test_emptyClip() {
        makeEditor([], -1)
        compare(part("captionCount").text, "0 captions")
        verify(part("emptyState").visible)
        compare([part("importButton").enabled, part("exportButton").enabled], [true, false])
        compare(part("cueEditor").visible, false)
        tryCompare(part("editorPanel"), "height", 24 + part("positionLine").height + 8 + part("addAtPlayheadButton").height, 5000)
        compare(part("cueList").height, editor.height - part("editorPanel").height - (part("header").y + part("header").height + 8))
    }

    function test_importAndExport() {
        makeEditor([[0, 2, "Hi"]], 0.5)
        mouseClick(part("importButton"))
        mouseClick(part("exportButton"))
        compare(FileDialogs._calls.map(call => call.name), ["openFile", "saveFile"])
        compare(FileDialogs._calls[0].args, ["Import Subtitles", ["SubRip subtitles (*.srt)", "All files (*)"]])
        compare(FileDialogs._calls[1].args, ["Export Subtitles", ["SubRip subtitles (*.srt)"], "srt"])
        compare(EditorState._calls.filter(call => call.name.indexOf("Subtitle") >= 0 && call.name !== "subtitleLocalPlayheadSeconds"), [],
                "cancelled dialogs call nothing")
        FileDialogs._openFileResult = "file:///tmp/in.srt"
        FileDialogs._saveFileResult = "file:///tmp/out"
        // The clip has a caption: the file goes in only as the question's answer says.
        const question = part("subtitleImportQuestion")
        const imports = () => EditorState._callsNamed("importSubtitleFileIntoClip").map(call => call.args.map(String))
        for (const answer of ["cancelButton", "addButton", "replaceButton", "Return"]) {
            mouseClick(part("importButton"))
            tryCompare(question, "opened", true)
            compare(findChild(question.contentItem, "message").text, "Replace the 1 captions in this clip?")
            if (answer === "Return")
                keyClick(Qt.Key_Return)
            else
                mouseClick(findChild(question.contentItem, answer))
            tryCompare(question, "visible", false)
        }
        compare(imports(), [["0", "0", "file:///tmp/in.srt", "true"], ["0", "0", "file:///tmp/in.srt", "false"],
                            ["0", "0", "file:///tmp/in.srt", "false"]])
        mouseClick(part("exportButton"))
        compare(EditorState._callsNamed("exportSubtitleFile")[0].args.map(String), ["0", "0", "file:///tmp/out"])
    }

    function test_importIntoAnEmptyClipAsksNothing() {
        makeEditor([], -1)
        FileDialogs._openFileResult = "file:///tmp/in.srt"
        mouseClick(part("importButton"))
        compare(EditorState._callsNamed("importSubtitleFileIntoClip").map(call => call.args.map(String)),
                [["0", "0", "file:///tmp/in.srt", "false"]])
        verify(!part("subtitleImportQuestion").visible)
    }

    function test_timeFields() {
        makeEditor([[2, 80, "A"]], 3)
        EditorState.selectedSubtitleCue = 0
        const start = part("startField")
        mouseClick(start)
        start.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        compare(sentCount(), 0, "an emptied field commits nothing")
        typeText("abc")
        keyClick(Qt.Key_Return)
        compare(sentCount(), 0)
        compare(start.text, "abc", "the refused text stays")
        start.selectAll()
        typeText("1:05.5")
        keyClick(Qt.Key_Return)
        compare(sentCount(), 1)
        // Typed on the timeline, kept from the clip's start at 10 s.
        fuzzyCompare(editor.cueState.cues[0].start, 55.5, 1e-9)
        compare(start.text, "1:05.5", "a focused field keeps the typed form")
        const end = part("endField")
        mouseClick(end)
        compare(sentCount(), 2, "losing focus commits the same value once more")
        end.selectAll()
        typeText("75")
        keyClick(Qt.Key_Enter)
        fuzzyCompare(editor.cueState.cues[0].end, 65, 1e-9)
        compare(start.text, "01:05.500", "the unfocused field is re-synced")
        const sent = sentCount()
        for (const text of ["Infinity", "1e400", "65.5", "1:00", "5"]) {
            end.selectAll()
            typeText(text)
            keyClick(Qt.Key_Return)
            compare(sentCount(), sent, text + ": no time, an end not after the start or a time before the clip is refused")
            compare(end.text, text)
        }
    }

    function test_startEditThatResortsKeepsTheIndex() {
        makeEditor([[1, 2, "A"], [3, 4, "B"]], -1)
        EditorState.selectedSubtitleCue = 0
        editor.cueState.updateCue(0, { start: 3.5 })
        compare(editor.cueState.cues.map(cue => cue.text), ["B", "A"])
        compare(EditorState.selectedSubtitleCue, 0)
        compare(part("cueText").text, "B", "the editor shows the cue that now holds the index")
        editor.cueState.updateCue(5, { text: "x" })
        compare(EditorState._callsNamed("setSubtitleCues")[1].args[2].map(cue => cue.text), ["B", "A"],
                "an index outside the list sends the list unchanged")
    }

    function test_captionText() {
        makeEditor([[2, 4, "A"], [5, 6, "B"]], 3)
        EditorState.selectedSubtitleCue = 0
        const area = part("cueText")
        const apply = part("applyButton")
        compare(apply.opacity, 0.5)
        mouseClick(area)
        area.cursorPosition = area.length
        typeText(" x")
        keyClick(Qt.Key_Return)
        typeText("y ")
        compare(sentCount(), 0, "Return adds a line break")
        verify(apply.dirty)
        compare(apply.opacity, 1)
        mouseClick(apply)
        compare(editor.cueState.cues[0].text, "A x\ny ", "stored as typed")
        verify(area.activeFocus, "the apply area takes no focus")
        mouseClick(part("startField"))
        compare(sentCount(), 2, "losing focus commits again")
        mouseClick(apply)
        compare(sentCount(), 3, "an unchanged text is applied again")
    }

    function test_picture() {
        makeEditor([[0, 2, "Welcome back to the channel"], [2.5, 4, ""], [4.2, 7, "Today we build a tiny editor"],
                    [7.5, 9, "Let's start"]], 0.8)
        EditorState.selectedSubtitleCue = 2
        tryVerify(() => findChild(part("cueList"), "cueLine_2") !== null, 5000)
        tryCompare(findChild(findChild(part("cueList"), "cueLine_2"), "caption"), "opacity", 0.95, 5000)
        tryCompare(findChild(findChild(part("cueList"), "cueLine_0"), "deleteButton"), "opacity", 0, 5000)
        waitForRendering(editor)
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-editor.png"))
    }
}
