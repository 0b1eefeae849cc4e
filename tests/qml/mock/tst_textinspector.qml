import QtQuick
import QtTest
import Ornik
import OrnikTest

// The text tab on the mock controller: what shows per selection, the content editor, the style packs,
// the patch forms, the shared colour dialog, the hex pattern, the field refresh and the edit target
// that keeps typed values on the clip they were typed for.
TestCase {
    id: testCase
    name: "TextInspector"
    when: windowShown
    visible: true
    width: 800
    height: 1000

    readonly property var numberFieldNames: ["pixelSizeField", "lineHeightField", "letterSpacingField",
        "outlineWidthField", "shadowOffsetXField", "shadowOffsetYField", "shadowBlurField", "shadowOpacityField",
        "boxPaddingField", "boxRadiusField", "glowRadiusField", "glowOpacityField", "wordHighlightPaddingField",
        "wordHighlightRadiusField", "underlineWidthField", "underlineOffsetField", "accentEveryNField",
        "accentSizeScaleField", "accentOutlineWidthField", "animInDurationField", "animOutDurationField",
        "animStaggerField"]

    Component {
        id: inspectorComponent
        TextInspector { width: 300 }
    }

    SignalSpy {
        id: textChanges
        signalName: "textChanged"
    }

    function style(extra) {
        return Object.assign({
            packId: "", fontFamily: "Inter", pixelSize: 72, fontWeight: 700, italic: false, color: "#ff112233",
            align: "center", valign: "middle", wordWrap: true, lineHeight: 1.5, letterSpacing: 2, outlineWidth: 3,
            outlineColor: "#ff445566", shadowEnabled: true, shadowOffsetX: -5, shadowOffsetY: 6, shadowBlur: 7,
            shadowOpacity: 0.25, shadowColor: "#ff778899", glowEnabled: false, glowColor: "#ffffffff", glowRadius: 9,
            glowOpacity: 0.75, boxEnabled: false, boxColor: "#80aabbcc", boxPadding: 10, boxRadius: 11,
            wordHighlight: { enabled: false, color: "#ffe62828", padding: 12, radius: 13 },
            underlineEnabled: false, underlineColor: "#ffe62828", underlineWidth: 14, underlineOffset: -15,
            accent: { rule: "none", n: 3, phase: 0, colorEnabled: false, color: "#ffffd640", sizeScale: 1.75,
                      outlineEnabled: false, outlineWidth: 16, outlineColor: "#ff000000",
                      highlight: { enabled: false, color: "#ffe62828", padding: 6, radius: 4 } },
            animIn: { kind: "fade", duration: 0.5, ease: "easeOut", unit: "word", stagger: 0.125, order: "forward" },
            animOut: { kind: "none", duration: 1.25, ease: "easeOut", unit: "block", stagger: 0, order: "forward" }
        }, extra || {})
    }

    function textClip(id, content, extra) {
        return Object.assign({ id: id, kind: "text", name: content.slice(0, 32), textContent: content, textStyle: style() },
                             extra || {})
    }

    // Two text clips on track 0; `index` of them selected, as the controller announces it.
    function select(clips, index) {
        EditorState._tracks = [{ clips: clips }]
        EditorState._selectedClipData = index >= 0 ? clips[index] : ({})
        EditorState._selectedTrack = index >= 0 ? 0 : -1
        EditorState._selectedClip = index
        EditorState.selectionChanged()
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._tracks = []
        EditorState._selectedClipData = ({})
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._calls = []
    }

    function makeInspector() {
        const inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        return inspector
    }

    // The columns place their rows at the next polish; a click before it lands where they stood.
    function waitForLayout(inspector) {
        for (const name of ["contentCol", "styleCol", "fontRows"])
            tryVerify(() => !isPolishScheduled(part(inspector, name)), 1000, name + " is laid out")
    }

    // Moves the laid-out tab so that `item` shows near the top of the window.
    function reveal(inspector, item) {
        waitForLayout(inspector)
        inspector.y = 0
        inspector.y = 20 - item.mapToItem(inspector, 0, 0).y
        waitForRendering(inspector)
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function argsOf(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function test_visibility_data() {
        return [
            { tag: "nothing selected", clip: null, content: false, styleShown: false },
            { tag: "subtitle with a style", clip: { id: "s", kind: "subtitle", textContent: "", textStyle: style() },
              content: false, styleShown: true },
            { tag: "text without a style", clip: { id: "t", kind: "text", textContent: "Hello" },
              content: true, styleShown: false },
            { tag: "video clip", clip: { id: "v", kind: "video", textStyle: style() }, content: false, styleShown: false }
        ]
    }

    function test_visibility(data) {
        const inspector = makeInspector()
        select([textClip("x", "Earlier")], 0)
        compare(part(inspector, "textContentField").text, "Earlier")
        if (data.clip)
            select([data.clip], 0)
        else
            select([], -1)
        compare(part(inspector, "textContentCol").visible, data.content)
        compare(part(inspector, "styleCol").visible, data.styleShown)
        compare(inspector.hasTextStyle, data.styleShown)
        if (!data.clip) {
            compare(inspector.hasSelection, false)
            compare(inspector.clipKind, "")
            compare(inspector.height, 0)
            compare(inspector.implicitHeight, 0)
            compare(part(inspector, "textContentField").text, "")
        }
        if (!data.styleShown) {
            const s = inspector.textStyle
            compare(Object.keys(s).length, 35)
            compare(s.fontFamily, "Inter")
            compare(s.pixelSize, 64)
            compare(s.boxColor, "#80000000")
            compare(s.wordHighlight, { enabled: false, color: "#ffe62828", padding: 6, radius: 4 })
            compare(s.animIn, { kind: "none", duration: 0.4, ease: "easeOut" })
            compare(s.animIn.unit, undefined)
        }
    }

    function test_contentEditor() {
        const inspector = makeInspector()
        select([textClip("a", "Hello")], 0)
        waitForLayout(inspector)
        const editor = part(inspector, "textContentField")
        compare(editor.height, 80)
        compare(editor.text, "Hello")
        EditorState._calls = []

        textChanges.target = editor
        textChanges.clear()
        mouseClick(editor)
        verify(editor.activeFocus)
        editor.selectAll()
        keyClick("H")
        keyClick("i")
        compare(editor.text, "Hi")
        const previews = argsOf("previewSetClipTextContent")
        compare(previews.length, textChanges.count)
        verify(previews.every(args => args[0] === 0 && args[1] === 0))
        compare(previews[previews.length - 1][2], "Hi")
        verify(previews.some(args => args[2] === "H"))

        // The preview's announcement carries the stored text; the focused editor keeps what was typed.
        EditorState._selectedClipData = textClip("a", "H")
        EditorState.tracksChanged()
        compare(editor.text, "Hi")

        keyClick(Qt.Key_Space)
        editor.focus = false
        compare(argsOf("commitTextEdit"), [[0, 0, "Hi "]])
        // The controller stores the trimmed text and announces it.
        select([textClip("a", "Hi")], 0)
        compare(editor.text, "Hi")
    }

    function test_packs() {
        const inspector = makeInspector()
        select([textClip("a", "Hello")], 0)
        EditorState.tracksChanged()
        EditorState.selectedClipDataChanged()
        compare(argsOf("textPresets").length, 1)

        const grid = part(inspector, "packGrid")
        compare(grid.width, 300)
        compare(grid.cellWidth, 146)
        const ids = EditorState._textPresets.map(preset => preset.id)
        compare(ids.length, 19)
        const labels = []
        for (const id of ids) {
            const card = part(grid, "packCard_" + id)
            labels.push(part(card, "packLabel").text)
            compare(card.width, 146)
        }
        compare(labels, EditorState._textPresets.map(preset => preset.label))
        // Cards in grid order: left then right, row by row.
        const first = part(grid, "packCard_title"), second = part(grid, "packCard_subtitle"),
              third = part(grid, "packCard_lower-third")
        tryVerify(() => !isPolishScheduled(grid), 1000, "the grid is laid out")
        verify(second.x > first.x && second.y === first.y && third.y > first.y)

        const card = part(grid, "packCard_neon")
        const frame = part(card, "packFrame")
        const image = part(card, "packImage")
        compare(frame.height, 66)
        compare(image.sourceSize, Qt.size(142, 62))
        compare(image.asynchronous, true)
        compare(image.fillMode, Image.Pad)
        compare(String(image.source), "image://textstyle/neon")
        compare(card.selected, false)
        compare(frame.border.width, Theme.borderWidth)

        mouseClick(frame)
        compare(argsOf("applyTextPreset"), [[0, 0, "neon"]])
        select([textClip("a", "Hello", { textStyle: style({ packId: "neon" }) })], 0)
        compare(card.selected, true)
        compare(part(card, "packLabel").color, Theme.primary)
        compare(frame.border.width, Theme.borderWidthFocus)
        compare(frame.border.color, Theme.primary)
        compare(part(grid, "packCard_title").selected, false)
        select([textClip("a", "Hello")], 0)
        compare(card.selected, false)
        compare(part(card, "packLabel").color, Theme.mutedForeground)
        compare(argsOf("textPresets").length, 1)
    }

    // Every patch function sends only its key, nested as deep as the key lives; the tab's own group
    // toggle and number field use them.
    function test_patches() {
        const inspector = makeInspector()
        select([textClip("a", "Hello"), textClip("b", "Other")], 1)
        EditorState._calls = []
        inspector.setTextStyleKey("color", "#FF0000")
        inspector.setTextGroupKey("wordHighlight", "enabled", true)
        inspector.setTextAccentHighlightKey("color", "#ff00ff00")
        inspector.setTextAnim("animOut", "kind", "pop")
        inspector.setTextReveal("order", "random")
        const toggle = part(inspector, "wordHighlightToggle")
        reveal(inspector, toggle)
        mouseClick(toggle)
        const blur = part(inspector, "shadowBlurField")
        reveal(inspector, blur)
        mouseClick(blur)
        blur.selectAll()
        keyClick("9")
        keyClick(Qt.Key_Return)
        compare(argsOf("setTextStyle"), [
            [0, 1, { color: "#FF0000" }],
            [0, 1, { wordHighlight: { enabled: true } }],
            [0, 1, { accent: { highlight: { color: "#ff00ff00" } } }],
            [0, 1, { animOut: { kind: "pop" } }],
            [0, 1, { animIn: { order: "random" }, animOut: { order: "random" } }],
            [0, 1, { wordHighlight: { enabled: true } }],
            [0, 1, { shadowBlur: 9 }]
        ])
    }

    function test_colorDialog() {
        const inspector = makeInspector()
        select([textClip("a", "Hello")], 0)
        const dialog = part(inspector, "styleColorDialog")
        compare(dialog.title, "Select Color")
        compare(dialog.colorToHex(Qt.rgba(1, 0, 0, 0.5)), "#80ff0000")
        compare(dialog.colorToHex(Qt.rgba(0, 0, 0, 1)), "#ff000000")
        compare(dialog.colorToHex(Qt.rgba(0x12 / 255, 0xab / 255, 1, 0)), "#0012abff")

        // Accepted with no key chosen yet: nothing.
        EditorState._calls = []
        dialog.accept()
        compare(argsOf("setTextStyle"), [])

        const shadowSwatch = part(inspector, "swatch_shadowColor")
        reveal(inspector, shadowSwatch)
        mouseClick(shadowSwatch)
        compare(dialog.targetStyleKey, "shadowColor")
        compare(dialog.colorToHex(dialog.selectedColor), "#ff778899")
        tryCompare(dialog, "visible", true)
        dialog.selectedColor = Qt.rgba(0x33 / 255, 0x66 / 255, 0x99 / 255, 0.5)
        dialog.accept()
        compare(argsOf("setTextStyle"), [[0, 0, { shadowColor: "#80336699" }]])
        tryCompare(dialog, "visible", false)

        const textSwatch = part(part(inspector, "textColorEditor"), "swatchMouse")
        reveal(inspector, textSwatch)
        mouseClick(textSwatch)
        compare(dialog.targetStyleKey, "color")
        tryCompare(dialog, "visible", true)
        dialog.reject()
        compare(argsOf("setTextStyle").length, 1)
    }

    function test_hexPattern_data() {
        return [
            { tag: "six digits", text: "#ff0000", writes: true },
            { tag: "upper case", text: "#FF0000", writes: true },
            { tag: "eight digits", text: "#80ff0000", writes: true },
            { tag: "the stored colour", text: "#ff112233", writes: true },
            { tag: "no hash", text: "ff0000", writes: false },
            { tag: "three digits", text: "#f00", writes: false },
            { tag: "seven digits", text: "#ff00000", writes: false },
            { tag: "leading space", text: " #ff0000", writes: false },
            { tag: "empty", text: "", writes: false }
        ]
    }

    function test_hexPattern(data) {
        const inspector = makeInspector()
        select([textClip("a", "Hello")], 0)
        const field = part(inspector, "textColorField")
        EditorState._calls = []
        for (const trigger of ["enter", "focus loss"]) {
            field.forceActiveFocus()
            field.text = data.text
            compare(field.errorText, data.writes || data.text === "" ? "" : "Enter a color like #FF0000")
            if (trigger === "enter")
                keyClick(Qt.Key_Return)
            else
                field.focus = false
            compare(argsOf("setTextStyle").length, data.writes ? 1 : 0, trigger)
            if (data.writes)
                compare(argsOf("setTextStyle")[0], [0, 0, { color: data.text }])
            EditorState._calls = []
            field.focus = false
            EditorState._calls = []
        }
    }

    function test_refreshFields() {
        const inspector = makeInspector()
        const hexField = part(inspector, "textColorField")
        // Before any refresh with a style, the hex field shows the default map's colour through its binding.
        compare(hexField.text, "#ffffffff")

        select([textClip("a", "Hello")], 0)
        const expected = {
            pixelSizeField: 72, lineHeightField: 1.5, letterSpacingField: 2, outlineWidthField: 3,
            shadowOffsetXField: -5, shadowOffsetYField: 6, shadowBlurField: 7, shadowOpacityField: 0.25,
            boxPaddingField: 10, boxRadiusField: 11, glowRadiusField: 9, glowOpacityField: 0.75,
            wordHighlightPaddingField: 12, wordHighlightRadiusField: 13, underlineWidthField: 14,
            underlineOffsetField: -15, accentEveryNField: 3, accentSizeScaleField: 1.75, accentOutlineWidthField: 16,
            animInDurationField: 0.5, animOutDurationField: 1.25, animStaggerField: 0.125
        }
        for (const name of numberFieldNames)
            compare(part(inspector, name).value, expected[name], name)
        compare(hexField.text, "#ff112233")
        compare(part(inspector, "outlineColorField").text, "#ff445566")
        compare(part(inspector, "shadowColorField").text, "#ff778899")
        compare(part(inspector, "boxColorField").text, "#80aabbcc")

        // A focused field is left alone; the others follow the new map.
        hexField.forceActiveFocus()
        hexField.text = "#ff"
        select([textClip("a", "Hello", { textStyle: style({ color: "#ff0a0b0c", pixelSize: 90 }) })], 0)
        compare(hexField.text, "#ff")
        compare(part(inspector, "pixelSizeField").value, 90)
        hexField.focus = false
        EditorState.tracksChanged()
        compare(hexField.text, "#ff0a0b0c")
    }

    function test_editTarget() {
        const inspector = makeInspector()
        const clips = [textClip("a", "Alpha"), textClip("b", "Beta")]
        select(clips, 0)
        waitForLayout(inspector)
        const editor = part(inspector, "textContentField")
        mouseClick(editor)
        editor.selectAll()
        keyClick("H")
        keyClick("i")
        EditorState._calls = []

        select(clips, 1)
        compare(argsOf("commitTextEdit"), [[0, 0, "Hi"]])
        verify(!editor.activeFocus)
        compare(editor.text, "Beta")
        verify(!argsOf("previewSetClipTextContent").some(args => args[1] === 1 && args[2] !== "Beta"))
        compare(argsOf("setTextStyle"), [])
        compare(inspector.editTarget.clipId, "b")

        // A number typed on B and committed after A was selected goes to B; A's text never reaches B.
        const blur = part(inspector, "shadowBlurField")
        blur.forceActiveFocus()
        blur.text = "21"
        EditorState._calls = []
        select(clips, 0)
        compare(editor.text, "Alpha")
        compare(inspector.editTarget.clipId, "b")
        keyClick(Qt.Key_Return)
        compare(argsOf("setTextStyle"), [[0, 1, { shadowBlur: 21 }]])
        compare(argsOf("previewSetClipTextContent"), [])
        // Leaving the field: the target follows the selection.
        blur.focus = false
        compare(inspector.editTarget.clipId, "a")

        // A target whose clip left its indices takes no call.
        blur.forceActiveFocus()
        EditorState._tracks = [{ clips: [textClip("c", "Gamma"), clips[1]] }]
        EditorState._calls = []
        blur.text = "5"
        keyClick(Qt.Key_Return)
        compare(argsOf("setTextStyle"), [])
        blur.focus = false
    }

    function test_screenshot() {
        const inspector = makeInspector()
        select([textClip("a", "Hello", { textStyle: style({ packId: "pop" }) })], 0)
        waitForRendering(inspector)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-inspector-mock.png"))
    }
}
