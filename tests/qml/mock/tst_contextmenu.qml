import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "ThemedContextMenu"
    when: windowShown
    visible: true
    width: 640
    height: 480

    readonly property int desktopDark: 2

    Component {
        id: menuComponent
        Item {
            property alias menu: menu
            property bool audioSeparable: false
            property bool canReset: false
            property string muteText: "Mute track"
            id: owner
            property var chosen: []
            function note(name) { chosen = chosen.concat([name]) }
            anchors.fill: parent

            ThemedContextMenu {
                id: menu
                ThemedMenuItem { text: "Split at current time"; icon.name: "scissors"; onTriggered: owner.note("split") }
                ThemedMenuItem { text: "Separate audio"; icon.name: "audio-lines"; visible: audioSeparable; onTriggered: owner.note("separate") }
                ThemedMenuItem { text: "Reset row height"; enabled: canReset; onTriggered: owner.note("reset") }
                ThemedMenuSeparator {}
                ThemedMenuItem { text: muteText; icon.name: "volume-off"; onTriggered: owner.note("mute") }
                ThemedMenuItem {
                    text: "A name far too long to fit in a context menu of two hundred pixels"
                    onTriggered: owner.note("long")
                }
                Action { text: "Paste"; icon.name: "clipboard-paste"; onTriggered: owner.note("paste") }
            }
        }
    }

    Component {
        id: emptyMenuComponent
        ThemedContextMenu {
            ThemedMenuItem { text: "Hidden"; visible: false }
            ThemedMenuItem { text: "Also hidden"; visible: false }
        }
    }

    Component { id: fixtureComponent; ShortcutFixture {} }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        mouseMove(testCase, 200, 150)
    }

    function openMenu(properties) {
        const owner = createTemporaryObject(menuComponent, testCase, properties || {})
        owner.menu.popup()
        tryCompare(owner.menu, "opened", true)
        return owner
    }
    function textOf(item) {
        return item.contentItem.children[1]
    }

    function test_size() {
        const owner = openMenu()
        const menu = owner.menu
        compare(menu.width, 200)
        compare(menu.count, 7)
        // 5 shown entries (one hidden) and one divider.
        compare(menu.height, 30 * 5 + 5 + 8)
        for (const i of [0, 2, 4, 5, 6]) {
            compare(menu.itemAt(i).width, 192)
            compare(menu.itemAt(i).height, 30)
        }
        compare(menu.itemAt(1).height, 0)
        compare(menu.itemAt(2).y, menu.itemAt(0).y + 30)
        const divider = menu.itemAt(3)
        compare(divider.height, 5)
        compare(divider.contentItem.height, 1)
        compare(divider.contentItem.width, 188)
        verify(Qt.colorEqual(divider.contentItem.color, Theme.panelBorder))

        owner.audioSeparable = true
        tryCompare(menu, "height", 30 * 6 + 5 + 8)
        compare(menu.itemAt(2).y, menu.itemAt(0).y + 60)
        menu.close()

        const empty = createTemporaryObject(emptyMenuComponent, testCase)
        empty.popup()
        tryCompare(empty, "opened", true)
        compare(Qt.size(empty.width, empty.height), Qt.size(200, 8))
        keyClick(Qt.Key_Escape)
        tryCompare(empty, "visible", false)
    }

    function test_entries() {
        const owner = openMenu()
        const menu = owner.menu
        const plain = menu.itemAt(2)
        compare(textOf(plain).mapToItem(plain, 0, 0).x, plain.leftPadding + 8)
        const withIcon = menu.itemAt(0)
        const glyph = withIcon.contentItem.children[0]
        compare(glyph.width, 14)
        compare(glyph.glyph, "scissors")
        compare(textOf(withIcon).mapToItem(withIcon, 0, 0).x, withIcon.leftPadding + 8 + 14 + 8)
        compare(textOf(withIcon).font.pixelSize, 11)
        const longText = textOf(menu.itemAt(5))
        verify(longText.truncated)
        const longEntry = menu.itemAt(5)
        const textEnd = longText.mapToItem(longEntry, longText.width, 0).x
        verify(textEnd <= longEntry.width - longEntry.rightPadding, "text runs to " + textEnd)

        // Resting, highlighted (tinted) and disabled.
        verify(Qt.colorEqual(withIcon.background.color, "transparent"))
        menu.currentIndex = 0
        verify(withIcon.highlighted)
        verify(Qt.colorEqual(withIcon.background.color, "transparent"), "tint jumped")
        tryVerify(() => Qt.colorEqual(withIcon.background.color, Theme.panelAccent))
        compare(withIcon.background.radius, 3)
        verify(Qt.colorEqual(glyph.iconColor, Theme.panelForeground))

        const disabledGlyph = menu.itemAt(4).contentItem.children[0]
        owner.canReset = false
        compare(textOf(plain).opacity, 0.5)
        verify(Qt.colorEqual(textOf(plain).color, Theme.panelForeground))
        compare(findChild(plain, "pointerArea").cursorShape, Qt.ArrowCursor)
        mouseMove(plain, 50, 15)
        wait(150)
        verify(Qt.colorEqual(plain.background.color, "transparent"), "disabled entry highlighted")
        mouseClick(plain, 50, 15)
        verify(menu.opened, "a disabled entry closed the menu")
        compare(owner.chosen.length, 0)

        // Bindings while open; an Action entry is a ThemedMenuItem.
        owner.muteText = "Unmute track"
        compare(textOf(menu.itemAt(4)).text, "Unmute track")
        owner.canReset = true
        compare(textOf(plain).opacity, 1)
        verify(String(menu.itemAt(6)).startsWith("ThemedMenuItem"), String(menu.itemAt(6)))
        compare(textOf(menu.itemAt(6)).text, "Paste")
        compare(menu.itemAt(6).contentItem.children[0].glyph, "clipboard-paste")
        compare(disabledGlyph.opacity, 1)
        menu.close()
    }

    function test_disabledIconLook() {
        const owner = openMenu()
        const entry = owner.menu.itemAt(0)
        entry.enabled = false
        const glyph = entry.contentItem.children[0]
        verify(Qt.colorEqual(glyph.iconColor, Theme.mutedForeground))
        compare(glyph.opacity, 0.5)
        owner.menu.close()
    }

    function test_keys_data() {
        return [
            { tag: "window shortcuts", context: Qt.WindowShortcut },
            { tag: "application shortcuts", context: Qt.ApplicationShortcut },
        ]
    }

    function test_keys(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: row.context })
        let owner = openMenu()
        // Down passes over the disabled entry; Return triggers the current one and closes.
        keyClick(Qt.Key_Down)
        compare(owner.menu.currentIndex, 0)
        keyClick(Qt.Key_Down)
        compare(owner.menu.currentIndex, 4)
        keyClick(Qt.Key_Return)
        compare(owner.chosen, ["mute"])
        tryCompare(owner.menu, "visible", false)

        owner.menu.popup()
        tryCompare(owner.menu, "opened", true)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Escape)
        tryCompare(owner.menu, "visible", false)
        compare(owner.chosen, ["mute"])

        owner.menu.popup()
        tryCompare(owner.menu, "opened", true)
        const outside = owner.menu.x > 320 ? 10 : 630
        mousePress(testCase, outside, 470)
        mouseRelease(testCase, outside, 470)
        tryCompare(owner.menu, "visible", false)
        compare(owner.chosen, ["mute"])
        compare(fixture.activations("Escape"), 0)
        compare(fixture.activations("Space"), 0)
    }

    function test_fadeAndPalette() {
        const owner = createTemporaryObject(menuComponent, testCase)
        const menu = owner.menu
        menu.popup()
        verify(menu.visible)
        verify(menu.opacity < 1, "opacity " + menu.opacity)
        tryCompare(menu, "opened", true)
        compare(menu.opacity, 1)
        verify(Qt.colorEqual(menu.background.color, "#1a1a1a"))
        Theme.toggleDarkMode()
        verify(Qt.colorEqual(menu.background.color, "#f9fafb"))
        verify(Qt.colorEqual(menu.background.border.color, "#dedede"))
        verify(Qt.colorEqual(textOf(menu.itemAt(0)).color, "#212121"))
        menu.close()
        verify(menu.visible)
        tryCompare(menu, "visible", false, 500)
    }

    Component {
        id: galleryComponent
        Rectangle {
            property alias menu: galleryMenu
            anchors.fill: parent
            color: Theme.appBackground

            PanelFrame {
                x: 12
                y: 12
                width: 400
                height: 300
                Text {
                    x: 12
                    y: 10
                    text: "Panel frame"
                    color: Theme.panelForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
                Repeater {
                    model: 2
                    ListView {
                        id: listView
                        required property int index
                        x: 12 + index * 190
                        y: 36
                        width: 170
                        height: 250
                        clip: true
                        model: 40
                        delegate: Text {
                            required property int index
                            width: listView.width
                            height: 24
                            text: (listView.index === 0 ? "Always on, row " : "Moving, row ") + index
                            color: Theme.mutedForeground
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                        }
                        ScrollBar.vertical: AppScrollBar { policy: listView.index === 0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
                        Component.onCompleted: if (index === 1) movingView = listView
                    }
                }
            }
            property ListView movingView: null

            ThemedContextMenu {
                id: galleryMenu
                ThemedMenuItem { text: "Split at current time"; icon.name: "scissors" }
                ThemedMenuItem { text: "Separate audio"; icon.name: "audio-lines"; visible: false }
                ThemedMenuItem { text: "Copy"; icon.name: "copy" }
                ThemedMenuItem { text: "Reset row height"; icon.name: "rotate-ccw"; enabled: false }
                ThemedMenuSeparator {}
                ThemedMenuItem { text: "Delete clip"; icon.name: "trash-2" }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            mouseMove(testCase, 440, 60)
            gallery.menu.popup()
            tryCompare(gallery.menu, "opened", true)
            gallery.menu.currentIndex = 2
            gallery.movingView.flick(0, -3000)
            tryVerify(() => gallery.movingView.moving)
            wait(150)
            waitForRendering(gallery)
            grabImage(testCase).save(TestEnvironment.artifactPath("chrome-gallery-" + (dark ? "dark" : "light") + ".png"))
            gallery.menu.close()
            tryCompare(gallery.menu, "visible", false)
            gallery.destroy()
        }
    }
}
