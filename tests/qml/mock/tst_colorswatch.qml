import QtQuick
import QtTest
import Ornik
import OrnikTest

// The colour swatch field: hex validity, commits, the follow rule, the dialog path and the swatch.
TestCase {
    id: testCase
    name: "ColorSwatchField"
    when: windowShown
    visible: true
    width: 640
    height: 480

    readonly property int desktopDark: 2

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    // A caller as the inspectors are: it stores the value in the style's eight-digit lower-case form,
    // which comes back through `hex`.
    Component {
        id: callerComponent
        ColorSwatchField {
            id: field
            property bool store: true
            property var values: []
            x: 40
            y: 60
            hex: "#ffff0000"
            onEdited: (value) => {
                values = values.concat([value])
                if (store)
                    hex = value.length === 7 ? "#ff" + value.slice(1).toLowerCase() : value.toLowerCase()
            }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }
    function cleanup() {
        mouseMove(testCase, 1, 1)
        start.forceActiveFocus()
    }
    function caller(properties) {
        return createTemporaryObject(callerComponent, testCase, properties || {})
    }
    function hexFieldOf(c) {
        return findChild(c, "hexField")
    }
    function type(c, text) {
        const f = hexFieldOf(c)
        f.forceActiveFocus()
        f.text = text
        return f
    }

    function test_validity_data() {
        const rows = []
        for (const t of ["#ff0000", "#FF0000", "#Ff00aA", "#80FF0000"])
            rows.push({ tag: t, text: t, valid: true })
        for (const t of ["#FFF", "ff0000", "#ff00000", " #ff0000", "#ff0000 ", "red", "#ff0000ff00"])
            rows.push({ tag: "'" + t + "'", text: t, valid: false })
        return rows
    }

    function test_validity(row) {
        const c = caller({ store: false, hex: "#ff123456" })
        const f = type(c, row.text)
        compare(f.validHex, row.valid)
        compare(f.errorText, row.valid ? "" : "Enter a color like #FF0000")
        keyClick(Qt.Key_Return)
        start.forceActiveFocus()
        // Enter and the focus loss after it finish one edit: a valid text is sent once, exactly as typed.
        compare(c.values, row.valid ? [row.text] : [])
        compare(f.text, row.text)
    }

    function test_emptyFieldIsQuiet() {
        const c = caller()
        const f = type(c, "")
        keyClick(Qt.Key_Return)
        start.forceActiveFocus()
        compare(f.errorText, "")
        compare(findChild(f, "errorLabel").visible, false)
        compare(c.values, [])
    }

    function test_commitsAndTheFollowRule() {
        const c = caller()
        const f = hexFieldOf(c)
        compare(f.text, "#ffff0000")

        // The colour shown, typed in another form: nothing to send; the field keeps focus and the text.
        type(c, "#FF0000")
        keyClick(Qt.Key_Return)
        compare(c.values, [])
        verify(f.activeFocus)
        compare(f.text, "#FF0000")

        // Enter sends a new colour as typed; the focus loss after it sends nothing more.
        f.text = "#00ff00"
        keyClick(Qt.Key_Return)
        compare(c.values, ["#00ff00"])
        compare(c.hex, "#ff00ff00")
        start.forceActiveFocus()
        compare(c.values, ["#00ff00"])

        // Leaving with a changed colour sends it once; the caller's stored form replaces the typed text.
        type(c, "#0000ff")
        start.forceActiveFocus()
        compare(c.values, ["#00ff00", "#0000ff"])
        compare(c.hex, "#ff0000ff")
        compare(f.text, "#ff0000ff")

        // Leaving with the same colour: nothing is sent, `hex` does not change and the typed text stays.
        type(c, "#0000FF")
        start.forceActiveFocus()
        compare(c.values, ["#00ff00", "#0000ff"])
        compare(f.text, "#0000FF")

        // A caller that does not store: Enter and the focus loss still send once. A later change of
        // `hex` (an undo) makes the same text a change again.
        c.store = false
        c.values = []
        type(c, "#123456")
        keyClick(Qt.Key_Return)
        start.forceActiveFocus()
        compare(c.values, ["#123456"])
        f.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(c.values, ["#123456"])
        c.hex = "#ff000000"
        keyClick(Qt.Key_Return)
        compare(c.values, ["#123456", "#123456"])
        start.forceActiveFocus()
        compare(c.values, ["#123456", "#123456"])
        c.store = true
        c.hex = "#ff00ff00"

        // While focused a new `hex` recolours the swatch only; the next one without focus rewrites.
        type(c, "#1234")
        c.hex = "#ff0000ff"
        verify(Qt.colorEqual(findChild(c, "swatch").color, "#0000ff"))
        compare(f.text, "#1234")
        c.store = false
        start.forceActiveFocus()
        compare(f.text, "#1234")
        c.hex = "#ff00ffff"
        compare(f.text, "#ff00ffff")
    }

    function test_toHex_data() {
        return [
            { tag: "opaque red", colour: Qt.rgba(1, 0, 0, 1), hex: "#ffff0000" },
            { tag: "half black", colour: Qt.rgba(0, 0, 0, 0.5), hex: "#80000000" },
            { tag: "blue", colour: Qt.rgba(0, 0, 1, 1), hex: "#ff0000ff" },
            { tag: "mixed", colour: Qt.rgba(0.2, 0.4, 0.6, 0.8), hex: "#cc336699" },
        ]
    }

    function test_toHex(row) {
        const c = caller()
        compare(c._toHex(row.colour), row.hex)
    }

    function test_dialogPath() {
        const c = caller({ store: false, hex: "#ff336699" })
        const dialog = findChild(c, "colorDialog")
        type(c, "#00ff00")
        mouseClick(findChild(c, "swatch"))
        tryCompare(dialog, "visible", true)
        verify(Qt.colorEqual(dialog.selectedColor, "#336699"), "dialog opened on " + dialog.selectedColor)
        dialog.selectedColor = Qt.rgba(0, 0, 0, 0.5)
        dialog.accept()
        compare(c.values.slice(-1), ["#80000000"])
        tryCompare(dialog, "visible", false)

        const count = c.values.length
        mouseClick(findChild(c, "swatch"))
        tryCompare(dialog, "visible", true)
        dialog.reject()
        compare(c.values.length, count)

        const plain = createTemporaryObject(callerComponent, testCase, { store: false, hex: "#ffffffff" })
        mouseClick(findChild(plain, "swatch"))
        const plainDialog = findChild(plain, "colorDialog")
        tryCompare(plainDialog, "visible", true)
        plainDialog.accept()
        compare(plain.values, []) // the colour shown, accepted unchanged, is no change
    }

    function test_swatch() {
        const c = caller()
        const swatch = findChild(c, "swatch")
        const area = findChild(c, "swatchMouse")
        compare(Qt.rect(swatch.x, swatch.y, swatch.width, swatch.height), Qt.rect(0, 3, 24, 24))
        compare(swatch.radius, 5.6)
        compare(c.width, 122)
        compare(c.height, 30)
        compare(swatch.border.width, 1)
        verify(Qt.colorEqual(swatch.border.color, Theme.panelBorder))
        compare(area.cursorShape, Qt.PointingHandCursor)

        let tip = null
        for (let i = 0; i < swatch.data.length; ++i)
            if (String(swatch.data[i]).startsWith("ThemedToolTip"))
                tip = swatch.data[i]
        mouseMove(swatch, 12, 12)
        compare(swatch.border.width, 2)
        verify(!Qt.colorEqual(swatch.border.color, Theme.primary), "border colour jumped")
        tryVerify(() => Qt.colorEqual(swatch.border.color, Theme.primary))
        wait(200)
        verify(!tip.opened, "tooltip before its delay")
        tryCompare(tip, "opened", true, 1500)
        compare(tip.text, "Choose colour")

        // The swatch takes no focus: Tab reaches the hex field.
        mouseClick(swatch)
        findChild(c, "colorDialog").reject()
        start.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(hexFieldOf(c).activeFocus)
    }

    Component {
        id: galleryComponent
        Rectangle {
            width: 480
            height: 420
            color: Theme.panelBackground
            property alias hovered: hovered
            Column {
                x: 12
                y: 12
                spacing: 22
                Row {
                    spacing: 16
                    ColorSwatchField { hex: "#ff16a9f3" }
                    ColorSwatchField { id: hovered; hex: "#80e91616" }
                    ColorSwatchField { hex: "#FFF" }
                }
                Row {
                    spacing: 16
                    Rectangle {
                        width: 220; height: 150; color: "transparent"; border.color: Theme.panelBorder
                        EmptyState {
                            glyph: Theme.icons.wand
                            title: "No effects yet"
                            hint: "Drag a preset from the Effects library onto this clip, or click a preset card."
                            actionText: "Browse effects"
                        }
                    }
                    Column {
                        spacing: 12
                        Rectangle {
                            width: 200; height: 40; color: "transparent"; border.color: Theme.panelBorder
                            EmptyState { compact: true; title: "No audio"; hint: "This clip has no audio track." }
                        }
                        Rectangle {
                            width: 120; height: 110; color: "transparent"; border.color: Theme.panelBorder
                            EmptyState { glyph: Theme.icons.smile; title: "Nothing in this category"; actionText: "Get extras"; actionVariant: "primary" }
                        }
                    }
                }
                Row {
                    spacing: 12
                    SkeletonBox { width: 160; height: 90 }
                    SkeletonBox { width: 56; height: 32 }
                    SkeletonBox { width: 160; height: 40; animated: false }
                }
            }
        }
    }

    function test_zz_gallery() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const gallery = createTemporaryObject(galleryComponent, testCase)
            mouseMove(gallery.hovered, 12, 15)
            wait(250)
            waitForRendering(gallery)
            const grab = grabImage(gallery)
            const p = gallery.hovered.mapToItem(gallery, 12, 15)
            const swatchPixel = grab.pixel(p.x, p.y)
            verify(swatchPixel.r > swatchPixel.g + 0.2, "the half-red swatch is " + swatchPixel)
            grab.save(TestEnvironment.artifactPath("colour-placeholders-gallery-" + (dark ? "dark" : "light") + ".png"))
            mouseMove(testCase, 1, 1)
            gallery.destroy()
        }
    }
}
