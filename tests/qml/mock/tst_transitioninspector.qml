import QtQuick
import QtTest
import Ornik
import OrnikTest

// The transition tab on the mock controller: the hint and the add offer by clip kind, track type and
// the gap to the next clip; the editor for a selected transition or the one after the selected clip;
// the kind box, the duration field and the parameter rows with the calls they make; and the host's
// refreshFields() and commitEdits(). Clip (1, 0) is selected, on a video track whose next clip abuts it.
TestCase {
    id: testCase
    name: "TransitionInspector"
    when: windowShown
    visible: true
    width: 360
    height: 720

    Component {
        id: inspectorComponent
        TransitionInspector { x: 16; y: 16; width: 320 }
    }

    // Track 0 is audio; track 1 holds clip 0 on [0, 2) and clip 1 from `nextStart`.
    function useTracks(type, nextStart) {
        const clips = [{ start: 0, duration: 2 }]
        if (nextStart !== undefined)
            clips.push({ start: nextStart, duration: 3 })
        EditorState._tracks = [{ type: "audio", clips: [{ start: 0, duration: 9 }] }, { type: type, clips: clips }]
    }

    readonly property var wipeParams: [
        { key: "softness", label: "Softness", min: 0, max: 1, isBoolean: false, value: 0.5 },
        { key: "angle", label: "Angle", min: 0, max: 360, isBoolean: false, value: 5 },
        { key: "invert", label: "Invert", min: 0, max: 1, isBoolean: true, value: false },
    ]

    function transitionMap(extra) {
        return Object.assign({ id: "tr1", kind: "wipe", duration: 0.5, overlapping: false, params: wipeParams }, extra || {})
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        useTracks("video", 2)
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 0
        EditorState._selectedClipData = { kind: "video", start: 0, duration: 2 }
        EditorState._selectedTransitionData = ({})
        EditorState._selectedTransitionTrack = -1
        EditorState._selectedTransitionLeftClip = -1
        EditorState._transitionsBetweenClips = ({})
        EditorState._transitionKinds = [{ kind: "crossfade", label: "Crossfade" }, { kind: "wipe", label: "Wipe" },
                                        { kind: "slide", label: "Slide" }]
        EditorState._calls = []
    }

    function makeInspector() {
        const inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        return inspector
    }

    // As the controller's selectTransition: the left clip becomes the selection, then the transition.
    function selectTransition(track, leftClip, map) {
        EditorState._selectedTrack = track
        EditorState._selectedClip = leftClip
        EditorState._selectedTransitionTrack = track
        EditorState._selectedTransitionLeftClip = leftClip
        EditorState._selectedTransitionData = map
        EditorState.selectionChanged()
        EditorState.selectedTransitionDataChanged()
    }

    // As the controller after an edit of the selected transition.
    function store(map) {
        EditorState._selectedTransitionData = map
        EditorState.tracksChanged()
        EditorState.selectedTransitionDataChanged()
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function calls(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function editCalls() {
        return EditorState._calls.filter(call => call.name.startsWith("set") || call.name.startsWith("add")
                                         || call.name.startsWith("remove") || call.name.startsWith("preview"))
    }

    // The parameter rows in their order.
    function paramRows(inspector) {
        const column = part(inspector, "transitionParams")
        return Array.from(column.children).filter(child => child.objectName === "trParamRow")
    }

    function sections(inspector) {
        return ["transitionHint", "addTransitionOffer", "transitionEditor"].filter(name => shown(inspector, name))
    }

    // Without a transition: the hint follows the clip's kind, the add offer the track's type and the gap.
    function test_hintOrOffer_data() {
        const select = "Select where two clips overlap (shown in purple), or drag a clip so it overlaps the next one."
        const between = "Transitions work between two clips on a video or shape track."
        return [
            { tag: "video clip alone", kind: "video", type: "video", next: undefined, hint: select },
            { tag: "shape clip alone", kind: "shape", type: "shape", next: undefined, hint: select },
            { tag: "audio clip", kind: "audio", type: "audio", next: 2, hint: between },
            { tag: "text clip", kind: "text", type: "text", next: 2, hint: between },
            { tag: "subtitle clip", kind: "subtitle", type: "subtitle", next: 2, hint: between },
            { tag: "image on a shape track alone", kind: "image", type: "shape", next: undefined, hint: between },
            { tag: "image on a shape track, abutting", kind: "image", type: "shape", next: 2, offer: true },
            { tag: "abutting", kind: "video", type: "video", next: 2, offer: true },
            { tag: "overlapping", kind: "video", type: "video", next: 1.2, offer: true },
            { tag: "1 ms after the end", kind: "video", type: "video", next: 2.001, offer: true },
            { tag: "2 ms after the end", kind: "video", type: "video", next: 2.002, hint: select },
            { tag: "starting with the clip", kind: "video", type: "video", next: 0, offer: true },
        ]
    }

    function test_hintOrOffer(data) {
        useTracks(data.type, data.next)
        EditorState._selectedClipData = { kind: data.kind }
        const inspector = makeInspector()
        compare(inspector.canAddOutgoingTransition, !!data.offer)
        compare(sections(inspector), [data.offer ? "addTransitionOffer" : "transitionHint"])
        if (!data.offer) {
            compare(part(inspector, "transitionHint").text, data.hint)
            return
        }
        compare(part(inspector, "addTransitionText").text, "No transition after this clip. Add one at the cut to the next clip.")
        const button = part(inspector, "addCrossfadeButton")
        compare([button.text, button.variant], ["Add crossfade (0.5 s)", "primary"])
        mouseClick(button)
        compare(calls("addTransition"), [[1, 0, "crossfade", 0.5]])
        compare(inspector.height, part(inspector, "contentCol").height)
    }

    // The offer looks only forward from the selected clip, and at a track and clip that exist.
    function test_noOffer_data() {
        return [
            { tag: "an earlier clip", tracks: [{ type: "video", clips: [{ start: 0, duration: 2 }, { start: 2, duration: 3 }] }],
              track: 0, clip: 1 },
            { tag: "track out of range", tracks: [{ type: "video", clips: [{ start: 0, duration: 2 }] }], track: 4, clip: 0 },
            { tag: "clip out of range", tracks: [{ type: "video", clips: [{ start: 0, duration: 2 }, { start: 2, duration: 1 }] }],
              track: 0, clip: 5 },
        ]
    }

    function test_noOffer(data) {
        EditorState._tracks = data.tracks
        EditorState._selectedTrack = data.track
        EditorState._selectedClip = data.clip
        const inspector = makeInspector()
        compare(inspector.canAddOutgoingTransition, false)
        compare(sections(inspector), ["transitionHint"])
    }

    // A selected transition: the note by overlap, the kind list by label, the duration, the rows and
    // the removal, all addressed to the transition's track.
    function test_editor_data() {
        return [
            { tag: "at a cut", overlapping: false,
              note: "Transition to the next clip. Move across the cut to preview it." },
            { tag: "overlap", overlapping: true,
              note: "Overlap transition. Drag another kind from Transitions to replace it." },
        ]
    }

    function test_editor(data) {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap({ overlapping: data.overlapping, duration: 1.25 }))
        compare(sections(inspector), ["transitionEditor"])
        compare(part(inspector, "transitionNote").text, data.note)
        compare(part(inspector, "transitionKindCaption").text, "Type")
        compare(part(inspector, "transitionDurationCaption").text, "Duration (s)")
        const box = part(inspector, "transitionKindBox")
        compare([box.count, box.currentIndex, box.displayText], [3, 1, "Wipe"])
        const field = part(inspector, "transitionDurationField")
        compare([field.value, field.text], [1.25, "1.25"])
        compare([field.from, field.to, field.step, field.decimals, field.unit], [0.05, 60, 0.05, 2, "s"])
        compare(field.rangeHint, "Allowed range: 0.05 – 60.00 s")
        const rows = paramRows(inspector)
        compare(rows.map(row => part(row, "trParamLabel").text), ["Softness", "Angle", "Invert"])
        // Below the duration, above the removal.
        waitForRendering(inspector)
        const y = (item) => item.mapToItem(inspector, 0, 0).y
        verify(y(field) < y(rows[0]) && y(rows[2]) < y(part(inspector, "removeTransitionButton")))
        compare(inspector.height, part(inspector, "contentCol").height)

        const remove = part(inspector, "removeTransitionButton")
        compare([remove.text, remove.variant], ["Remove transition", "destructive"])
        mouseClick(remove)
        compare(calls("removeTransition"), [[1, "tr1"]])
        compare(editCalls().length, 1, "creation and refreshes sent nothing")
    }

    // Without a selected transition the one after the selected clip is edited; a transition selection
    // wins over the primary selected clip, also once another clip joins the selection.
    function test_whichTransition() {
        EditorState._transitionsBetweenClips = { "1:0": transitionMap({ id: "next", kind: "crossfade", params: [] }) }
        const inspector = makeInspector()
        compare(inspector.activeTransition.id, "next")
        compare([inspector.transitionEditTrack, inspector.transitionEditLeftClip], [1, 0])
        compare(part(inspector, "transitionKindBox").displayText, "Crossfade")
        mouseClick(part(inspector, "removeTransitionButton"))
        compare(calls("removeTransition"), [[1, "next"]])

        EditorState._tracks = EditorState._tracks.concat([{ type: "video", clips: [{ start: 0, duration: 1 }, { start: 1, duration: 1 }] }])
        selectTransition(2, 0, transitionMap({ id: "picked", duration: 0.8 }))
        // Another clip added to the selection makes it the primary one.
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 0
        EditorState.selectionChanged()
        compare(inspector.activeTransition.id, "picked")
        compare(inspector.transitionEditTrack, 2)
        compare(part(inspector, "transitionDurationField").value, 0.8)
        mouseClick(part(inspector, "removeTransitionButton"))
        compare(calls("removeTransition")[1], [2, "picked"])

        // The selection ends: back to the transition after the selected clip.
        EditorState._selectedTransitionTrack = -1
        EditorState._selectedTransitionLeftClip = -1
        EditorState._selectedTransitionData = ({})
        EditorState.selectedTransitionDataChanged()
        compare(inspector.activeTransition.id, "next")
        compare(part(inspector, "transitionDurationField").value, 0.5)
    }

    // A kind picked from the list is sent on the index change and again on activation: one undo step
    // at the controller, which ignores the second. A refresh moves the box and sends nothing.
    function test_kindChoice() {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        const box = part(inspector, "transitionKindBox")
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        compare([0, 1, 2].map(i => list.itemAtIndex(i).contentItem.text), ["Crossfade", "Wipe", "Slide"])
        mouseClick(list.itemAtIndex(2))
        tryCompare(box.popup, "visible", false)
        compare(calls("setTransitionKind"), [[1, "tr1", "slide"], [1, "tr1", "slide"]])

        EditorState._calls = []
        store(transitionMap({ kind: "crossfade", params: [] }))
        compare(box.currentIndex, 0)
        compare(paramRows(inspector).length, 0)
        compare(shown(inspector, "transitionParams"), false)
        inspector.commitEdits()
        compare(editCalls().length, 0)
    }

    // The box always offers the built-in crossfade first, and names a kind outside the catalog in a row
    // of its own at the end, which neither a refresh nor the commit sends. Duration and removal work as
    // usual.
    function test_kindNotInTheList_data() {
        return [
            { tag: "uninstalled kind", kinds: undefined, kind: "zoom", index: 3, text: "zoom (not installed)", count: 4 },
            { tag: "empty kind list", kinds: [], kind: "crossfade", index: 0, text: "Crossfade", count: 1 },
            { tag: "catalog without the crossfade", kinds: [{ kind: "wipe", label: "Wipe" }], kind: "wipe", index: 1,
              text: "Wipe", count: 2 },
        ]
    }

    function test_kindNotInTheList(data) {
        if (data.kinds !== undefined)
            EditorState._transitionKinds = data.kinds
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap({ kind: data.kind, params: [] }))
        const box = part(inspector, "transitionKindBox")
        compare([box.count, box.currentIndex, box.displayText], [data.count, data.index, data.text])
        inspector.refreshFields()
        part(inspector, "transitionDurationField").value = 2
        inspector.commitEdits()
        compare(calls("setTransitionKind"), [])
        compare(calls("setTransitionDuration"), [[1, "tr1", 2]])
        // Only a row that the user chooses changes the kind.
        if (box.count > 0) {
            box.activated(0)
            compare(calls("setTransitionKind"), [[1, "tr1", "crossfade"]])
        }
    }

    // A reload of the transition catalog hands the box the new rows (the crossfade first); it moves to
    // the transition's kind and sends nothing.
    function test_catalogReload() {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap({ kind: "slide" }))
        const box = part(inspector, "transitionKindBox")
        compare(box.currentIndex, 2)
        EditorState._transitionKinds = [{ kind: "slide", label: "Slide" }, { kind: "crossfade", label: "Crossfade" }]
        Addons.kindChanged("effects")
        compare(box.count, 3)
        Addons.kindChanged("transitions")
        compare([box.count, box.currentIndex, box.displayText], [2, 1, "Slide"])
        inspector.commitEdits()
        compare(editCalls().length, 0)
        // A choice moves the index first, then reports the activation.
        box.currentIndex = 0
        box.activated(0)
        compare(calls("setTransitionKind"), [[1, "tr1", "crossfade"], [1, "tr1", "crossfade"]])
    }

    // Typed durations: clamped with the range hint, sent as entered (shown with two decimals), or
    // refused when they are no number.
    function test_durationEntry_data() {
        return [
            { tag: "below the range", typed: "0.01", sent: [0.05], shows: "0.05", error: "Allowed range: 0.05 – 60.00 s" },
            { tag: "three decimals", typed: "0.123", sent: [0.123], shows: "0.12", error: "" },
            { tag: "above the range", typed: "90", sent: [60], shows: "60.00", error: "Allowed range: 0.05 – 60.00 s" },
            { tag: "no number", typed: "soon", sent: [], shows: "0.50", error: "Enter a number" },
        ]
    }

    function test_durationEntry(data) {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        const field = part(inspector, "transitionDurationField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const character of data.typed)
            keyClick(character)
        keyClick(Qt.Key_Return)
        compare(calls("setTransitionDuration").map(args => args[2]), data.sent)
        verify(calls("setTransitionDuration").every(args => args[0] === 1 && args[1] === "tr1"))
        compare(field.text, data.shows)
        compare(field.errorText, data.error)
    }

    // A refresh leaves the field that has focus alone; once focus is gone it shows the stored value.
    function test_refreshSparesAFocusedField() {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        const field = part(inspector, "transitionDurationField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const character of "2")
            keyClick(character)
        keyClick(Qt.Key_Return)
        compare(calls("setTransitionDuration"), [[1, "tr1", 2]])
        // The controller stores less for an overlap; the focused field keeps the entry.
        store(transitionMap({ duration: 0.95, overlapping: true }))
        compare(field.text, "2.00")
        part(inspector, "transitionKindBox").forceActiveFocus()
        inspector.refreshFields()
        compare(field.text, "0.95")
    }

    // The commit sends a duration that differs by more than 0.0001 s, and a kind row that differs.
    function test_commitEdits_data() {
        return [
            { tag: "same", duration: 0.5, row: 1, sent: [] },
            { tag: "0.0001 s apart", duration: 0.5001, row: 1, sent: [] },
            { tag: "0.0002 s apart", duration: 0.5002, row: 1, sent: [["setTransitionDuration", [1, "tr1", 0.5002]]] },
            { tag: "another kind", duration: 0.5, row: 0, sent: [["setTransitionKind", [1, "tr1", "crossfade"]]] },
            { tag: "both", duration: 3, row: 2,
              sent: [["setTransitionDuration", [1, "tr1", 3]], ["setTransitionKind", [1, "tr1", "slide"]]] },
        ]
    }

    function test_commitEdits(data) {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        part(inspector, "transitionDurationField").value = data.duration
        inspector.suppressTransitionKindUpdate = true
        part(inspector, "transitionKindBox").currentIndex = data.row
        inspector.suppressTransitionKindUpdate = false
        EditorState._calls = []
        inspector.commitEdits()
        compare(editCalls().map(call => [call.name, call.args]), data.sent)
    }

    // Readouts: one decimal for a range of 10 or more, two for a narrower one, On / Off for a switch;
    // a switch is one call with 1 or 0.
    function test_parameterRows() {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        waitForRendering(inspector)
        const rows = paramRows(inspector)
        compare(rows.map(row => part(row, "trParamReadout").text), ["0.50", "5.0", "Off"])
        compare(rows.map(row => part(row, "trParamSlider").visible), [true, true, false])
        compare(rows.map(row => part(row, "trParamSwitch").visible), [false, false, true])
        const angle = part(rows[1], "trParamSlider")
        compare([angle.from, angle.to, angle.value, angle.stepSize], [0, 360, 5, 0])
        compare(part(rows[0], "trParamLabel").width, rows[0].width - 48)

        const toggle = part(rows[2], "trParamSwitch")
        mouseClick(toggle)
        compare(calls("setTransitionParam"), [[1, "tr1", "invert", 1]])
        store(transitionMap({ params: [wipeParams[0], wipeParams[1], Object.assign({}, wipeParams[2], { value: true })] }))
        compare(toggle.checked, true)
        compare(part(paramRows(inspector)[2], "trParamReadout").text, "On")
        mouseClick(toggle)
        compare(calls("setTransitionParam")[1], [1, "tr1", "invert", 0])
    }

    // A slider drag is one bracket that lasts through the live re-reads of the transition; a press and
    // release without a move still commits it.
    function test_parameterDrag() {
        const inspector = makeInspector()
        selectTransition(1, 0, transitionMap())
        waitForRendering(inspector)
        const row = paramRows(inspector)[0]
        const slider = part(row, "trParamSlider")
        mousePress(slider, slider.visualPosition * slider.width, slider.height / 2)
        compare(calls("beginPreviewDrag"), [["Edit transition"]])
        mouseMove(slider, slider.width * 0.7, slider.height / 2)
        mouseMove(slider, slider.width * 0.9, slider.height / 2)
        const live = calls("previewSetTransitionParam")
        verify(live.length >= 1, "live updates")
        const last = live[live.length - 1]
        compare([last[0], last[1], last[2]], [1, "tr1", "softness"])
        verify(last[3] > 0.7, "dragged up: " + last[3])
        compare(part(row, "trParamReadout").text, slider.value.toFixed(2))
        // The controller answers each live change with a fresh map; the held row stays.
        store(transitionMap({ params: [Object.assign({}, wipeParams[0], { value: last[3] }), wipeParams[1], wipeParams[2]] }))
        compare(paramRows(inspector)[0], row)
        verify(slider.pressed)
        mouseRelease(slider, slider.width * 0.9, slider.height / 2)
        compare(calls("commitPreviewDrag").length, 1)
        fuzzyCompare(slider.value, last[3], 1e-9)

        EditorState._calls = []
        const handleX = slider.handle.x + slider.handle.width / 2
        mousePress(slider, handleX, slider.height / 2)
        mouseRelease(slider, handleX, slider.height / 2)
        compare(EditorState._calls.map(call => call.name).filter(name => name !== "transitionKinds"),
                ["beginPreviewDrag", "commitPreviewDrag"])
    }

    // Created while a transition is selected, the inspector shows it and sends nothing.
    function test_creationSendsNothing() {
        EditorState._selectedTransitionTrack = 1
        EditorState._selectedTransitionLeftClip = 0
        EditorState._selectedTransitionData = transitionMap({ kind: "slide", duration: 2 })
        const inspector = makeInspector()
        compare(part(inspector, "transitionKindBox").displayText, "Slide")
        compare(part(inspector, "transitionDurationField").text, "2.00")
        compare(editCalls().length, 0)
    }
}
