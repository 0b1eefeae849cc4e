pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Body of the properties panel's "masks" tab: the selected clip's parametric mask (a shape that keeps
// what lies inside it, with a feathered edge and an invert switch) and, for video clips, the entry to the
// subject cut-out. Audio, text and subtitle clips get a placeholder. Every edit copies the clip map's
// mask, replaces one key and sends the copy, so the controller always receives the whole mask.
InspectorBody {
    id: root

    readonly property bool isVisual: clipKind !== "audio" && clipKind !== "text" && clipKind !== "subtitle"
    readonly property var mask: {
        const m = root.clipData ? root.clipData.mask : undefined
        return m !== undefined && m !== null ? m : null
    }
    // The mask's shape; a missing mask or shape reads as "none".
    readonly property string maskShape: mask && mask.shape !== undefined && mask.shape !== null && mask.shape !== ""
                                        ? String(mask.shape) : "none"
    readonly property bool hasShape: isVisual && mask !== null && maskShape !== "none"

    readonly property var geometryRows: [
        { key: "x", label: qsTr("Center X"), from: 0, to: 1, step: 0.01 },
        { key: "y", label: qsTr("Center Y"), from: 0, to: 1, step: 0.01 },
        { key: "w", label: qsTr("Width"), from: 0.05, to: 1, step: 0.01 },
        { key: "h", label: qsTr("Height"), from: 0.05, to: 1, step: 0.01 },
        { key: "rotation", label: qsTr("Rotation"), from: -180, to: 180, step: 0.01 },
        { key: "feather", label: qsTr("Feather"), from: 0, to: 64, step: 1 },
    ]

    implicitHeight: contentCol.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    // The clip's mask as the map holds it now, with `key` replaced.
    function maskWith(key, value) {
        const copy = Object.assign({}, root.clipData && root.clipData.mask ? root.clipData.mask : {})
        copy[key] = value
        return copy
    }

    function setMaskKey(key, value) {
        EditorState.setClipMask(EditorState.selectedTrack, EditorState.selectedClip, maskWith(key, value))
    }

    function previewMaskKey(key, value) {
        EditorState.previewSetClipMask(EditorState.selectedTrack, EditorState.selectedClip, maskWith(key, value))
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: root.width
        spacing: Theme.spacingXl

        EmptyState {
            objectName: "notAvailablePlaceholder"
            width: contentCol.width
            visible: !root.isVisual
            compact: true
            glyph: Theme.icons.mask
            title: qsTr("Not available")
            hint: qsTr("Masks apply to visual clips.")
        }

        MaskCutoutSection {
            id: segmentSection
            objectName: "segmentSection"
            width: contentCol.width
            visible: root.clipKind === "video"
        }

        InspectorCaption {
            objectName: "maskShapeCaption"
            visible: maskShapeBox.visible
            text: qsTr("Cutout shape")
        }

        InspectorCaption {
            objectName: "maskShapeHint"
            visible: maskShapeBox.visible
            opacity: 0.8
            text: qsTr("Hides everything outside the shape. Feather softens its edge.")
        }

        ThemedComboBox {
            id: maskShapeBox
            objectName: "maskShapeBox"
            width: contentCol.width
            visible: root.isVisual
            tooltip: qsTr("Shape used to cut out this clip")

            readonly property var shapeIds: ["none", "rectangle", "ellipse", "star", "heart", "bars", "freeform"]
            readonly property var labels: ({
                none: qsTr("None"), rectangle: qsTr("Rectangle"), ellipse: qsTr("Ellipse"), star: qsTr("Star"),
                heart: qsTr("Heart"), bars: qsTr("Bars"), freeform: qsTr("Freeform")
            })

            model: shapeIds.map(id => ({ id: id, label: labels[id] }))
            textRole: "label"
            valueRole: "id"
            // A cut-out matte is not in the list and shows the first entry.
            currentIndex: Math.max(0, shapeIds.indexOf(root.maskShape))
            onActivated: (index) => root.setMaskKey("shape", shapeIds[index])
        }

        ThemedButton {
            objectName: "removeCutoutButton"
            visible: maskShapeBox.visible && root.maskShape !== "none"
            variant: "destructive"
            glyph: Theme.icons.trash
            text: qsTr("Remove cutout")
            onClicked: root.setMaskKey("shape", "none")
        }

        Repeater {
            model: root.geometryRows

            MaskGeometryRow {
                required property var modelData
                objectName: "maskRow_" + modelData.key
                width: contentCol.width
                visible: root.hasShape && !(modelData.key === "rotation" && root.maskShape === "bars")
                key: modelData.key
                label: modelData.label
                from: modelData.from
                to: modelData.to
                stepSize: modelData.step
                storedValue: {
                    const v = root.mask ? Number(root.mask[modelData.key]) : 0
                    return isFinite(v) ? v : 0
                }
                onLiveChanged: (key, value) => root.previewMaskKey(key, value)
            }
        }

        Row {
            objectName: "invertRow"
            visible: root.hasShape
            spacing: Theme.spacingLg

            InspectorCaption {
                width: implicitWidth
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.NoWrap
                text: qsTr("Invert")
            }

            ThemedSwitch {
                id: invertSwitch
                objectName: "invertSwitch"
                anchors.verticalCenter: parent.verticalCenter
                checked: root.mask !== null && root.mask.invert === true
                onToggled: root.setMaskKey("invert", checked)
            }
        }
    }
}
