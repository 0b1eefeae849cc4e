import QtQuick
import QtTest
import Ornik
import OrnikTest

// The shape tab of the properties panel on the real controller, beside the preview (GL path), on a
// rectangle added from the catalog: a fill colour typed into its field is stored once and paints the
// preview, stroke style and width are stored clamped, a slider press is one step, swapping to "Rounded
// rectangle" keeps the style and renames the clip, and undo walks the steps back.
TestCase {
    id: testCase
    name: "ShapeInspectorReal"
    when: windowShown
    visible: true
    width: 1220
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    PropertiesPanel {
        id: panel
        width: 400
        height: testCase.height
    }

    PreviewPanel {
        id: preview
        x: 410
        width: 800
        height: 476
    }

    // The style of the rectangle as the catalog made it.
    property var initialStyle: ({})
    property int initialSteps: 0

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function inspector() {
        return part(panel, "shapeInspector")
    }

    function style() {
        return EditorState.selectedClipData.shapeStyle
    }

    function selectShape() {
        const track = EditorState.tracks.findIndex(t => t.type === "shape" && t.clips.length > 0)
        verify(track >= 0)
        EditorState.selectClip(track, 0)
        compare(EditorState.selectedClipData.kind, "shape")
    }

    function canvasPixel(fx, fy) {
        const canvas = part(preview, "canvasRect")
        const point = canvas.mapToItem(testCase, canvas.width * fx, canvas.height * fy)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    // The preview's pixel at the centre of the shape clip's box (its position and size at time 0, in
    // project pixels).
    function shapeCentrePixel() {
        const frames = EditorState.selectedClipData.keyframes
        const cx = (frames.x.points[0].value + frames.width.points[0].value / 2) / EditorState.projectWidth()
        const cy = (frames.y.points[0].value + frames.height.points[0].value / 2) / EditorState.projectHeight()
        return canvasPixel(cx, cy)
    }

    function pick(box, row) {
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        list.positionViewAtIndex(row, ListView.Contain)
        tryVerify(() => list.itemAtIndex(row) !== null, 5000, "row " + row)
        mouseClick(list.itemAtIndex(row))
        tryCompare(box.popup, "visible", false)
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        typeText(text)
        keyClick(Qt.Key_Return)
    }

    function shot(name) {
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        wait(Theme.durationFast + 150)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath(name))
    }

    function test_1_setUp() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.playheadSeconds = 0
        EditorState.addShapeClip("rectangle", 0)
        selectShape()
        initialStyle = style()
        initialSteps = RealMode.undoTexts().length
        mouseClick(part(panel, "tab_shape"))
        compare(panel.currentTabId, "shape")
        verify(inspector().visible)
        compare(part(inspector(), "shapeTabColumn").kindOptions.length, 28)
        compare(part(inspector(), "shapeKindBox").displayText, "Rectangle")
        compare(part(inspector(), "fillKindBox").displayText, "Solid")
        compare(part(inspector(), "fillColorField").hex, style().fill)
        compare(part(inspector(), "strokeWidthField").value, style().strokeWidth)
    }

    function test_2_fillColour() {
        selectShape()
        const undoBefore = RealMode.undoCount()
        const hexField = part(part(inspector(), "fillColorField"), "hexField")
        hexField.forceActiveFocus()
        hexField.text = "#FF0000"
        keyClick(Qt.Key_Return)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Shape style changed")
        compare(style().fill, "#ffff0000")
        // Leaving the field after Enter, or committing the stored colour again, is no second step.
        part(part(inspector(), "fillColorField"), "hexField").focus = false
        compare(part(inspector(), "fillColorField").hex, "#ffff0000")
        compare(RealMode.undoCount(), undoBefore + 1)
        hexField.forceActiveFocus()
        hexField.text = "#ffff0000"
        keyClick(Qt.Key_Return)
        hexField.focus = false
        compare(hexField.text, "#ffff0000")
        compare(RealMode.undoCount(), undoBefore + 1)
        tryVerify(() => {
            const c = shapeCentrePixel()
            return c.r > 0.9 && c.g < 0.1 && c.b < 0.1
        }, 20000, "the preview paints the shape red")
    }

    function test_3_stroke() {
        selectShape()
        const undoBefore = RealMode.undoCount()
        pick(part(inspector(), "strokeStyleBox"), 2)
        compare(style().strokeStyle, "dash")
        const widthField = part(inspector(), "strokeWidthField")
        typeInto(widthField, "250")
        compare(style().strokeWidth, 200)
        compare(widthField.value, 200)
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(RealMode.undoTexts().slice(-2), ["Shape style changed", "Shape style changed"])
        widthField.focus = false
        typeInto(widthField, "12")
        widthField.focus = false
        compare(style().strokeWidth, 12)
        tryCompare(widthField, "errorText", "", 5000)
        shot("shape-inspector-real.png")
    }

    // The swap keeps the style and takes the catalog label as the name; the corner section appears at 0.
    function test_4_swapAndSlider() {
        selectShape()
        const before = style()
        pick(part(inspector(), "shapeKindBox"), 1)
        compare(style().kind, "rounded-rectangle")
        compare(EditorState.selectedClipData.name, "Rounded rectangle")
        for (const key of ["fill", "fillKind", "stroke", "strokeStyle", "strokeWidth", "cornerRadius", "headSize"])
            compare(style()[key], before[key], key)
        verify(part(inspector(), "cornerSection").visible)
        compare(part(inspector(), "cornerRadiusField").value, before.cornerRadius)

        pick(part(inspector(), "shapeKindBox"), 21)
        compare(style().kind, "star")
        const slider = part(inspector(), "innerRatioSlider")
        const undoBefore = RealMode.undoCount()
        const y = slider.height / 2
        mousePress(slider, slider.width * 0.2, y)
        mouseMove(slider, slider.width * 0.5, y)
        mouseMove(slider, slider.width * 0.9, y)
        mouseRelease(slider, slider.width * 0.9, y)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Shape style changed")
        verify(style().innerRatio > 0.8, "the dragged ratio " + style().innerRatio)
        fuzzyCompare(slider.value, style().innerRatio, 1e-9)
        shot("shape-inspector-real-star.png")
    }

    function test_5_undo() {
        selectShape()
        EditorState.undo()
        fuzzyCompare(style().innerRatio, initialStyle.innerRatio, 1e-9)
        EditorState.undo()
        EditorState.undo()
        compare(style().kind, "rectangle")
        compare(EditorState.selectedClipData.name, "Rectangle")
        compare(style().strokeWidth, 12)
        while (RealMode.undoTexts().length > initialSteps)
            EditorState.undo()
        selectShape()
        for (const key in initialStyle)
            compare(style()[key], initialStyle[key], key)
        compare(part(inspector(), "fillColorField").hex, initialStyle.fill)
        compare(part(inspector(), "strokeWidthField").value, initialStyle.strokeWidth)
        compare(part(inspector(), "shapeKindBox").displayText, "Rectangle")
    }
}
