import QtQuick
import QtTest
import Ornik
import OrnikTest

// The timeline toolbar inside the timeline panel: every control's icon, tooltip and single effect,
// the enabling and active looks, the tool toggles, bookmark labels, zoom buttons, slider and label,
// the time readout and the layout of the two groups and the scene badge.
TestCase {
    id: testCase
    name: "TimelineToolbar"
    when: windowShown
    visible: true
    width: 1400
    height: 300

    readonly property int desktopDark: 2
    readonly property real sliderAtZoom1: Math.log(20) / Math.log(800)

    TimelinePanel {
        id: panel
        width: 1280
        height: 260
    }

    readonly property Item toolbar: findChild(panel, "toolbar")

    function part(name) {
        const item = findChild(toolbar, name)
        verify(item, name)
        return item
    }

    function calls() {
        return EditorState._calls.map(call => [call.name].concat(call.args))
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function init() {
        panel.width = 1280
        panel.zoom = 1
        panel.timelineTool = ""
        EditorState.playing = false
        EditorState.snapEnabled = true
        EditorState.rippleEnabled = false
        EditorState._separateAudioAvailable = true
        EditorState._unlinkAvailable = true
        EditorState._mergeAvailable = true
        EditorState._undoAvailable = true
        EditorState._redoAvailable = true
        EditorState.playheadSeconds = 0
        EditorState._durationSeconds = 760
        EditorState._calls = []
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        waitForRendering(toolbar)
    }

    // expect: the calls of one click; state: [target, property, value before, value after] or none.
    function test_controls_data() {
        const tool = (from, to) => [panel, "timelineTool", from, to]
        const zoom = (from, to) => [panel, "zoom", from, to]
        return [
            { tag: "play", name: "playButton", glyph: "play", tooltip: "Play", expect: [["togglePlayback"]] },
            { tag: "select", name: "selectToolButton", glyph: "mouse-pointer", tooltip: "Select — normal editing (V)",
              expect: [], state: tool("trimEnd", "") },
            { tag: "cut", name: "cutToolButton", glyph: "scissors", tooltip: "Cut mode — click a clip to split it (B)",
              expect: [], state: tool("", "split") },
            { tag: "trimStart", name: "trimStartToolButton", glyph: "chevrons-left",
              tooltip: "Trim start — click a clip to drop everything left of the cut", expect: [],
              state: tool("split", "trimStart") },
            { tag: "trimEnd", name: "trimEndToolButton", glyph: "chevrons-right",
              tooltip: "Trim end — click a clip to drop everything right of the cut", expect: [],
              state: tool("", "trimEnd") },
            { tag: "separateAudio", name: "separateAudioButton", glyph: "audio-lines", tooltip: "Separate audio from video",
              expect: [["separateAudioFromSelection"]] },
            { tag: "unlink", name: "unlinkButton", glyph: "unlink-2", tooltip: "Unlink video and audio",
              expect: [["unlinkSelectedClips"]] },
            { tag: "merge", name: "mergeButton", glyph: "link-2", tooltip: "Merge adjacent clips",
              expect: [["mergeSelectedClips"]] },
            { tag: "copy", name: "copyButton", glyph: "copy", tooltip: "Copy selection", expect: [["copySelection"]] },
            { tag: "paste", name: "pasteButton", glyph: "clipboard-paste", tooltip: "Paste at current time",
              expect: [["pasteAtPlayhead"]] },
            { tag: "duplicate", name: "duplicateButton", glyph: "copy-plus", tooltip: "Duplicate clip",
              expect: [["duplicateSelectedClip"]] },
            { tag: "freeze", name: "freezeFrameButton", glyph: "snowflake", tooltip: "Freeze frame at current time",
              expect: [["freezeFrameAtPlayhead"]] },
            { tag: "delete", name: "deleteButton", glyph: "trash-2", tooltip: "Delete clip", expect: [["deleteSelectedClip"]] },
            { tag: "bookmark", name: "bookmarkButton", glyph: "bookmark", tooltip: "Add bookmark at current time",
              playhead: 12.5, expect: [["addBookmark", 12.5, "Mark 13"]] },
            { tag: "undo", name: "undoButton", glyph: "undo", tooltip: "Undo", expect: [["undo"]] },
            { tag: "redo", name: "redoButton", glyph: "redo", tooltip: "Redo", expect: [["redo"]] },
            { tag: "magnet", name: "magnetButton", glyph: "magnet", tooltip: "Toggle snapping", expect: [],
              state: [EditorState, "snapEnabled", true, false] },
            { tag: "ripple", name: "rippleButton", glyph: "fold-horizontal", tooltip: "Close gaps when trimming: a trim or a new start moves the later clips on its track by as much", expect: [],
              state: [EditorState, "rippleEnabled", false, true] },
            { tag: "zoomOut", name: "zoomOutButton", glyph: "zoom-out", tooltip: "Zoom out", expect: [], state: zoom(1.5, 1) },
            { tag: "zoomSlider", name: "zoomSlider", tooltip: "Zoom 1.00×", expect: [] },
            { tag: "zoomLabel", name: "zoomLabel", tooltip: "Zoom level — click to reset to 1×. Ctrl+wheel over the timeline also zooms.",
              expect: [], state: zoom(2.25, 1) },
            { tag: "zoomIn", name: "zoomInButton", glyph: "zoom-in", tooltip: "Zoom in", expect: [], state: zoom(1, 1.5) },
        ]
    }

    function test_controls(data) {
        const control = part(data.name)
        verify(control.visible)
        if (data.glyph !== undefined) {
            compare(control.glyph, data.glyph)
            compare(control.contentItem.glyph, data.glyph)
            compare(control.tooltip, data.tooltip)
            compare(control.variant, "text")
            compare(Qt.size(control.width, control.height), Qt.size(28, 28))
            compare(control.contentItem.iconSize, 16)
            verify(control.enabled)
        } else if (data.name === "zoomSlider") {
            compare(findChild(control, "valueToolTip").text, data.tooltip)
        } else {
            compare(part("zoomLabelToolTip").text, data.tooltip)
        }
        if (data.playhead !== undefined)
            EditorState.playheadSeconds = data.playhead
        if (data.state)
            data.state[0][data.state[1]] = data.state[2]
        const contentX = findChild(panel, "flick").contentX
        EditorState._calls = []

        if (data.name === "zoomSlider") {
            // A click on the groove at three quarters moves the handle there and writes the zoom.
            mouseClick(control, control.width * 0.75, control.height / 2)
            verify(control.value > 0.7 && control.value < 0.8, "value " + control.value)
            fuzzyCompare(panel.zoom, 0.05 * Math.pow(800, control.value), 1e-9)
        } else {
            mouseClick(control)
        }
        compare(calls(), data.expect)
        if (data.state && typeof data.state[3] === "number")
            fuzzyCompare(data.state[0][data.state[1]], data.state[3], 1e-9)
        else if (data.state)
            compare(data.state[0][data.state[1]], data.state[3])
        compare(findChild(panel, "flick").contentX, contentX)
    }

    function test_disabledButtonIgnoresClicksUntilItsConditionTurns_data() {
        return [
            { tag: "separateAudio", name: "separateAudioButton", flag: "_separateAudioAvailable", call: "separateAudioFromSelection" },
            { tag: "unlink", name: "unlinkButton", flag: "_unlinkAvailable", call: "unlinkSelectedClips" },
            { tag: "merge", name: "mergeButton", flag: "_mergeAvailable", call: "mergeSelectedClips" },
            { tag: "undo", name: "undoButton", flag: "_undoAvailable", call: "undo" },
            { tag: "redo", name: "redoButton", flag: "_redoAvailable", call: "redo" },
        ]
    }

    function test_disabledButtonIgnoresClicksUntilItsConditionTurns(data) {
        const button = part(data.name)
        EditorState[data.flag] = false
        verify(!button.enabled)
        verify(button.visible)
        tryCompare(button.background, "opacity", 0.5)
        tryCompare(button.contentItem, "opacity", 0.5)
        mouseClick(button)
        compare(calls(), [])

        EditorState[data.flag] = true
        mouseClick(button)
        compare(calls(), [[data.call]])
        tryCompare(button.background, "opacity", 1)
    }

    function test_activeLooksFollowTheirProperties() {
        const magnet = part("magnetButton")
        const ripple = part("rippleButton")
        const play = part("playButton")
        for (const on of [false, true, false]) {
            EditorState.snapEnabled = on
            EditorState.rippleEnabled = !on
            EditorState.playing = on
            compare(magnet.active, on)
            compare(ripple.active, !on)
            compare(play.glyph, on ? "pause" : "play")
            compare(play.tooltip, on ? "Pause" : "Play")
            verify(!play.active)
        }
        const neverActive = ["separateAudioButton", "unlinkButton", "mergeButton", "copyButton", "pasteButton",
                             "duplicateButton", "freezeFrameButton", "deleteButton", "bookmarkButton", "undoButton",
                             "redoButton", "zoomOutButton", "zoomInButton"]
        verify(neverActive.every(name => !part(name).active))
    }

    function test_exactlyOneToolIsActive() {
        const buttons = { "": "selectToolButton", split: "cutToolButton", trimStart: "trimStartToolButton",
                          trimEnd: "trimEndToolButton" }
        for (const tool of ["", "split", "trimStart", "trimEnd"]) {
            panel.timelineTool = tool
            for (const other in buttons)
                compare(part(buttons[other]).active, other === tool, tool + " / " + other)
        }
    }

    function test_toolClicks() {
        for (const [name, tool] of [["cutToolButton", "split"], ["trimStartToolButton", "trimStart"],
                                    ["trimEndToolButton", "trimEnd"]]) {
            panel.timelineTool = tool
            mouseClick(part(name))
            compare(panel.timelineTool, "", "the active " + tool + " returns to select")
        }
        mouseClick(part("selectToolButton"))
        compare(panel.timelineTool, "")
        mouseClick(part("trimEndToolButton"))
        mouseClick(part("cutToolButton"))
        compare(panel.timelineTool, "split")
        compare(calls(), [])
    }

    function test_bookmarkLabel_data() {
        return [
            { tag: "12.5", playhead: 12.5, label: "Mark 13" },
            { tag: "0.4", playhead: 0.4, label: "Mark 0" },
            { tag: "0", playhead: 0, label: "Mark 0" },
            { tag: "65.4", playhead: 65.4, label: "Mark 65" },
        ]
    }

    function test_bookmarkLabel(data) {
        EditorState.playheadSeconds = data.playhead
        mouseClick(part("bookmarkButton"))
        compare(calls(), [["addBookmark", data.playhead, data.label]])
    }

    function test_zoomButtonsStepAndStopAtTheLimits() {
        const flick = findChild(panel, "flick")
        flick.contentX = 300
        const zoomIn = part("zoomInButton")
        const expectedIn = [1.5, 2.25, 3.375, 5.0625, 7.59375, 11.390625, 17.0859375, 25.62890625, 38.443359375, 40, 40]
        for (const expected of expectedIn) {
            mouseClick(zoomIn)
            fuzzyCompare(panel.zoom, expected, 1e-9)
            compare(flick.contentX, 300)
        }
        compare(panel.zoom, 40)
        compare(part("zoomLabel").text, "40.00×")
        fuzzyCompare(part("zoomSlider").value, 1, 1e-9)

        panel.zoom = 1
        const zoomOut = part("zoomOutButton")
        const expectedOut = [0.667, 0.444, 0.296, 0.198, 0.132, 0.0878, 0.0585, 0.05, 0.05]
        for (const expected of expectedOut) {
            mouseClick(zoomOut)
            fuzzyCompare(panel.zoom, expected, 0.0005)
            compare(flick.contentX, 300)
        }
        compare(panel.zoom, 0.05)
        compare(part("zoomLabel").text, "0.05×")
        fuzzyCompare(part("zoomSlider").value, 0, 1e-9)
        compare(calls(), [])
    }

    function test_sliderMapping() {
        const slider = part("zoomSlider")
        const label = part("zoomLabel")
        compare(slider.width, 112)
        compare(slider.from, 0)
        compare(slider.to, 1)
        fuzzyCompare(slider.value, 0.4482, 1e-4)
        compare(label.text, "1.00×")
        compare(label.width, 44)
        compare(label.font.pixelSize, 10)
        compare(findChild(slider, "valueToolTip").text, "Zoom 1.00×")

        // Keys step by a tenth of the range; each tenth multiplies the zoom by 800^0.1.
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        fuzzyCompare(slider.value, sliderAtZoom1 + 0.1, 1e-9)
        fuzzyCompare(panel.zoom, Math.pow(800, 0.1), 1e-9)
        compare(findChild(slider, "valueToolTip").text, "Zoom 1.95×")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        fuzzyCompare(panel.zoom, 1 / Math.pow(800, 0.1), 1e-9)
        compare(label.text, "0.51×")

        // Dragging the handle past either end gives the limits.
        const handle = slider.handle
        mousePress(handle, handle.width / 2, handle.height / 2)
        mouseMove(slider, -40, slider.height / 2)
        compare(slider.value, 0)
        compare(panel.zoom, 0.05)
        mouseMove(slider, slider.width / 2, slider.height / 2)
        verify(panel.zoom > 0.05 && panel.zoom < 40, "the zoom follows the drag live: " + panel.zoom)
        mouseMove(slider, slider.width + 40, slider.height / 2)
        mouseRelease(slider, slider.width + 40, slider.height / 2)
        compare(slider.value, 1)
        fuzzyCompare(panel.zoom, 40, 1e-12)
        compare(label.text, "40.00×")

        // The label resets to exactly 1 and the handle follows.
        mouseClick(label)
        compare(panel.zoom, 1.0)
        fuzzyCompare(slider.value, 0.4482, 1e-4)
        tryVerify(() => Math.abs(slider.handle.x - 0.4482 * (slider.availableWidth - slider.handle.width)) < 0.1)
        compare(calls(), [])
    }

    function test_sliderFollowsCtrlWheel() {
        const slider = part("zoomSlider")
        mouseWheel(findChild(panel, "rulerWheelArea"), 200, 10, 0, 120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(panel.zoom, 1.15, 1e-9)
        fuzzyCompare(slider.value, Math.log(1.15 / 0.05) / Math.log(800), 1e-9)
        compare(part("zoomLabel").text, "1.15×")
        compare(findChild(slider, "valueToolTip").text, "Zoom 1.15×")
    }

    function test_zoomLabelToolTipShowsWhileHovered() {
        const label = part("zoomLabel")
        const tip = part("zoomLabelToolTip")
        verify(!tip.visible)
        mouseMove(label, label.width / 2, label.height / 2)
        tryCompare(tip, "visible", true)
        compare(part("zoomLabelMouse").cursorShape, Qt.PointingHandCursor)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        tryCompare(tip, "visible", false)
    }

    function test_readout_data() {
        return [
            { tag: "65.4 of 760", playhead: 65.4, duration: 760, text: "01:05 / 12:40" },
            { tag: "59.5 rounds up", playhead: 59.5, duration: 760, text: "01:00 / 12:40" },
            { tag: "empty", playhead: 0, duration: 0, text: "00:00 / 00:00" },
            { tag: "no hour wrap", playhead: 3725, duration: 7200, text: "62:05 / 120:00" },
        ]
    }

    function test_readout(data) {
        const readout = part("timeReadout")
        EditorState._durationSeconds = data.duration
        EditorState.playheadSeconds = data.playhead
        compare(readout.text, data.text)
        compare(readout.font.pixelSize, 11)
        compare(readout.font.family, Theme.monoFontFamily)
        verify(Qt.colorEqual(readout.color, Theme.mutedForeground))
    }

    function test_layoutAtFullWidth() {
        const left = part("leftControls")
        const right = part("rightControls")
        const badge = part("sceneBadge")
        compare(toolbar.height, 40)
        compare(toolbar.width, 1280)
        const rule = part("bottomRule")
        compare([rule.x, rule.y, rule.width, rule.height], [0, 39, 1280, 1])
        compare(left.x, 8)
        compare(right.x + right.width, 1272)
        compare(right.width, right.implicitWidth)
        compare(left.width, right.x - 8 - 8)
        verify(left.clip)
        // The right group: two toggles, a separator, zoom out, the 112 px slider, the 44 px label, zoom in.
        compare(right.implicitWidth, 4 * 28 + 1 + 112 + 44 + 6 * 4)

        compare(badge.height, 26)
        compare(part("sceneBadgeText").text, "Scene 1")
        compare(part("sceneBadgeIcon").glyph, "layers")
        compare(badge.width, part("sceneBadgeText").width + 6 + 14 + 20)
        verify(badge.visible)
        compare(badge.x, (1280 - badge.width) / 2)
        compare(badge.y, (40 - 26) / 2)
        waitForRendering(toolbar)
        grabImage(toolbar).save(TestEnvironment.artifactPath("timeline-toolbar-1280.png"))
    }

    function test_narrowToolbarCutsTheLeftGroup() {
        const left = part("leftControls")
        const right = part("rightControls")
        const badge = part("sceneBadge")
        for (const width of [420, 200, 100]) {
            panel.width = width
            compare(right.width, right.implicitWidth, "width " + width)
            compare(right.x + right.width, width - 8)
            compare(left.width, Math.max(0, right.x - 16))
            verify(!badge.visible)
        }
        compare(left.width, 0)
    }

    // A button that would be cut by the right group moves, with those after it, into the overflow menu.
    function test_buttonThatDoesNotFitMovesIntoTheOverflowMenu() {
        const left = part("leftControls")
        const right = part("rightControls")
        const button = part("deleteButton")
        const more = part("overflowButton")
        verify(!more.visible, "everything fits at full width")
        // The clip edge 10 px into the delete button.
        panel.width = 8 + button.x + 10 + 8 + right.implicitWidth + 8
        verify(!button.visible && !part("redoButton").visible && part("selectToolButton").visible)
        verify(more.visible)
        verify(more.mapToItem(left, 0, 0).x + more.width <= left.width, "the overflow button is cut")
        mouseClick(more)
        const menu = part("overflowMenu")
        tryCompare(menu, "opened", true)
        const copy = findChild(menu.contentItem, "overflowDeleteButton")
        verify(copy && copy.visible)
        verify(!findChild(menu.contentItem, "overflowSelectToolButton").visible)
        mouseClick(copy)
        compare(calls(), [["deleteSelectedClip"]])
        tryCompare(menu, "visible", false)
        waitForRendering(toolbar)
        grabImage(toolbar).save(TestEnvironment.artifactPath("timeline-toolbar-overflow.png"))
    }

    function test_badgeShowsWhereItFits() {
        const left = part("leftControls")
        const right = part("rightControls")
        const badge = part("sceneBadge")
        const exact = 8 + left.implicitWidth + 12 + badge.width + 12 + right.implicitWidth + 8
        panel.width = exact
        verify(badge.visible)
        compare(badge.x, 8 + left.implicitWidth + 12)
        compare(badge.x + badge.width, right.x - 12)
        panel.width = exact - 1
        verify(!badge.visible)
        // Wider: pushed right of the left group's items until the toolbar's middle clears them.
        panel.width = exact + 60
        verify(badge.visible)
        compare(badge.x, 8 + left.implicitWidth + 12)
        panel.width = 2 * (8 + left.implicitWidth + 12) + badge.width + 100
        compare(badge.x, (panel.width - badge.width) / 2)
    }
}
