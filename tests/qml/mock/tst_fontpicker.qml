import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The font picker on the mock controller: the list from the catalog or the font database, its rebuild
// on font add-on changes, the install link, the arrow keys, the closing keys against window and
// application shortcuts, opening on the current family, row clicks and the trigger.
TestCase {
    id: testCase
    name: "FontPicker"
    when: windowShown
    visible: true
    width: 400
    height: 500

    readonly property var abcCatalog: [
        catalogRow("A", "Inter", "clean", "Clean & Minimal"),
        catalogRow("B", "Inter", "clean", "Clean & Minimal"),
        catalogRow("C", "Inter", "impact", "High-Impact & Bold")
    ]

    function catalogRow(family, qtFamily, category, categoryLabel) {
        return { id: "font-" + family, family: family, qtFamily: qtFamily, category: category,
                 categoryLabel: categoryLabel, weights: [400, 700], hasItalic: true }
    }

    // The picker in an item that records the keys the picker lets through.
    Component {
        id: hostComponent
        Item {
            property alias picker: hostedPicker
            property var keys: []
            x: 20
            y: 20
            width: 240
            height: 40
            Keys.onPressed: (event) => { keys = keys.concat([event.key]) }

            FontPicker {
                id: hostedPicker
                width: 240
            }
        }
    }

    // A window of its own that records the window services it is asked for.
    Component {
        id: windowComponent
        Window {
            property alias picker: windowPicker
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 400
            height: 500
            visible: true
            color: Theme.panelBackground
            FontPicker { id: windowPicker; x: 20; y: 20; width: 300 }
        }
    }

    Component { id: fixtureComponent; ShortcutFixture {} }
    Component { id: pickSpyComponent; SignalSpy { signalName: "familyPicked" } }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._fontCatalog = []
        EditorState._calls = []
    }

    function makeHost(catalog, family) {
        EditorState._fontCatalog = catalog
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        if (family !== undefined)
            host.picker.family = family
        return host
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // Rows are the list's children, made only while they show.
    function row(picker, name) {
        return part(part(picker, "list"), "row_" + name)
    }

    function names(picker) {
        const model = part(picker, "familyModel")
        const result = []
        for (let i = 0; i < model.count; ++i)
            result.push(model.get(i).name)
        return result
    }

    function openPopup(picker) {
        const popup = part(picker, "popup")
        mouseClick(part(picker, "trigger"))
        tryCompare(popup, "opened", true)
        return popup
    }

    function catalogCalls() {
        return EditorState._callsNamed("fontCatalog").length
    }

    function test_modelFromCatalogOrFontDatabase() {
        const picker = makeHost([], "").picker
        const families = Qt.fontFamilies()
        verify(families.length > 0)
        compare(picker.usingSystemFonts, true)
        const model = part(picker, "familyModel")
        compare(model.count, families.length)
        for (const i of [0, families.length - 1]) {
            compare(model.get(i).name, families[i])
            compare(model.get(i).previewFamily, families[i])
            compare(model.get(i).group, "System fonts")
        }
        verify(names(picker).indexOf(Theme.fontFamily) >= 0, "the interface font is listed")

        const popup = openPopup(picker)
        const link = part(picker, "installLink")
        compare(link.height, 40)
        verify(link.visible)
        const sections = part(picker, "sectionHeader")
        compare(sections.height, 24)

        // A font add-on arrives while the list is open: catalog rows, no link. Other kinds do nothing.
        EditorState._fontCatalog = [
            catalogRow("Display Grotesk", "Display Grotesk Qt", "impact", "High-Impact & Bold"),
            catalogRow("Soft Serif", "Soft Serif", "playful", "Creative & Playful")
        ]
        Addons.kindChanged("stickers")
        compare(picker.usingSystemFonts, true)
        compare(model.count, families.length)
        Addons.kindChanged("fonts")
        compare(picker.usingSystemFonts, false)
        compare(names(picker), ["Display Grotesk", "Soft Serif"])
        compare(model.get(0).previewFamily, "Display Grotesk Qt")
        compare(model.get(0).group, "High-Impact & Bold")
        compare(model.get(1).group, "Creative & Playful")
        verify(popup.visible)
        tryCompare(part(picker, "installLink"), "height", 0)
        verify(!part(picker, "installLink").visible)
        const rowLabel = part(row(picker, "Display Grotesk"), "rowLabel")
        compare(rowLabel.font.family, "Display Grotesk Qt")
        compare(rowLabel.font.pixelSize, 18)

        // Opening again reads nothing; removing the last font add-on switches back.
        popup.close()
        tryCompare(popup, "visible", false)
        const before = catalogCalls()
        openPopup(picker)
        compare(catalogCalls(), before)
        EditorState._fontCatalog = []
        Addons.kindChanged("fonts")
        compare(picker.usingSystemFonts, true)
        compare(model.count, families.length)
        tryCompare(part(picker, "installLink"), "height", 40)
        popup.close()
    }

    function test_installLink() {
        EditorState._fontCatalog = []
        const window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        const picker = window.picker
        const popup = openPopup(picker)
        mouseClick(part(picker, "installLinkMouse"))
        tryCompare(popup, "visible", false)
        compare(window.calls, [{ name: "openAddonManager", args: ["fonts"] }])
    }

    function test_arrowKeys_data() {
        return [
            { tag: "none, Down", family: "", key: Qt.Key_Down, picked: "A", index: 0 },
            { tag: "none, Up", family: "", key: Qt.Key_Up, picked: "C", index: 2 },
            { tag: "unknown, Down", family: "Zed", key: Qt.Key_Down, picked: "A", index: 0 },
            { tag: "A, Up", family: "A", key: Qt.Key_Up, picked: null, index: -1 },
            { tag: "C, Down", family: "C", key: Qt.Key_Down, picked: null, index: -1 },
            { tag: "B, Down", family: "B", key: Qt.Key_Down, picked: "C", index: 2 },
            { tag: "B, Up", family: "B", key: Qt.Key_Up, picked: "A", index: 0 },
            { tag: "lower case b, Down", family: "b", key: Qt.Key_Down, picked: "A", index: 0 },
            { tag: "empty model", family: "A", key: Qt.Key_Down, picked: null, index: -1, empty: true }
        ]
    }

    function test_arrowKeys(data) {
        const host = makeHost(abcCatalog, data.family)
        const picker = host.picker
        if (data.empty)
            part(picker, "familyModel").clear()
        const spy = createTemporaryObject(pickSpyComponent, testCase, { target: picker })
        mouseClick(part(picker, "trigger"))
        const popup = part(picker, "popup")
        tryCompare(popup, "opened", true)
        verify(picker.activeFocus)
        const list = part(picker, "list")
        const indexBefore = list.currentIndex
        keyClick(data.key)
        compare(spy.count, data.picked === null ? 0 : 1)
        if (data.picked !== null) {
            compare(spy.signalArguments[0][0], data.picked)
            compare(list.currentIndex, data.index)
        } else {
            compare(list.currentIndex, indexBefore)
        }
        // Arrows are always the picker's, with the list open or closed; the family is never set by it.
        compare(host.keys, [])
        compare(picker.family, data.family)
        popup.close()
        tryCompare(popup, "visible", false)
        keyClick(data.key)
        compare(spy.count, data.picked === null ? 0 : 2)
        compare(host.keys, [])
    }

    function test_closingKeys_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { tag: "Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier },
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier }
        ]
    }

    function test_closingKeys(data) {
        const host = makeHost(abcCatalog, "B")
        const picker = host.picker
        const popup = openPopup(picker)
        keyClick(data.key, data.modifiers)
        tryCompare(popup, "visible", false)
        compare(host.keys, [])
        // Closed: the key goes on to the parent.
        verify(picker.activeFocus)
        keyClick(data.key, data.modifiers)
        compare(host.keys, [data.key])
        verify(!popup.visible)
    }

    function test_closingKeysAgainstShortcuts_data() {
        return [
            { tag: "window", context: Qt.WindowShortcut },
            { tag: "application", context: Qt.ApplicationShortcut }
        ]
    }

    function test_closingKeysAgainstShortcuts(data) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: data.context })
        const picker = makeHost(abcCatalog, "B").picker
        for (const key of [Qt.Key_Escape, Qt.Key_Return, Qt.Key_Enter]) {
            const popup = openPopup(picker)
            keyClick(key, key === Qt.Key_Enter ? Qt.KeypadModifier : Qt.NoModifier)
            tryCompare(popup, "visible", false)
        }
        compare(fixture.totalActivations, 0)
        // With the list closed the shortcut gets its key.
        keyClick(Qt.Key_Escape)
        compare(fixture.activations("Escape"), 1)
    }

    // Forty families in one group; the list shows about nine rows.
    function manyFamilies() {
        const rows = []
        for (let i = 0; i < 40; ++i)
            rows.push(catalogRow("Family " + (i < 10 ? "0" : "") + i, "Inter", "clean", "Clean & Minimal"))
        return rows
    }

    function test_openingCentresTheCurrentFamily() {
        const host = makeHost(manyFamilies(), "Family 25")
        const picker = host.picker
        const popup = openPopup(picker)
        const list = part(picker, "list")
        compare(popup.height, 320)
        compare(popup.width, picker.width)
        compare(popup.y, picker.height + 2)
        compare(list.currentIndex, 25)
        const row = part(list, "row_Family 25")
        const rowCentre = row.mapToItem(list, 0, row.height / 2).y
        verify(Math.abs(rowCentre - list.height / 2) <= 1, "row centre " + rowCentre + " of " + list.height)
        verify(Qt.colorEqual(row.color, Theme.panelSecondaryBg))
        popup.close()
        tryCompare(popup, "visible", false)

        // Unknown family: no current row and the list stays where it was.
        picker.family = "Not Installed"
        const contentY = list.contentY
        openPopup(picker)
        compare(list.currentIndex, -1)
        compare(list.contentY, contentY)
        popup.close()
        tryCompare(popup, "visible", false)

        // Stepping down from the last visible row scrolls just enough to show the next one whole.
        picker.family = "Family 39"
        openPopup(picker)
        picker.family = "Family 00"
        list.positionViewAtBeginning()
        list.currentIndex = 0
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Down)
            picker.family = "Family " + (i + 1 < 10 ? "0" : "") + (i + 1)
        }
        compare(list.currentIndex, 12)
        const stepped = part(list, "row_Family 12")
        const bottom = stepped.mapToItem(list, 0, stepped.height).y
        verify(Math.abs(bottom - list.height) <= 1, "row bottom " + bottom + " of " + list.height)
        popup.close()
    }

    function test_rowClickAndTrigger() {
        const host = makeHost(abcCatalog, "")
        const picker = host.picker
        const label = part(picker, "triggerLabel")
        const trigger = part(picker, "trigger")
        compare(picker.implicitWidth, 200)
        compare(picker.implicitHeight, 30)
        compare(label.text, "Select a font")
        compare(label.font.family, Theme.fontFamily)
        compare(label.font.pixelSize, Math.floor(Theme.fontSizeSm))
        compare(trigger.border.width, 0)
        compare(part(picker, "chevron").iconSize, 12)

        const spy = createTemporaryObject(pickSpyComponent, testCase, { target: picker })
        const popup = openPopup(picker)
        verify(picker.activeFocus)
        compare(part(picker, "list").currentIndex, -1)
        compare(trigger.border.width, 1)
        verify(Qt.colorEqual(trigger.border.color, Theme.primary))
        // No row is marked for an empty family; the hovered row shows the hover fill.
        const rowB = row(picker, "B")
        verify(Qt.colorEqual(row(picker, "A").color, "transparent"))
        mouseMove(rowB, 20, 10)
        tryVerify(() => Qt.colorEqual(rowB.color, Theme.panelAccent))
        mouseClick(rowB, 20, 10)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "B")
        tryCompare(popup, "visible", false)
        verify(picker.activeFocus)
        compare(label.text, "Select a font")

        // The host stores the pick; the trigger shows it in its own face.
        picker.family = "Inter"
        compare(label.text, "Inter")
        compare(label.font.family, "Inter")

        // Without focus an open list gives the trigger a quiet border.
        openPopup(picker)
        picker.focus = false
        compare(trigger.border.width, 1)
        verify(Qt.colorEqual(trigger.border.color, Theme.panelSecondaryBorder))
        popup.close()
        tryCompare(popup, "visible", false)
        compare(trigger.border.width, 0)
    }

    function test_closingByPointer() {
        const picker = makeHost(abcCatalog, "B").picker
        const spy = createTemporaryObject(pickSpyComponent, testCase, { target: picker })
        // The trigger closes what it opened, and does not open it again.
        const popup = openPopup(picker)
        mouseClick(part(picker, "trigger"))
        tryCompare(popup, "visible", false)
        wait(50)
        verify(!popup.visible)
        // A press anywhere else closes it too.
        openPopup(picker)
        mouseClick(testCase, 390, 490)
        tryCompare(popup, "visible", false)
        compare(spy.count, 0)
    }
}
