import QtQuick
import QtTest
import Ornik
import OrnikTest

// The subtitle editor in the properties panel on the real controller: a subtitle clip imported from a
// small SRT file. Its cues fill the list; a click seeks to a cue, an edit of its text or start is one
// undo step "Subtitles updated", and the header imports into the clip and exports it as SRT.
TestCase {
    id: testCase
    name: "SubtitleEditorReal"
    when: windowShown
    visible: true
    width: 380
    height: 760

    readonly property int desktopDark: 2
    readonly property string srt: "1\n00:00:01,000 --> 00:00:02,500\nGood morning\n\n"
                                  + "2\n00:00:03,000 --> 00:00:04,000\nThis is the second\n\n"
                                  + "3\n00:00:05,000 --> 00:00:07,000\nAnd the last\n\n"

    PropertiesPanel {
        id: panel
        anchors.fill: parent
    }

    function part(name) {
        const found = findChild(panel, name)
        verify(found, name)
        return found
    }

    function editor() {
        return part("subtitleEditor")
    }

    // An element of the editor; other inspectors of the panel use some of the same names.
    function ed(name) {
        const found = findChild(editor(), name)
        verify(found, name)
        return found
    }

    function cues() {
        return EditorState.selectedClipData.subtitleCues
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        TestEnvironment.holdWindowActive(testCase)
        FileDialogs._calls = []
    }

    function test_1_importedCuesFillTheList() {
        const url = RealMode.writeTemporaryText("editor.srt", srt)
        verify(EditorState.importSubtitleFile(url, 2))
        compare(EditorState.selectedClipData.kind, "subtitle")
        mouseClick(part("tab_subtitles"))
        compare(panel.currentTabId, "subtitles")
        verify(editor().visible)
        compare(ed("captionCount").text, "3 captions")
        const list = ed("cueList")
        tryVerify(() => findChild(list, "cueLine_2") !== null, 5000)
        compare(findChild(findChild(list, "cueLine_1"), "caption").text, "This is the second")
        // The list shows times on the timeline: the clip starts at 2 s.
        compare(findChild(findChild(list, "cueLine_2"), "timeLine").text, "00:07.000  →  00:09.000")
        compare(ed("emptyState").visible, false)

        // A click selects the cue and moves the playhead to its start on the timeline.
        waitForRendering(editor())
        mouseClick(findChild(findChild(list, "cueLine_1"), "card"), 30, 10)
        compare(EditorState.selectedSubtitleCue, 1)
        fuzzyCompare(EditorState.playheadSeconds, 2 + 3, 1e-6)
        fuzzyCompare(editor().cueState.localPlayhead, 3, 1e-6)
        compare(editor().cueState.activeCueIndex, 1)
        compare(ed("cueText").text, "This is the second")
        compare(ed("startField").text, "00:05.000")
        compare(ed("positionLine").text, "At 00:05.000")
    }

    function test_2_textEditIsOneUndoStep() {
        const before = JSON.stringify(cues())
        const undoBefore = RealMode.undoCount()
        const area = ed("cueText")
        mouseClick(area)
        area.selectAll()
        typeText("Edited line")
        mouseClick(ed("applyButton"))
        compare(cues()[1].text, "Edited line")
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Subtitles updated")
        compare(EditorState.selectedClipData.name, "Subtitles (3)")
        tryCompare(findChild(findChild(ed("cueList"), "cueLine_1"), "caption"), "text", "Edited line")

        // Leaving the area commits the same text again: a second step that changes nothing visible.
        mouseClick(ed("startField"))
        ed("startField").selectAll()
        typeText("0:05.25")
        keyClick(Qt.Key_Return)
        fuzzyCompare(cues()[1].start, 3.25, 1e-6)
        waitForRendering(editor())
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-editor-real.png"))

        const steps = RealMode.undoCount() - undoBefore
        for (let i = 0; i < steps; ++i)
            EditorState.undo()
        compare(JSON.stringify(cues()), before)
        compare(cues()[1].text, "This is the second")
    }

    function test_3_addAndDeleteAtThePlayhead() {
        // The imported clip ends with its last cue, at 7 s: lengthened to 30 s for room after it.
        compare(EditorState.selectedClipData.duration, 7)
        EditorState.setClipDuration(EditorState.selectedTrack, EditorState.selectedClip, 30)
        EditorState.playheadSeconds = 2 + 8
        tryCompare(ed("positionLine"), "text", "At 00:10.000")
        mouseClick(ed("addAtPlayheadButton"))
        compare(cues().length, 4)
        fuzzyCompare(cues()[3].start, 8, 1e-6)
        fuzzyCompare(cues()[3].end, 11, 1e-6)
        tryCompare(EditorState, "selectedSubtitleCue", 3, 5000)
        compare(ed("cueText").text, "")
        mouseClick(ed("deleteCaptionButton"))
        compare(cues().length, 3)
        compare(EditorState.selectedSubtitleCue, 2)
        EditorState.undo()
        compare(cues().length, 4)
        EditorState.undo()
        compare(cues().length, 3)
    }

    // Answers the question a file for a clip that has captions asks, by a click.
    function answerImport(button) {
        const question = findChild(editor(), "subtitleImportQuestion")
        tryCompare(question, "opened", true)
        compare(findChild(question.contentItem, "message").text,
                "Replace the " + cues().length + " captions in this clip?")
        mouseClick(findChild(question.contentItem, button))
        tryCompare(question, "visible", false)
    }

    function test_4_importIntoTheClipAndExport() {
        const bad = RealMode.writeTemporaryText("bad.srt", "1\n00:00:01,000 -> 00:00:02,000\nOops\n\n")
        FileDialogs._openFileResult = bad
        mouseClick(ed("importButton"))
        answerImport("replaceButton")
        compare(EditorState.lastMessage, "Invalid subtitle timing line")
        compare(cues().length, 3, "a failed import changes nothing")

        // Cancel leaves the captions; the file's times are timeline times, 0.5 s and 1.5 s into the clip.
        const good = RealMode.writeTemporaryText("two.srt", "1\n00:00:02,500 --> 00:00:03,000\nOne\n\n"
                                                 + "2\n00:00:03,500 --> 00:00:04,000\nTwo\n\n")
        FileDialogs._openFileResult = good
        const undoBefore = RealMode.undoCount()
        mouseClick(ed("importButton"))
        answerImport("cancelButton")
        compare(cues().length, 3)
        compare(RealMode.undoCount(), undoBefore)
        mouseClick(ed("importButton"))
        answerImport("replaceButton")
        compare(EditorState.lastMessage, "Imported 2 subtitle(s)")
        compare(cues().map(cue => cue.text), ["One", "Two"])
        fuzzyCompare(cues()[0].start, 0.5, 1e-9)
        compare(ed("captionCount").text, "2 captions")
        compare(RealMode.undoText(), "Subtitles imported")

        const target = RealMode.temporaryPath("exported")
        FileDialogs._saveFileResult = "file://" + target
        mouseClick(ed("exportButton"))
        compare(EditorState.lastMessage, "Subtitles saved")
        verify(RealMode.fileExists(target + ".srt"))

        EditorState.undo()
        compare(cues().map(cue => cue.text), ["Good morning", "This is the second", "And the last"],
                "one undo step restores the cues from before the import")

        // Added to them: the clip's captions and the file's, by time.
        mouseClick(ed("importButton"))
        answerImport("addButton")
        compare(cues().map(cue => cue.text), ["One", "Good morning", "Two", "This is the second", "And the last"])
        EditorState.undo()
        compare(cues().length, 3)
    }

    // A typed end of 6.35 s on the timeline (4.35 s into the clip) reads back as typed, and passing through the field again stores nothing new.
    function test_5_typedTimeReadsBackAsTyped() {
        EditorState.selectedSubtitleCue = 1
        const start = cues()[1].start
        const end = ed("endField")
        tryCompare(end, "text", "00:06.000")
        mouseClick(end)
        end.selectAll()
        typeText("6.35")
        keyClick(Qt.Key_Return)
        fuzzyCompare(cues()[1].end, 4.35, 1e-9)
        mouseClick(ed("cueText"))

        // Another cue and back: the field shows the stored time.
        EditorState.selectedSubtitleCue = 2
        tryCompare(end, "text", "00:09.000")
        EditorState.selectedSubtitleCue = 1
        tryCompare(end, "text", "00:06.350")
        const timeLine = findChild(findChild(ed("cueList"), "cueLine_1"), "timeLine")
        tryVerify(() => timeLine.text.endsWith("→  00:06.350"), 5000, timeLine.text)

        mouseClick(end)
        mouseClick(ed("startField"))
        mouseClick(ed("cueText"))
        compare(EditorState.selectedSubtitleCue, 1)
        fuzzyCompare(cues()[1].start, start, 1e-9)
        fuzzyCompare(cues()[1].end, 4.35, 1e-9)
    }

    // An edit goes to the cue it was started on, also when another cue is chosen before it is left.
    function test_6_editStaysWithItsCue() {
        testCase.forceActiveFocus()
        EditorState.selectedSubtitleCue = 0
        const area = ed("cueText")
        tryCompare(area, "text", "Good morning")
        mouseClick(area)
        area.selectAll()
        typeText("Changed")
        waitForRendering(editor())
        mouseClick(findChild(findChild(ed("cueList"), "cueLine_2"), "card"), 30, 10)
        compare(EditorState.selectedSubtitleCue, 2)
        mouseClick(ed("startField"))
        compare(cues().map(cue => cue.text), ["Changed", "This is the second", "And the last"])

        // A start typed for the last cue and left after the first cue is chosen.
        const startField = ed("startField")
        startField.selectAll()
        typeText("8")
        EditorState.selectedSubtitleCue = 0
        mouseClick(area)
        fuzzyCompare(cues()[0].start, 1, 1e-9)
        fuzzyCompare(cues()[2].start, 6, 1e-9)
        compare(cues()[2].text, "And the last")
        waitForRendering(editor())
        grabImage(testCase).save(TestEnvironment.artifactPath("subtitle-editor-edits-real.png"))

        // Once the area is left, the apply area writes to the cue selected afterwards.
        testCase.forceActiveFocus()
        EditorState.selectedSubtitleCue = 2
        tryCompare(area, "text", "And the last")
        mouseClick(ed("applyMouse"))
        compare(cues().map(cue => cue.text), ["Changed", "This is the second", "And the last"])
    }

    // Typed times that are no time, or that put an end at or before its start, are refused like "abc":
    // nothing is sent and nothing is stored. An SRT time reads as its seconds.
    function test_7_typedTimesThatAreNoTime_data() {
        return [
            { tag: "Infinity", field: "endField", text: "Infinity" },
            { tag: "-Infinity", field: "startField", text: "-Infinity" },
            { tag: "NaN", field: "endField", text: "NaN" },
            { tag: "1e400", field: "endField", text: "1e400" },
            { tag: "end before the start", field: "endField", text: "@before" },
            { tag: "end at the start", field: "endField", text: "@start" },
            { tag: "start after the end", field: "startField", text: "9" },
            { tag: "start before the clip", field: "startField", text: "1" },
        ]
    }
    function test_7_typedTimesThatAreNoTime(data) {
        testCase.forceActiveFocus()
        EditorState.selectedSubtitleCue = 1
        tryCompare(ed("cueText"), "text", "This is the second")
        const start = cues()[1].start
        const state = editor().cueState
        const text = data.text === "@start" ? state.formatCueTime(state.timelineTime(start))
                   : data.text === "@before" ? state.formatCueTime(state.timelineTime(start - 0.5)) : data.text
        const before = JSON.stringify(cues())
        const undoBefore = RealMode.undoCount()
        const field = ed(data.field)
        mouseClick(field)
        field.selectAll()
        typeText(text)
        keyClick(Qt.Key_Return)
        compare(JSON.stringify(cues()), before)
        compare(RealMode.undoCount(), undoBefore)
        compare(field.text, text, "the refused text stays in its field")
        testCase.forceActiveFocus()
        compare(JSON.stringify(cues()), before)
    }

    function test_8_srtTimeReadsAsSeconds() {
        testCase.forceActiveFocus()
        EditorState.selectedSubtitleCue = 1
        tryCompare(ed("cueText"), "text", "This is the second")
        const end = ed("endField")
        mouseClick(end)
        end.selectAll()
        typeText("00:00:05,900")
        keyClick(Qt.Key_Return)
        fuzzyCompare(cues()[1].end, 3.9, 1e-9)
        compare(RealMode.undoText(), "Subtitles updated")
        testCase.forceActiveFocus()
        tryCompare(end, "text", "00:05.900")
    }
}
