import QtQuick
import Ornik

// Body of the properties panel's "shape" tab: which built-in shape the selected shape clip draws, its
// fill, its outline and the geometry parameters of its kind. It shows the clip map's `shapeStyle` and
// sends every change as a patch of one key. Lists, colours, sections and sliders follow the style through
// bindings; the number fields are written only by refreshFields(), which skips a field being typed into.
InspectorBody {
    id: root

    readonly property bool hasShapeStyle: hasSelection && clipKind === "shape" && !!clipData.shapeStyle
    readonly property var placeholderStyle: ({
        kind: "rectangle", fillKind: "solid", fill: "#ff00b4ff", fillSecondary: "#ff7a00ff", gradientAngle: 90,
        stroke: "#ffffffff", strokeWidth: 4, strokeStyle: "solid", cornerRadius: 0, points: 5, innerRatio: 0.5,
        headSize: 0.4, thickness: 0.4, tailX: 0.25, tailSize: 0.2
    })
    readonly property var shapeStyle: hasShapeStyle ? clipData.shapeStyle : placeholderStyle
    readonly property string clipId: hasSelection && clipData.id !== undefined && clipData.id !== null
                                     ? String(clipData.id) : ""
    // Read once, at creation.
    property var _catalog: []
    readonly property var shapeCatalog: _catalog
    // Which geometry controls a stored shape kind shows.
    readonly property var shapeFamilies: ({
        corner: ["rounded-rectangle", "speech-bubble-rect", "callout"],
        star: ["star", "burst"],
        arrow: ["arrow", "double-arrow", "block-arrow", "chevron", "banner"],
        shaft: ["arrow", "double-arrow", "chevron", "cross", "curved-arrow"],
        bubble: ["speech-bubble", "speech-bubble-rect", "thought-bubble", "callout"]
    })
    readonly property string fillKind: shapeStyle.fillKind !== undefined ? String(shapeStyle.fillKind) : ""
    readonly property string strokeStyle: shapeStyle.strokeStyle !== undefined ? String(shapeStyle.strokeStyle) : ""

    implicitHeight: shapeTabColumn.height
    height: implicitHeight

    function refreshFields() {
        if (!hasShapeStyle)
            return
        const fields = [[gradientAngleField, "gradientAngle"], [strokeWidthField, "strokeWidth"],
                        [cornerRadiusField, "cornerRadius"], [shapePointsField, "points"]]
        for (const [field, key] of fields) {
            const v = Number(shapeStyle[key])
            if (!field.activeFocus && isFinite(v))
                field.value = v
        }
    }

    function shapeHas(family) {
        const kinds = shapeFamilies[family]
        return !!kinds && kinds.indexOf(String(shapeStyle.kind)) >= 0
    }

    function setShapeKey(key, value) {
        const patch = {}
        patch[key] = value
        EditorState.setShapeStyle(EditorState.selectedTrack, EditorState.selectedClip, patch)
    }

    // Every selection, clip-data and project change bumps the revision (InspectorBody).
    onClipDataRevisionChanged: refreshFields()

    FieldLeaveWatch {
        scope: root
        onFocusLeft: root.refreshFields()
    }

    Component.onCompleted: {
        _catalog = EditorState.builtinShapes()
        refreshFields()
    }

    Column {
        id: shapeTabColumn
        objectName: "shapeTabColumn"
        width: root.width
        spacing: Theme.spacingXl

        // One row per shape kind: "circle" draws an ellipse and has no row of its own.
        readonly property var kindOptions: {
            const rows = []
            for (const entry of root.shapeCatalog || []) {
                if (!rows.some(row => row.kind === entry.kind))
                    rows.push(entry)
            }
            return rows
        }

        Column {
            objectName: "shapeSection"
            width: shapeTabColumn.width
            spacing: Theme.spacingXs

            ThemedLabel { text: qsTr("Shape"); width: parent.width }
            ThemedLabel {
                width: parent.width
                opacity: 0.8
                text: qsTr("Swapping the shape keeps its position, size and effects.")
            }
            ThemedComboBox {
                id: shapeKindBox
                objectName: "shapeKindBox"
                width: parent.width
                model: shapeTabColumn.kindOptions
                textRole: "label"
                valueRole: "id"
                tooltip: qsTr("Shape drawn by this clip")
                currentIndex: Math.max(0, shapeTabColumn.kindOptions.findIndex(row => row.kind === root.shapeStyle.kind))
                onActivated: (index) => root.setShapeKey("kind", shapeTabColumn.kindOptions[index].id)
            }
        }

        Column {
            objectName: "fillSection"
            width: shapeTabColumn.width
            spacing: Theme.spacingSm

            ThemedLabel { text: qsTr("Fill"); width: parent.width }
            ThemedComboBox {
                id: fillKindBox
                objectName: "fillKindBox"
                width: parent.width
                readonly property var values: ["none", "solid", "linear", "radial"]
                readonly property var labels: ({
                    none: qsTr("None"), solid: qsTr("Solid"), linear: qsTr("Linear gradient"), radial: qsTr("Radial gradient")
                })
                model: values.map(v => ({ value: v, label: labels[v] }))
                textRole: "label"
                valueRole: "value"
                tooltip: qsTr("How the shape's interior is painted")
                currentIndex: Math.max(0, values.indexOf(root.fillKind))
                onActivated: (index) => root.setShapeKey("fillKind", values[index])
            }
            ColorSwatchField {
                objectName: "fillColorField"
                subject: root.clipId
                visible: root.fillKind !== "none"
                hex: String(root.shapeStyle.fill)
                tooltip: root.fillKind === "solid" ? qsTr("Choose fill colour") : qsTr("Choose the gradient's start colour")
                onEdited: (value) => root.setShapeKey("fill", value)
            }
            ColorSwatchField {
                objectName: "fillSecondaryField"
                subject: root.clipId
                visible: root.fillKind === "linear" || root.fillKind === "radial"
                hex: String(root.shapeStyle.fillSecondary)
                tooltip: qsTr("Choose the gradient's end colour")
                onEdited: (value) => root.setShapeKey("fillSecondary", value)
            }
            Column {
                objectName: "gradientAngleSection"
                width: parent.width
                visible: root.fillKind === "linear"
                spacing: Theme.spacingXs

                ThemedLabel { text: qsTr("Gradient angle"); width: parent.width }
                ThemedNumberField {
                    id: gradientAngleField
                    objectName: "gradientAngleField"
                    width: parent.width
                    from: -360
                    to: 360
                    step: 15
                    unit: "°"
                    onEdited: (value) => root.setShapeKey("gradientAngle", value)
                }
            }
        }

        Column {
            objectName: "strokeSection"
            width: shapeTabColumn.width
            spacing: Theme.spacingSm

            ThemedLabel { text: qsTr("Stroke"); width: parent.width }
            ThemedComboBox {
                id: strokeStyleBox
                objectName: "strokeStyleBox"
                width: parent.width
                readonly property var values: ["none", "solid", "dash", "dot", "dashdot"]
                readonly property var labels: ({
                    none: qsTr("None"), solid: qsTr("Solid"), dash: qsTr("Dashed"), dot: qsTr("Dotted"), dashdot: qsTr("Dash-dot")
                })
                model: values.map(v => ({ value: v, label: labels[v] }))
                textRole: "label"
                valueRole: "value"
                tooltip: qsTr("Outline style")
                currentIndex: Math.max(0, values.indexOf(root.strokeStyle))
                onActivated: (index) => root.setShapeKey("strokeStyle", values[index])
            }
            ColorSwatchField {
                objectName: "strokeColorField"
                subject: root.clipId
                visible: root.strokeStyle !== "none"
                hex: String(root.shapeStyle.stroke)
                tooltip: qsTr("Choose stroke colour")
                onEdited: (value) => root.setShapeKey("stroke", value)
            }
            Column {
                objectName: "strokeWidthSection"
                width: parent.width
                visible: root.strokeStyle !== "none"
                spacing: Theme.spacingXs

                ThemedLabel { text: qsTr("Stroke width"); width: parent.width }
                ThemedNumberField {
                    id: strokeWidthField
                    objectName: "strokeWidthField"
                    width: parent.width
                    from: 0
                    to: 200
                    step: 1
                    unit: "px"
                    onEdited: (value) => root.setShapeKey("strokeWidth", value)
                }
            }
        }

        Column {
            objectName: "cornerSection"
            width: shapeTabColumn.width
            visible: root.shapeHas("corner")
            spacing: Theme.spacingXs

            ThemedLabel { text: qsTr("Corner radius"); width: parent.width }
            ThemedNumberField {
                id: cornerRadiusField
                objectName: "cornerRadiusField"
                width: parent.width
                from: 0
                to: 2000
                step: 4
                unit: "px"
                onEdited: (value) => root.setShapeKey("cornerRadius", value)
            }
        }

        Column {
            objectName: "starSection"
            width: shapeTabColumn.width
            visible: root.shapeHas("star")
            spacing: Theme.spacingSm

            ThemedLabel { text: qsTr("Points"); width: parent.width }
            ThemedNumberField {
                id: shapePointsField
                objectName: "shapePointsField"
                width: parent.width
                from: 3
                to: 60
                step: 1
                onEdited: (value) => root.setShapeKey("points", value)
            }
            ThemedLabel { text: qsTr("Inner radius"); width: parent.width }
            ThemedLabel {
                width: parent.width
                opacity: 0.8
                text: qsTr("How deep the notches cut between the points.")
            }
            ShapeStyleSlider {
                objectName: "innerRatioSlider"
                key: "innerRatio"
                from: 0.05
                to: 0.95
                shapeStyle: root.shapeStyle
            }
        }

        Column {
            objectName: "headSizeSection"
            width: shapeTabColumn.width
            visible: root.shapeHas("arrow")
            spacing: Theme.spacingXs

            ThemedLabel { text: qsTr("Head size"); width: parent.width }
            ShapeStyleSlider {
                objectName: "headSizeSlider"
                key: "headSize"
                from: 0.05
                to: 0.9
                shapeStyle: root.shapeStyle
            }
        }

        Column {
            objectName: "thicknessSection"
            width: shapeTabColumn.width
            visible: root.shapeHas("shaft")
            spacing: Theme.spacingXs

            ThemedLabel { text: qsTr("Thickness"); width: parent.width }
            ShapeStyleSlider {
                objectName: "thicknessSlider"
                key: "thickness"
                from: 0.05
                to: 1.0
                shapeStyle: root.shapeStyle
            }
        }

        Column {
            objectName: "tailSection"
            width: shapeTabColumn.width
            visible: root.shapeHas("bubble")
            spacing: Theme.spacingSm

            ThemedLabel { text: qsTr("Tail position"); width: parent.width }
            ThemedLabel {
                width: parent.width
                opacity: 0.8
                text: qsTr("Where the tail meets the bottom of the bubble.")
            }
            ShapeStyleSlider {
                objectName: "tailXSlider"
                key: "tailX"
                from: 0.08
                to: 0.92
                shapeStyle: root.shapeStyle
            }
            ThemedLabel { text: qsTr("Tail size"); width: parent.width }
            ShapeStyleSlider {
                objectName: "tailSizeSlider"
                key: "tailSize"
                from: 0.05
                to: 0.5
                shapeStyle: root.shapeStyle
            }
        }
    }
}
