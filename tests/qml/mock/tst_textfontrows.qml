import QtQuick
import QtTest
import Ornik
import OrnikTest

// The font and paragraph rows of the text tab on the mock controller: the weight ladder and italic
// from the font catalog, the family pick, the number fields' commits, the toggles and their writes.
// The mock stores nothing: a test announces the stored style itself, as the controller would.
TestCase {
    id: testCase
    name: "TextFontRows"
    when: windowShown
    visible: true
    width: 400
    height: 700

    readonly property var nineLabels: ["Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold",
                                       "ExtraBold", "Black"]
    readonly property var catalog: [
        { id: "sans", family: "Clean Sans", qtFamily: "Inter", category: "clean", categoryLabel: "Clean & Minimal",
          weights: [400, 700], hasItalic: true },
        { id: "odd", family: "Odd Grotesk", qtFamily: "Inter", category: "clean", categoryLabel: "Clean & Minimal",
          weights: [350, 400], hasItalic: true },
        { id: "slant", family: "Slant Script", qtFamily: "Inter", category: "playful",
          categoryLabel: "Creative & Playful", weights: [], hasItalic: true },
        { id: "upright", family: "Upright Serif", qtFamily: "Inter", category: "editorial",
          categoryLabel: "Classy & Editorial", weights: [400], hasItalic: false }
    ]

    Component {
        id: inspectorComponent
        TextInspector { width: 320 }
    }

    property var inspector: null

    function style(extra) {
        return Object.assign({
            packId: "pop", fontFamily: "Clean Sans", pixelSize: 64, fontWeight: 700, italic: false,
            color: "#ffffffff", align: "center", valign: "middle", wordWrap: true, lineHeight: 1.2,
            letterSpacing: 0
        }, extra || {})
    }

    // A text clip with `style` selected and announced; the rows scrolled into the window.
    function show(textStyle) {
        const clip = { id: "t", kind: "text", name: "Hello", textContent: "Hello", textStyle: textStyle }
        EditorState._tracks = [{ clips: [clip] }]
        EditorState._selectedClipData = clip
        EditorState._selectedTrack = 0
        EditorState._selectedClip = 0
        EditorState.selectionChanged()
        EditorState.selectedClipDataChanged()
        EditorState.tracksChanged()
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._fontCatalog = catalog
        EditorState._tracks = []
        EditorState._selectedClipData = ({})
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        show(style())
        const rows = part("fontRows")
        for (const column of ["contentCol", "styleCol", "fontRows"])
            tryVerify(() => !isPolishScheduled(part(column)), 1000, column + " is laid out")
        inspector.y = 10 - rows.mapToItem(inspector, 0, 0).y
        EditorState._calls = []
    }

    function part(name) {
        const found = findChild(inspector, name)
        verify(found, name)
        return found
    }

    function type(text) {
        for (const ch of text)
            keyClick(ch)
    }

    function writes() {
        return EditorState._callsNamed("setTextStyle").map(call => call.args)
    }

    function test_weightLadder_data() {
        return [
            { tag: "ladder 400, 700, weight 700", family: "Clean Sans", weight: 700, rows: ["Regular", "Bold"],
              shown: "Bold", italic: true },
            { tag: "ladder 400, 700, weight 900", family: "Clean Sans", weight: 900, rows: ["Regular", "Bold"],
              shown: "Regular", italic: true },
            { tag: "unknown family, weight 450", family: "System Font", weight: 450, rows: nineLabels,
              shown: "Thin", italic: true },
            { tag: "letter case differs", family: "clean sans", weight: 700, rows: nineLabels, shown: "Bold",
              italic: true },
            { tag: "weight without label", family: "Odd Grotesk", weight: 400, rows: ["350", "Regular"],
              shown: "Regular", italic: true },
            { tag: "italic faces only", family: "Slant Script", weight: 400, rows: [], shown: "", italic: true },
            { tag: "no italic face", family: "Upright Serif", weight: 400, rows: ["Regular"], shown: "Regular",
              italic: false }
        ]
    }

    function test_weightLadder(data) {
        show(style({ fontFamily: data.family, fontWeight: data.weight }))
        const box = part("fontWeightBox")
        compare(box.model, data.rows)
        compare(box.displayText, data.shown)
        compare(inspector.familyHasItalic, data.italic)
        const italic = part("italicToggle")
        compare(italic.enabled, data.italic)
        compare(italic.tooltip, data.italic ? "Italicise the text" : data.family + " has no italic face")
        compare(inspector.fontFamilyInfo === null, data.rows.length === 9)
        compare(writes(), [])

        // A pick writes the picked row's weight, the one already stored included.
        if (data.rows.length > 1) {
            box.forceActiveFocus()
            box.currentIndex = 0
            keyClick(Qt.Key_Down)
            compare(writes(), [[0, 0, { fontWeight: inspector.availableWeights[1] }]])
        }
    }

    function test_italicWithoutItalicFace() {
        // Mended: italic already on for a family without an italic face can still be switched off.
        show(style({ fontFamily: "Upright Serif", fontWeight: 400, italic: true }))
        const italic = part("italicToggle")
        verify(italic.checked)
        verify(italic.enabled)
        compare(italic.tooltip, "Upright Serif has no italic face")
        mouseClick(italic)
        compare(writes(), [[0, 0, { italic: false }]])
        show(style({ fontFamily: "Upright Serif", fontWeight: 400, italic: false }))
        verify(!italic.checked)
        verify(!italic.enabled)
    }

    function test_familyPick() {
        const picker = part("fontPicker")
        compare(picker.family, "Clean Sans")
        compare(picker.width, 320)
        const popup = findChild(picker, "popup")
        mouseClick(findChild(picker, "trigger"))
        tryCompare(popup, "opened", true)
        mouseClick(findChild(findChild(picker, "list"), "row_Upright Serif"), 20, 10)
        tryCompare(popup, "visible", false)
        compare(writes(), [[0, 0, { fontFamily: "Upright Serif" }]])
        // The stored family comes back: ladder and italic follow at once, weight and italic stay.
        show(style({ fontFamily: "Upright Serif" }))
        compare(part("fontWeightBox").model, ["Regular"])
        compare(part("fontWeightBox").displayText, "Regular")
        verify(!part("italicToggle").enabled)
        compare(writes().length, 1)

        // The arrows step from the stored family.
        keyClick(Qt.Key_Up)
        compare(writes()[1], [0, 0, { fontFamily: "Slant Script" }])
    }

    function test_numberFields_data() {
        return [
            { tag: "size above range", field: "pixelSizeField", typed: "600", written: 500, shown: "500",
              flash: "Allowed range: 1 – 500 px" },
            { tag: "size zero", field: "pixelSizeField", typed: "0", written: 1, shown: "1",
              flash: "Allowed range: 1 – 500 px" },
            { tag: "size fraction", field: "pixelSizeField", typed: "12.7", written: 12.7, shown: "13", flash: "" },
            { tag: "size typed then Up", field: "pixelSizeField", typed: "30", key: Qt.Key_Up, written: 65,
              shown: "65", flash: "" },
            { tag: "size unchanged", field: "pixelSizeField", typed: "64", written: null, shown: "64", flash: "" },
            { tag: "line height fraction", field: "lineHeightField", typed: "1.234", written: 1.234, shown: "1.23",
              flash: "" },
            { tag: "line height Up", field: "lineHeightField", typed: null, key: Qt.Key_Up, written: 1.25,
              shown: "1.25", flash: "" },
            { tag: "line height above range", field: "lineHeightField", typed: "5", written: 4, shown: "4.00",
              flash: "Allowed range: 0.50 – 4.00" },
            { tag: "line height unchanged", field: "lineHeightField", typed: "1.2", written: null, shown: "1.20",
              flash: "" },
            { tag: "letter spacing below range", field: "letterSpacingField", typed: "-150", written: -100,
              shown: "-100.0", flash: "Allowed range: -100.0 – 200.0 px" },
            { tag: "letter spacing fraction", field: "letterSpacingField", typed: "2.27", written: 2.27,
              shown: "2.3", flash: "" }
        ]
    }

    function test_numberFields(data) {
        const keys = { pixelSizeField: "pixelSize", lineHeightField: "lineHeight", letterSpacingField: "letterSpacing" }
        const field = part(data.field)
        field.forceActiveFocus()
        if (data.typed !== null) {
            field.selectAll()
            type(data.typed)
        }
        keyClick(data.key !== undefined ? data.key : Qt.Key_Return)
        const written = writes()
        if (data.written === null) {
            compare(written, [])
        } else {
            compare(written.length, 1)
            compare(Object.keys(written[0][2]), [keys[data.field]])
            fuzzyCompare(written[0][2][keys[data.field]], data.written, 1e-9)
        }
        compare(field.text, data.shown)
        compare(field.errorText, data.flash)
        field.focus = false
    }

    function test_toggles() {
        const centre = part("alignToggle_center")
        const right = part("alignToggle_right")
        const left = part("alignToggle_left")
        for (const name of ["alignToggle_left", "alignToggle_center", "alignToggle_right", "alignToggle_top",
                            "alignToggle_middle", "alignToggle_bottom"])
            compare(part(name).width, 34, name)
        compare([left.tooltip, centre.tooltip, right.tooltip], ["Align left", "Align centre", "Align right"])
        compare([part("alignToggle_top").tooltip, part("alignToggle_middle").tooltip,
                 part("alignToggle_bottom").tooltip], ["Align top", "Align middle", "Align bottom"])
        compare([left.glyph, centre.glyph, right.glyph], ["text-align-start", "text-align-center", "text-align-end"])
        compare(part("alignmentDivider").width, Theme.borderWidth)
        compare(part("alignmentDivider").height, Theme.controlHeightSm)
        verify(centre.checked && part("alignToggle_middle").checked)

        // The checked toggle writes its value again and stays checked.
        mouseClick(centre)
        compare(writes(), [[0, 0, { align: "center" }]])
        show(style())
        verify(centre.checked)
        mouseClick(right)
        compare(writes()[1], [0, 0, { align: "right" }])
        show(style({ align: "right" }))
        verify(right.checked)
        verify(!centre.checked)
        mouseClick(part("alignToggle_bottom"))
        compare(writes()[2], [0, 0, { valign: "bottom" }])

        // Italic and word wrap write the negation of the stored value.
        const italic = part("italicToggle")
        const wrap = part("wordWrapToggle")
        compare([italic.width, italic.text, italic.height], [60, "Italic", Theme.controlHeightSm])
        compare([wrap.width, wrap.text, wrap.tooltip],
                [96, "Word wrap", "Wrap long lines inside the text box instead of overflowing"])
        EditorState._calls = []
        mouseClick(italic)
        mouseClick(wrap)
        compare(writes(), [[0, 0, { italic: true }], [0, 0, { wordWrap: false }]])
        show(style({ italic: true, wordWrap: false }))
        verify(italic.checked)
        verify(!wrap.checked)
        EditorState._calls = []
        mouseClick(italic)
        mouseClick(wrap)
        compare(writes(), [[0, 0, { italic: false }], [0, 0, { wordWrap: true }]])

        // A word outside the three leaves its group unchecked.
        show(style({ align: "justify", valign: "baseline" }))
        for (const name of ["alignToggle_left", "alignToggle_center", "alignToggle_right", "alignToggle_top",
                            "alignToggle_middle", "alignToggle_bottom"])
            verify(!part(name).checked, name)
    }

    function test_layoutAndColour() {
        const rows = part("fontRows")
        compare(rows.width, 320)
        compare(part("fontWeightBox").width, 156)
        compare(part("pixelSizeRow").width, 156)
        compare(part("lineHeightRow").width, 156)
        compare(part("letterSpacingRow").width, 156)
        compare(part("lineHeightRow").captionTooltip,
                "Vertical spacing between lines, as a multiple of the font size")
        compare(part("letterSpacingRow").captionTooltip, "Extra space between characters, in pixels")
        compare(part("textColorEditor").tooltip, "Choose text colour")
        const hex = part("textColorField")
        compare(hex.text, "#ffffffff")
        hex.forceActiveFocus()
        hex.selectAll()
        type("#ff0000")
        keyClick(Qt.Key_Return)
        compare(writes(), [[0, 0, { color: "#ff0000" }]])
        hex.focus = false
    }

    function test_screenshot() {
        show(style({ fontFamily: "Odd Grotesk", fontWeight: 350 }))
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-font-rows-closed-mock.png"))
        const picker = part("fontPicker")
        mouseClick(findChild(picker, "trigger"))
        tryCompare(findChild(picker, "popup"), "opened", true)
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-font-rows-mock.png"))
        findChild(picker, "popup").close()
    }
}
