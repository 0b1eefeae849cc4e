import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library panel on the mock services: the tab rail and its keys, the header per tab, the import
// outcomes and their toasts, the sort toggle, the kind filter, drops of files and of other drags, and
// the emoji picker's place.
TestCase {
    id: testCase
    name: "AssetsPanel"
    when: windowShown
    visible: true
    width: 420
    height: 520

    readonly property var tabIds: ["media", "sounds", "text", "stickers", "shapes", "effects", "templates",
        "transitions", "settings", "shortcuts"]

    Component {
        id: panelComponent
        AssetsPanel {
            width: 400
            height: 500
        }
    }

    // A drag carrying file URLs, as from the desktop, or another kind of payload.
    Item {
        id: fakeDrag
        width: 10
        height: 10
        Drag.dragType: Drag.Internal
        Drag.supportedActions: Qt.CopyAction
    }

    property var panel: null

    function init() {
        AssetLibrary._calls = []
        AssetLibrary._readableUrls = []
        AssetLibrary._refusedUrls = ({})
        AssetLibrary._assets = []
        EditorState._calls = []
        FileDialogs._calls = []
        FileDialogs._openFilesResult = []
        Toasts.clear()
        panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
    }

    function cleanup() {
        fakeDrag.Drag.active = false
    }

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function calls(service, name) {
        return service._calls.filter(call => call.name === name)
    }

    function toastRows() {
        const rows = []
        for (let i = 0; i < Toasts.model.count; ++i)
            rows.push([Toasts.model.get(i).severity, Toasts.model.get(i).message])
        return rows
    }

    function test_creationStartsMissingMedia() {
        compare(calls(AssetLibrary, "ensureAllMedia").length, 1)
        compare(panel.activeTab, 0)
        compare(panel.activeTabId, "media")
        compare(panel.sortByKind, false)
        compare(part("assetsContent").gridMode, true)
        compare(part("tabRail").width, Theme.tabRailWidth)
        compare(part("assetsContent").width, 400 - Theme.tabRailWidth - Theme.borderWidth)
    }

    function test_railKeysWrapAndShowTab() {
        const mediaButton = part("tab_media")
        mediaButton.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(panel.activeTabId, "shortcuts")
        verify(mediaButton.activeFocus, "focus stays on the button that had it")
        keyClick(Qt.Key_Down)
        compare(panel.activeTabId, "media")

        part("tab_shortcuts").forceActiveFocus()
        panel.activeTab = 9
        keyClick(Qt.Key_Down)
        compare(panel.activeTab, 0)

        panel.showTab("sounds")
        compare(panel.activeTab, 1)
        compare(part("headerTitle").text, "Sounds")
        panel.showTab("nothing")
        compare(panel.activeTab, 1)

        mouseClick(part("tab_templates"))
        compare(panel.activeTabId, "templates")
        compare(part("headerTitle").text, "Templates")
        verify(part("tab_templates").active)
        verify(!part("tab_sounds").active)
        compare(part("tab_templates").glyph, Theme.icons.layers)
        compare(part("tab_transitions").glyph, Theme.icons.blend)
        compare(part("tab_templates").Accessible.name, "Templates")
        verify(part("tab_templates").Accessible.checked)
    }

    // The header's right-hand content and the one body shown, for every tab. A body is made the first
    // time its tab shows and kept, hidden, when another tab shows.
    function test_headerAndBodyPerTab() {
        for (let row = 0; row < tabIds.length; ++row) {
            const tabId = tabIds[row]
            panel.showTab(tabId)
            compare(panel.activeTab, row)
            compare(part("headerTitle").visible, true)
            compare(part("emojiPickerButton").visible, tabId === "stickers", tabId)
            compare(part("viewControls").visible, tabId === "media", tabId)
            for (let other = 0; other < tabIds.length; ++other) {
                const body = findChild(panel, "body_" + tabIds[other])
                compare(body !== null, other <= row, tabId + " open, " + tabIds[other] + " made")
                if (body)
                    compare(body.visible, other === row, tabId + " shows " + tabIds[other])
            }
        }
        compare(part("body_media").height, 500 - Theme.panelHeaderHeight)
    }

    // The text tab is taller than a short panel: the wheel scrolls it down to its last control.
    function test_textTabScrollsInAShortPanel() {
        panel.height = 300
        panel.showTab("text")
        const body = part("body_text")
        const tab = part("textAssetsTab")
        waitForRendering(body)
        verify(tab.height > body.height, "the tab is taller than its place")
        compare(body.contentY, 0)
        for (let step = 0; step < 20; ++step)
            mouseWheel(body, body.width / 2, body.height / 2, 0, -120)
        tryCompare(body, "contentY", tab.height - body.height)
    }

    function test_assetVisible_data() {
        return tabIds.map(tabId => ({ tag: tabId, tabId: tabId }))
    }

    function test_assetVisible(data) {
        panel.showTab(data.tabId)
        for (const kind of ["video", "image", "audio", "other", ""])
            compare(panel.assetVisible(kind), data.tabId === "media" && kind !== "other" && kind !== "", kind)
        compare(panel.kindsForTab(data.tabId), data.tabId === "media" ? ["video", "image", "audio"] : [])
    }

    function test_importOutcomes_data() {
        const folder = "file:///tmp/some-folder"
        const video = "file:///media/new.mp4"
        return [
            { tag: "a folder and a new video", urls: [folder, video], readable: [video],
              toast: ["warning", "Imported 1 of 2 files. 1 could not be read."] },
            { tag: "one folder", urls: [folder], readable: [],
              toast: ["error", "Could not import that file — the format may be unsupported."] },
            { tag: "three folders", urls: [folder + "1", folder + "2", folder + "3"], readable: [],
              toast: ["error", "Could not import any of the 3 selected file(s)."] },
            { tag: "three readable files", urls: ["file:///a.mp4", "file:///b.wav", "file:///c.png"],
              readable: ["file:///a.mp4", "file:///b.wav", "file:///c.png"], toast: ["success", "Imported 3 file(s)."] },
            { tag: "one readable file", urls: [video], readable: [video], toast: ["success", "Imported 1 file(s)."] },
            // A file already in the library counts as imported; alone it says so.
            { tag: "a file already there", urls: [known], readable: [], known: 1,
              toast: ["info", "Already in the library."] },
            { tag: "two files already there", urls: [known, known], readable: [], known: 1,
              toast: ["info", "Already in the library."] },
            { tag: "a new file and one already there", urls: [video, known], readable: [video], known: 1,
              toast: ["success", "Imported 2 file(s)."] },
            { tag: "new, already there and a folder", urls: [video, known, folder], readable: [video], known: 1,
              toast: ["warning", "Imported 2 of 3 files. 1 could not be read."] },
            // Refused pictures are named with their reasons.
            { tag: "a picture refused", urls: [video, "file:///big.png"], readable: [video],
              refused: { "file:///big.png": "too large" },
              toast: ["warning", "Imported 1 of 2 files. Not imported: big.png: too large."] },
            { tag: "only refused pictures", urls: ["file:///a.png", "file:///b.jpg"], readable: [],
              refused: { "file:///a.png": "not a picture that can be read", "file:///b.jpg": "x" },
              toast: ["error", "Not imported: a.png: not a picture that can be read; b.jpg: x."] },
        ]
    }

    readonly property string known: "file:///media/known.mp4"

    function test_importOutcomes(data) {
        if (data.known)
            AssetLibrary._assets = [{ id: "known", name: "known.mp4", path: known }]
        AssetLibrary._readableUrls = data.readable
        AssetLibrary._refusedUrls = data.refused || {}
        panel.importUrlsReporting(data.urls)
        compare(panel.importing, false)
        const imports = calls(AssetLibrary, "importUrls")
        compare(imports.length, 1)
        compare(imports[0].args[0], data.urls)
        tryCompare(Toasts.model, "count", 1, 5000)
        compare(toastRows(), [data.toast])
        compare(AssetLibrary.count, data.readable.length + (data.known || 0))
    }

    // Another component's import through the same library raises no toast of the panel's.
    function test_onlyItsOwnImportsAreReported() {
        AssetLibrary._readableUrls = ["file:///a.mp4", "file:///b.mp4"]
        const finished = []
        AssetLibrary.importFinished.connect((importId) => finished.push(importId))
        AssetLibrary.importUrls(["file:///a.mp4"])
        panel.importUrlsReporting(["file:///b.mp4"])
        tryVerify(() => finished.length === 2, 5000)
        compare(toastRows(), [["success", "Imported 1 file(s)."]])
    }

    function test_importingWhileTheLibraryCallRuns() {
        const seen = []
        panel.importingChanged.connect(() => seen.push(panel.importing))
        panel.importUrlsReporting(["file:///x.mp4"])
        compare(seen, [true, false])
        compare(part("importButton").enabled, true)
        compare(part("importProgress").visible, false)
        tryCompare(Toasts.model, "count", 1, 5000)
    }

    function test_nothingToImportPostsNothing() {
        panel.importUrlsReporting([])
        panel.importUrlsReporting(undefined)
        compare(calls(AssetLibrary, "importUrls").length, 0)
        compare(Toasts.model.count, 0)

        // A cancelled file dialog.
        mouseClick(part("importButton"))
        const dialogs = calls(FileDialogs, "openFiles")
        compare(dialogs.length, 1)
        compare(dialogs[0].args[0], "Import Media")
        compare(dialogs[0].args[1], ["Media files (*.mp4 *.mov *.mkv *.avi *.webm *.m4v *.mp3 *.wav *.aac *.flac *.ogg *.m4a *.png *.jpg *.jpeg *.gif *.webp *.bmp)"])
        compare(calls(AssetLibrary, "importUrls").length, 0)
        compare(Toasts.model.count, 0)
    }

    function test_importFromDialogAndEmptyState() {
        const picked = ["file:///media/one.mp4", "file:///media/two.mp4"]
        FileDialogs._openFilesResult = picked
        AssetLibrary._readableUrls = picked
        mouseClick(findChild(part("body_media"), "action"))
        compare(calls(FileDialogs, "openFiles").length, 1)
        tryCompare(Toasts.model, "count", 1, 5000)
        compare(toastRows(), [["success", "Imported 2 file(s)."]])
        compare(AssetLibrary.count, 2)
        compare(findChild(part("body_media"), "emptyState").visible, false)
    }

    function test_sortToggle() {
        const sortButton = part("sortButton")
        compare(sortButton.glyph, Theme.icons.sortByName)
        compare(sortButton.tooltip, "Sort by type")
        mouseClick(sortButton)
        compare(AssetLibrary._calls.map(call => call.name).filter(name => name.startsWith("sort")), ["sortByKind"])
        compare(panel.sortByKind, true)
        compare(sortButton.glyph, Theme.icons.sortByKind)
        compare(sortButton.tooltip, "Sort by name")
        compare(sortButton.active, false)
        mouseClick(sortButton)
        compare(AssetLibrary._calls.map(call => call.name).filter(name => name.startsWith("sort")), ["sortByKind", "sortByName"])
        compare(sortButton.glyph, Theme.icons.sortByName)
        compare(sortButton.tooltip, "Sort by type")
    }

    function test_viewButtons() {
        const tab = part("body_media")
        mouseClick(part("listViewButton"))
        compare(part("assetsContent").gridMode, false)
        compare(tab.gridMode, false)
        verify(part("listViewButton").active)
        verify(!part("gridViewButton").active)
        mouseClick(part("gridViewButton"))
        compare(tab.gridMode, true)
        verify(part("gridViewButton").active)
    }

    function test_cardClickAddsThroughThePanel() {
        AssetLibrary._assets = [{ id: "a", name: "first.mp4", kind: "video" }, { id: "b", name: "second.mp4", kind: "video" }]
        const repeater = findChild(part("body_media"), "cardRepeater")
        tryCompare(repeater, "count", 2)
        waitForRendering(panel)
        mouseClick(repeater.itemAt(1))
        compare(calls(EditorState, "addClipFromAsset").map(call => call.args), [[1]])

        // Off the media tab the cards are filtered out.
        panel.showTab("text")
        panel.showTab("media")
        verify(repeater.itemAt(0).visible)
        AssetLibrary._assets = [{ id: "c", name: "notes.bin", kind: "other" }]
        tryCompare(repeater, "count", 1)
        verify(!repeater.itemAt(0).visible)
    }

    function test_fileDropOverTheRail() {
        const feedback = part("dropFeedback")
        compare(feedback.visible, false)
        const urls = { "text/uri-list": "file:///media/dropped.mp4\r\nfile:///media/folder\r\n" }
        AssetLibrary._readableUrls = ["file:///media/dropped.mp4"]
        TestEnvironment.sendExternalDrag(part("tab_text"), "enter", 5, 5, urls)
        verify(part("assetDropArea").containsDrag)
        tryCompare(feedback, "opacity", 1, 5000)
        waitForRendering(panel)
        grabImage(panel).save(TestEnvironment.artifactPath("library-panel-drop-feedback.png"))
        // Over the header it stays.
        TestEnvironment.sendExternalDrag(part("headerTitle"), "move", 2, 2, urls)
        verify(part("assetDropArea").containsDrag)
        verify(TestEnvironment.sendExternalDrag(part("headerTitle"), "drop", 2, 2, urls))
        tryCompare(feedback, "visible", false, 5000)
        const imports = calls(AssetLibrary, "importUrls")
        compare(imports.length, 1)
        compare(imports[0].args[0].map(url => url.toString()), ["file:///media/dropped.mp4", "file:///media/folder"])
        tryCompare(Toasts.model, "count", 1, 5000)
        compare(toastRows(), [["warning", "Imported 1 of 2 files. 1 could not be read."]])
    }

    function test_dragLeavesWithoutImport() {
        TestEnvironment.sendExternalDrag(panel, "enter", 200, 200, { "text/uri-list": "file:///media/a.mp4\r\n" })
        tryCompare(part("dropFeedback"), "opacity", 1, 5000)
        TestEnvironment.sendExternalDrag(panel, "leave", 0, 0, {})
        tryCompare(part("dropFeedback"), "visible", false, 5000)
        compare(calls(AssetLibrary, "importUrls").length, 0)
    }

    // A media card's drag (and a preset's) carries no file list: no feedback and no import.
    function test_otherDragsPassBy() {
        TestEnvironment.sendExternalDrag(panel, "enter", 200, 200, { "text/plain": "0" })
        verify(!part("assetDropArea").containsDrag)
        compare(part("dropFeedback").visible, false)
        TestEnvironment.sendExternalDrag(panel, "drop", 200, 200, {})
        compare(calls(AssetLibrary, "importUrls").length, 0)
        compare(Toasts.model.count, 0)

        fakeDrag.Drag.keys = ["text/plain"]
        fakeDrag.Drag.mimeData = { "text/plain": "0" }
        const point = panel.mapToItem(testCase, 200, 200)
        fakeDrag.x = point.x
        fakeDrag.y = point.y
        fakeDrag.Drag.active = true
        verify(!part("assetDropArea").containsDrag)
        compare(part("dropFeedback").visible, false)
    }

    function test_emojiPickerPlace() {
        const content = part("assetsContent")
        // 359 wide: a 340 wide picker keeps 8 from the right edge.
        compare(content.emojiPickerX(340), content.width - 348)
        panel.width = 200
        compare(content.emojiPickerX(340), -Theme.tabRailWidth)
        panel.showTab("stickers")
        const picker = part("emojiPicker")
        verify(!picker.opened)
        mouseClick(part("emojiPickerButton"))
        tryCompare(part("emojiPickerButton"), "active", true, 5000)
        compare(part("emojiPickerButton").tooltip, "More emoji")
        picker.close()
        tryCompare(part("emojiPickerButton"), "active", false, 5000)
    }
}
