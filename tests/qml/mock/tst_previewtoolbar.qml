import QtQuick
import QtTest
import Ornik
import OrnikTest

// The preview toolbar inside a preview panel on the mock controller and engine: geometry and spacers,
// the readout, the buttons, Fit/Fill, both lists and the keyboard.
TestCase {
    id: testCase
    name: "PreviewToolbar"
    when: windowShown
    visible: true
    width: 1100
    height: 500

    readonly property real rowMargin: Theme.spacing2xl + Theme.spacingSm
    readonly property string modeTooltip: "Playback mode\n"
        + "Fast: plays in real time with audio, skipping frames it cannot render in time — use this for general playback.\n"
        + "Quality: renders and shows every single frame, silently and slower than real time — use this to check complex transitions frame by frame."

    Component {
        id: panelComponent
        PreviewPanel { width: 1000; height: 400 }
    }
    Component { id: fixtureComponent; ShortcutFixture {} }
    SignalSpy { id: spy }
    // The panel that hosts the toolbar of the running test.
    property Item hostPanel: null

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        Object.assign(EditorState._untracked, { projectWidth: 1920, projectHeight: 1080, projectFps: 30, activeAudioClip: {} })
        EditorState._durationSeconds = 0
        EditorState.playing = false
        EditorState.playheadSeconds = 0
        EditorState.canvasCropMode = false
        EditorState.guidesEnabled = false
        EditorState.playback.previewQuality = "full"
        EditorState.playback.playbackMode = "fast"
        EditorState._calls = []
        failOnWarning(/binding loop/i)
    }

    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    function watch(target, signalName) {
        spy.target = null
        spy.signalName = signalName
        spy.target = target
        spy.clear()
        return spy
    }

    function makeToolbar(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        hostPanel = panel
        const toolbar = part(panel, "toolbar")
        waitForRendering(toolbar)
        return toolbar
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    // The item's left edge, right edge and vertical centre in toolbar coordinates.
    function span(toolbar, item) {
        const p = item.mapToItem(toolbar, 0, 0)
        return { left: p.x, right: p.x + item.width, centreX: p.x + item.width / 2, centreY: p.y + item.height / 2 }
    }

    function checkPlayCentred(toolbar, what) {
        const readout = span(toolbar, part(toolbar, "timeReadout"))
        const settings = span(toolbar, part(toolbar, "settingsGroup"))
        const play = span(toolbar, part(toolbar, "playButton"))
        fuzzyCompare(play.centreX, (readout.right + settings.left) / 2, 0.51, what)
        // The layout gives whole pixels: an odd free width leaves one spacer a pixel wider.
        fuzzyCompare(part(toolbar, "leftSpacer").width, part(toolbar, "rightSpacer").width, 1, what)
    }

    function test_geometry() {
        const toolbar = makeToolbar()
        compare(toolbar.height, Theme.previewToolbarPaddingTop + Theme.previewToolbarPaddingBottom + Theme.iconButtonSize)
        compare(toolbar.width, toolbar.parent.width)
        const readout = span(toolbar, part(toolbar, "timeReadout"))
        const settings = span(toolbar, part(toolbar, "settingsGroup"))
        fuzzyCompare(readout.left, rowMargin, 0.01)
        fuzzyCompare(settings.right, toolbar.width - rowMargin, 0.01)
        // Centred in the whole height, not inset by the paddings.
        for (const name of ["timeReadout", "currentTime", "playButton", "settingsGroup", "fitFillToggle",
                            "qualityCombo", "playbackModeCombo", "guidesButton", "fullscreenButton"])
            fuzzyCompare(span(toolbar, part(toolbar, name)).centreY, toolbar.height / 2, 0.51, name)
        checkPlayCentred(toolbar, "at 1000 px")
        verify(Math.abs(span(toolbar, part(toolbar, "playButton")).centreX - toolbar.width / 2) > 20,
               "the groups differ in width, so the button is off the toolbar's centre")
        hostPanel.width = 760
        checkPlayCentred(toolbar, "at 760 px")
    }

    function test_narrowingTakesFromTheSpacersFirst() {
        const toolbar = makeToolbar()
        const readout = part(toolbar, "timeReadout")
        const settings = part(toolbar, "settingsGroup")
        const needed = 2 * rowMargin + readout.width + Theme.iconButtonSize + settings.width + 4 * Theme.spacingLg
        const readoutLeft = span(toolbar, readout).left
        for (const extra of [120, 30, 0]) {
            hostPanel.width = needed + extra + (hostPanel.width - toolbar.width)
            compare(toolbar.width, needed + extra)
            fuzzyCompare(part(toolbar, "leftSpacer").width, extra / 2, 0.5, "extra " + extra)
            fuzzyCompare(part(toolbar, "rightSpacer").width, extra / 2, 0.5, "extra " + extra)
            compare(span(toolbar, readout).left, readoutLeft, "the readout stays")
            fuzzyCompare(span(toolbar, settings).right, toolbar.width - rowMargin, 0.01, "the settings stay at the end")
        }
    }

    function test_readout() {
        EditorState._untracked.projectFps = 25
        const toolbar = makeToolbar()
        const texts = ["currentTime", "timeSeparator", "totalTime"].map(name => part(toolbar, name))
        compare(texts.map(t => t.text).join(""), "00:00:00:00 / 00:00:00:00")
        compare(texts.map(t => t.color.toString()),
                [Theme.primary, Theme.mutedForeground, Theme.mutedForeground].map(c => Qt.color(c).toString()))
        for (const t of texts) {
            compare(t.font.family, Theme.monoFontFamily)
            compare(t.font.pixelSize, Math.floor(Theme.fontSizeXs))
        }
        EditorState._durationSeconds = 10
        EditorState.playheadSeconds = 4.96
        compare(part(toolbar, "currentTime").text, "00:00:04:24", "frames count to 24 at 25 fps")
        compare(part(toolbar, "totalTime").text, "00:00:10:00")

        const tip = part(toolbar, "readoutToolTip")
        compare(tip.text, "Current time / total · 25 frames per second")
        verify(!tip.visible)
        mouseMove(texts[0], 5, 5)
        tryCompare(tip, "visible", true)
        mouseMove(testCase, 1, 1)
        tryCompare(tip, "visible", false)
    }

    function test_playButton() {
        const toolbar = makeToolbar()
        const play = part(toolbar, "playButton")
        compare(play.glyph, Theme.icons.play)
        compare(play.tooltip, "Play")
        compare(play.variant, "text")
        EditorState.playing = true
        compare(play.glyph, Theme.icons.pause)
        compare(play.tooltip, "Pause")
        mouseClick(play)
        compare(EditorState._callsNamed("togglePlayback").length, 1)
        verify(EditorState.playing, "the toolbar itself changes nothing")
    }

    function test_guidesButton() {
        const toolbar = makeToolbar()
        const guides = part(toolbar, "guidesButton")
        compare(guides.glyph, Theme.icons.grid)
        compare(guides.tooltip, "Toggle guides")
        verify(!guides.active)
        EditorState.guidesEnabled = true
        verify(guides.active, "follows an outside write")
        mouseClick(guides)
        verify(!EditorState.guidesEnabled)
        verify(!guides.active)
        mouseClick(guides)
        verify(EditorState.guidesEnabled)
        verify(guides.active)
    }

    function test_fullscreenButton() {
        const toolbar = makeToolbar()
        const button = part(toolbar, "fullscreenButton")
        const requests = watch(hostPanel, "fullscreenRequested")
        compare(button.glyph, Theme.icons.maximize)
        compare(button.tooltip, "Fullscreen preview")
        verify(!button.active)
        mouseClick(button)
        compare(requests.count, 1)
        verify(!hostPanel.previewFullscreen, "the host decides")
        compare(EditorState._calls.length, 0)

        hostPanel.previewFullscreen = true
        compare(button.glyph, Theme.icons.minimize)
        compare(button.tooltip, "Exit fullscreen preview (Esc)")
        verify(button.active)
        hostPanel.previewFullscreen = false
        compare(button.glyph, Theme.icons.maximize)
        verify(!button.active)
    }

    function test_fitFill() {
        const toolbar = makeToolbar()
        const toggle = part(toolbar, "fitFillToggle")
        const states = [
            { fit: true, text: "Fit", checked: false, tooltip: "Fit: show the whole picture. Click for Fill." },
            { fit: false, text: "Fill", checked: true, tooltip: "Fill: zoom in to cover the preview area. Click for Fit." },
            { fit: true, text: "Fit", checked: false, tooltip: "Fit: show the whole picture. Click for Fill." },
        ]
        for (let i = 0; i < states.length; ++i) {
            const s = states[i]
            compare(part(hostPanel, "viewport").fitMode, s.fit, "after " + i + " clicks")
            compare(toggle.text, s.text)
            compare(toggle.checked, s.checked)
            compare(toggle.tooltip, s.tooltip)
            if (i < states.length - 1)
                mouseClick(toggle)
        }
        // An outside write is shown too.
        part(hostPanel, "viewport").fitMode = false
        verify(toggle.checked)
        compare(toggle.text, "Fill")
    }

    function engineOf(list) {
        return list === "quality" ? { combo: "qualityCombo", property: "previewQuality" }
                                  : { combo: "playbackModeCombo", property: "playbackMode" }
    }

    function test_lists_data() {
        return [
            { tag: "quality, quarter", list: "quality", value: "quarter", index: 2, activate: "Half", written: "half" },
            { tag: "quality, unknown value", list: "quality", value: "bogus", index: 0, activate: "Full", written: "full" },
            { tag: "mode, quality", list: "mode", value: "quality", index: 1, activate: "Fast", written: "fast" },
        ]
    }

    function test_lists(row) {
        const toolbar = makeToolbar()
        const engine = engineOf(row.list)
        const combo = part(toolbar, engine.combo)
        EditorState.playback[engine.property] = row.value
        compare(combo.currentIndex, row.index)

        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = combo.popup.contentItem
        let entry = null
        for (let i = 0; i < list.count; ++i) {
            if (list.itemAtIndex(i).contentItem.text === row.activate)
                entry = list.itemAtIndex(i)
        }
        verify(entry, row.activate)
        const writes = watch(EditorState.playback, engine.property + "Changed")
        mouseClick(entry)
        tryCompare(combo.popup, "visible", false)
        compare(EditorState.playback[engine.property], row.written)
        compare(writes.count, 1)
        compare(combo.displayText, row.activate)

        // The index stays bound to the engine after a choice.
        EditorState.playback[engine.property] = row.value
        compare(combo.currentIndex, row.index)
    }

    function test_listLooks() {
        const toolbar = makeToolbar()
        const quality = part(toolbar, "qualityCombo")
        const mode = part(toolbar, "playbackModeCombo")
        compare(quality.model, ["Full", "Half", "Quarter"])
        compare(mode.model, ["Fast", "Quality"])
        compare(quality.tooltip, "Preview quality — lower is smoother while editing")
        compare(mode.tooltip, modeTooltip)
        for (const combo of [quality, mode]) {
            compare(combo.height, Theme.controlHeightSm)
            compare(combo.font.pixelSize, Math.floor(Theme.fontSizeXs))
            fuzzyCompare(combo.width, combo.implicitContentWidth + Theme.spacingMd + Theme.spacing2xl, 0.01)
        }

        const fullWidth = quality.width
        const modeX = span(toolbar, mode).left
        const guidesX = span(toolbar, part(toolbar, "guidesButton")).left
        const settingsLeft = span(toolbar, part(toolbar, "settingsGroup")).left
        EditorState.playback.previewQuality = "quarter"
        compare(quality.displayText, "Quarter")
        const grown = quality.width - fullWidth
        verify(grown > 5, "Quarter is wider than Full: " + grown)
        fuzzyCompare(quality.width, quality.implicitContentWidth + Theme.spacingMd + Theme.spacing2xl, 0.01)
        // The group keeps its right end, so what lies right of the list stays and the rest moves left.
        tryVerify(() => Math.abs(span(toolbar, part(toolbar, "settingsGroup")).left - (settingsLeft - grown)) < 0.5,
                  1000, "the group grows to the left")
        fuzzyCompare(span(toolbar, mode).left, modeX, 0.5)
        fuzzyCompare(span(toolbar, part(toolbar, "guidesButton")).left, guidesX, 0.5)
        fuzzyCompare(span(toolbar, mode).left - span(toolbar, quality).right, Theme.spacingLg + Theme.spacingXs, 0.5)
        checkPlayCentred(toolbar, "after the list grew")
    }

    function test_keyboard() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const toolbar = makeToolbar()
        const order = ["playButton", "fitFillToggle", "qualityCombo", "playbackModeCombo", "guidesButton", "fullscreenButton"]
        const play = part(toolbar, "playButton")
        play.forceActiveFocus(Qt.TabFocusReason)
        for (let i = 1; i < order.length; ++i) {
            keyClick(Qt.Key_Tab)
            verify(part(toolbar, order[i]).activeFocus, "Tab reaches " + order[i])
        }
        for (let i = order.length - 2; i >= 0; --i) {
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(part(toolbar, order[i]).activeFocus, "Shift+Tab reaches " + order[i])
        }
        verify(!part(toolbar, "timeReadout").activeFocusOnTab)

        // Space activates the focused control, not the window's play/pause shortcut.
        keyClick(Qt.Key_Space)
        compare(EditorState._callsNamed("togglePlayback").length, 1)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Space)
        verify(!part(hostPanel, "viewport").fitMode, "Space on the toggle flips Fit/Fill")

        // Arrow keys on a closed list write their entry as a pointer choice does.
        keyClick(Qt.Key_Tab)
        const quality = part(toolbar, "qualityCombo")
        verify(quality.activeFocus)
        keyClick(Qt.Key_Down)
        verify(!quality.popup.visible)
        compare(EditorState.playback.previewQuality, "half")
        keyClick(Qt.Key_Down)
        compare(EditorState.playback.previewQuality, "quarter")
        keyClick(Qt.Key_Up)
        compare(EditorState.playback.previewQuality, "half")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Down)
        compare(EditorState.playback.playbackMode, "quality")

        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Space)
        verify(EditorState.guidesEnabled)
        compare(fixture.activations("Space"), 0)
    }
}
