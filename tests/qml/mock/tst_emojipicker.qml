import QtQuick
import QtTest
import Ornik
import OrnikTest

// The emoji picker on the mock catalog: the lazy read, search by name and keyword against browsing a
// group, the cell size, the tap, Escape and reopening, the empty state, emoji-font changes while open
// and closed; and its host, the library panel's "More emoji" button, placement and add-on request.
TestCase {
    id: testCase
    name: "EmojiPicker"
    when: windowShown
    visible: true
    width: 700
    height: 720

    readonly property var groups: ["Smileys & Emotion", "People & Body", "Food & Drink", "Travel & Places", "Flags"]
    readonly property var catalog: [
        { emoji: "😀", name: "grinning face", keywords: "face smiling", group: "Smileys & Emotion" },
        { emoji: "😉", name: "winking face", keywords: "face affection", group: "Smileys & Emotion" },
        { emoji: "👌", name: "OK hand", keywords: "hand fingers partial", group: "People & Body" },
        { emoji: "🍪", name: "cookie", keywords: "food sweet", group: "Food & Drink" },
        { emoji: "🕒", name: "three o’clock", keywords: "time", group: "Travel & Places" },
        { emoji: "🇯🇵", name: "flag: Japan", keywords: "country flag", group: "Flags" },
        { emoji: "🇫🇷", name: "flag: France", keywords: "country flag", group: "Flags" },
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Item {
        id: host
        x: 200
        y: 20
        width: 400
        height: 600
    }

    Component {
        id: pickerComponent
        EmojiPicker {}
    }

    SignalSpy {
        id: addonSpy
        signalName: "addonManagerRequested"
    }

    // The library panel in a window of its own that records the add-on manager requests.
    Component {
        id: panelWindowComponent
        Window {
            property alias panel: windowPanel
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 760
            height: 720
            visible: true
            color: Theme.panelBackground
            AssetsPanel { id: windowPanel; width: 700; height: 700 }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._emojiCatalog = catalog
        EditorState._emojiGroups = groups
        EditorState._emojiFontFamily = Theme.fontFamily
        EditorState._stickerCategories = []
        EditorState._stickers = []
        EditorState._calls = []
        addonSpy.clear()
        failOnWarning(/binding loop/i)
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function reads() {
        return ["emojiCatalog", "emojiGroups", "emojiFontFamily"].map(name => EditorState._callsNamed(name).length)
    }

    function makePicker(properties) {
        const picker = createTemporaryObject(pickerComponent, host, properties || {})
        verify(picker)
        addonSpy.target = picker
        return picker
    }

    function openPicker(picker) {
        picker.open()
        tryCompare(picker, "opened", true, 5000)
        tryVerify(() => part(picker.contentItem, "emojiSearch").activeFocus, 5000)
    }

    // The chips of a new group row can be drawn stacked for a frame; a click would take the topmost.
    function groupChip(picker, group) {
        const chip = part(picker.contentItem, "emojiGroup_" + group)
        const index = picker.groups.indexOf(group)
        tryVerify(() => index === 0 || chip.x > 0, 5000)
        // The row scrolls sideways: bring the chip into the bar's view, as a flick would.
        const bar = part(picker.contentItem, "emojiGroupBar")
        bar.contentX = Math.max(0, Math.min(chip.x, bar.contentWidth - bar.width))
        return chip
    }

    function shown(picker) {
        return picker.visibleEmoji.map(row => row.name)
    }

    function typeQuery(picker, text) {
        part(picker.contentItem, "emojiSearch").text = text
    }

    // Nothing is read before the first opening; the first opening reads once, on the first group; rows
    // are lower-cased copies; reopening reads nothing.
    function test_lazyRead() {
        const picker = makePicker()
        compare(reads(), [0, 0, 0])
        verify(!picker.loaded)
        openPicker(picker)
        compare(reads(), [1, 1, 1])
        verify(picker.loaded && picker.available)
        compare([picker.width, picker.height, picker.padding, picker.modal], [340, 420, 12, false])
        compare(picker.activeGroup, "Smileys & Emotion")
        compare(shown(picker), ["grinning face", "winking face"])
        compare(picker.allEmoji[2].name, "ok hand")
        compare(EditorState._emojiCatalog[2].name, "OK hand")
        verify(part(picker.contentItem, "emojiGroupBar").visible)
        verify(!part(picker.contentItem, "emojiEmptyState").visible)
        verify(!part(picker.contentItem, "emojiNoMatch").visible)
        const grid = part(picker.contentItem, "emojiGrid")
        compare([grid.width, grid.height, grid.cellWidth, grid.cellHeight], [316, 328, 45, 45])
        tryVerify(() => findChild(grid, "emojiCell_0") !== null, 5000)
        const glyph = part(part(grid, "emojiCell_0"), "emojiGlyph")
        compare([glyph.text, glyph.font.pixelSize, glyph.font.family], ["😀", 27, Theme.fontFamily])

        mouseClick(groupChip(picker, "Flags"))
        compare(picker.activeGroup, "Flags")
        compare(shown(picker), ["flag: japan", "flag: france"])
        picker.close()
        tryCompare(picker, "visible", false, 5000)
        openPicker(picker)
        compare(reads(), [1, 1, 1])
        compare(picker.activeGroup, "Flags")
    }

    function test_search_data() {
        return [
            { tag: "spaces only: no query", text: "   ", shown: ["grinning face", "winking face"], bar: true },
            { tag: "letter case does not matter", text: " OK", shown: ["ok hand", "cookie"], bar: false },
            { tag: "keywords are searched", text: "country", shown: ["flag: japan", "flag: france"], bar: false },
            { tag: "group names are not", text: "Flags", shown: [], bar: false },
            { tag: "ASCII apostrophe misses U+2019", text: "o'clock", shown: [], bar: false },
            { tag: "typographic apostrophe", text: "o’clock", shown: ["three o’clock"], bar: false },
        ]
    }

    function test_search(data) {
        const picker = makePicker()
        openPicker(picker)
        typeQuery(picker, data.text)
        compare(shown(picker), data.shown)
        compare(part(picker.contentItem, "emojiGroupBar").visible, data.bar)
        const noMatch = part(picker.contentItem, "emojiNoMatch")
        compare(noMatch.visible, data.shown.length === 0)
        compare(noMatch.text, "No emoji match “" + data.text + "”.")
        // The grid stays below the bar's place while the bar is hidden.
        compare(part(picker.contentItem, "emojiGrid").y, 30 + 6 + 26 + 6)
        compare(picker.activeGroup, "Smileys & Emotion")
    }

    function test_cellSize_data() {
        return [
            { tag: "80 px: 2 columns of 40", gridWidth: 80, cell: 40 },
            { tag: "79 px: 1 column of 79", gridWidth: 79, cell: 79 },
            { tag: "30 px: 1 column of 30", gridWidth: 30, cell: 30 },
            { tag: "316 px: 7 columns of 45", gridWidth: 316, cell: 45 },
        ]
    }

    function test_cellSize(data) {
        const picker = makePicker({ width: data.gridWidth + 24 })
        openPicker(picker)
        const grid = part(picker.contentItem, "emojiGrid")
        compare(grid.width, data.gridWidth)
        compare(grid.cellWidth, data.cell)
        compare(grid.cellHeight, data.cell)
    }

    // A tap adds the lower-cased row at the playhead and closes; Escape while typing closes and the
    // next opening starts without a query on the group chosen before.
    function test_tapAndEscape() {
        const picker = makePicker()
        openPicker(picker)
        typeQuery(picker, "HAND")
        const grid = part(picker.contentItem, "emojiGrid")
        tryVerify(() => findChild(grid, "emojiCell_0") !== null, 5000)
        mouseClick(part(grid, "emojiCell_0"))
        compare(EditorState._callsNamed("addEmojiClip").map(call => call.args), [["👌", "ok hand", -1]])
        tryCompare(picker, "visible", false, 5000)

        openPicker(picker)
        compare(part(picker.contentItem, "emojiSearch").text, "")
        mouseClick(groupChip(picker, "Food & Drink"))
        part(picker.contentItem, "emojiSearch").forceActiveFocus()
        keyClick(Qt.Key_C)
        compare(picker.query, "c")
        keyClick(Qt.Key_Escape)
        tryCompare(picker, "visible", false, 5000)
        openPicker(picker)
        compare(picker.query, "")
        compare(picker.activeGroup, "Food & Drink")
        compare(shown(picker), ["cookie"])
        compare(EditorState._callsNamed("addEmojiClip").length, 1)
    }

    // Without an emoji font only the empty state shows; its action closes, then asks for the add-ons.
    function test_noFont() {
        EditorState._emojiCatalog = []
        EditorState._emojiGroups = []
        EditorState._emojiFontFamily = ""
        const picker = makePicker()
        openPicker(picker)
        verify(!picker.available)
        const empty = part(picker.contentItem, "emojiEmptyState")
        verify(empty.visible)
        compare([empty.title, empty.hint, empty.actionText, empty.actionVariant, empty.compact],
                ["No emoji pack installed", "Install the sticker pack to use emoji.", "Get extras", "primary", true])
        for (const name of ["emojiSearch", "emojiGroupBar", "emojiGrid", "emojiNoMatch"])
            verify(!part(picker.contentItem, name).visible, name)
        let openWhenAsked = true
        addonSpy.target.addonManagerRequested.connect(() => openWhenAsked = picker.opened)
        mouseClick(part(empty, "action"))
        compare(addonSpy.count, 1)
        verify(!openWhenAsked)
        tryCompare(picker, "visible", false, 5000)
    }

    // "emoji-font" reloads at once while open (first group, search text kept) and at the next opening
    // while closed; other kinds are ignored. A font drawing none of the emoji: empty bar and grid.
    function test_fontChanges() {
        EditorState._emojiCatalog = []
        EditorState._emojiGroups = []
        EditorState._emojiFontFamily = ""
        const picker = makePicker()
        openPicker(picker)
        verify(!picker.available)
        EditorState._emojiCatalog = catalog
        EditorState._emojiGroups = groups
        EditorState._emojiFontFamily = Theme.fontFamily
        Addons.kindChanged("fonts")
        Addons.kindChanged("stickers")
        verify(!picker.available)
        compare(reads(), [1, 1, 1])
        Addons.kindChanged("emoji-font")
        compare(reads(), [2, 2, 2])
        verify(picker.available)
        compare(picker.activeGroup, "Smileys & Emotion")

        mouseClick(groupChip(picker, "Flags"))
        typeQuery(picker, "face")
        EditorState._emojiGroups = ["People & Body"]
        Addons.kindChanged("emoji-font")
        compare(picker.activeGroup, "People & Body")
        compare(part(picker.contentItem, "emojiSearch").text, "face")

        picker.close()
        tryCompare(picker, "visible", false, 5000)
        EditorState._emojiCatalog = []
        EditorState._emojiGroups = []
        Addons.kindChanged("emoji-font")
        verify(!picker.loaded)
        compare(reads(), [3, 3, 3])
        openPicker(picker)
        compare(reads(), [4, 4, 4])
        verify(picker.available)
        compare(picker.groups, [])
        compare(picker.activeGroup, "")
        compare(shown(picker), [])
        const noMatch = part(picker.contentItem, "emojiNoMatch")
        verify(noMatch.visible)
        compare(noMatch.text, "No emoji match “”.")

        EditorState._emojiFontFamily = ""
        Addons.kindChanged("emoji-font")
        verify(!picker.available)
        verify(part(picker.contentItem, "emojiEmptyState").visible)
    }

    // The panel's "More emoji" button opens the picker and closes it again (its press closes the
    // picker before the button sees it, and the click must not reopen it); the picker hangs below the
    // header at the right edge, over the rail at most; its add-on request opens the manager on stickers.
    function test_hostedByThePanel() {
        const window = createTemporaryObject(panelWindowComponent, testCase)
        verify(window)
        const panel = window.panel
        tryVerify(() => panel.width > 0, 5000)
        const button = part(panel, "emojiPickerButton")
        verify(!button.visible)
        panel.showTab("stickers")
        verify(button.visible)
        waitForRendering(panel)
        const picker = part(panel, "emojiPicker")
        const content = part(panel, "assetsContent")
        verify(!picker.opened)
        compare(reads(), [0, 0, 0])

        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        verify(button.active)
        compare(picker.x, content.width - 340 - 8)
        compare(picker.y, Theme.panelHeaderHeight + 4)
        compare(reads(), [1, 1, 1])

        mouseClick(button)
        tryCompare(picker, "visible", false, 5000)
        verify(!button.active)
        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        // Another tab leaves the picker open; only the button closes it.
        panel.showTab("media")
        verify(picker.opened)
        panel.showTab("stickers")
        mouseClick(button)
        tryCompare(picker, "visible", false, 5000)

        // A narrow panel: the left edge stops over the rail and the picker reaches past the column.
        panel.width = 300
        EditorState._emojiFontFamily = ""
        Addons.kindChanged("emoji-font")
        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        const left = picker.contentItem.mapToItem(content, -picker.leftPadding, 0).x
        compare(Math.round(left), -Theme.tabRailWidth)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("emoji-picker-narrow-panel.png"))
        mouseClick(part(part(picker.contentItem, "emojiEmptyState"), "action"))
        tryCompare(picker, "visible", false, 5000)
        compare(window.calls, [{ name: "openAddonManager", args: ["stickers"] }])
    }
}
