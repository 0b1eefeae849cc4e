import QtQuick
import QtTest
import Ornik
import OrnikTest

// The shape tab on the mock controller: the shape list (one row per kind), the sections each stored kind
// shows, the fill and stroke lists and fields, and the one-key patch every control sends. Clip (1, 2) is
// selected.
TestCase {
    id: testCase
    name: "ShapeInspector"
    when: windowShown
    visible: true
    width: 360
    height: 900

    Component {
        id: inspectorComponent
        ShapeInspector { x: 16; y: 16; width: 320 }
    }

    readonly property var catalogIds: [
        ["rectangle", "Rectangle"], ["rounded-rectangle", "Rounded rectangle"], ["square", "Square"], ["ellipse", "Ellipse"],
        ["circle", "Circle"], ["triangle", "Triangle"], ["right-triangle", "Right triangle"], ["diamond", "Diamond"],
        ["pentagon", "Pentagon"], ["hexagon", "Hexagon"], ["octagon", "Octagon"], ["parallelogram", "Parallelogram"],
        ["trapezoid", "Trapezoid"], ["arrow", "Arrow"], ["double-arrow", "Double arrow"], ["block-arrow", "Block arrow"],
        ["curved-arrow", "Curved arrow"], ["chevron", "Chevron"], ["speech-bubble", "Speech bubble"],
        ["speech-bubble-rect", "Rounded bubble"], ["thought-bubble", "Thought bubble"], ["callout", "Callout"],
        ["star", "Star"], ["burst", "Burst"], ["lightning-bolt", "Lightning bolt"], ["cloud", "Cloud"], ["heart", "Heart"],
        ["cross", "Cross"], ["banner", "Banner"]
    ]
    readonly property var baseStyle: ({
        kind: "rectangle", fillKind: "solid", fill: "#ff112233", fillSecondary: "#ff445566", gradientAngle: 90,
        stroke: "#ffaabbcc", strokeWidth: 6, strokeStyle: "solid", cornerRadius: 0, points: 7, innerRatio: 0.3,
        headSize: 0.5, thickness: 0.25, tailX: 0.4, tailSize: 0.3
    })
    readonly property var sections: ["cornerSection", "starSection", "headSizeSection", "thicknessSection", "tailSection"]

    function styleOf(fields) {
        return Object.assign({}, baseStyle, fields)
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._shapes = catalogIds.map(pair => ({ id: pair[0], label: pair[1], category: "basic",
                                                        kind: pair[0] === "circle" ? "ellipse" : pair[0] }))
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = { kind: "shape", shapeStyle: baseStyle }
        EditorState._calls = []
    }

    function makeInspector() {
        const inspector = createTemporaryObject(inspectorComponent, testCase)
        verify(inspector)
        return inspector
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function patches() {
        return EditorState._callsNamed("setShapeStyle").map(call => call.args)
    }

    function store(style) {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: style }
        EditorState.tracksChanged()
    }

    function yOf(inspector, name) {
        return part(inspector, name).mapToItem(inspector, 0, 0).y
    }

    // One row per kind, in catalog order without "Circle"; the row sent is the catalog id.
    function test_shapeList() {
        const inspector = makeInspector()
        const box = part(inspector, "shapeKindBox")
        const rows = part(inspector, "shapeTabColumn").kindOptions
        compare(rows.length, 28)
        compare(rows.map(row => row.label), catalogIds.filter(pair => pair[0] !== "circle").map(pair => pair[1]))
        compare(box.tooltip, "Shape drawn by this clip")
        compare(box.displayText, "Rectangle")
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        list.positionViewAtIndex(18, ListView.Contain)
        tryVerify(() => list.itemAtIndex(18) !== null)
        compare(list.itemAtIndex(18).contentItem.text, "Rounded bubble")
        mouseClick(list.itemAtIndex(18))
        tryCompare(box.popup, "visible", false)
        compare(patches(), [[1, 2, { kind: "speech-bubble-rect" }]])

        // A clip added as "circle" reads "ellipse": the row "Ellipse", no geometry; the current row again
        // is still sent.
        store(styleOf({ kind: "ellipse" }))
        compare(box.displayText, "Ellipse")
        compare(sections.filter(name => shown(inspector, name)), [])
        EditorState._calls = []
        box.activated(box.currentIndex)
        compare(patches(), [[1, 2, { kind: "ellipse" }]])
        store(styleOf({ kind: "something-else" }))
        compare(box.currentIndex, 0)
    }

    // Sections by stored kind, in the order of the layout.
    function test_sections_data() {
        return [
            { tag: "rectangle", kind: "rectangle", shown: [] },
            { tag: "rounded-rectangle", kind: "rounded-rectangle", shown: ["cornerSection"] },
            { tag: "speech-bubble-rect", kind: "speech-bubble-rect", shown: ["cornerSection", "tailSection"] },
            { tag: "callout", kind: "callout", shown: ["cornerSection", "tailSection"] },
            { tag: "arrow", kind: "arrow", shown: ["headSizeSection", "thicknessSection"] },
            { tag: "double-arrow", kind: "double-arrow", shown: ["headSizeSection", "thicknessSection"] },
            { tag: "chevron", kind: "chevron", shown: ["headSizeSection", "thicknessSection"] },
            { tag: "block-arrow", kind: "block-arrow", shown: ["headSizeSection"] },
            { tag: "banner", kind: "banner", shown: ["headSizeSection"] },
            { tag: "cross", kind: "cross", shown: ["thicknessSection"] },
            { tag: "curved-arrow", kind: "curved-arrow", shown: ["thicknessSection"] },
            { tag: "star", kind: "star", shown: ["starSection"] },
            { tag: "burst", kind: "burst", shown: ["starSection"] },
            { tag: "speech-bubble", kind: "speech-bubble", shown: ["tailSection"] },
            { tag: "thought-bubble", kind: "thought-bubble", shown: ["tailSection"] },
            { tag: "heart", kind: "heart", shown: [] },
        ]
    }

    function test_sections(data) {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: styleOf({ kind: data.kind, cornerRadius: 24 }) }
        const inspector = makeInspector()
        compare(sections.filter(name => shown(inspector, name)), data.shown)
        waitForRendering(inspector)
        const ys = data.shown.map(name => yOf(inspector, name))
        for (let i = 1; i < ys.length; ++i)
            verify(ys[i - 1] < ys[i], data.shown[i - 1] + " above " + data.shown[i])
        compare(inspector.height, part(inspector, "shapeTabColumn").height)
        if (data.shown.indexOf("cornerSection") >= 0)
            compare(part(inspector, "cornerRadiusField").value, 24)
        if (data.shown.indexOf("starSection") >= 0) {
            compare(part(inspector, "shapePointsField").value, 7)
            fuzzyCompare(part(inspector, "innerRatioSlider").value, 0.3, 1e-9)
        }
        if (data.shown.indexOf("tailSection") >= 0) {
            fuzzyCompare(part(inspector, "tailXSlider").value, 0.4, 1e-9)
            fuzzyCompare(part(inspector, "tailSizeSlider").value, 0.3, 1e-9)
        }
    }

    function test_fillKinds_data() {
        return [
            { tag: "none", fillKind: "none", text: "None", fill: false, second: false, angle: false, tip: "" },
            { tag: "solid", fillKind: "solid", text: "Solid", fill: true, second: false, angle: false, tip: "Choose fill colour" },
            { tag: "linear", fillKind: "linear", text: "Linear gradient", fill: true, second: true, angle: true,
              tip: "Choose the gradient's start colour" },
            { tag: "radial", fillKind: "radial", text: "Radial gradient", fill: true, second: true, angle: false,
              tip: "Choose the gradient's start colour" },
            { tag: "unknown", fillKind: "plaid", text: "None", fill: true, second: false, angle: false,
              tip: "Choose the gradient's start colour" },
        ]
    }

    function test_fillKinds(data) {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: styleOf({ fillKind: data.fillKind }) }
        const inspector = makeInspector()
        compare(part(inspector, "fillKindBox").displayText, data.text)
        compare(part(inspector, "fillKindBox").tooltip, "How the shape's interior is painted")
        compare(shown(inspector, "fillColorField"), data.fill)
        compare(shown(inspector, "fillSecondaryField"), data.second)
        compare(shown(inspector, "gradientAngleSection"), data.angle)
        if (data.fill) {
            compare(part(inspector, "fillColorField").tooltip, data.tip)
            compare(part(inspector, "fillColorField").hex, "#ff112233")
        }
        if (data.second)
            compare(part(inspector, "fillSecondaryField").tooltip, "Choose the gradient's end colour")
        if (data.angle) {
            compare(part(inspector, "gradientAngleField").value, 90)
            store(styleOf({ fillKind: "linear", kind: "callout", cornerRadius: 16 }))
            waitForRendering(inspector)
            grabImage(testCase).save(TestEnvironment.artifactPath("shape-inspector-linear-callout.png"))
        }
    }

    function test_strokeAndLists() {
        const inspector = makeInspector()
        const stroke = part(inspector, "strokeStyleBox")
        compare(stroke.tooltip, "Outline style")
        stroke.popup.open()
        tryCompare(stroke.popup, "opened", true)
        compare([0, 1, 2, 3, 4].map(i => stroke.popup.contentItem.itemAtIndex(i).contentItem.text),
                ["None", "Solid", "Dashed", "Dotted", "Dash-dot"])
        mouseClick(stroke.popup.contentItem.itemAtIndex(3))
        tryCompare(stroke.popup, "visible", false)
        compare(part(inspector, "strokeColorField").tooltip, "Choose stroke colour")
        compare(part(inspector, "strokeWidthField").value, 6)
        store(styleOf({ strokeStyle: "none" }))
        compare(stroke.displayText, "None")
        compare(shown(inspector, "strokeColorField"), false)
        compare(shown(inspector, "strokeWidthSection"), false)
        part(inspector, "fillKindBox").activated(2)
        compare(patches(), [[1, 2, { strokeStyle: "dot" }], [1, 2, { fillKind: "linear" }]])
    }

    // A colour is sent as typed; a three-digit text is refused by the field and nothing is sent.
    function test_colourTyped() {
        const inspector = makeInspector()
        const hexField = part(part(inspector, "fillColorField"), "hexField")
        hexField.forceActiveFocus()
        hexField.text = "#FF0000"
        keyClick(Qt.Key_Return)
        compare(patches(), [[1, 2, { fill: "#FF0000" }]])
        hexField.text = "#F00"
        keyClick(Qt.Key_Return)
        compare(patches().length, 1)
        compare(hexField.errorText, "Enter a color like #FF0000")
        hexField.focus = false
        store(styleOf({ fill: "#ffff0000" }))
        compare(part(inspector, "fillColorField").hex, "#ffff0000")
    }

    // Typed numbers are clamped and sent; the shown value again sends nothing; Up steps at once.
    function test_numberFields() {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: styleOf({ fillKind: "linear" }) }
        const inspector = makeInspector()
        const width = part(inspector, "strokeWidthField")
        width.forceActiveFocus()
        width.selectAll()
        typeText("250")
        keyClick(Qt.Key_Return)
        compare(patches(), [[1, 2, { strokeWidth: 200 }]])
        compare(width.errorText, "Allowed range: 0 – 200 px")
        store(styleOf({ fillKind: "linear", strokeWidth: 200 }))
        width.selectAll()
        typeText("200")
        keyClick(Qt.Key_Return)
        compare(patches().length, 1, "the value already shown")

        const angle = part(inspector, "gradientAngleField")
        angle.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(patches()[1], [1, 2, { gradientAngle: 105 }])
    }

    // A field being typed into keeps its text through project and selection changes; unfocused fields follow.
    function test_typingSurvivesRefresh() {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: styleOf({ kind: "rounded-rectangle", cornerRadius: 8 }) }
        const inspector = makeInspector()
        const corner = part(inspector, "cornerRadiusField")
        const width = part(inspector, "strokeWidthField")
        corner.forceActiveFocus()
        corner.selectAll()
        typeText("40")
        store(styleOf({ kind: "rounded-rectangle", cornerRadius: 12, strokeWidth: 9 }))
        EditorState.selectionChanged()
        compare(corner.text, "40")
        compare(width.value, 9)
        keyClick(Qt.Key_Return)
        compare(patches(), [[1, 2, { cornerRadius: 40 }]])

        // Off shape clips the controls show the placeholder style and the fields keep their values.
        corner.focus = false
        EditorState._selectedClipData = { kind: "video", shapeStyle: styleOf({ strokeWidth: 50 }) }
        EditorState.selectionChanged()
        compare(width.value, 9)
        compare(part(inspector, "fillColorField").hex, "#ff00b4ff")
        compare(part(inspector, "shapeKindBox").displayText, "Rectangle")
    }

    // A press is one bracket "Shape style changed" of one-key patches; a press without a move is one too.
    function test_sliderDrag_data() {
        return [
            { tag: "inner radius", kind: "star", slider: "innerRatioSlider", key: "innerRatio", stored: 0.3 },
            { tag: "head size", kind: "arrow", slider: "headSizeSlider", key: "headSize", stored: 0.5 },
            { tag: "thickness", kind: "cross", slider: "thicknessSlider", key: "thickness", stored: 0.25 },
            { tag: "tail position", kind: "callout", slider: "tailXSlider", key: "tailX", stored: 0.4 },
            { tag: "tail size", kind: "speech-bubble", slider: "tailSizeSlider", key: "tailSize", stored: 0.3 },
        ]
    }

    function test_sliderDrag(data) {
        EditorState._selectedClipData = { kind: "shape", shapeStyle: styleOf({ kind: data.kind }) }
        const inspector = makeInspector()
        const slider = part(inspector, data.slider)
        fuzzyCompare(slider.value, data.stored, 1e-9)
        mouseDrag(slider, slider.width * 0.1, slider.height / 2, slider.width * 0.8, 0)
        compare(EditorState._callsNamed("beginPreviewDrag").map(call => call.args), [["Shape style changed"]])
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
        const sent = patches()
        verify(sent.length > 0, "live patches")
        for (const args of sent) {
            compare(args.slice(0, 2), [1, 2])
            compare(Object.keys(args[2]), [data.key])
        }
        verify(sent[sent.length - 1][2][data.key] > data.stored, "the dragged value")
        fuzzyCompare(slider.value, data.stored, 1e-9)

        EditorState._calls = []
        mousePress(slider, slider.width * 0.5, slider.height / 2)
        mouseRelease(slider, slider.width * 0.5, slider.height / 2)
        compare(EditorState._callsNamed("beginPreviewDrag").length, 1)
        compare(EditorState._callsNamed("commitPreviewDrag").length, 1)
    }
}
