import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The properties panel on the mock controller: the empty state, the rail per clip kind, the rules that
// keep the open tab valid, the subtitle editing flag, the steps of a tab change, the rail keys, the
// scroller and the signals it passes on.
TestCase {
    id: testCase
    name: "PropertiesPanel"
    when: windowShown
    visible: true
    width: 800
    height: 640

    readonly property var allTabs: ["general", "text", "transform", "audio", "speed", "blending", "transition",
        "masks", "effects", "subtitles", "shape"]
    readonly property var alwaysShown: ["general", "transform", "audio", "speed", "blending", "transition",
        "masks", "effects"]

    // The panel in a host that counts the keys the panel lets through.
    Component {
        id: hostComponent
        Item {
            property int keysReachingHost: 0
            readonly property alias panel: hostedPanel
            width: 360
            height: 600
            Keys.onPressed: (event) => { keysReachingHost += 1 }

            PropertiesPanel {
                id: hostedPanel
                anchors.fill: parent
            }
        }
    }

    Component {
        id: bareComponent
        PropertiesPanel {
            width: 360
            height: 600
        }
    }

    SignalSpy {
        id: spy
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._selectedClipData = ({})
        EditorState._selectedTransitionData = ({})
        EditorState._selectedTransitionTrack = -1
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._transitionsBetweenClips = ({})
        EditorState.subtitleEditing = false
        EditorState._calls = []
        spy.clear()
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        return host
    }

    function makePanel() {
        return makeHost().panel
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    // A clip map as the controller builds it: every kind carries a text style. An empty kind leaves the
    // entry out.
    function clipMap(kind, extra) {
        const map = { name: (kind || "unknown") + " clip", start: 0, duration: 5, inPoint: 0, outPoint: 5,
                      path: "", textStyle: { fontSize: 64 } }
        if (kind !== "")
            map.kind = kind
        return Object.assign(map, extra || {})
    }

    // As the controller's selection commands: the maps change, then selectionChanged().
    function selectClip(map) {
        EditorState._selectedTransitionData = ({})
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState._selectedClipData = map
        EditorState.selectionChanged()
    }

    function clearSelection() {
        EditorState._selectedTransitionData = ({})
        EditorState._selectedClipData = ({})
        EditorState.selectionChanged()
    }

    // As selectTransition: the left clip becomes the selection, then the transition is announced.
    function selectTransition(id) {
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState._selectedClipData = clipMap("video")
        EditorState.selectionChanged()
        EditorState._selectedTransitionTrack = 0
        EditorState._selectedTransitionData = { id: id, kind: "crossfade", duration: 0.5, fromClipId: "a", toClipId: "b" }
    }

    // The rail, the row and the body column lay out their children on the next polish.
    function settle(panel) {
        for (const name of ["tabRail", "contentRow", "tabBodies"]) {
            const item = part(panel, name)
            tryVerify(() => !isPolishScheduled(item), 1000, name + " is laid out")
        }
    }

    function openTab(panel, tabId) {
        const button = part(panel, "tab_" + tabId)
        verify(button.visible, tabId + " is shown")
        settle(panel)
        mouseClick(button)
        compare(panel.currentTabId, tabId)
        settle(panel)
    }

    function shownTabs(panel) {
        return allTabs.filter(tabId => part(panel, "tab_" + tabId).visible)
    }

    function test_emptyState() {
        const panel = makePanel()
        const empty = part(panel, "emptyState")
        compare(empty.visible, true)
        compare(part(panel, "content").visible, false)
        compare(empty.width, 260)
        const tile = part(panel, "emptyTile")
        compare([tile.width, tile.height, tile.border.width], [48, 48, 1])
        compare(part(panel, "emptyGlyph").glyph, "sliders-horizontal")
        compare(part(panel, "emptyGlyph").iconSize, 22)
        compare(part(panel, "emptyTitle").text, "It's empty here")
        compare(part(panel, "emptyHint").text, "Click a clip on the timeline to edit its properties")
        compare(EditorState.subtitleEditing, false)

        // The open tab outlives the selection.
        selectClip(clipMap("video"))
        compare(empty.visible, false)
        compare(part(panel, "content").visible, true)
        openTab(panel, "effects")
        clearSelection()
        compare(empty.visible, true)
        compare(part(panel, "content").visible, false)
        compare(panel.currentTabId, "effects")
        compare(EditorState.subtitleEditing, false)

        // A narrow panel narrows the column.
        panel.parent.width = 200
        compare(empty.width, 168)
    }

    function test_railByKind_data() {
        return [
            { tag: "video", map: clipMap("video"), extra: [] },
            { tag: "audio", map: clipMap("audio"), extra: [] },
            { tag: "image", map: clipMap("image"), extra: [] },
            { tag: "text", map: clipMap("text"), extra: ["text"] },
            { tag: "text without a text style", map: clipMap("text", { textStyle: undefined }), extra: [] },
            { tag: "subtitle", map: clipMap("subtitle"), extra: ["text", "subtitles"] },
            { tag: "shape", map: clipMap("shape"), extra: ["shape"] },
            { tag: "no kind", map: clipMap(""), extra: [] },
        ]
    }

    function test_railByKind(row) {
        const panel = makePanel()
        selectClip(row.map)
        compare(panel.clipKind, row.map.kind || "")
        const expected = allTabs.filter(tabId => alwaysShown.indexOf(tabId) >= 0 || row.extra.indexOf(tabId) >= 0)
        compare(shownTabs(panel), expected)
        compare([panel.textTabIndex, panel.transitionTabIndex, panel.subtitlesTabIndex, panel.shapeTabIndex], [1, 6, 9, 10])

        // Shown buttons are stacked without gaps for the hidden ones.
        const rail = part(panel, "tabRail")
        settle(panel)
        let y = Theme.spacingSm
        for (const tabId of expected) {
            const button = part(panel, "tab_" + tabId)
            compare(button.y, y, tabId)
            y += button.height + Theme.spacingXs
        }
        compare(rail.width, Theme.tabRailWidth)
    }

    function test_buttons() {
        const panel = makePanel()
        selectClip(clipMap("subtitle"))
        const glyphs = { general: "info", text: "type", transform: "maximize", audio: "headphones", speed: "gauge",
                         blending: "layers", transition: "blend", masks: "square-dashed", effects: "wand-sparkles",
                         subtitles: "message-square", shape: "shapes" }
        const labels = { general: "General", text: "Text", transform: "Position & size", audio: "Audio",
                         speed: "Speed & Fade", blending: "Layer mix", transition: "Transition", masks: "Cutouts",
                         effects: "Effects", subtitles: "Subtitles", shape: "Shape" }
        compare(part(panel, "tabRail").Accessible.role, Accessible.PageTabList)
        for (const tabId of allTabs) {
            const button = part(panel, "tab_" + tabId)
            compare(button.glyph, glyphs[tabId], tabId)
            compare(button.tooltip, labels[tabId], tabId)
            compare(button.variant, "ghost", tabId)
            compare(button.Accessible.role, Accessible.PageTab, tabId)
            compare(button.Accessible.name, labels[tabId], tabId)
        }
        openTab(panel, "speed")
        for (const tabId of allTabs) {
            const button = part(panel, "tab_" + tabId)
            compare(button.active, tabId === "speed", tabId)
            compare(button.Accessible.checked, tabId === "speed", tabId)
        }
        compare(part(panel, "tabHeading").text, "Speed & Fade")
        waitForRendering(panel)
        grabImage(panel).save(TestEnvironment.artifactPath("properties-panel-subtitle-rail.png"))
    }

    // (open tab, kind selected next) -> open tab. A null kind clears the selection.
    function test_syncRules_data() {
        return [
            { tag: "shape, then video", from: "shape", kind: "video", to: "general" },
            { tag: "text, then subtitle", from: "text", kind: "subtitle", to: "text" },
            { tag: "text, then shape", from: "text", kind: "shape", to: "general" },
            { tag: "subtitles, then text", from: "subtitles", kind: "text", to: "general" },
            { tag: "subtitles, then nothing", from: "subtitles", kind: null, to: "general" },
            { tag: "shape, then nothing", from: "shape", kind: null, to: "general" },
            { tag: "text, then nothing", from: "text", kind: null, to: "general" },
            { tag: "effects, then nothing", from: "effects", kind: null, to: "effects" },
            { tag: "general, then subtitle", from: "general", kind: "subtitle", to: "general" },
            { tag: "masks, then shape", from: "masks", kind: "shape", to: "masks" },
        ]
    }

    function test_syncRules(row) {
        const panel = makePanel()
        selectClip(clipMap(row.from === "shape" ? "shape" : "subtitle"))
        openTab(panel, row.from)
        if (row.kind === null)
            clearSelection()
        else
            selectClip(clipMap(row.kind))
        compare(panel.currentTabId, row.to)
        compare(EditorState.subtitleEditing, false)
    }

    // Made with the Subtitles tab set while a clip without it is selected: General opens.
    function test_syncOnCreation() {
        selectClip(clipMap("video"))
        const panel = createTemporaryObject(bareComponent, testCase, { activeTab: 9 })
        verify(panel)
        compare(panel.currentTabId, "general")
    }

    // A body is made the first time its tab shows with a clip selected, and kept, hidden, from then on.
    function test_bodiesMadeWhenFirstShown() {
        const panel = makePanel()
        const bodies = ["generalInspector", "textInspector", "transformInspector", "audioInspector",
            "speedInspector", "transitionInspector", "blendingInspector", "shapeInspector", "masksInspector",
            "effectsInspector", "subtitleEditor"]
        for (const name of bodies)
            compare(findChild(panel, name), null, name + " waits for its tab")

        selectClip(clipMap("text"))
        const general = part(panel, "generalInspector")
        compare(bodies.filter(name => findChild(panel, name) !== null), ["generalInspector"])
        openTab(panel, "text")
        const text = part(panel, "textInspector")
        verify(text.visible)
        compare(general.visible, false)

        clearSelection()
        selectClip(clipMap("video"))
        compare(panel.currentTabId, "general")
        compare(part(panel, "generalInspector"), general)
        compare(part(panel, "textInspector"), text)
        compare(text.visible, false)
        compare(bodies.filter(name => findChild(panel, name) !== null), ["generalInspector", "textInspector"])
    }

    function test_subtitleEditing() {
        const panel = makePanel()
        const subtitle = clipMap("subtitle", { subtitleCues: [{ start: 0, end: 1, text: "Hello" }] })
        selectClip(subtitle)
        const scroller = part(panel, "tabScroller")
        compare(findChild(panel, "subtitleEditor"), null)

        openTab(panel, "subtitles")
        const editor = part(panel, "subtitleEditor")
        compare(editor.clip.name, "subtitle clip")
        compare(EditorState.subtitleEditing, true)
        compare(scroller.visible, false)
        compare(editor.visible, true)
        compare(editor.clip.subtitleCues[0].text, "Hello")
        settle(panel)
        compare(editor.x, Theme.tabRailWidth + Theme.borderWidth)
        compare(editor.width, panel.width - Theme.tabRailWidth - Theme.borderWidth)
        compare(editor.height, panel.height)

        selectTransition("tr1")
        compare(panel.currentTabId, "transition")
        compare(EditorState.subtitleEditing, false)
        compare(scroller.visible, true)
        compare(editor.visible, false)

        clearSelection()
        compare(editor.clip, null)
    }

    function test_subtitleEditingTurnsOffForAText() {
        const panel = makePanel()
        selectClip(clipMap("subtitle"))
        openTab(panel, "subtitles")
        compare(EditorState.subtitleEditing, true)
        selectClip(clipMap("text"))
        compare(panel.currentTabId, "general")
        compare(EditorState.subtitleEditing, false)
        compare(part(panel, "tabScroller").visible, true)
    }

    // What the Transition body's duration field and kind box hold, set as the user would leave them
    // without a commit of their own.
    function holdTransitionFields(body, durationSeconds, kindRow) {
        part(body, "transitionDurationField").value = durationSeconds
        if (kindRow === undefined)
            return
        body.suppressTransitionKindUpdate = true
        part(body, "transitionKindBox").currentIndex = kindRow
        body.suppressTransitionKindUpdate = false
    }

    function heldTransitionFields(body) {
        return [part(body, "transitionDurationField").value, part(body, "transitionKindBox").displayText]
    }

    // The Transition body holds a duration and a kind that differ from the transition's; leaving the
    // tab writes them and then loads the transition's own again.
    function test_leavingTransitionCommits_data() {
        return [
            { tag: "by a click", key: 0 },
            { tag: "by Up", key: Qt.Key_Up },
            { tag: "by Down", key: Qt.Key_Down },
        ]
    }

    function test_leavingTransitionCommits(row) {
        const panel = makePanel()
        selectTransition("tr1")
        compare(panel.currentTabId, "transition")
        const body = part(panel, "transitionInspector")
        compare(heldTransitionFields(body), [0.5, "Crossfade"])
        holdTransitionFields(body, 1.25, 1)
        EditorState._calls = []
        if (row.key === 0) {
            mouseClick(part(panel, "tab_effects"))
        } else {
            part(panel, "tab_transition").forceActiveFocus()
            keyClick(row.key)
        }
        verify(panel.currentTabId !== "transition")
        compare(EditorState._callsNamed("setTransitionDuration").map(call => call.args), [[0, "tr1", 1.25]])
        compare(EditorState._callsNamed("setTransitionKind").map(call => call.args), [[0, "tr1", "wipe"]])
        // Refreshed after the commit, from the (unchanged) transition of the mock.
        compare(heldTransitionFields(body), [0.5, "Crossfade"])

        // Any other change only refreshes.
        holdTransitionFields(body, 2)
        EditorState._calls = []
        mouseClick(part(panel, "tab_audio"))
        compare(EditorState._callsNamed("setTransitionDuration").length, 0)
        compare(EditorState._callsNamed("setTransitionKind").length, 0)
        compare(heldTransitionFields(body), [0.5, "Crossfade"])
    }

    function test_commitWithoutDifferenceWritesNothing() {
        const panel = makePanel()
        selectTransition("tr1")
        const body = part(panel, "transitionInspector")
        holdTransitionFields(body, 0.50005)
        mouseClick(part(panel, "tab_general"))
        compare(EditorState._callsNamed("setTransitionDuration").length, 0)
        compare(EditorState._callsNamed("setTransitionKind").length, 0)
    }

    // No transition selected: the body works on the transition after the selected clip.
    function test_transitionAfterTheSelectedClip() {
        const panel = makePanel()
        EditorState._transitionsBetweenClips = { "0:0": { id: "next", kind: "wipe", duration: 1 } }
        selectClip(clipMap("video"))
        openTab(panel, "transition")
        const body = part(panel, "transitionInspector")
        compare(heldTransitionFields(body), [1, "Wipe"])
        holdTransitionFields(body, 0.75)
        mouseClick(part(panel, "tab_general"))
        compare(EditorState._callsNamed("setTransitionDuration").map(call => call.args), [[0, "next", 0.75]])
    }

    function test_transitionOpensOncePerTransition() {
        const panel = makePanel()
        selectTransition("tr1")
        compare(panel.currentTabId, "transition")
        openTab(panel, "effects")
        for (let i = 0; i < 3; ++i)
            EditorState.selectedTransitionDataChanged()
        compare(panel.currentTabId, "effects")
        // Project edits announce the same transition with a fresh map.
        EditorState._selectedTransitionData = Object.assign({}, EditorState._selectedTransitionData, { duration: 0.8 })
        compare(panel.currentTabId, "effects")

        EditorState._selectedTransitionData = { id: "tr2", kind: "crossfade", duration: 0.5 }
        compare(panel.currentTabId, "transition")

        // Once no transition is selected, selecting the same one again opens its tab.
        openTab(panel, "audio")
        EditorState._selectedTransitionData = ({})
        compare(panel.currentTabId, "audio")
        EditorState._selectedTransitionData = { id: "tr2", kind: "crossfade", duration: 0.5 }
        compare(panel.currentTabId, "transition")
    }

    function test_railKeys_data() {
        return [
            { tag: "video, Up from General", kind: "video", from: "general", key: Qt.Key_Up, to: "effects" },
            { tag: "video, Down from Effects", kind: "video", from: "effects", key: Qt.Key_Down, to: "general" },
            { tag: "video, Down from General", kind: "video", from: "general", key: Qt.Key_Down, to: "transform" },
            { tag: "subtitle, Down from Effects", kind: "subtitle", from: "effects", key: Qt.Key_Down, to: "subtitles" },
            { tag: "subtitle, Down from Subtitles", kind: "subtitle", from: "subtitles", key: Qt.Key_Down, to: "general" },
            { tag: "subtitle, Up from Transform", kind: "subtitle", from: "transform", key: Qt.Key_Up, to: "text" },
            { tag: "shape, Up from General", kind: "shape", from: "general", key: Qt.Key_Up, to: "shape" },
        ]
    }

    function test_railKeys(row) {
        const host = makeHost()
        const panel = host.panel
        selectClip(clipMap(row.kind))
        openTab(panel, row.from)
        part(panel, "tab_" + row.from).forceActiveFocus()
        keyClick(row.key)
        compare(panel.currentTabId, row.to)
        compare(part(panel, "tab_" + row.to).activeFocus, true)
        compare(host.keysReachingHost, 0)
        // Other keys pass through.
        keyClick(Qt.Key_A)
        compare(host.keysReachingHost, 1)
    }

    function test_scroller() {
        const panel = makePanel()
        selectClip(clipMap("video"))
        const scroller = part(panel, "tabScroller")
        const bodies = part(panel, "tabBodies")
        const heading = part(panel, "tabHeading")
        const bar = part(panel, "tabScrollBar")
        settle(panel)
        compare(scroller.x, Theme.tabRailWidth + Theme.borderWidth)
        compare(scroller.width, panel.width - Theme.tabRailWidth - Theme.borderWidth)
        compare(bodies.x, Theme.pagePadding)
        compare(bodies.width, scroller.width - 2 * Theme.pagePadding)

        // Short content: no flicking, the bar only as needed; only the open body takes room.
        const general = part(panel, "generalInspector")
        general.height = 100
        settle(panel)
        compare(general.width, bodies.width)
        compare(general.y, Theme.pagePadding + heading.height + Theme.spacingXl)
        compare(bodies.height, general.y + 100)
        compare(scroller.contentHeight, bodies.height + Theme.spacing3xl)
        compare(scroller.interactive, false)
        compare(bar.policy, ScrollBar.AsNeeded)

        // Effects taller than the scroller, scrolled to its end, then Audio opened: back at the top.
        openTab(panel, "effects")
        part(panel, "effectsInspector").height = 2000
        settle(panel)
        compare(part(panel, "effectsInspector").y, general.y)
        compare(scroller.contentHeight, general.y + 2000 + Theme.spacing3xl)
        compare(scroller.interactive, true)
        compare(bar.policy, ScrollBar.AlwaysOn)
        scroller.contentY = scroller.contentHeight - scroller.height
        verify(scroller.contentY > 1000)
        openTab(panel, "audio")
        compare(scroller.contentY, 0)
        compare(scroller.interactive, false)
        compare(bar.policy, ScrollBar.AsNeeded)
    }

    function test_browseSignals_data() {
        return [
            { tag: "effects", tab: "effects", body: "effectsInspector", signal: "browseEffectsRequested" },
            { tag: "audio effects", tab: "audio", body: "audioInspector", signal: "browseAudioEffectsRequested" },
        ]
    }

    function test_browseSignals(row) {
        const panel = makePanel()
        selectClip(clipMap("video"))
        openTab(panel, row.tab)
        spy.target = panel
        spy.signalName = row.signal
        part(panel, row.body)[row.signal]()
        compare(spy.count, 1)
        compare(spy.signalArguments[0].length, 0)
    }
}
