import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The combo box: field chrome, chevron and tooltip, the list and its rows, availability and keys.
TestCase {
    id: testCase
    name: "ThemedComboBox"
    when: windowShown
    visible: true
    width: 640
    height: 520

    readonly property int desktopDark: 2
    readonly property var codecs: [
        { id: "h264", label: "H.264", available: true },
        { id: "hevc", label: "HEVC (no encoder)", available: false },
        { id: "vp9", label: "VP9" },
        { id: "raw" },
    ]

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component { id: comboComponent; ThemedComboBox { x: 40; y: 40; width: 180; model: ["Fast", "Balanced", "Best"] } }
    Component { id: spyComponent; SignalSpy { signalName: "activated" } }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component {
        id: flickableComponent
        Flickable { x: 300; y: 20; width: 200; height: 100; contentHeight: 1000 }
    }

    PixelProbe { id: probe }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        failOnWarning(/binding loop/i)
    }
    function cleanup() {
        mouseMove(testCase, 1, 1)
        start.forceActiveFocus()
    }
    function same(a, b) {
        return Qt.colorEqual(a, b)
    }
    function combo(properties) {
        return createTemporaryObject(comboComponent, testCase, properties || {})
    }
    function listOf(c) {
        return c.popup.contentItem
    }
    function openList(c) {
        c.popup.open()
        tryCompare(c.popup, "opened", true)
    }
    function closeList(c) {
        c.popup.close()
        tryCompare(c.popup, "visible", false)
    }

    function test_fieldStates_data() {
        return [
            { tag: "active focus", state: "focus", width: 2, color: "focusRing" },
            { tag: "open", state: "open", width: 2, color: "panelMuted" },
            { tag: "pressed", state: "down", width: 2, color: "panelMuted" },
            { tag: "hovered", state: "hover", width: 1, color: "panelMuted" },
            { tag: "rest", state: "rest", width: 0, color: "panelMuted" },
        ]
    }

    function test_fieldStates(row) {
        const c = combo({ focusPolicy: row.state === "focus" ? Qt.StrongFocus : Qt.NoFocus })
        if (row.state === "focus")
            c.forceActiveFocus()
        else if (row.state === "open")
            openList(c)
        else if (row.state === "down")
            c.down = true
        else if (row.state === "hover")
            mouseMove(c, 20, 15)
        tryCompare(c.background.border, "width", row.width)
        tryVerify(() => same(c.background.border.color, Theme[row.color]))
        verify(same(c.background.color, Theme.panelAccent))
        if (row.state === "open")
            closeList(c)
    }

    function test_textAndChevron() {
        const c = combo({ model: ["A choice with a label much too long for the field"] })
        const label = c.contentItem
        const chevron = c.indicator
        compare(c.height, 30)
        compare(label.font.pixelSize, 12)
        verify(same(label.color, Theme.panelForeground))
        compare(label.mapToItem(c, label.leftPadding, 0).x, 16)
        verify(label.truncated)
        verify(label.mapToItem(c, label.width - label.rightPadding, 0).x <= chevron.x)
        compare(chevron.glyph, "chevron-down")
        compare(chevron.iconSize, 12)
        verify(same(chevron.iconColor, Theme.mutedForeground))
        compare(chevron.x + chevron.width, c.width - 8)
        compare(c.Accessible.name, c.displayText)

        openList(c)
        tryCompare(chevron, "rotation", 180, 1000)
        closeList(c)
        tryCompare(chevron, "rotation", 0, 1000)

        c.enabled = false
        compare(label.opacity, 0.5)
        compare(chevron.opacity, 0.5)
        verify(c.background.opacity > 0.5, "background opacity did not animate")
        tryCompare(c.background, "opacity", 0.5)
        compare(findChild(c, "pointerArea").cursorShape, Qt.ArrowCursor)
        mouseClick(c)
        wait(100)
        verify(!c.popup.visible, "a disabled combo box opened")
    }

    function test_tooltip() {
        const c = combo({ tooltip: "Encoder preset" })
        let tip = null
        for (let i = 0; i < c.data.length; ++i)
            if (String(c.data[i]).startsWith("ThemedToolTip"))
                tip = c.data[i]
        mouseMove(c, 20, 15)
        tryVerify(() => tip.opened, 1500, "hovered " + c.hovered + " tip visible " + tip.visible)
        openList(c)
        verify(!tip.visible)
        closeList(c)
        mouseMove(testCase, 1, 1)
        tryCompare(tip, "opened", false, 1500)
        start.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(c.visualFocus)
        tryCompare(tip, "opened", true, 1500)
        c.tooltip = ""
        compare(tip.opened, false)
        mouseMove(c, 20, 15)
        wait(600)
        compare(tip.opened, false)
    }

    function test_listHeight_data() {
        return [
            { tag: "0 rows", rows: 0, height: 2 },
            { tag: "1 row", rows: 1, height: 30 },
            { tag: "8 rows", rows: 8, height: 226 },
            { tag: "9 rows", rows: 9, height: 240 },
        ]
    }

    function test_listHeight(row) {
        const model = []
        for (let i = 0; i < row.rows; ++i)
            model.push("Row " + i)
        const c = combo({ model: model })
        compare(listOf(c).count, 0)
        openList(c)
        compare(c.popup.height, row.height)
        compare(c.popup.width, c.width)
        compare(c.popup.y, c.height + 2)
        compare(listOf(c).count, row.rows)
        closeList(c)
        compare(listOf(c).count, 0)
    }

    function test_arrowKeysKeepTheHighlightInView() {
        const model = []
        for (let i = 0; i < 20; ++i)
            model.push("Row " + i)
        const c = combo({ model: model })
        const list = listOf(c)
        c.forceActiveFocus()
        openList(c)
        verify(list.ScrollBar.vertical)
        for (let i = 0; i < 14; ++i)
            keyClick(Qt.Key_Down)
        compare(c.highlightedIndex, 14)
        tryVerify(() => {
            const item = list.itemAtIndex(14)
            return item && item.y >= list.contentY - 0.5 && item.y + item.height <= list.contentY + list.height + 0.5
        }, 1000, "highlighted row out of view at contentY " + list.contentY)
        keyClick(Qt.Key_Escape)
        tryCompare(c.popup, "visible", false)
        compare(c.currentIndex, 0)
    }

    function test_rows() {
        const c = combo({ model: codecs, textRole: "label", valueRole: "id" })
        const activated = createTemporaryObject(spyComponent, testCase, { target: c })
        openList(c)
        const list = listOf(c)
        const rows = [0, 1, 2, 3].map(i => list.itemAtIndex(i))
        compare(rows.map(r => r.contentItem.text), ["H.264", "HEVC (no encoder)", "VP9", "[object Object]"])
        compare(rows.map(r => r.enabled), [true, false, true, true])
        compare(rows[1].contentItem.opacity, 0.4)
        compare(rows[0].contentItem.opacity, 1)
        compare(rows[0].height, 28)
        compare(findChild(rows[1], "rowPointer").cursorShape, Qt.ArrowCursor)
        compare(findChild(rows[0], "rowPointer").cursorShape, Qt.PointingHandCursor)

        // Highlighted row and another hovered row.
        tryVerify(() => same(rows[0].background.color, Theme.panelSecondaryBg))
        mouseMove(rows[2], 20, 14)
        compare(c.highlightedIndex, 2)
        tryVerify(() => same(rows[2].background.color, Theme.panelSecondaryBg))

        // An unavailable row cannot be picked with the pointer.
        mouseClick(rows[1], 20, 14)
        wait(100)
        verify(c.popup.visible, "list closed on a click on an unavailable row")
        compare(c.currentIndex, 0)
        compare(activated.count, 0)

        // The keys can choose it.
        c.forceActiveFocus()
        while (c.highlightedIndex > 1)
            keyClick(Qt.Key_Up)
        compare(c.highlightedIndex, 1)
        keyClick(Qt.Key_Return)
        tryCompare(c.popup, "visible", false)
        compare(c.currentIndex, 1)
        compare(activated.count, 1)
        compare(c.currentValue, "hevc")
    }

    function test_rowFills() {
        const c = combo()
        c.forceActiveFocus()
        openList(c)
        const list = listOf(c)
        const rows = [0, 1, 2].map(i => list.itemAtIndex(i))
        tryVerify(() => same(rows[0].background.color, Theme.panelSecondaryBg))
        verify(same(rows[1].background.color, "transparent"))
        // The pointer rests on a row while the keys move the highlight on.
        mouseMove(rows[1], 20, 14)
        tryVerify(() => same(rows[1].background.color, Theme.panelSecondaryBg))
        keyClick(Qt.Key_Down)
        compare(c.highlightedIndex, 2)
        verify(rows[1].hovered)
        tryVerify(() => same(rows[1].background.color, Theme.panelAccent), 1000, "hovered " + rows[1].background.color)
        tryVerify(() => same(rows[2].background.color, Theme.panelSecondaryBg))
        tryVerify(() => same(rows[0].background.color, "transparent"))
        keyClick(Qt.Key_Escape)
        tryCompare(c.popup, "visible", false)
    }

    function test_keysWithTheListClosed() {
        const c = combo({ model: codecs, textRole: "label" })
        const activated = createTemporaryObject(spyComponent, testCase, { target: c })
        c.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(c.currentIndex, 1)
        compare(activated.count, 1)
        verify(!c.popup.visible)
    }

    function test_wheelScrollsThePanel() {
        const flickable = createTemporaryObject(flickableComponent, testCase)
        const c = comboComponent.createObject(flickable.contentItem, { x: 10, y: 10 })
        waitForRendering(flickable)
        mouseWheel(c, 20, 15, 0, -120)
        tryVerify(() => flickable.contentY > 0, 1000, "contentY " + flickable.contentY)
        compare(c.currentIndex, 0)
    }

    function test_keysAgainstShortcuts_data() {
        return [
            { tag: "window", context: Qt.WindowShortcut },
            { tag: "application", context: Qt.ApplicationShortcut },
        ]
    }

    function test_keysAgainstShortcuts(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: row.context })
        const c = combo()
        const activated = createTemporaryObject(spyComponent, testCase, { target: c })
        c.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(c.popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(c.popup, "visible", false)
        compare(c.currentIndex, 0)
        keyClick(Qt.Key_Space)
        tryCompare(c.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        compare(c.highlightedIndex, 1)
        keyClick(Qt.Key_Return)
        tryCompare(c.popup, "visible", false)
        compare(c.currentIndex, 1)
        compare(activated.count, 1)
        compare(fixture.totalActivations, 0)
    }

    Component {
        id: dialogComboComponent
        ThemedDialog {
            property alias box: box
            title: "Export"
            contentItem: ThemedComboBox { id: box; model: ["H.264", "VP9"] }
        }
    }
    Component { id: acceptSpyComponent; SignalSpy { signalName: "accepted" } }

    // Twelve rows, the current one the sixth, so the list opens scrolled and has rows above and below.
    readonly property var longModel: ["AV1 (SVT)", "AV1 10-bit (SVT)", "FFV1", "H.264 (x264)", "H.264 10-bit",
        "HEVC (x265)", "HEVC 10-bit", "ProRes", "ProRes 4444", "VP8", "VP9", "VP9 10-bit"]
    Component {
        id: longComboComponent
        ThemedComboBox { x: 40; y: 40; width: 180; model: testCase.longModel; currentIndex: 5 }
    }
    Component {
        id: modalPopupComponent
        Popup {
            property alias box: popupBox
            modal: true
            x: 20; y: 20; width: 300; height: 120
            ThemedComboBox { id: popupBox; width: 180; model: testCase.longModel; currentIndex: 5 }
        }
    }
    Component {
        id: longDialogComponent
        ThemedDialog {
            property alias box: dialogBox
            title: "Export"
            contentItem: ThemedComboBox { id: dialogBox; model: testCase.longModel; currentIndex: 5 }
        }
    }

    function test_wheelReachesEveryRow_data() {
        return [
            { tag: "in the window", holder: null },
            { tag: "in a modal popup", holder: modalPopupComponent },
            { tag: "in a dialog", holder: longDialogComponent },
        ]
    }

    // Opened by a click, the list shows its current row and scrolls by the wheel to its first and last rows.
    function test_wheelReachesEveryRow(row) {
        let c = null
        if (row.holder) {
            const holder = createTemporaryObject(row.holder, testCase)
            holder.open()
            tryCompare(holder, "opened", true)
            c = holder.box
        } else {
            c = createTemporaryObject(longComboComponent, testCase)
        }
        verify(TestEnvironment.holdWindowActive(testCase))
        waitForRendering(c)
        mouseClick(c)
        tryCompare(c.popup, "opened", true)
        const list = listOf(c)
        const bar = list.ScrollBar.vertical
        verify(bar.size < 1, "the list fits: " + bar.size)
        const current = list.itemAtIndex(5)
        verify(current && current.y >= list.contentY - 0.5 && current.y + current.height <= list.contentY + list.height + 0.5,
               "current row out of view at contentY " + list.contentY)
        verify(list.contentY > 0, "opened at the top")
        for (let i = 0; i < 12 && list.contentY > 0.5; ++i) {
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
            wait(50)
        }
        tryVerify(() => list.contentY <= 0.5 && !list.moving, 2000, "first row not reached: contentY " + list.contentY)
        // A drag moves the rows with the pointer, without picking the row it started on.
        mousePress(list, list.width / 2, list.height - 10)
        for (let step = 1; step <= 10; ++step)
            mouseMove(list, list.width / 2, list.height - 10 - step * 8)
        mouseRelease(list, list.width / 2, list.height - 90)
        tryVerify(() => list.contentY > 20 && !list.moving, 2000, "the drag did not scroll: contentY " + list.contentY)
        verify(c.popup.opened, "the drag picked a row")
        const top = list.contentHeight - list.height
        for (let i = 0; i < 12 && list.contentY < top - 0.5; ++i) {
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            wait(50)
        }
        tryVerify(() => list.contentY >= top - 0.5 && !list.moving, 2000,
                  "last row not reached: contentY " + list.contentY + " of " + top)
        verify(c.popup.opened, "the wheel closed the list")
        compare(c.currentIndex, 5)
        keyClick(Qt.Key_Escape)
        tryCompare(c.popup, "visible", false)
    }

    Component {
        id: compactComponent
        PreviewSettingCombo {
            x: 40; y: 40
            model: ["Full", "Half", "Quarter (fastest)"]
            values: ["full", "half", "quarter"]
            engineValue: "full"
        }
    }

    // The compact field fits its current entry; its open list fits its longest one, unelided.
    function test_compactListFitsItsRows() {
        const c = createTemporaryObject(compactComponent, testCase)
        waitForRendering(c)
        mouseClick(c)
        tryCompare(c.popup, "opened", true)
        const list = listOf(c)
        verify(c.popup.width > c.width, "popup " + c.popup.width + " field " + c.width)
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            verify(item && !item.contentItem.truncated, "row " + i + " elided")
        }
        keyClick(Qt.Key_Escape)
        tryCompare(c.popup, "visible", false)
    }

    function test_returnInAnOpenListIsNotTheDialogs() {
        const d = createTemporaryObject(dialogComboComponent, testCase)
        const accepted = createTemporaryObject(acceptSpyComponent, testCase, { target: d })
        d.open()
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        d.box.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(d.box.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(d.box.popup, "visible", false)
        compare(d.box.currentIndex, 1)
        compare(accepted.count, 0)
        verify(d.visible)
    }

    Component {
        id: galleryComponent
        Rectangle {
            width: 560
            height: 380
            color: Theme.panelBackground
            property alias openBox: openBox
            property alias focusedBox: focusedBox
            property alias hoveredBox: hoveredBox
            Column {
                x: 12
                y: 12
                spacing: 10
                ThemedComboBox { width: 180; model: ["Rest"] }
                ThemedComboBox { id: hoveredBox; width: 180; model: ["Hovered"] }
                ThemedComboBox { id: focusedBox; width: 180; model: ["Focused"] }
                ThemedComboBox { width: 180; model: ["Disabled"]; enabled: false }
                ThemedComboBox { width: 180; model: ["A very long choice that is elided"] }
                ThemedComboBox {
                    id: openBox
                    width: 180
                    textRole: "label"
                    model: [{ label: "H.264" }, { label: "HEVC (missing)", available: false }, { label: "VP9" }, { label: "AV1" }]
                }
            }
            ThemedDialog {
                id: galleryDialog
                objectName: "galleryDialog"
                title: "Delete track"
                preferredWidth: 300
                acceptText: "Delete"
                acceptVariant: "destructive"
                x: 240
                y: 20
                anchors.centerIn: undefined
                contentItem: ThemedLabel { text: "The track and its clips are removed."; width: 260 }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            const dialog = findChild(gallery, "galleryDialog")
            dialog.modal = false
            dialog.open()
            tryCompare(dialog, "opened", true)
            gallery.focusedBox.forceActiveFocus(Qt.TabFocusReason)
            gallery.openBox.popup.open()
            tryCompare(gallery.openBox.popup, "opened", true)
            mouseMove(gallery.hoveredBox, 40, 15)
            wait(250)
            waitForRendering(gallery)
            const grab = grabImage(testCase)
            const f = gallery.focusedBox.mapToItem(testCase, 1, 15)
            verify(probe.matches(grab, f.x, f.y, Theme.focusRing), probe.mismatch(grab, f.x, f.y, Theme.focusRing))
            grab.save(TestEnvironment.artifactPath("dialog-combobox-gallery-" + (dark ? "dark" : "light") + ".png"))
            gallery.openBox.popup.close()
            dialog.close()
            tryCompare(dialog, "visible", false)
            mouseMove(testCase, 1, 1)
            gallery.destroy()
        }
    }
}
