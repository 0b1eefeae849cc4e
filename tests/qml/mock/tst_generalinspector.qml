import QtQuick
import QtTest
import Ornik
import OrnikTest

// The general tab on the mock controller: the name, Type, Trim and File lines per clip kind, the four
// time fields with their bounds, the command each commit makes, the refresh that leaves a focused
// field alone, the long path and its tool tip, and what happens with nothing selected. Clip (1, 2) is
// selected.
TestCase {
    id: testCase
    name: "GeneralInspector"
    when: windowShown
    visible: true
    width: 360
    height: 520

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Item {
        id: elsewhere
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component {
        id: inspectorComponent
        GeneralInspector { x: 16; y: 16; width: 320 }
    }

    readonly property var videoClip: ({ kind: "video", name: "Beach.mp4", start: 2, duration: 3, inPoint: 1,
                                        outPoint: 4, path: "/media/Beach.mp4" })

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = videoClip
        EditorState._calls = []
    }

    function cleanup() {
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        elsewhere.forceActiveFocus()
    }

    function makeInspector() {
        const inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        return inspector
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // Visible all the way up to the inspector.
    function shown(inspector, name) {
        for (let item = part(inspector, name); item && item !== inspector; item = item.parent) {
            if (!item.visible)
                return false
        }
        return true
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function fieldTexts(inspector) {
        return ["startField", "durationField", "inPointField", "outPointField"].map(name => part(inspector, name).text)
    }

    // Types `text` into the field as the user would and presses Return.
    function typeAndEnter(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Return)
    }

    function test_kinds_data() {
        return [
            { tag: "video", kind: "video", label: "Video", path: "/m/a.mp4", trim: true, file: true },
            { tag: "audio", kind: "audio", label: "Audio", path: "/m/a.wav", trim: true, file: true },
            { tag: "image", kind: "image", label: "Image", path: "/m/a.png", trim: true, file: true },
            { tag: "text", kind: "text", label: "Text", path: "", trim: false, file: false },
            { tag: "subtitle", kind: "subtitle", label: "Subtitle", path: "", trim: false, file: false },
            { tag: "shape", kind: "shape", label: "Shape", path: "", trim: true, file: false },
            { tag: "unknown kind", kind: "hologram", label: "hologram", path: "/m/h", trim: true, file: true },
            { tag: "no kind", kind: undefined, label: "—", path: "", trim: true, file: false },
        ]
    }

    function test_kinds(data) {
        const clip = { name: "Clip", start: 0, duration: 1, inPoint: 0, outPoint: 1, path: data.path }
        if (data.kind !== undefined)
            clip.kind = data.kind
        EditorState._selectedClipData = clip
        const inspector = makeInspector()
        compare(inspector.clipKind, data.kind === undefined ? "" : data.kind)
        compare(part(inspector, "kindLabel").text, data.label)
        compare(shown(inspector, "trimSection"), data.trim)
        compare(shown(inspector, "fileSection"), data.file)
        compare(shown(inspector, "timingRow"), true)
        if (data.file)
            compare(part(inspector, "clipPathLabel").text, data.path)
        compare(inspector.height, part(inspector, "contentCol").height)
        compare(inspector.implicitHeight, inspector.height)
    }

    function test_clipKindLabel() {
        const inspector = makeInspector()
        compare(inspector.clipKindLabel(""), "—")
        compare(inspector.clipKindLabel("video"), "Video")
        compare(inspector.clipKindLabel("Sticker"), "Sticker")
    }

    function test_name_data() {
        return [
            { tag: "named", name: "Intro title", shown: "Intro title" },
            { tag: "empty", name: "", shown: "Untitled clip" },
            { tag: "missing", name: undefined, shown: "Untitled clip" },
            { tag: "markup stays text", name: "<b>x</b>", shown: "<b>x</b>" },
        ]
    }

    function test_name(data) {
        EditorState._selectedClipData = { kind: "text", name: data.name, start: 0, duration: 1 }
        const line = part(makeInspector(), "nameLine")
        compare(line.text, data.shown)
        compare(line.textFormat, Text.PlainText)
        compare(line.elide, Text.ElideRight)
    }

    // Captions, bounds, formatting and range hints of the four fields.
    function test_fields() {
        const inspector = makeInspector()
        compare(fieldTexts(inspector), ["2.00", "3.00", "1.00", "4.00"])
        // The controller's bound, 999:59:59.999, holds the clip's end: the start's bound leaves room for
        // the 3 s duration, the duration's for the start at 2 s.
        const expected = [["startField", "Starts at (s)", 0, 3599996.99, "Allowed range: 0.00 – 3599996.99 s"],
                          ["durationField", "Duration (s)", 0.1, 3599997.99, "Allowed range: 0.10 – 3599997.99 s"],
                          ["inPointField", "From (s)", 0, 3599999.99, "Allowed range: 0.00 – 3599999.99 s"],
                          ["outPointField", "To (s)", 0, 3599999.99, "Allowed range: 0.00 – 3599999.99 s"]]
        for (const [name, caption, from, to, hint] of expected) {
            const field = part(inspector, name)
            compare(part(inspector, name + "Caption").text, caption)
            compare([field.from, field.to, field.step, field.decimals, field.unit], [from, to, 0.1, 2, "s"], name)
            compare(field.rangeHint, hint)
        }
        // The two columns of each row share its width less the 8 px gap.
        const start = part(inspector, "startField")
        const duration = part(inspector, "durationField")
        compare(start.width, (320 - 8) / 2)
        compare(duration.mapToItem(inspector, 0, 0).x - start.mapToItem(inspector, 0, 0).x, start.width + 8)
        compare(part(inspector, "inPointField").width, start.width)
    }

    // Each commit is one call on the primary clip with the clamped value; the other trim end comes from
    // the clip map.
    function test_commits_data() {
        return [
            { tag: "start", field: "startField", text: "7.5", call: "setClipStart", args: [1, 2, 7.5] },
            { tag: "start below 0", field: "startField", text: "-3", call: "setClipStart", args: [1, 2, 0],
              flash: "Allowed range: 0.00 – 3599996.99 s" },
            { tag: "duration", field: "durationField", text: "12.25", call: "setClipDuration", args: [1, 2, 12.25] },
            { tag: "duration 0", field: "durationField", text: "0", call: "setClipDuration", args: [1, 2, 0.1],
              flash: "Allowed range: 0.10 – 3599997.99 s" },
            // 90000 s, more than a day, is within the controller's bound of 999:59:59.999.
            { tag: "duration above a day", field: "durationField", text: "90000", call: "setClipDuration",
              args: [1, 2, 90000] },
            { tag: "duration past the time bound", field: "durationField", text: "4000000", call: "setClipDuration",
              args: [1, 2, 3599997.99], flash: "Allowed range: 0.10 – 3599997.99 s" },
            { tag: "from", field: "inPointField", text: "2.5", call: "setClipTrim", args: [1, 2, 2.5, 4] },
            { tag: "to", field: "outPointField", text: "8", call: "setClipTrim", args: [1, 2, 1, 8] },
            { tag: "to below from", field: "outPointField", text: "0.5", call: "setClipTrim", args: [1, 2, 1, 0.5] },
        ]
    }

    function test_commits(data) {
        const inspector = makeInspector()
        const field = part(inspector, data.field)
        typeAndEnter(field, data.text)
        const calls = edits(data.call)
        compare(calls.length, 1, JSON.stringify(EditorState._calls))
        compare(calls[0].length, data.args.length)
        for (let i = 0; i < data.args.length; ++i)
            fuzzyCompare(calls[0][i], data.args[i], 1e-9)
        compare(EditorState._calls.length, 1, "one command only")
        compare(field.errorText, data.flash || "")
        if (data.tag === "duration 0") {
            tryCompare(part(field, "errorLabel"), "opacity", 1, 5000)
            grabImage(testCase).save(TestEnvironment.artifactPath("general-inspector-range-flash.png"))
        }
        if (data.flash)
            tryCompare(field, "errorText", "", 5000)
    }

    // The value already shown, or text that is no number, makes no call.
    function test_noEdit_data() {
        return [
            { tag: "same start", field: "startField", text: "2", flash: "" },
            { tag: "same duration as typed", field: "durationField", text: "3.000", flash: "" },
            { tag: "same to", field: "outPointField", text: "4.00", flash: "" },
            { tag: "not a number", field: "inPointField", text: "abc", flash: "Enter a number", restored: "1.00" },
        ]
    }

    function test_noEdit(data) {
        const inspector = makeInspector()
        const field = part(inspector, data.field)
        typeAndEnter(field, data.text)
        elsewhere.forceActiveFocus()
        compare(EditorState._calls, [])
        compare(field.errorText, data.flash)
        if (data.restored)
            compare(field.text, data.restored)
    }

    function test_arrowKeysStep() {
        const inspector = makeInspector()
        const start = part(inspector, "startField")
        start.forceActiveFocus()
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        const calls = edits("setClipStart")
        compare(calls.length, 3)
        fuzzyCompare(calls[0][2], 2.1, 1e-9)
        fuzzyCompare(calls[1][2], 2.0, 1e-9)
        fuzzyCompare(calls[2][2], 1.9, 1e-9)
    }

    // A refresh copies the stored times into the fields without focus; the focused one keeps what the
    // user typed until a refresh finds it without focus.
    function test_refreshSkipsTheFocusedField() {
        const inspector = makeInspector()
        const start = part(inspector, "startField")
        typeAndEnter(start, "2.04")
        fuzzyCompare(edits("setClipStart")[0][2], 2.04, 1e-9)
        // The controller snapped the start back and pushed the out point.
        EditorState._selectedClipData = Object.assign({}, videoClip, { start: 2, outPoint: 4.5 })
        compare(fieldTexts(inspector), ["2.04", "3.00", "1.00", "4.50"])
        verify(start.activeFocus)
        elsewhere.forceActiveFocus()
        compare(edits("setClipStart").length, 1, "leaving commits nothing new")
        compare(start.text, "2.04")
        EditorState.tracksChanged()
        compare(fieldTexts(inspector), ["2.00", "3.00", "1.00", "4.50"])
    }

    // Text left in a field commits on focus loss to the clip selected at that moment, with that clip's
    // other trim end.
    function test_uncommittedTextGoesToTheNewSelection() {
        const inspector = makeInspector()
        const from = part(inspector, "inPointField")
        from.forceActiveFocus()
        from.selectAll()
        for (const character of "0.5")
            keyClick(character)
        EditorState._selectedClipData = { kind: "audio", name: "Other", start: 9, duration: 2, inPoint: 3, outPoint: 5,
                                          path: "/m/other.wav" }
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 4
        compare(from.text, "0.5")
        compare(part(inspector, "nameLine").text, "Other")
        compare(fieldTexts(inspector).slice(0, 2), ["9.00", "2.00"])
        elsewhere.forceActiveFocus()
        compare(edits("setClipTrim"), [[0, 4, 0.5, 5]])
    }

    // Nothing selected: the fields keep their last values, trims go nowhere, and start and duration
    // reach the controller with the indices -1, which it ignores.
    function test_noSelection() {
        const inspector = makeInspector()
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._selectedClipData = ({})
        verify(!inspector.hasSelection)
        compare(inspector.clipKind, "")
        compare(fieldTexts(inspector), ["2.00", "3.00", "1.00", "4.00"])
        typeAndEnter(part(inspector, "inPointField"), "2")
        typeAndEnter(part(inspector, "outPointField"), "3")
        inspector.applyTrim(1, 2)
        compare(edits("setClipTrim"), [])
        typeAndEnter(part(inspector, "durationField"), "5")
        compare(edits("setClipDuration"), [[-1, -1, 5]])
    }

    function test_applyTrimNeedsNumbers() {
        const inspector = makeInspector()
        inspector.applyTrim(undefined, 3)
        inspector.applyTrim(1, NaN)
        inspector.applyTrim("1", 3)
        compare(edits("setClipTrim"), [])
        inspector.applyTrim(5, 1)
        compare(edits("setClipTrim"), [[1, 2, 5, 1]], "the pair is passed as it is")
    }

    // A path over three lines wraps at any character, elides the third line and shows whole in a tool tip.
    function test_longPath() {
        const path = "/home/someone/Videos/" + "a-very-long-folder-name/".repeat(12) + "final_cut_v12.mp4"
        EditorState._selectedClipData = Object.assign({}, videoClip, { path: path })
        const inspector = makeInspector()
        const label = part(inspector, "clipPathLabel")
        compare(label.wrapMode, Text.WrapAnywhere)
        compare(label.font.family, Theme.monoFontFamily)
        compare(label.lineCount, 3)
        verify(label.truncated)
        verify(label.height < label.implicitHeight * 4 / 3 + 1)
        const tip = part(inspector, "pathToolTip")
        verify(!tip.opened)
        mouseMove(label, 10, 5)
        tryCompare(tip, "opened", true, 5000)
        compare(tip.text, path)
        tryCompare(tip, "opacity", 1, 5000)
        grabImage(testCase).save(TestEnvironment.artifactPath("general-inspector-long-path.png"))
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(tip, "opened", false, 5000)
    }

    function test_captionToolTips_data() {
        return [
            { tag: "trim", name: "trimCaption", hint: "Which part of the original file this clip plays" },
            { tag: "from", name: "inPointFieldCaption", hint: "Seconds into the file where this clip starts" },
            { tag: "to", name: "outPointFieldCaption", hint: "Seconds into the file where this clip ends" },
        ]
    }

    function test_captionToolTips(data) {
        const inspector = makeInspector()
        const caption = part(inspector, data.name)
        const tip = part(caption, "hintToolTip")
        compare(tip.text, data.hint)
        mouseMove(caption, 4, caption.height / 2)
        tryCompare(tip, "opened", true, 5000)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(tip, "opened", false, 5000)
        verify(!part(part(inspector, "startFieldCaption"), "hintToolTip").visible, "Starts at has no tool tip")
    }
}
