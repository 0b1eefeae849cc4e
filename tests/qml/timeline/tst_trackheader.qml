import QtQuick
import QtTest
import Ornik
import OrnikTest

// The track header column in the timeline panel on mock tracks: alignment with the rows, the per-type
// toggles and menu, the wheel, names, the reorder drag and the confirmed deletion.
TestCase {
    id: testCase
    name: "TrackHeaderColumn"
    when: windowShown
    visible: true
    width: 1000
    height: 600

    readonly property int desktopDark: 2
    readonly property var threeTracks: [
        { type: "video", heightScale: 1 },
        { type: "audio", heightScale: 1 },
        { type: "text", heightScale: 1 },
    ]

    PixelProbe { id: probe }

    Component {
        id: panelComponent
        TimelinePanel {
            width: 900
            // A 400 px header column under the 40 px toolbar and the 46 px corner.
            height: 486
        }
    }

    // The column alone over a wheel catcher, which counts the events that pass the column.
    Component {
        id: catcherComponent
        Item {
            property alias column: catcherColumn
            property int caught: 0
            width: 130
            height: 300
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => { ++parent.caught }
            }
            TrackHeaderColumn {
                id: catcherColumn
                anchors.fill: parent
                tracks: EditorState.tracks
            }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._tracks = []
        EditorState._durationSeconds = 0
        EditorState._calls = []
        mouseMove(testCase, 990, 590)
        // The header's menu makes its entries where Qt expects items, and hides them without a word.
        failOnWarning(/not placed in the graphics scene/)
        failOnWarning(/activeFocusOnTab/)
    }

    function makePanel(tracks, properties) {
        EditorState._tracks = tracks
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        // The panel's columns lay out at the first polish; pointer positions are mapped before that.
        waitForRendering(panel)
        return panel
    }

    function columnOf(panel) {
        return findChild(panel, "trackLabelsArea")
    }

    function header(host, index) {
        const row = findChild(host, "trackLabelRow_" + index)
        verify(row, "header " + index)
        return row
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function calls(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function allCalls() {
        return EditorState._calls.map(call => call.name)
    }

    function openMenu(row) {
        const menu = part(row, "trackContextMenu")
        mousePress(row, 70, 10, Qt.RightButton)
        mouseRelease(row, 70, 10, Qt.RightButton)
        tryCompare(menu, "opened", true)
        return menu
    }

    function entry(menu, name) {
        return part(menu.contentItem, name)
    }

    function closeMenu(menu) {
        menu.close()
        tryCompare(menu, "visible", false)
    }

    function test_alignment_data() {
        return [
            { tag: "contentY 0", contentY: 0 },
            { tag: "contentY 40", contentY: 40 },
        ]
    }

    function test_alignment(row) {
        const tracks = [{ type: "video", heightScale: 1.5 }, { type: "audio", heightScale: 1 },
                        { type: "text", heightScale: 0.6 }, { type: "subtitle", heightScale: 1 }]
        // A scroll view 160 px high under 211 px of rows: it can scroll by 40.
        const panel = makePanel(tracks, { height: 200 })
        const flick = part(panel, "flick")
        const column = columnOf(panel)
        flick.contentY = row.contentY
        compare(column.contentY, row.contentY)
        verify(column.clip)
        for (let i = 0; i < tracks.length; ++i) {
            const h = header(panel, i)
            const last = i === tracks.length - 1
            compare(h.y, panel.geometry.trackOffsetY(i) - row.contentY, "top of header " + i)
            compare(h.height, panel.geometry.trackHeight(i) + (last ? 0 : 6), "height of header " + i)
            compare(h.width, 130)
            compare(column.trackHeight(i), panel.geometry.trackHeight(i))
            compare(column.trackRowTop(i), panel.geometry.trackOffsetY(i))
            // Level with its track row on screen.
            compare(h.mapToItem(panel, 0, 0).y, flick.mapToItem(panel, 0, flick.headerHeight + panel.geometry.trackOffsetY(i) - row.contentY).y)
            const centre = panel.geometry.trackHeight(i) / 2
            const grip = part(h, "grip")
            fuzzyCompare(grip.y + grip.height / 2, centre, 0.5)
            compare(grip.x, 8)
            compare(grip.width, 14)
            const controls = part(h, "controls")
            fuzzyCompare(controls.y + controls.height / 2, centre, 0.5)
            compare(controls.x + controls.width, 130 - 12)
            const border = part(h, "rightBorder")
            compare(Qt.rect(border.x, border.y, border.width, border.height), Qt.rect(129, 0, 1, panel.geometry.trackHeight(i)))
        }
        compare(column.trackHeight(-1), 65)
        compare(column.trackHeight(tracks.length), 65)
    }

    // Header toggles / menu toggles / icon / label by type.
    function test_perType_data() {
        return [
            { tag: "video", type: "video", toggles: ["muteToggle", "hideToggle", "waveformToggle"], waveformEntry: true,
              icon: "video", label: "Video" },
            { tag: "audio", type: "audio", toggles: ["muteToggle"], waveformEntry: false, icon: "music", label: "Audio" },
            { tag: "text", type: "text", toggles: ["hideToggle"], waveformEntry: false, icon: "type", label: "Text" },
            { tag: "subtitle", type: "subtitle", toggles: ["hideToggle"], waveformEntry: false, icon: "message-square",
              label: "Subtitle" },
            { tag: "shape", type: "shape", toggles: ["hideToggle"], waveformEntry: false, icon: "shapes", label: "Shape" },
            { tag: "unknown", type: "sticker", toggles: [], waveformEntry: false, icon: "video", label: "Video" },
        ]
    }

    function test_perType(row) {
        const panel = makePanel([{ type: row.type, heightScale: 2 }])
        const h = header(panel, 0)
        const shown = ["muteToggle", "hideToggle", "waveformToggle"].filter(name => part(h, name).visible)
        compare(shown, row.toggles)
        const icon = part(h, "typeIcon")
        compare(icon.glyph, row.icon)
        compare(icon.iconSize, 16)
        verify(Qt.colorEqual(icon.iconColor, Theme.mutedForeground))
        compare(part(h, "typeToolTip").text, row.label)
        compare(part(h, "trackName").text, row.label + " 1")
        // The type icon is always the rightmost control.
        compare(icon.x + icon.width, part(h, "controls").width)
        for (const name of row.toggles)
            verify(part(h, name).x < icon.x)

        const menu = openMenu(h)
        verify(entry(menu, "muteEntry").visible)
        verify(entry(menu, "hideEntry").visible)
        compare(entry(menu, "waveformEntry").visible, row.waveformEntry)
        closeMenu(menu)
    }

    function test_toggles_data() {
        return [
            { tag: "mute off", toggle: "muteToggle", key: "muted", value: false, glyph: "volume-2",
              colour: Theme.mutedForeground, tip: "Mute track", call: "setTrackMuted", sent: true },
            { tag: "mute on", toggle: "muteToggle", key: "muted", value: true, glyph: "volume-off",
              colour: Theme.destructive, tip: "Unmute track", call: "setTrackMuted", sent: false },
            { tag: "mute 1 is not true", toggle: "muteToggle", key: "muted", value: 1, glyph: "volume-2",
              colour: Theme.mutedForeground, tip: "Mute track", call: "setTrackMuted", sent: true },
            { tag: "hide off", toggle: "hideToggle", key: "hidden", value: false, glyph: "eye",
              colour: Theme.mutedForeground, tip: "Hide track", call: "setTrackHidden", sent: true },
            { tag: "hide on", toggle: "hideToggle", key: "hidden", value: true, glyph: "eye-off",
              colour: Theme.destructive, tip: "Show track", call: "setTrackHidden", sent: false },
            { tag: "hide 'true' is not true", toggle: "hideToggle", key: "hidden", value: "true", glyph: "eye",
              colour: Theme.mutedForeground, tip: "Hide track", call: "setTrackHidden", sent: true },
            { tag: "waveform off", toggle: "waveformToggle", key: "showWaveform", value: false, glyph: "film",
              colour: Theme.mutedForeground, tip: "Show waveform", call: "setTrackShowWaveform", sent: true },
            { tag: "waveform on", toggle: "waveformToggle", key: "showWaveform", value: true, glyph: "audio-lines",
              colour: Theme.primary, tip: "Show thumbnails", call: "setTrackShowWaveform", sent: false },
        ]
    }

    function test_toggles(row) {
        const flagged = { type: "video", heightScale: 1 }
        flagged[row.key] = row.value
        const panel = makePanel([{ type: "audio", heightScale: 1 }, flagged])
        const toggle = part(header(panel, 1), row.toggle)
        compare(toggle.glyph, row.glyph)
        compare(toggle.iconSize, 16)
        verify(Qt.colorEqual(toggle.iconColor, row.colour), String(toggle.iconColor))
        compare(part(toggle, "toolTip").text, row.tip)
        const hit = part(toggle, "hitArea")
        compare(Qt.rect(hit.x, hit.y, hit.width, hit.height), Qt.rect(-4, -4, 24, 24))
        compare(hit.cursorShape, Qt.PointingHandCursor)
        // The edge of the hit area, outside the glyph itself, still counts.
        mouseClick(toggle, -3, -3)
        compare(calls(row.call), [[1, row.sent]])
        compare(allCalls(), [row.call])

        // The next track list flips the glyph at once.
        const flipped = Object.assign({}, flagged)
        flipped[row.key] = row.sent
        EditorState._tracks = [{ type: "audio", heightScale: 1 }, flipped]
        compare(toggle.glyph, row.sent ? toggle.glyphOn : toggle.glyphOff)
        verify(toggle.glyph !== row.glyph)
    }

    function test_toggleTooltipShowsOnHover() {
        const panel = makePanel([{ type: "video", heightScale: 1, muted: true }])
        const toggle = part(header(panel, 0), "muteToggle")
        const tip = part(toggle, "toolTip")
        mouseMove(toggle, 8, 8)
        verify(!tip.opened)
        tryCompare(tip, "opened", true, 2000)
        compare(tip.text, "Unmute track")
        mouseMove(testCase, 990, 590)
        tryCompare(tip, "opened", false)
    }

    function test_menuEntries_data() {
        return [
            { tag: "all off at scale 1", track: { type: "video", heightScale: 1 },
              texts: ["Mute track", "Hide track", "Show waveform", "Reset row height", "Delete track"],
              icons: ["volume-off", "eye-off", "audio-lines", "minimize", "trash-2"], reset: false },
            { tag: "all on at 1.18", track: { type: "video", heightScale: 1.18, muted: true, hidden: true, showWaveform: true },
              texts: ["Unmute track", "Show track", "Show thumbnails", "Reset row height", "Delete track"],
              icons: ["volume-2", "eye", "film", "minimize", "trash-2"], reset: true },
            { tag: "missing scale counts as 1", track: { type: "video" },
              texts: ["Mute track", "Hide track", "Show waveform", "Reset row height", "Delete track"],
              icons: ["volume-off", "eye-off", "audio-lines", "minimize", "trash-2"], reset: false },
        ]
    }

    function test_menuEntries(row) {
        const panel = makePanel([row.track])
        const menu = openMenu(header(panel, 0))
        const names = ["muteEntry", "hideEntry", "waveformEntry", "resetHeightEntry", "deleteEntry"]
        compare(names.map(name => entry(menu, name).text), row.texts)
        compare(names.map(name => entry(menu, name).icon.name), row.icons)
        compare(entry(menu, "resetHeightEntry").enabled, row.reset)
        compare(allCalls(), [])
        closeMenu(menu)
    }

    // The headers read the panel's rows, and a header's menu has no entries before its first opening.
    function test_headersAddNoWorkPerTrack() {
        const panel = makePanel([{ type: "video", heightScale: 1 }, { type: "audio", heightScale: 1 },
                                 { type: "text", heightScale: 1 }])
        compare(columnOf(panel).trackModel, panel.trackModel)
        const menus = [0, 1, 2].map(i => part(header(panel, i), "trackContextMenu"))
        compare(menus.map(menu => menu.count), [0, 0, 0])
        const menu = openMenu(header(panel, 1))
        compare(menus.map(m => m.count), [0, 7, 0])
        closeMenu(menu)
        openMenu(header(panel, 1))
        compare(menu.count, 7)
        closeMenu(menu)
    }

    function test_menuOpensFromARightPressAnywhere() {
        const panel = makePanel([{ type: "video", heightScale: 1 }])
        const h = header(panel, 0)
        const menu = part(h, "trackContextMenu")
        for (const spot of [part(h, "grip"), part(h, "muteToggle"), part(h, "typeIcon"), part(h, "trackName")]) {
            mousePress(spot, 2, 2, Qt.RightButton)
            tryCompare(menu, "opened", true)
            mouseRelease(spot, 2, 2, Qt.RightButton)
            closeMenu(menu)
        }
        // A left click on an empty spot does nothing.
        mouseClick(h, 60, 50)
        verify(!menu.visible)
        compare(allCalls(), [])
    }

    function test_menuTriggers_data() {
        return [
            { tag: "mute a text track", track: { type: "text", heightScale: 2 }, entry: "muteEntry", call: "setTrackMuted",
              args: [0, true], after: { type: "text", heightScale: 2, muted: true }, glyph: "muteToggle" },
            { tag: "hide an audio track", track: { type: "audio", heightScale: 1 }, entry: "hideEntry", call: "setTrackHidden",
              args: [0, true], after: { type: "audio", heightScale: 1, hidden: true }, glyph: "hideToggle" },
            { tag: "waveform of a video track", track: { type: "video", heightScale: 1, showWaveform: true },
              entry: "waveformEntry", call: "setTrackShowWaveform", args: [0, false] },
            { tag: "reset row height", track: { type: "audio", heightScale: 1.18 }, entry: "resetHeightEntry",
              call: "setTrackHeightScale", args: [0, 1] },
        ]
    }

    function test_menuTriggers(row) {
        const panel = makePanel([row.track])
        const h = header(panel, 0)
        const menu = openMenu(h)
        mouseClick(entry(menu, row.entry))
        compare(calls(row.call), [row.args])
        compare(allCalls(), [row.call])
        tryCompare(menu, "visible", false)
        if (row.after) {
            // The flag is set, but the header still has no glyph for it.
            EditorState._tracks = [row.after]
            verify(!part(h, row.glyph).visible)
            const reopened = openMenu(h)
            verify(entry(reopened, row.entry).text.startsWith(row.entry === "muteEntry" ? "Unmute" : "Show"))
            closeMenu(reopened)
        }
    }

    function test_resetRowHeightDisabledDoesNothing() {
        const panel = makePanel([{ type: "video", heightScale: 1 }])
        const menu = openMenu(header(panel, 0))
        mouseClick(entry(menu, "resetHeightEntry"))
        wait(50)
        compare(allCalls(), [])
        closeMenu(menu)
    }

    function test_wheel_data() {
        return [
            { tag: "notch away", angle: 120, call: [[1, 1]] },
            { tag: "notch towards", angle: -120, call: [[1, -1]] },
            { tag: "ten notches are one step", angle: 1200, call: [[1, 1]] },
            { tag: "a small trackpad step", angle: -8, call: [[1, -1]] },
            { tag: "pixel delta only", angle: 0, pixel: 3, call: [[1, 1]] },
            { tag: "angle wins over pixels", angle: -120, pixel: 3, call: [[1, -1]] },
            { tag: "no vertical delta", angle: 0, pixel: 0, call: [] },
            { tag: "ctrl passes on", angle: 120, mods: Qt.ControlModifier, call: [], passed: true },
            { tag: "shift passes on", angle: -120, mods: Qt.ShiftModifier, call: [], passed: true },
            { tag: "ctrl and shift pass on", angle: 120, mods: Qt.ControlModifier | Qt.ShiftModifier, call: [], passed: true },
        ]
    }

    function test_wheel(row) {
        EditorState._tracks = threeTracks
        const fixture = createTemporaryObject(catcherComponent, testCase)
        verify(fixture)
        const h = header(fixture.column, 1)
        TestEnvironment.sendWheel(h, 60, 20, Qt.point(0, row.pixel || 0), Qt.point(0, row.angle), row.mods || Qt.NoModifier)
        compare(calls("nudgeTrackHeightScale"), row.call)
        compare(fixture.caught, row.passed ? 1 : 0)
    }

    function test_wheelOverTheGripAndAToggle() {
        EditorState._tracks = threeTracks
        const fixture = createTemporaryObject(catcherComponent, testCase)
        const h = header(fixture.column, 0)
        mouseWheel(part(h, "grip"), 7, 7, 0, 120)
        mouseWheel(part(h, "muteToggle"), 8, 8, 0, -120)
        mouseWheel(part(h, "muteToggle"), 8, 8, 0, -120)
        compare(calls("nudgeTrackHeightScale"), [[0, 1], [0, -1], [0, -1]])
        compare(fixture.caught, 0)
    }

    // Row heights the panel and the headers give for the scales the controller's nudges reach.
    function test_rowHeights_data() {
        return [
            { tag: "1.18", scale: 1.18, heights: [77, 59, 30] },
            { tag: "3.7589", scale: 3.7589, heights: [244, 188, 94] },
            { tag: "4", scale: 4, heights: [260, 200, 100] },
            { tag: "0.8475", scale: 0.8475, heights: [55, 42, 21] },
            { tag: "0.6086", scale: 0.6086, heights: [40, 30, 20] },
            { tag: "0.6", scale: 0.6, heights: [39, 30, 20] },
        ]
    }

    function test_rowHeights(row) {
        const panel = makePanel(["video", "audio", "text"].map(type => ({ type: type, heightScale: row.scale })))
        const column = columnOf(panel)
        compare([0, 1, 2].map(i => panel.geometry.trackHeight(i)), row.heights)
        compare([0, 1, 2].map(i => column.trackHeight(i)), row.heights)
        compare([0, 1, 2].map(i => header(panel, i).height), [row.heights[0] + 6, row.heights[1] + 6, row.heights[2]])
    }

    function test_namesFollowThePosition() {
        const panel = makePanel([{ type: "video", heightScale: 1 }, { type: "audio", heightScale: 1 },
                                 { type: "video", heightScale: 1 }])
        const rows = [0, 1, 2].map(i => header(panel, i))
        const names = () => rows.map(h => part(h, "trackName").text)
        compare(names(), ["Video 1", "Audio 2", "Video 3"])
        const name = part(rows[0], "trackName")
        compare(Qt.point(name.x, name.y), Qt.point(28, 6))
        compare(name.width, 130 - 28 - 8)
        compare(name.font.pixelSize, 9)
        compare(name.elide, Text.ElideRight)
        verify(Qt.colorEqual(name.color, Theme.mutedForeground))
        // The audio track moved to the top: a list of the same length, the same header rows re-read.
        EditorState._tracks = [{ type: "audio", heightScale: 1 }, { type: "video", heightScale: 1 },
                               { type: "video", heightScale: 1 }]
        compare(names(), ["Audio 1", "Video 2", "Video 3"])
        compare(header(panel, 0), rows[0])
        compare(part(rows[0], "muteToggle").visible, true)
        compare(part(rows[0], "hideToggle").visible, false)
    }

    function test_nameOnlyFrom40Pixels_data() {
        return [
            { tag: "video at 0.6 (39)", type: "video", scale: 0.6, shown: false },
            { tag: "video at 0.6086 (40)", type: "video", scale: 0.6086, shown: true },
            { tag: "text at 1.3924 (35)", type: "text", scale: 1.3924, shown: false },
            { tag: "text at 1.643 (41)", type: "text", scale: 1.643, shown: true },
            { tag: "subtitle at 1", type: "subtitle", scale: 1, shown: false },
        ]
    }

    function test_nameOnlyFrom40Pixels(row) {
        const panel = makePanel([{ type: row.type, heightScale: row.scale }])
        compare(part(header(panel, 0), "trackName").visible, row.shown)
    }

    function test_noTracks() {
        const panel = makePanel([])
        const column = columnOf(panel)
        compare(column.trackMoveTargetAtY(0), -1)
        compare(column.trackMoveTargetAtY(100), -1)
        compare(findChild(column, "trackLabelRow_0"), null)
        verify(!part(column, "insertionLine").visible)
        compare(column.draggingTrackFrom, -1)
        compare(column.pendingDeleteTrack, -1)
    }

    function test_moveTargetAtY() {
        const panel = makePanel(threeTracks)
        const column = columnOf(panel)
        // Rows 0-65, 71-121, 127-152; midpoints 32.5, 96, 139.5.
        const cases = [[-50, 0], [0, 0], [32, 0], [32.5, 1], [95.9, 1], [96, 2], [139.4, 2], [139.5, 2], [1000, 2]]
        compare(cases.map(pair => column.trackMoveTargetAtY(pair[0])), cases.map(pair => pair[1]))
    }

    function test_pressWithoutMovingMovesNothing() {
        const panel = makePanel(threeTracks)
        const h = header(panel, 1)
        const grip = part(h, "grip")
        const dragArea = part(h, "trackDragMouse")
        compare(dragArea.cursorShape, Qt.SizeAllCursor)
        verify(dragArea.preventStealing)
        compare(Qt.rect(dragArea.x, dragArea.y, dragArea.width, dragArea.height), Qt.rect(-4, -4, 22, 22))
        const tip = part(h, "gripToolTip")
        compare(tip.text, "Drag to reorder track")
        mouseMove(grip, 7, 7)
        tryCompare(tip, "opened", true, 2000)
        verify(Qt.colorEqual(grip.iconColor, Theme.panelForeground))
        mousePress(grip, 7, 7)
        compare(h.opacity, 0.45)
        compare(columnOf(panel).draggingTrackFrom, 1)
        compare(columnOf(panel).draggingTrackTo, 1)
        tryCompare(tip, "visible", false)
        verify(!part(columnOf(panel), "insertionLine").visible)
        mouseRelease(grip, 7, 7)
        compare(h.opacity, 1)
        compare(columnOf(panel).draggingTrackFrom, -1)
        compare(allCalls(), [])
        mouseMove(testCase, 990, 590)
        verify(Qt.colorEqual(grip.iconColor, Theme.mutedForeground))
    }

    // Drags a grip to (60, y) of the column and releases it there; the line's y while held is returned.
    function dragGrip(column, index, y) {
        const grip = part(header(column, index), "grip")
        mousePress(grip, 7, 7)
        mouseMove(column, 60, y, -1, Qt.LeftButton)
        mouseMove(column, 60, y + 0.25, -1, Qt.LeftButton)
        const line = part(column, "insertionLine")
        const seen = { to: column.draggingTrackTo, lineShown: line.visible, lineY: line.y }
        mouseRelease(column, 60, y + 0.25, Qt.LeftButton)
        return seen
    }

    function test_reorderDrag_data() {
        // Rows at 0-65, 71-121 and 127-152 of the column, less contentY.
        return [
            { tag: "track 0 just past its middle", from: 0, y: 33, to: 1, lineY: 120 },
            { tag: "track 0 back onto itself", from: 0, y: 20, to: 0, lineY: -1 },
            { tag: "track 2 above the first header", from: 2, y: -30, to: 0, lineY: 0 },
            { tag: "track 0 below the last header", from: 0, y: 380, to: 2, lineY: 151 },
            { tag: "track 2 up to row 1", from: 2, y: 90, to: 1, lineY: 71 },
            { tag: "scrolled: track 2 up onto row 1 as drawn", contentY: 40, from: 2, y: 40, to: 1, lineY: 31 },
            { tag: "scrolled: track 1 down onto row 2 as drawn", contentY: 40, from: 1, y: 100, to: 2, lineY: 111 },
        ]
    }

    function test_reorderDrag(row) {
        // With a scroll view of 160 px under 204 px of content, the rows scroll by up to 44.
        const panel = makePanel(threeTracks, row.contentY ? { height: 200 } : {})
        part(panel, "flick").contentY = row.contentY || 0
        const column = columnOf(panel)
        const seen = dragGrip(column, row.from, row.y)
        compare(seen.to, row.to)
        compare(seen.lineShown, row.to !== row.from)
        if (row.to !== row.from) {
            compare(seen.lineY, row.lineY)
            // The line lies on the drawn edge of the target header's row.
            const target = header(column, row.to)
            compare(seen.lineY, row.to > row.from ? target.y + column.trackHeight(row.to) - 1 : target.y)
            compare(calls("moveTrack"), [[row.from, row.to]])
        } else {
            compare(calls("moveTrack"), [])
        }
        compare(column.draggingTrackFrom, -1)
        compare(column.draggingTrackTo, -1)
        compare(header(column, row.from).opacity, 1)
    }

    function test_insertionLineLooks() {
        const panel = makePanel(threeTracks)
        const column = columnOf(panel)
        const grip = part(header(column, 0), "grip")
        mousePress(grip, 7, 7)
        // The drag goes on outside the column and the grip.
        mouseMove(panel, 500, 40 + 46 + 100, -1, Qt.LeftButton)
        mouseMove(panel, 500, 40 + 46 + 101, -1, Qt.LeftButton)
        compare(column.draggingTrackTo, 2)
        const line = part(column, "insertionLine")
        verify(line.visible)
        compare(Qt.rect(line.x, line.y, line.width, line.height), Qt.rect(4, 151, 122, 2))
        compare(line.radius, 1)
        compare(line.z, 10)
        verify(Qt.colorEqual(line.color, Theme.primary))
        waitForRendering(panel)
        const grab = grabImage(panel)
        const at = line.mapToItem(panel, 60, 1)
        verify(probe.matches(grab, at.x, at.y, Theme.primary), probe.mismatch(grab, at.x, at.y, Theme.primary))
        mouseRelease(panel, 500, 40 + 46 + 101, Qt.LeftButton)
        compare(calls("moveTrack"), [[0, 2]])
    }

    function test_cancelledGrabOnlyClearsTheDrag() {
        const panel = makePanel(threeTracks)
        const column = columnOf(panel)
        const h = header(column, 0)
        const dragArea = part(h, "trackDragMouse")
        mousePress(part(h, "grip"), 7, 7)
        mouseMove(column, 60, 100, -1, Qt.LeftButton)
        mouseMove(column, 60, 101, -1, Qt.LeftButton)
        compare(column.draggingTrackTo, 2)
        // Taking the grab away cancels the press.
        dragArea.visible = false
        compare(column.draggingTrackFrom, -1)
        compare(column.draggingTrackTo, -1)
        verify(!part(column, "insertionLine").visible)
        compare(h.opacity, 1)
        mouseRelease(column, 60, 101, Qt.LeftButton)
        dragArea.visible = true
        compare(allCalls(), [])
    }

    function openDeletion(panel, index) {
        const menu = openMenu(header(panel, index))
        mouseClick(entry(menu, "deleteEntry"))
        const dialog = part(columnOf(panel), "confirmDeleteTrack")
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function clipsOf(count) {
        const clips = []
        for (let i = 0; i < count; ++i)
            clips.push({ id: "clip-" + i, start: i, duration: 1 })
        return clips
    }

    function test_deletion_data() {
        return [
            { tag: "three clips, accepted", clips: 3, index: 1, accept: true,
              message: "This removes the track and its 3 clip(s). You can undo afterwards." },
            { tag: "one clip, accepted", clips: 1, index: 0, accept: true,
              message: "This removes the track and its 1 clip(s). You can undo afterwards." },
            { tag: "empty, accepted", clips: 0, index: 1, accept: true,
              message: "This removes the empty track. You can undo afterwards." },
            { tag: "clips missing, cancelled", index: 1, accept: false,
              message: "This removes the empty track. You can undo afterwards." },
            { tag: "three clips, cancelled", clips: 3, index: 0, accept: false,
              message: "This removes the track and its 3 clip(s). You can undo afterwards." },
        ]
    }

    function test_deletion(row) {
        const doomed = { type: "audio", heightScale: 1 }
        if (row.clips !== undefined)
            doomed.clips = clipsOf(row.clips)
        const tracks = [{ type: "video", heightScale: 1, clips: clipsOf(2) }]
        tracks.splice(row.index, 0, doomed)
        const panel = makePanel(tracks)
        const column = columnOf(panel)
        const dialog = openDeletion(panel, row.index)
        compare(column.pendingDeleteTrack, row.index)
        compare(dialog.title, "Delete this track?")
        compare(dialog.acceptText, "Delete track")
        compare(dialog.rejectText, "Cancel")
        compare(dialog.acceptVariant, "destructive")
        compare(dialog.preferredWidth, 340)
        compare(dialog.width, 340)
        const message = part(dialog, "deleteMessage")
        compare(message.text, row.message)
        compare(message.size, "sm")
        verify(message.width > 0 && message.width <= dialog.availableWidth)
        compare(allCalls(), [])
        if (row.tag === "three clips, accepted") {
            wait(200)
            grabImage(testCase).save(TestEnvironment.artifactPath("track-header-delete-dialog.png"))
        }

        mouseClick(part(dialog.footer, row.accept ? "acceptButton" : "rejectButton"))
        tryCompare(dialog, "visible", false)
        compare(calls("removeTrack"), row.accept ? [[row.index]] : [])
        compare(column.pendingDeleteTrack, -1)
    }

    function test_returnDoesNotConfirm() {
        const panel = makePanel([{ type: "video", heightScale: 1, clips: clipsOf(3) }])
        const dialog = openDeletion(panel, 0)
        verify(!dialog.acceptOnReturn)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        wait(50)
        verify(dialog.opened)
        compare(allCalls(), [])
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(allCalls(), [])
        compare(columnOf(panel).pendingDeleteTrack, -1)
    }

    function test_theOnlyTrackCanBeDeleted() {
        const panel = makePanel([{ type: "subtitle", heightScale: 1 }])
        const dialog = openDeletion(panel, 0)
        mouseClick(part(dialog.footer, "acceptButton"))
        compare(calls("removeTrack"), [[0]])
        // The controller's new list has no track: the header goes, the dialog closes.
        EditorState._tracks = []
        tryCompare(dialog, "visible", false)
        compare(findChild(columnOf(panel), "trackLabelRow_0"), null)
    }

    // A track list that changes under the open dialog may put another track at the pending index: the
    // question is withdrawn unless the list still holds the same track there.
    function test_deletionWithdrawnWhenTheTracksChange_data() {
        const video = { type: "video", heightScale: 1, clips: clipsOf(2) }
        const audio = { type: "audio", heightScale: 1, clips: [{ id: "a" }, { id: "b" }, { id: "c" }] }
        const subtitle = { type: "subtitle", heightScale: 1, clips: [{ id: "cue" }] }
        return [
            { tag: "a subtitle track inserted at the top", change: [subtitle, video, audio], withdrawn: true },
            { tag: "the pending track deleted elsewhere", change: [video], withdrawn: true },
            { tag: "another track in its place", change: [video, Object.assign({}, audio, { type: "shape" })], withdrawn: true },
            { tag: "a clip of it removed", change: [video, Object.assign({}, audio, { clips: audio.clips.slice(1) })],
              withdrawn: true },
            { tag: "a flag of another track", change: [Object.assign({}, video, { muted: true }), audio], withdrawn: false },
            { tag: "its own row height", change: [video, Object.assign({}, audio, { heightScale: 1.18 })], withdrawn: false },
        ]
    }

    function test_deletionWithdrawnWhenTheTracksChange(row) {
        const panel = makePanel([{ type: "video", heightScale: 1, clips: clipsOf(2) },
                                 { type: "audio", heightScale: 1, clips: [{ id: "a" }, { id: "b" }, { id: "c" }] }])
        const column = columnOf(panel)
        const dialog = openDeletion(panel, 1)
        EditorState._tracks = row.change
        if (row.withdrawn) {
            tryCompare(dialog, "visible", false)
            compare(column.pendingDeleteTrack, -1)
        } else {
            wait(50)
            verify(dialog.opened)
            compare(column.pendingDeleteTrack, 1)
            mouseClick(part(dialog.footer, "acceptButton"))
            tryCompare(dialog, "visible", false)
        }
        compare(calls("removeTrack"), row.withdrawn ? [] : [[1]])
    }

    function test_screenshotOfFourHeaders() {
        const panel = makePanel([{ type: "video", heightScale: 1, muted: true },
                                 { type: "text", heightScale: 2, hidden: true },
                                 { type: "audio", heightScale: 1, showWaveform: true },
                                 { type: "subtitle", heightScale: 1 }],
                                { width: 500, height: 320 })
        const rows = [0, 1, 2, 3].map(i => header(panel, i))
        compare(rows.map(h => part(h, "trackName").visible), [true, true, true, false])
        waitForRendering(panel)
        const grab = grabImage(testCase)
        // The muted and the hidden glyphs are drawn in the destructive colour.
        for (const [row, name] of [[0, "muteToggle"], [1, "hideToggle"]]) {
            const glyph = part(rows[row], name)
            verify(Qt.colorEqual(glyph.iconColor, Theme.destructive))
        }
        // The right border of the column, level with the rows.
        const border = part(rows[0], "rightBorder").mapToItem(testCase, 0, 30)
        verify(probe.matches(grab, border.x, border.y, Theme.panelBorder), probe.mismatch(grab, border.x, border.y, Theme.panelBorder))
        grab.save(TestEnvironment.artifactPath("track-headers-four-mock.png"))
    }
}
