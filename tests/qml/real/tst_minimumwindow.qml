import QtQuick
import QtTest
import Ornik
import OrnikTest

// The main window at its minimum size, 900 x 560, with the top row dragged to its smallest height, on
// the real controller: every control of the preview and timeline toolbars is reached with the pointer
// (in the bar, or through the bar's overflow menu) and acts, every tab of both rails is reached by
// scrolling the rail and opens on a click, the library header's title and controls stand apart and each
// control acts on a click, and every shortcut field shows its whole chord.
TestCase {
    id: testCase
    name: "MinimumWindowReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    SignalSpy { id: spy }

    property var window: null

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 900
        window.height = 560
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 900 && window.contentItem.height === 560)
        waitForRendering(window.contentItem)
        // A title gives the timeline a length and the properties panel its longest rail.
        EditorState.addTextClip("Title", 0)
        compare(EditorState.selectedClipData.kind, "text")
        dragTopRowToItsMinimum()
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function watch(target, signalName) {
        spy.target = null
        spy.signalName = signalName
        spy.target = target
        spy.clear()
        return spy
    }

    function dragTopRowToItsMinimum() {
        const handle = part(window, "outerHandle")
        const start = handle.mapToItem(null, handle.width / 2, handle.height / 2)
        mousePress(window.contentItem, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, start.x, start.y * (1 - step / 10))
        mouseRelease(window.contentItem, start.x, 0)
        const H = part(window, "outerSplit").height
        tryVerify(() => Math.abs(part(window, "innerSplit").height - 0.3 * H) < 1, 2000,
                  "top row " + part(window, "innerSplit").height + " of " + H)
        waitForRendering(window.contentItem)
    }

    function sceneRect(item) {
        const p = item.mapToItem(null, 0, 0)
        return { x: p.x, y: p.y, r: p.x + item.width, b: p.y + item.height }
    }

    function inside(inner, outer) {
        return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && inner.r <= outer.r + 0.5
            && inner.b <= outer.b + 0.5
    }

    // Where a pointer reaches the whole item: it and its ancestors are shown, and it lies inside the
    // window, inside `within` and inside every ancestor that clips.
    function reachable(item, within) {
        if (!item.visible || item.width <= 0 || item.height <= 0)
            return false
        const rect = sceneRect(item)
        if (!inside(rect, { x: 0, y: 0, r: window.width, b: window.height }) || !inside(rect, sceneRect(within)))
            return false
        for (let up = item.parent; up; up = up.parent) {
            if (up.opacity === 0 || (up.clip && !inside(rect, sceneRect(up))))
                return false
        }
        return true
    }

    function overflowName(name) {
        return "overflow" + name.charAt(0).toUpperCase() + name.slice(1)
    }

    // The control of that name, reachable in the bar or else in the bar's overflow menu, opened by a click.
    function reach(toolbar, bar, name) {
        const control = findChild(bar, name)
        verify(control, name)
        if (reachable(control, toolbar))
            return control
        const more = findChild(toolbar, "overflowButton")
        verify(more && reachable(more, toolbar), name + " is cut off and the bar has no overflow menu")
        const menu = part(toolbar, "overflowMenu")
        if (!menu.opened) {
            mouseClick(more)
            tryCompare(menu, "opened", true)
        }
        const copy = findChild(menu.contentItem, overflowName(name))
        verify(copy, name + " is in neither the bar nor its overflow menu")
        tryVerify(() => reachable(copy, window.contentItem), 2000, name + " is cut off in the overflow menu")
        return copy
    }

    function closeOverflow(toolbar) {
        const menu = findChild(toolbar, "overflowMenu")
        if (menu && menu.visible) {
            menu.close()
            tryCompare(menu, "visible", false)
        }
    }

    // Picks the entry after the current one from the keyboard, once the click has opened the list.
    function pickNextEntry(combo) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(combo.popup, "visible", false)
    }

    function test_1_screenshotAtTheMinimumSize() {
        compare(Qt.size(window.width, window.height), Qt.size(900, 560))
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("minimum-window.png"))
    }

    function test_2_previewToolbarReachesEveryControl() {
        const preview = part(window, "previewPanel")
        const toolbar = part(preview, "toolbar")
        const viewport = part(preview, "viewport")
        const playback = EditorState.playback

        // Each control in turn, in the bar's order; every one in the bar, or one click away.
        let control = reach(toolbar, toolbar, "playButton")
        mouseClick(control)
        tryCompare(EditorState, "playing", true)
        control = reach(toolbar, toolbar, "playButton")
        mouseClick(control)
        tryCompare(EditorState, "playing", false)

        const fit = viewport.fitMode
        mouseClick(reach(toolbar, toolbar, "fitFillToggle"))
        compare(viewport.fitMode, !fit)
        closeOverflow(toolbar)

        playback.previewQuality = "full"
        pickNextEntry(reach(toolbar, toolbar, "qualityCombo"))
        tryCompare(playback, "previewQuality", "half")
        closeOverflow(toolbar)

        playback.playbackMode = "fast"
        pickNextEntry(reach(toolbar, toolbar, "playbackModeCombo"))
        tryCompare(playback, "playbackMode", "quality")
        closeOverflow(toolbar)

        const guides = EditorState.guidesEnabled
        mouseClick(reach(toolbar, toolbar, "guidesButton"))
        compare(EditorState.guidesEnabled, !guides)
        closeOverflow(toolbar)

        watch(preview, "fullscreenRequested")
        mouseClick(reach(toolbar, toolbar, "fullscreenButton"))
        compare(spy.count, 1)
        verify(window.previewFullscreen)
        window.togglePreviewFullscreen()
        verify(!window.previewFullscreen)
        window.width = 900
        window.height = 560
        tryVerify(() => window.contentItem.width === 900 && window.contentItem.height === 560)
        closeOverflow(toolbar)
    }

    function test_3_timelineToolbarReachesEveryControl() {
        const timeline = part(window, "timelinePanel")
        const toolbar = part(timeline, "toolbar")
        const names = ["playButton", "selectToolButton", "cutToolButton", "trimStartToolButton",
                       "trimEndToolButton", "separateAudioButton", "unlinkButton", "mergeButton", "copyButton",
                       "pasteButton", "duplicateButton", "freezeFrameButton", "deleteButton", "bookmarkButton",
                       "undoButton", "redoButton", "magnetButton", "rippleButton", "zoomOutButton", "zoomSlider",
                       "zoomInButton"]
        for (const name of names) {
            const control = reach(toolbar, toolbar, name)
            // A button that can act now does so on a click where the bar shows it.
            if (control.enabled && control.clicked !== undefined) {
                watch(control, "clicked")
                mouseClick(control)
                compare(spy.count, 1, name)
            }
            if (EditorState.playing)
                EditorState.togglePlayback()
            closeOverflow(toolbar)
        }
        timeline.timelineTool = ""
        mouseClick(part(toolbar, "zoomLabel"))
        compare(timeline.zoom, 1)
    }

    // Turns the wheel over the top of the rail until the tab's whole button shows, then clicks it.
    function openRailTab(panel, name) {
        mouseClick(revealRailTab(panel, name))
    }

    // Turns the wheel over the top of the rail until the tab's whole button shows.
    function revealRailTab(panel, name) {
        const rail = part(panel, "tabRail")
        const button = part(rail, name)
        const top = sceneRect(panel)
        const x = sceneRect(rail).x + rail.width / 2
        // The last button's tooltip would take the click, also while it fades out.
        mouseMove(window.contentItem, window.width / 2, 2)
        const tip = ToolTips.current
        ToolTips.hideAll()
        if (tip)
            tryCompare(tip, "visible", false)
        for (let turn = 0; turn < 20 && !reachable(button, panel); ++turn) {
            const downward = sceneRect(button).y > top.y
            mouseWheel(window.contentItem, x, top.y + 20, 0, downward ? -120 : 120)
            // A scrolling rail settles before the button is judged.
            const scroller = rail.parent ? rail.parent.parent : null
            if (scroller && scroller.moving !== undefined)
                tryVerify(() => !scroller.moving, 2000)
        }
        verify(reachable(button, panel), name + " cannot be reached in the rail")
        return button
    }

    function test_4_libraryRailReachesEveryTab() {
        const assets = part(window, "assetsPanel")
        verify(assets.height < 300, "the library is " + assets.height + " high")
        for (const pass of [[0, 1, 2, 3, 4, 5, 6, 7, 8, 9], [9, 8, 7, 6, 5, 4, 3, 2, 1, 0]]) {
            for (const row of pass) {
                openRailTab(assets, "tab_" + assets.tabsModel.get(row).tabId)
                compare(assets.activeTab, row)
            }
        }
        // Up on "media" opens "shortcuts", which the rail brings into view.
        part(assets, "tab_media").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Up)
        compare(assets.activeTabId, "shortcuts")
        tryVerify(() => reachable(part(assets, "tab_shortcuts"), assets), 2000, "the active tab is out of view")
        assets.showTab("media")
        tryVerify(() => reachable(part(assets, "tab_media"), assets), 2000, "the shown tab is out of view")
    }

    function test_5_propertiesRailReachesEveryShownTab() {
        // The timeline's buttons have cut and deleted clips: a fresh title, selected.
        EditorState.addTextClip("Title", 0)
        compare(EditorState.selectedClipData.kind, "text")
        const properties = part(window, "propertiesPanel")
        const rail = part(properties, "tabRail")
        // The rail lays out the buttons the new selection shows at the next frame; a click before it
        // lands on the old places.
        waitForRendering(window.contentItem)
        const shown = []
        for (let i = 0; i < rail.children.length; ++i) {
            const button = rail.children[i]
            if (button.visible && button.objectName.startsWith("tab_"))
                shown.push({ tabId: button.objectName.slice(4) })
        }
        verify(shown.length >= 8, shown.length + " tabs")
        // Each shown button comes whole into view under the wheel, downwards and back up, and a click on
        // it opens its tab.
        for (const tab of shown.concat(shown.slice().reverse())) {
            openRailTab(properties, "tab_" + tab.tabId)
            compare(properties.currentTabId, tab.tabId, "a click on the rail's " + tab.tabId + " button")
        }
    }

    function overlaps(a, b) {
        return a.x < b.r - 0.5 && b.x < a.r - 0.5 && a.y < b.b - 0.5 && b.y < a.b - 0.5
    }

    // The shown controls of the library header: the title's text and each button, by name.
    function headerControls(header) {
        const controls = []
        for (const name of ["emojiPickerButton", "gridViewButton", "listViewButton", "sortButton", "importButton"]) {
            const control = findChild(header, name)
            if (control && control.visible && (!control.parent || control.parent.visible))
                controls.push(control)
        }
        return controls
    }

    function test_7_libraryHeaderControlsStandApartAndAct() {
        const assets = part(window, "assetsPanel")
        const header = part(assets, "header")
        const title = part(header, "headerTitle")
        // On every tab: the title's text and the header's controls lie whole in the header, apart.
        for (let row = 0; row < assets.tabsModel.count; ++row) {
            openRailTab(assets, "tab_" + assets.tabsModel.get(row).tabId)
            waitForRendering(window.contentItem)
            const titleRect = sceneRect(title)
            const textRect = { x: titleRect.x, y: titleRect.y, r: titleRect.x + Math.min(title.width, title.contentWidth),
                               b: titleRect.b }
            const controls = headerControls(header)
            for (const control of controls) {
                verify(reachable(control, header), control.objectName + " is cut off on " + assets.activeTabId)
                verify(!overlaps(textRect, sceneRect(control)),
                       "the title " + title.text + " runs under " + control.objectName)
                for (const other of controls) {
                    if (other !== control)
                        verify(!overlaps(sceneRect(control), sceneRect(other)), control.objectName + " overlaps " + other.objectName)
                }
            }
        }

        // Each control acts on a click where the header shows it.
        openRailTab(assets, "tab_media")
        const content = part(assets, "assetsContent")
        mouseClick(part(header, "listViewButton"))
        verify(!content.gridMode, "list view")
        mouseClick(part(header, "gridViewButton"))
        verify(content.gridMode, "grid view")
        const byKind = assets.sortByKind
        mouseClick(part(header, "sortButton"))
        compare(assets.sortByKind, !byKind)
        const calls = FileDialogs._calls.length
        mouseClick(part(header, "importButton"))
        compare(FileDialogs._calls.length, calls + 1)
        compare(FileDialogs._calls[calls].name, "openFiles")

        openRailTab(assets, "tab_stickers")
        const picker = content.emojiPicker
        mouseClick(part(header, "emojiPickerButton"))
        tryCompare(picker, "opened", true)
        picker.close()
        tryCompare(picker, "visible", false)
        openRailTab(assets, "tab_media")
    }

    function test_6_shortcutFieldsShowTheirWholeChord() {
        const assets = part(window, "assetsPanel")
        openRailTab(assets, "tab_shortcuts")
        compare(assets.activeTabId, "shortcuts")
        const scroller = part(assets, "shortcutScroller")
        const column = part(scroller, "shortcutColumn")
        waitForRendering(window.contentItem)
        let rows = 0
        for (let i = 0; i < column.children.length; ++i) {
            const row = column.children[i]
            const field = findChild(row, "shortcutField")
            if (!field || !row.visible)
                continue
            ++rows
            const chord = part(field, "chordText")
            const label = part(row, "shortcutLabel")
            verify(!chord.truncated, "the field of " + label.text + " reads " + chord.text + " cut short")
            const fieldRect = sceneRect(field)
            verify(fieldRect.r <= sceneRect(scroller).r + 0.5, "the field of " + label.text + " runs past the page")
            verify(sceneRect(label).r <= fieldRect.x + 0.5, "the label of " + label.text + " runs under its field")
        }
        verify(rows > 10, rows + " rows")
        // A chord longer than the field's usual width widens the field rather than being cut short.
        const first = findChild(column, "shortcutField")
        const actionId = first.actionId
        const stored = first.shortcut
        EditorState.setShortcut(actionId, "Ctrl+Shift+PageDown")
        waitForRendering(window.contentItem)
        const refreshed = findChild(column, "shortcutField")
        compare([refreshed.actionId, refreshed.shortcut], [actionId, "Ctrl+Shift+PageDown"])
        verify(!part(refreshed, "chordText").truncated, "a long chord is cut short")
        verify(sceneRect(refreshed).r <= sceneRect(scroller).r + 0.5, "a long chord runs past the page")
        EditorState.setShortcut(actionId, stored)
    }
}
