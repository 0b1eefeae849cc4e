import QtQuick
import QtTest
import Ornik
import OrnikTest

// The transition tab of the properties panel on the real controller, with two test transition kinds
// installed ("crossfade", and "wipe" with two numeric parameters and a switch) and two generated 2 s
// video clips on one track. Between abutting clips: the add offer, a 0.5 s crossfade centred on the
// cut, a 2 s duration entry, the kind "wipe" with its parameters, a switch and slider drags as one undo
// step each, removal. Between overlapping clips: the overlap transition, whose duration the controller
// keeps below the clips' length, and whose removal lets the clips abut again.
TestCase {
    id: testCase
    name: "TransitionInspectorReal"
    when: windowShown
    visible: true
    width: 400
    height: 760

    // Made once the test kinds are installed, as the panel of a program started with them.
    Component {
        id: panelComponent
        PropertiesPanel { anchors.fill: parent }
    }
    property Item panel: null

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "transitionInspector")
    }

    function transition() {
        return EditorState.tracks[0].transitions[0]
    }

    function paramRows() {
        return Array.from(part(inspector(), "transitionParams").children).filter(child => child.objectName === "trParamRow")
    }

    function shownSection() {
        return ["transitionHint", "addTransitionOffer", "transitionEditor"].filter(name => part(inspector(), name).visible)
    }

    function typeDuration(text, leaveByFocus) {
        const field = part(inspector(), "transitionDurationField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const character of text)
            keyClick(character)
        if (leaveByFocus)
            part(inspector(), "transitionKindBox").forceActiveFocus()
        else
            keyClick(Qt.Key_Return)
        return field
    }

    function pickKind(row) {
        const box = part(inspector(), "transitionKindBox")
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const item = box.popup.contentItem.itemAtIndex(row)
        verify(item, "row " + row)
        mouseClick(item)
        tryCompare(box.popup, "visible", false)
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installTestTransitions())
        compare(EditorState.transitionKinds().map(row => row.label), ["Crossfade", "Wipe"])
        panel = panelComponent.createObject(testCase)
        verify(panel)
        const url = RealMode.makeMedia("qml-transition-clip.mp4",
                                       ["-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0, 20000, "the file is probed")
        EditorState.snapEnabled = false
        EditorState.addClipFromAssetOnNewTrack(0, 0)
        EditorState.addClipFromAssetAt(0, 0, EditorState.tracks[0].clips[0].duration)
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, 2, 1e-3)
        compare(EditorState.tracks[0].transitions.length, 0)

        // The right clip has no next clip: the hint. The left one abuts it: the offer.
        EditorState.selectClip(0, 1)
        mouseClick(part(panel, "tab_transition"))
        compare(panel.currentTabId, "transition")
        compare(shownSection(), ["transitionHint"])
        compare(part(inspector(), "transitionHint").text,
                "Select where two clips overlap (shown in purple), or drag a clip so it overlaps the next one.")
        EditorState.selectClip(0, 0)
        compare(shownSection(), ["addTransitionOffer"])
    }

    function test_2_addCrossfade() {
        const undoBefore = RealMode.undoCount()
        mouseClick(part(inspector(), "addCrossfadeButton"))
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Add transition")
        compare(EditorState.tracks[0].transitions.length, 1)
        compare(EditorState.selectedTransitionData.id, transition().id)
        compare(shownSection(), ["transitionEditor"])
        compare(part(inspector(), "transitionDurationField").text, "0.50")
        compare(part(inspector(), "transitionKindBox").displayText, "Crossfade")
        compare(part(inspector(), "transitionNote").text, "Transition to the next clip. Move across the cut to preview it.")
        fuzzyCompare(EditorState.selectedTransitionData.start, 1.75, 1e-3)
        fuzzyCompare(EditorState.selectedTransitionData.end, 2.25, 1e-3)
        compare(paramRows().length, 0)
    }

    // A 1.5 s transition at the cut spans 0.75 s on each side; Enter keeps the entry in the field.
    function test_3_duration() {
        const field = typeDuration("1.5", false)
        compare(RealMode.undoText(), "Transition duration")
        fuzzyCompare(EditorState.selectedTransitionData.duration, 1.5, 1e-6)
        fuzzyCompare(EditorState.selectedTransitionData.start, 1.25, 1e-3)
        fuzzyCompare(EditorState.selectedTransitionData.end, 2.75, 1e-3)
        compare(field.text, "1.50")

        // Above what the two 2 s clips can overlap: stored as 1.95 s.
        typeDuration("5", true)
        fuzzyCompare(EditorState.selectedTransitionData.duration, 1.95, 1e-6)
        compare(field.text, "1.95")

        // Below the range: clamped by the field to 0.05, stored by the controller as 0.1 s.
        typeDuration("0.01", true)
        fuzzyCompare(EditorState.selectedTransitionData.duration, 0.1, 1e-6)
        compare(field.text, "0.10")
        // Three decimals reach the controller in whole microseconds; the field shows two, and leaving it
        // later commits what it shows.
        typeDuration("0.123", false)
        fuzzyCompare(EditorState.selectedTransitionData.duration, 0.123, 1e-6)
        compare(field.text, "0.12")
        part(inspector(), "transitionKindBox").forceActiveFocus()
        fuzzyCompare(EditorState.selectedTransitionData.duration, 0.12, 1e-6)
    }

    // Another kind is one step and brings its parameters with their defaults; the same kind again is none.
    function test_4_kind() {
        const undoBefore = RealMode.undoCount()
        pickKind(1)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Transition kind")
        compare(transition().kind, "wipe")
        compare(part(inspector(), "transitionKindBox").displayText, "Wipe")
        const rows = paramRows()
        compare(rows.map(row => part(row, "trParamLabel").text), ["Softness", "Angle", "Invert"])
        compare(rows.map(row => part(row, "trParamReadout").text), ["0.50", "90.0", "Off"])
        pickKind(1)
        compare(RealMode.undoCount(), undoBefore + 1)
    }

    function test_5_parameters() {
        const undoBefore = RealMode.undoCount()
        const invert = part(paramRows()[2], "trParamSwitch")
        mouseClick(invert)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit transition")
        compare(EditorState.selectedTransitionData.params[2].value, true)
        compare(part(paramRows()[2], "trParamReadout").text, "On")

        // No tool tip and no flashed hint in the picture.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        tryCompare(part(inspector(), "transitionDurationField"), "errorText", "", 5000)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("transition-inspector-real.png"))

        // A drag through the live re-reads is one step.
        const row = paramRows()[0]
        const slider = part(row, "trParamSlider")
        mousePress(slider, slider.visualPosition * slider.width, slider.height / 2)
        mouseMove(slider, slider.width * 0.7, slider.height / 2)
        mouseMove(slider, slider.width * 0.85, slider.height / 2)
        compare(paramRows()[0], row, "the held row lives through the live updates")
        mouseRelease(slider, slider.width * 0.85, slider.height / 2)
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(RealMode.undoText(), "Edit transition")
        const softness = EditorState.selectedTransitionData.params[0].value
        verify(softness > 0.7 && softness <= 1, "dragged up: " + softness)
        fuzzyCompare(slider.value, softness, 1e-9)
        compare(part(row, "trParamReadout").text, softness.toFixed(2))

        // A press and release without a move changes nothing and leaves no step.
        const before = JSON.stringify(transition())
        const handleX = slider.handle.x + slider.handle.width / 2
        mousePress(slider, handleX, slider.height / 2)
        mouseRelease(slider, handleX, slider.height / 2)
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(JSON.stringify(transition()), before)
    }

    // Leaving the tab sends a held duration once; a difference of 0.0001 s or less sends nothing.
    function test_6_leavingTheTab() {
        const field = part(inspector(), "transitionDurationField")
        const undoBefore = RealMode.undoCount()
        field.value = EditorState.selectedTransitionData.duration + 0.00005
        mouseClick(part(panel, "tab_general"))
        compare(RealMode.undoCount(), undoBefore)
        mouseClick(part(panel, "tab_transition"))
        field.value = 0.8
        mouseClick(part(panel, "tab_general"))
        compare(RealMode.undoCount(), undoBefore + 1)
        fuzzyCompare(EditorState.selectedTransitionData.duration, 0.8, 1e-6)
        mouseClick(part(panel, "tab_transition"))
        compare(field.text, "0.80")
    }

    function test_7_removeAtTheCut() {
        mouseClick(part(inspector(), "removeTransitionButton"))
        compare(RealMode.undoText(), "Remove transition")
        compare(EditorState.tracks[0].transitions.length, 0)
        compare(shownSection(), ["addTransitionOffer"])
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("transition-inspector-real-offer.png"))
    }

    // Overlapping clips carry a transition as long as the overlap; it stays 50 ms shorter than the clips.
    function test_8_overlap() {
        EditorState.moveClip(0, 1, 1.5)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, 1.5, 1e-3)
        compare(EditorState.tracks[0].transitions.length, 1, "the overlap brings a crossfade")
        EditorState.selectTransition(0, 0)
        compare(panel.currentTabId, "transition")
        compare(shownSection(), ["transitionEditor"])
        compare(part(inspector(), "transitionNote").text,
                "Overlap transition. Drag another kind from Transitions to replace it.")
        compare(part(inspector(), "transitionDurationField").text, "0.50")

        const field = typeDuration("5", true)
        fuzzyCompare(EditorState.selectedTransitionData.duration, 1.95, 1e-6)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, 0.05, 1e-3)
        compare(field.text, "1.95")

        mouseClick(part(inspector(), "removeTransitionButton"))
        compare(EditorState.tracks[0].transitions.length, 0)
        fuzzyCompare(EditorState.tracks[0].clips[1].start, EditorState.tracks[0].clips[0].duration, 1e-3)
        EditorState.selectClip(0, 0)
        compare(shownSection(), ["addTransitionOffer"])
    }
}
