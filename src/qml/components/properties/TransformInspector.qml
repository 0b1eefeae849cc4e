pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Body of the properties panel's "transform" tab: where a visual clip sits on the canvas and how it
// looks there. Position, size, opacity and rotation are keyframed rows; the chips snap the rotation to a
// quarter turn and flip the clip; the button puts it back to filling the canvas. Every change is one
// controller call on the selected clip. An audio clip gets a placeholder instead.
InspectorBody {
    id: root

    // The canvas in project pixels, at least 1 each; the project size is read again with every
    // project change (the revision follows tracksChanged).
    readonly property int canvasW: {
        root.clipDataRevision
        return Math.max(1, EditorState.projectWidth())
    }
    readonly property int canvasH: {
        root.clipDataRevision
        return Math.max(1, EditorState.projectHeight())
    }

    readonly property var propOpacity: ({ key: "opacity", label: qsTr("Opacity"), def: 1, decimals: 2 })
    readonly property var propX: ({ key: "x", label: qsTr("X"), def: 0, decimals: 0 })
    readonly property var propY: ({ key: "y", label: qsTr("Y"), def: 0, decimals: 0 })
    readonly property var propWidth: ({ key: "width", label: qsTr("Width"), def: root.canvasW, decimals: 0 })
    readonly property var propHeight: ({ key: "height", label: qsTr("Height"), def: root.canvasH, decimals: 0 })
    readonly property var propRotation: ({ key: "rotation", label: qsTr("Angle"), def: 0, decimals: 1 })

    // The rotation at the current playhead, from a fresh clip map: a playhead move announces nothing
    // else, so the map as last read may hold the rotation of an earlier time. 0 when absent.
    readonly property real rotationAtPlayhead: {
        root.clipDataRevision
        EditorState.playheadSeconds
        const data = EditorState.selectedClipData
        const rotation = data ? Number(data.rotationAtPlayhead) : NaN
        return isFinite(rotation) ? rotation : 0
    }
    readonly property bool flipH: !!root.clipData && !!root.clipData.flipH
    readonly property bool flipV: !!root.clipData && !!root.clipData.flipV

    implicitHeight: contentCol.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    // The keys of `propKey` as the clip map gives them; an empty list when the map has none.
    function pointsOf(propKey) {
        const keyframes = root.clipData ? root.clipData.keyframes : undefined
        const entry = keyframes ? keyframes[propKey] : undefined
        return entry && entry.points ? entry.points : []
    }

    component Caption: Text {
        width: parent ? parent.width : implicitWidth
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    component TransformRow: PropertyKeyframeRow {
        width: parent ? parent.width : 0
        useSlider: true
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: root.width
        spacing: Theme.spacingXl

        EmptyState {
            objectName: "audioPlaceholder"
            width: contentCol.width
            visible: root.clipKind === "audio"
            compact: true
            title: qsTr("Video only")
            hint: qsTr("This tab does not apply to audio clips.")
        }

        Column {
            id: controls
            objectName: "transformControls"
            width: contentCol.width
            spacing: 10
            visible: root.clipKind !== "audio"

            Text {
                objectName: "helpText"
                width: controls.width
                wrapMode: Text.WordWrap
                text: qsTr("Move to a time and click the diamond to add a keyframe there, then set its value. With Auto keyframes on, dragging a slider or the preview also creates them.")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            ThemedChip {
                objectName: "autoKeyChip"
                text: qsTr("Auto keyframes")
                selected: EditorState.autoKeyEnabled
                onClicked: EditorState.autoKeyEnabled = !EditorState.autoKeyEnabled
            }

            Caption {
                objectName: "positionCaption"
                text: qsTr("Position (px)")
            }
            TransformRow {
                objectName: "row_x"
                propDef: root.propX
                keyframeList: root.pointsOf("x")
                sliderFrom: -root.canvasW
                sliderTo: root.canvasW * 2
                unit: "px"
            }
            TransformRow {
                objectName: "row_y"
                propDef: root.propY
                keyframeList: root.pointsOf("y")
                sliderFrom: -root.canvasH
                sliderTo: root.canvasH * 2
                unit: "px"
            }

            Caption {
                objectName: "sizeCaption"
                text: qsTr("Size (px)")
            }
            TransformRow {
                objectName: "row_width"
                propDef: root.propWidth
                keyframeList: root.pointsOf("width")
                sliderFrom: 1
                sliderTo: Math.max(root.canvasW * 2, 2)
                unit: "px"
            }
            TransformRow {
                objectName: "row_height"
                propDef: root.propHeight
                keyframeList: root.pointsOf("height")
                sliderFrom: 1
                sliderTo: Math.max(root.canvasH * 2, 2)
                unit: "px"
            }

            Caption {
                objectName: "opacityRotationCaption"
                text: qsTr("Opacity & rotation")
            }
            TransformRow {
                objectName: "row_opacity"
                propDef: root.propOpacity
                keyframeList: root.pointsOf("opacity")
                sliderFrom: 0
                sliderTo: 1
                percent: true
            }
            TransformRow {
                objectName: "row_rotation"
                propDef: root.propRotation
                keyframeList: root.pointsOf("rotation")
                sliderFrom: -180
                sliderTo: 180
                unit: "°"
            }

            Caption {
                objectName: "rotateCaption"
                text: qsTr("Rotate 90°")
            }
            Flow {
                objectName: "quarterTurns"
                width: controls.width
                spacing: 6

                Repeater {
                    model: [0, 90, 180, -90]

                    ThemedChip {
                        required property int modelData
                        objectName: "turn_" + modelData
                        text: modelData + "°"
                        // The raw rotation, not folded into a range: 270 is no quarter-turn chip.
                        selected: Math.abs(root.rotationAtPlayhead - modelData) < 0.5
                        onClicked: EditorState.setClipRotationSnap(EditorState.selectedTrack, EditorState.selectedClip,
                                                                   modelData)
                    }
                }
            }

            Caption {
                objectName: "flipCaption"
                text: qsTr("Flip")
            }
            Flow {
                objectName: "flips"
                width: controls.width
                spacing: 6

                ThemedChip {
                    objectName: "flipH"
                    text: qsTr("Flip H")
                    selected: root.flipH
                    onClicked: EditorState.setClipFlip(EditorState.selectedTrack, EditorState.selectedClip,
                                                       !root.flipH, root.flipV)
                }
                ThemedChip {
                    objectName: "flipV"
                    text: qsTr("Flip V")
                    selected: root.flipV
                    onClicked: EditorState.setClipFlip(EditorState.selectedTrack, EditorState.selectedClip,
                                                       root.flipH, !root.flipV)
                }
            }

            ThemedButton {
                objectName: "resetButton"
                text: qsTr("Reset position & size")
                onClicked: EditorState.resetClipTransform(EditorState.selectedTrack, EditorState.selectedClip)
            }
        }
    }
}
