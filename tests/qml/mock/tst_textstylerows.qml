import QtQuick
import QtTest
import Ornik
import OrnikTest

// The style rows of the text tab after "Word wrap" on the mock controller: outline and shadow, the
// background, glow, word highlight and underline groups, the word accent and the animation rows. Each
// control writes its one key (or the reveal's pair) with the value the user typed, stepped or picked;
// group rows show only while their group is on. The mock stores nothing: a test announces the stored
// style itself, as the controller would.
TestCase {
    id: testCase
    name: "TextStyleRows"
    when: windowShown
    visible: true
    width: 400
    height: 700

    Component {
        id: inspectorComponent
        TextInspector { width: 320 }
    }

    // The tab on the panel's background, for pictures of the whole tab.
    Component {
        id: pictureComponent
        Rectangle {
            readonly property alias tab: pictureTab
            width: 340
            height: pictureTab.height + 20
            color: Theme.panelBackground
            TextInspector {
                id: pictureTab
                x: 10
                y: 10
                width: 320
            }
        }
    }

    property var inspector: null

    // A controller-like style map; `on` switches every group on (every row shown).
    function style(on, extra) {
        return Object.assign({
            packId: "", fontFamily: "Inter", pixelSize: 64, fontWeight: 700, italic: false, color: "#ffffffff",
            align: "center", valign: "middle", wordWrap: true, lineHeight: 1.2, letterSpacing: 0,
            outlineWidth: 3, outlineColor: "#ff445566", shadowEnabled: on, shadowOffsetX: -5, shadowOffsetY: 6,
            shadowBlur: 7, shadowOpacity: 0.8, shadowColor: "#ff778899", glowEnabled: on, glowColor: "#ff102030",
            glowRadius: 9, glowOpacity: 0.8, boxEnabled: on, boxColor: "#80aabbcc", boxPadding: 10, boxRadius: 11,
            wordHighlight: { enabled: on, color: "#ffe62828", padding: 12, radius: 13 },
            underlineEnabled: on, underlineColor: "#ff0000ff", underlineWidth: 6, underlineOffset: -15,
            accent: { rule: on ? "everyNth" : "none", n: 3, phase: 5, colorEnabled: on, color: "#ffffd640",
                      sizeScale: 1.75, outlineEnabled: on, outlineWidth: 16, outlineColor: "#ff000000",
                      highlight: { enabled: on, color: "#ff00ff00", padding: 6, radius: 4 } },
            animIn: { kind: "fade", duration: 0.5, ease: "easeOut", unit: on ? "word" : "block", stagger: 0.12,
                      order: "backward" },
            animOut: { kind: "none", duration: 1.25, ease: "linear", unit: "line", stagger: 0.3, order: "random" }
        }, extra || {})
    }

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
        EditorState._tracks = []
        EditorState._selectedClipData = ({})
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        show(style(true))
        EditorState._calls = []
    }

    function cleanup() {
        testCase.forceActiveFocus()
    }

    function part(name) {
        const found = findChild(inspector, name)
        verify(found, name)
        return found
    }

    // Lays the tab out and moves it so that `item` shows near the top of the window.
    function reveal(item) {
        for (const column of ["contentCol", "styleCol", "outlineShadowRows", "decorationRows", "accentRows",
                              "animationRows"])
            tryVerify(() => !isPolishScheduled(part(column)), 1000, column + " is laid out")
        inspector.y = 0
        inspector.y = 20 - item.mapToItem(inspector, 0, 0).y
        waitForRendering(inspector)
    }

    function type(text) {
        for (const ch of text)
            keyClick(ch)
    }

    function writes() {
        return EditorState._callsNamed("setTextStyle").map(call => call.args)
    }

    // The leaves of a patch as [path, value] pairs, "animIn.duration" for a nested key.
    function leaves(patch, prefix) {
        let out = []
        for (const key of Object.keys(patch)) {
            const path = prefix ? prefix + "." + key : key
            const value = patch[key]
            if (value !== null && typeof value === "object")
                out = out.concat(leaves(value, path))
            else
                out.push([path, value])
        }
        return out
    }

    // The one write since the last reset, as leaves; every write goes to the selected clip.
    function writtenLeaves() {
        const w = writes()
        compare(w.length, 1, "one write")
        compare([w[0][0], w[0][1]], [0, 0])
        return leaves(w[0][2], "")
    }

    function test_numberFields_data() {
        return [
            { tag: "outline width typed", field: "outlineWidthField", typed: "2.34", path: ["outlineWidth"],
              written: 2.34, shown: "2.3", flash: "" },
            { tag: "outline width clamped", field: "outlineWidthField", typed: "150", path: ["outlineWidth"],
              written: 100, shown: "100.0", flash: "Allowed range: 0.0 – 100.0 px" },
            { tag: "outline width Up", field: "outlineWidthField", key: Qt.Key_Up, path: ["outlineWidth"],
              written: 3.5, shown: "3.5", flash: "" },
            { tag: "outline width unchanged", field: "outlineWidthField", typed: "3", path: [], shown: "3.0",
              flash: "" },
            { tag: "offset X clamped", field: "shadowOffsetXField", typed: "-600", path: ["shadowOffsetX"],
              written: -500, shown: "-500.0", flash: "Allowed range: -500.0 – 500.0 px" },
            { tag: "offset Y Down", field: "shadowOffsetYField", key: Qt.Key_Down, path: ["shadowOffsetY"],
              written: 5, shown: "5.0", flash: "" },
            { tag: "blur typed", field: "shadowBlurField", typed: "12", path: ["shadowBlur"], written: 12,
              shown: "12.0", flash: "" },
            { tag: "shadow opacity clamped", field: "shadowOpacityField", typed: "2", path: ["shadowOpacity"],
              written: 1, shown: "1.00", flash: "Allowed range: 0.00 – 1.00" },
            { tag: "shadow opacity Down", field: "shadowOpacityField", key: Qt.Key_Down, path: ["shadowOpacity"],
              written: 0.75, shown: "0.75", flash: "" },
            { tag: "box padding typed", field: "boxPaddingField", typed: "24", path: ["boxPadding"], written: 24,
              shown: "24.0", flash: "" },
            { tag: "box padding clamped", field: "boxPaddingField", typed: "-3", path: ["boxPadding"], written: 0,
              shown: "0.0", flash: "Allowed range: 0.0 – 500.0 px" },
            { tag: "box radius Up", field: "boxRadiusField", key: Qt.Key_Up, path: ["boxRadius"], written: 12,
              shown: "12.0", flash: "" },
            { tag: "glow radius clamped", field: "glowRadiusField", typed: "250", path: ["glowRadius"], written: 200,
              shown: "200.0", flash: "Allowed range: 0.0 – 200.0 px" },
            { tag: "glow opacity Up", field: "glowOpacityField", key: Qt.Key_Up, path: ["glowOpacity"],
              written: 0.85, shown: "0.85", flash: "" },
            { tag: "highlight thickness", field: "wordHighlightPaddingField", typed: "3",
              path: ["wordHighlight.padding"], written: 3, shown: "3.0", flash: "" },
            { tag: "highlight radius clamped", field: "wordHighlightRadiusField", typed: "300",
              path: ["wordHighlight.radius"], written: 200, shown: "200.0", flash: "Allowed range: 0.0 – 200.0 px" },
            { tag: "underline thickness Up", field: "underlineWidthField", key: Qt.Key_Up, path: ["underlineWidth"],
              written: 6.5, shown: "6.5", flash: "" },
            { tag: "underline offset lowest", field: "underlineOffsetField", typed: "-200", path: ["underlineOffset"],
              written: -200, shown: "-200.0", flash: "" },
            { tag: "underline offset clamped", field: "underlineOffsetField", typed: "-201",
              path: ["underlineOffset"], written: -200, shown: "-200.0", flash: "Allowed range: -200.0 – 200.0 px" },
            { tag: "every N typed", field: "accentEveryNField", typed: "2", path: ["accent.n"], written: 2,
              shown: "2", flash: "" },
            { tag: "every N clamped", field: "accentEveryNField", typed: "20", path: ["accent.n"], written: 16,
              shown: "16", flash: "Allowed range: 1 – 16" },
            { tag: "accent size clamped", field: "accentSizeScaleField", typed: "0.1", path: ["accent.sizeScale"],
              written: 0.25, shown: "0.25", flash: "Allowed range: 0.25 – 4.00 x" },
            { tag: "accent size Up", field: "accentSizeScaleField", key: Qt.Key_Up, path: ["accent.sizeScale"],
              written: 1.8, shown: "1.80", flash: "" },
            { tag: "accent outline width clamped", field: "accentOutlineWidthField", typed: "101",
              path: ["accent.outlineWidth"], written: 100, shown: "100.0", flash: "Allowed range: 0.0 – 100.0 px" },
            { tag: "in duration beyond the stored limit", field: "animInDurationField", typed: "25",
              path: ["animIn.duration"], written: 25, shown: "25.00", flash: "" },
            { tag: "in duration zero", field: "animInDurationField", typed: "0", path: ["animIn.duration"],
              written: 0, shown: "0.00", flash: "" },
            { tag: "out duration clamped", field: "animOutDurationField", typed: "61", path: ["animOut.duration"],
              written: 60, shown: "60.00", flash: "Allowed range: 0.00 – 60.00 s" },
            { tag: "out duration Down", field: "animOutDurationField", key: Qt.Key_Down, path: ["animOut.duration"],
              written: 1.2, shown: "1.20", flash: "" },
            { tag: "stagger into both groups", field: "animStaggerField", typed: "0.5",
              path: ["animIn.stagger", "animOut.stagger"], written: 0.5, shown: "0.50", flash: "" },
            { tag: "stagger Up", field: "animStaggerField", key: Qt.Key_Up,
              path: ["animIn.stagger", "animOut.stagger"], written: 0.14, shown: "0.14", flash: "" },
            { tag: "stagger clamped", field: "animStaggerField", typed: "3",
              path: ["animIn.stagger", "animOut.stagger"], written: 2, shown: "2.00",
              flash: "Allowed range: 0.00 – 2.00 s" }
        ]
    }

    // Typed with the keys and committed with Return, or stepped with an arrow.
    function test_numberFields(data) {
        const field = part(data.field)
        reveal(field)
        mouseClick(field)
        verify(field.activeFocus, data.field)
        if (data.typed !== undefined) {
            field.selectAll()
            type(data.typed)
        }
        keyClick(data.key !== undefined ? data.key : Qt.Key_Return)
        if (data.path.length === 0) {
            compare(writes(), [])
        } else {
            const got = writtenLeaves()
            compare(got.map(leaf => leaf[0]), data.path)
            for (const leaf of got)
                fuzzyCompare(leaf[1], data.written, 1e-9)
        }
        compare(field.text, data.shown)
        compare(field.errorText, data.flash)
    }

    // Hidden fields still hold the stored values; a focused one keeps what is typed.
    function test_refresh() {
        show(style(false))
        const expected = { outlineWidthField: 3, shadowOffsetXField: -5, shadowOffsetYField: 6, shadowBlurField: 7,
                           shadowOpacityField: 0.8, boxPaddingField: 10, boxRadiusField: 11, glowRadiusField: 9,
                           glowOpacityField: 0.8, wordHighlightPaddingField: 12, wordHighlightRadiusField: 13,
                           underlineWidthField: 6, underlineOffsetField: -15, accentEveryNField: 3,
                           accentSizeScaleField: 1.75, accentOutlineWidthField: 16, animInDurationField: 0.5,
                           animOutDurationField: 1.25, animStaggerField: 0.12 }
        for (const name in expected) {
            verify(!part(name).visible || name.startsWith("anim") || name === "outlineWidthField", name)
            compare(part(name).value, expected[name], name)
        }
        compare(part("shadowColorField").text, "#ff778899")
        compare(part("boxColorField").text, "#80aabbcc")

        show(style(true))
        const blur = part("shadowBlurField")
        reveal(blur)
        mouseClick(blur)
        blur.selectAll()
        type("4")
        show(style(true, { shadowBlur: 30, glowRadius: 40 }))
        compare(blur.text, "4")
        compare(part("glowRadiusField").value, 40)
        keyClick(Qt.Key_Return)
        compare(writes(), [[0, 0, { shadowBlur: 4 }]])
    }

    function test_toggles_data() {
        return [
            { tag: "shadow", toggle: "shadowToggle", path: "shadowEnabled", width: 96, text: "Shadow",
              tooltip: "Draw a drop shadow behind the text",
              rows: ["shadowOffsetRow", "shadowBlurRow", "shadowColorRow"] },
            { tag: "background", toggle: "boxToggle", path: "boxEnabled", width: 96, text: "Background",
              tooltip: "Draw a filled box behind the text", rows: ["boxColorEditor", "boxSizeRow"] },
            { tag: "glow", toggle: "glowToggle", path: "glowEnabled", width: 96, text: "Glow",
              tooltip: "Coloured bloom around the letters, with no offset", rows: ["glowSizeRow", "glowColorColumn"] },
            { tag: "word highlight", toggle: "wordHighlightToggle", path: "wordHighlight.enabled", width: 128,
              text: "Word highlight", tooltip: "Filled pill behind every word, sized to the word itself",
              rows: ["wordHighlightSizeRow", "wordHighlightColorColumn"] },
            { tag: "underline", toggle: "underlineToggle", path: "underlineEnabled", width: 96, text: "Underline",
              tooltip: "Draw a rule under each line of text", rows: ["underlineSizeRow", "underlineColorColumn"] },
            { tag: "accent colour", toggle: "accentColorToggle", path: "accent.colorEnabled", width: 112,
              text: "Accent colour", tooltip: "Recolour the words the rule picks out", rows: ["accentColorSwatch"] },
            { tag: "accent outline", toggle: "accentOutlineToggle", path: "accent.outlineEnabled", width: 112,
              text: "Accent outline", tooltip: "Give the accented words their own outline",
              rows: ["accentOutlineColorSwatch", "accentOutlineWidthRow"] },
            { tag: "accent pill", toggle: "accentPillToggle", path: "accent.highlight.enabled", width: 112,
              text: "Accent pill", tooltip: "Highlight only the accented words, instead of every word",
              rows: ["accentPillColorSwatch"] }
        ]
    }

    // A click writes the negation of the stored switch and nothing else; the group's rows follow the
    // stored value, and switching off keeps the group's other values.
    function test_toggles(data) {
        // Everything off but the accent rule, so the accent's switches show.
        const off = style(false, { accent: Object.assign(style(false).accent, { rule: "firstWord" }) })
        show(off)
        const toggle = part(data.toggle)
        compare([toggle.width, toggle.text, toggle.tooltip, toggle.checked], [data.width, data.text, data.tooltip, false])
        for (const row of data.rows)
            compare(part(row).visible, false, row)
        reveal(toggle)
        mouseClick(toggle)
        compare(writtenLeaves(), [[data.path, true]])

        const on = style(true)
        show(on)
        verify(toggle.checked)
        for (const row of data.rows)
            compare(part(row).visible, true, row)
        EditorState._calls = []
        reveal(toggle)
        mouseClick(toggle)
        compare(writtenLeaves(), [[data.path, false]])
        show(off)
        verify(!toggle.checked)
        for (const row of data.rows)
            compare(part(row).visible, false, row)
    }

    function test_colors_data() {
        return [
            { tag: "outline hex", field: "outlineColorField", typed: "#FF0000", path: "outlineColor" },
            { tag: "shadow hex, eight digits", field: "shadowColorField", typed: "#80ff0000", path: "shadowColor" },
            { tag: "shadow hex, the stored colour", field: "shadowColorField", typed: "#ff778899", path: "shadowColor" },
            { tag: "background hex", field: "boxColorField", typed: "#ff0000", path: "boxColor" },
            { tag: "glow", swatch: "glowColorSwatch", typed: "#00FF00", path: "glowColor" },
            { tag: "word highlight", swatch: "wordHighlightColorSwatch", typed: "#123456", path: "wordHighlight.color" },
            { tag: "underline", swatch: "underlineColorSwatch", typed: "#a0b0c0d0", path: "underlineColor" },
            { tag: "accent", swatch: "accentColorSwatch", typed: "#AABBCC", path: "accent.color" },
            { tag: "accent outline", swatch: "accentOutlineColorSwatch", typed: "#ff0000", path: "accent.outlineColor" },
            { tag: "accent pill", swatch: "accentPillColorSwatch", typed: "#0000ff", path: "accent.highlight.color" }
        ]
    }

    // Typed: written exactly as typed; refused texts write nothing. Picked: the dialog's colour in the
    // eight-digit lower-case form, into the same one key.
    function test_colors(data) {
        const field = data.field ? part(data.field) : findChild(part(data.swatch), "hexField")
        verify(field)
        reveal(field)
        for (const refused of ["ff0000", "#f00", "#ff00000", " #ff0000"]) {
            mouseClick(field)
            field.selectAll()
            type(refused)
            compare(field.errorText, "Enter a color like #FF0000", refused)
            keyClick(Qt.Key_Return)
            compare(writes(), [], refused)
        }
        field.selectAll()
        type(data.typed)
        compare(field.errorText, "")
        keyClick(Qt.Key_Return)
        compare(writtenLeaves(), [[data.path, data.typed]])
        testCase.forceActiveFocus()

        EditorState._calls = []
        const owner = data.field ? field.parent : part(data.swatch)
        const swatch = findChild(owner, data.field ? "swatch_" + data.path : "swatchMouse")
        verify(swatch, "swatch of " + data.path)
        const dialog = data.field ? part("styleColorDialog") : findChild(owner, "colorDialog")
        mouseClick(swatch)
        tryCompare(dialog, "visible", true)
        dialog.selectedColor = Qt.rgba(0x33 / 255, 0x66 / 255, 0x99 / 255, 0.5)
        dialog.accept()
        tryCompare(dialog, "visible", false)
        compare(writtenLeaves(), [[data.path, "#80336699"]])
    }

    function test_combos_data() {
        const kinds = ["none", "fade", "slideUp", "slideDown", "slideLeft", "slideRight", "pop", "blur", "typewriter",
                       "rise", "bounce", "wave"]
        const kindLabels = ["None", "Fade", "Slide up", "Slide down", "Slide left", "Slide right", "Pop", "Blur",
                            "Typewriter", "Rise", "Bounce", "Wave"]
        const eases = ["linear", "easeOut", "easeInOut", "back"]
        const easeLabels = ["Linear", "Ease out", "Ease in-out", "Back"]
        return [
            { tag: "accent rule", box: "accentRuleBox", paths: ["accent.rule"],
              values: ["none", "firstWord", "lastWord", "everyOther", "everyNth", "longestWord", "randomStable",
                       "karaoke"],
              labels: ["No accent", "First word", "Last word", "Every other word", "Every Nth word", "Longest word",
                       "Random words", "Spoken word (karaoke)"] },
            { tag: "in kind", box: "animInKindBox", paths: ["animIn.kind"], values: kinds, labels: kindLabels },
            { tag: "in easing", box: "animInEaseBox", paths: ["animIn.ease"], values: eases, labels: easeLabels },
            { tag: "out kind", box: "animOutKindBox", paths: ["animOut.kind"], values: kinds, labels: kindLabels },
            { tag: "out easing", box: "animOutEaseBox", paths: ["animOut.ease"], values: eases, labels: easeLabels },
            { tag: "reveal unit", box: "animUnitBox", paths: ["animIn.unit", "animOut.unit"],
              values: ["block", "character", "word", "line"],
              labels: ["Whole block", "Character", "Word", "Line"] },
            { tag: "reveal order", box: "animOrderBox", paths: ["animIn.order", "animOut.order"],
              values: ["forward", "backward", "centerOut", "random"],
              labels: ["Forward", "Backward", "Center out", "Random"] }
        ]
    }

    // The stored style with the box's value at `path` (the reveal's value read from the entrance).
    function styleWith(path, value) {
        const s = JSON.parse(JSON.stringify(style(true)))
        const keys = path.split(".")
        let holder = s
        for (let i = 0; i < keys.length - 1; ++i)
            holder = holder[keys[i]]
        holder[keys[keys.length - 1]] = value
        return s
    }

    // Each stored value shows its label; every value is written with the keys from its neighbour, the
    // one already shown included; a value outside the list shows the first entry.
    function test_combos(data) {
        const box = part(data.box)
        compare(box.model, data.labels)
        reveal(box)
        for (let i = 0; i < data.values.length; ++i) {
            show(styleWith(data.paths[0], data.values[i]))
            if (data.box === "accentRuleBox" && data.values[i] === "none")
                compare(part("accentGroup").visible, false)
            compare(box.displayText, data.labels[i], data.values[i])
            box.forceActiveFocus()
            EditorState._calls = []
            const target = i + 1 < data.values.length ? i + 1 : i - 1
            keyClick(target > i ? Qt.Key_Down : Qt.Key_Up)
            compare(writtenLeaves(), data.paths.map(path => [path, data.values[target]]), data.values[i])
        }
        // Picking the row already shown writes it again.
        show(styleWith(data.paths[0], data.values[0]))
        EditorState._calls = []
        box.forceActiveFocus()
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        keyClick(Qt.Key_Return)
        tryCompare(box.popup, "visible", false)
        compare(writtenLeaves(), data.paths.map(path => [path, data.values[0]]))
        show(styleWith(data.paths[0], "unknown"))
        compare(box.displayText, data.labels[0])
    }

    // "Every Nth word" splits the row 0.66 / 0.34 and shows N; another rule gives the combo the row.
    function test_accentRuleRow() {
        const box = part("accentRuleBox")
        const n = part("accentEveryNField")
        const row = part("accentRuleRow")
        compare(row.width, 320)
        fuzzyCompare(box.width, 312 * 0.66, 1e-9)
        fuzzyCompare(n.width, 312 * 0.34, 1e-9)
        verify(n.visible)
        const other = style(true)
        other.accent.rule = "longestWord"
        show(other)
        compare(box.width, 320)
        verify(!n.visible)
        verify(part("accentGroup").visible)
        compare(n.value, 3, "the stored N stays in the field")
        compare(part("accentSizeRow").width, 156)
    }

    // The reveal row reads the entrance; order and stagger wait for a unit other than the whole block.
    function test_revealRow() {
        compare(part("animInKindBox").width, 113)
        compare(part("animStaggerField").width, 56)
        compare(part("animOrderBox").displayText, "Backward")
        verify(part("animOrderBox").enabled && part("animStaggerField").enabled)
        show(style(false))
        compare(part("animUnitBox").displayText, "Whole block")
        verify(!part("animOrderBox").enabled)
        verify(!part("animStaggerField").enabled)
        compare(part("animOrderBox").displayText, "Backward")
        compare(part("animStaggerField").text, "0.12")
        // "None" leaves the row's easing and duration editable.
        verify(part("animOutEaseBox").enabled && part("animOutDurationField").enabled)
        compare(part("animOutEaseBox").displayText, "Linear")

        // A narrow tab keeps the combo boxes 40 wide.
        inspector.width = 150
        compare(part("animInKindBox").width, 40)
    }

    // The whole tab with every group on, in both themes.
    function test_zz_screenshots() {
        for (const dark of [true, false]) {
            if (Theme.darkMode !== dark)
                Theme.toggleDarkMode()
            const picture = createTemporaryObject(pictureComponent, testCase)
            show(style(true, { packId: "pop" }))
            verify(picture.tab.height > 1500)
            waitForRendering(picture)
            const path = TestEnvironment.artifactPath("text-style-rows-" + (dark ? "dark" : "light") + ".png")
            let saved = null
            verify(picture.grabToImage(result => { saved = result.saveToFile(path) }))
            tryVerify(() => saved !== null, 5000)
            verify(saved, path)
            picture.destroy()
        }
    }
}
