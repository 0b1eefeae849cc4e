pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Body of the properties panel's "speed" tab. For a video or audio clip: the constant speed (presets
// and a slider), reverse, and the way to the speed-curve window, whose curve, while the clip has one,
// sets the rate outright and turns the constant-speed controls off. For every clip: the fade-in and
// fade-out lengths and the fade curve. Values are read from the selected clip map; every change is one
// controller call on the selected clip, each slider drag one undo step.
InspectorBody {
    id: root

    // Clip-map fields; a missing, 0 or empty field reads as the fallback.
    function field(key, fallback) {
        const value = root.clipData ? root.clipData[key] : undefined
        return value === undefined || value === null || value === 0 || value === "" ? fallback : value
    }

    readonly property bool hasMedia: clipKind === "video" || clipKind === "audio"
    readonly property real speed: Number(field("speed", 1))
    readonly property bool reverse: !!field("reverse", false)
    readonly property real duration: Number(field("duration", 1))
    readonly property real fadeIn: Number(field("fadeIn", 0))
    readonly property real fadeOut: Number(field("fadeOut", 0))
    readonly property string fadeCurve: String(field("fadeCurve", "smooth"))

    readonly property var speedPresets: [
        { label: "0.25×", factor: 0.25 }, { label: "0.5×", factor: 0.5 }, { label: "1×", factor: 1 },
        { label: "2×", factor: 2 }, { label: "4×", factor: 4 }
    ]

    implicitHeight: speedColumn.height
    height: implicitHeight

    // Nothing is held outside the bindings.
    function refreshFields() {
    }

    function _openSpeedCurve() {
        HostWindow.call(root, "openSpeedCurve", [EditorState.selectedTrack, EditorState.selectedClip])
    }

    function _setFade(fadeInSeconds, fadeOutSeconds) {
        EditorState.setClipFade(EditorState.selectedTrack, EditorState.selectedClip, fadeInSeconds, fadeOutSeconds)
    }

    component Heading: InspectorCaption {
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }

    component Readout: Text {
        width: parent ? parent.width : implicitWidth
        color: Theme.mutedForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    Column {
        id: speedColumn
        objectName: "speedColumn"
        width: root.width
        spacing: Theme.spacingXl

        readonly property bool hasSpeedCurve: !!root.field("hasSpeedCurve", false)
        readonly property real fadeMax: Math.max(0.1, root.duration)

        EmptyState {
            objectName: "notAvailablePlaceholder"
            width: speedColumn.width
            visible: !root.hasMedia
            compact: true
            glyph: Theme.icons.gauge
            title: qsTr("Not available")
            hint: qsTr("Speed applies to video and audio clips.")
        }

        Heading {
            objectName: "speedHeading"
            visible: root.hasMedia
            text: qsTr("Playback speed")
        }

        Row {
            objectName: "customSpeedRow"
            width: speedColumn.width
            visible: root.hasMedia
            spacing: 6

            ThemedButton {
                id: customSpeedButton
                objectName: "customSpeedButton"
                text: qsTr("Custom speed…")
                onClicked: root._openSpeedCurve()
            }
            ThemedChip {
                objectName: "removeCurveChip"
                anchors.verticalCenter: customSpeedButton.verticalCenter
                visible: speedColumn.hasSpeedCurve
                selected: true
                text: qsTr("Custom speed active — remove")
                onClicked: EditorState.clearClipSpeedCurve(EditorState.selectedTrack, EditorState.selectedClip)
            }
        }

        Row {
            objectName: "speedPresets"
            width: speedColumn.width
            visible: root.hasMedia
            spacing: 6

            Repeater {
                model: root.speedPresets

                ThemedChip {
                    required property var modelData
                    objectName: "preset_" + modelData.factor
                    text: modelData.label
                    enabled: !speedColumn.hasSpeedCurve
                    selected: !speedColumn.hasSpeedCurve && Math.abs(root.speed - modelData.factor) < 0.01
                    onClicked: EditorState.setClipSpeed(EditorState.selectedTrack, EditorState.selectedClip,
                                                        modelData.factor)
                }
            }
        }

        PreviewDragSlider {
            objectName: "speedSlider"
            width: speedColumn.width
            visible: root.hasMedia
            enabled: !speedColumn.hasSpeedCurve
            from: 0.25
            to: 4.0
            stepSize: 0.05
            storedValue: root.speed
            undoText: qsTr("Speed changed")
            onLiveChanged: (value) => EditorState.previewSetClipSpeed(EditorState.selectedTrack,
                                                                      EditorState.selectedClip, value)
        }

        Text {
            objectName: "speedReadout"
            width: speedColumn.width
            visible: root.hasMedia
            color: Theme.mutedForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            text: (speedColumn.hasSpeedCurve ? qsTr("Custom speed") : root.speed.toFixed(2) + "×")
                  + (root.reverse ? qsTr(" (reversed)") : "")
        }

        ThemedChip {
            objectName: "reverseChip"
            visible: root.hasMedia
            text: qsTr("Reverse")
            selected: root.reverse
            onClicked: EditorState.setClipReverse(EditorState.selectedTrack, EditorState.selectedClip, !root.reverse)
        }

        InspectorSeparator {
            objectName: "fadeSeparator"
        }

        Heading {
            objectName: "fadeHeading"
            text: root.clipKind === "audio" ? "Fade in / out (volume)" : "Fade in / out"
        }

        Row {
            objectName: "fadeButtons"
            width: speedColumn.width
            spacing: 6

            ThemedButton {
                objectName: "fadeInButton"
                text: qsTr("Fade in")
                onClicked: root._setFade(0.5, root.fadeOut)
            }
            ThemedButton {
                objectName: "fadeOutButton"
                text: qsTr("Fade out")
                onClicked: root._setFade(root.fadeIn, 0.5)
            }
            ThemedButton {
                objectName: "clearFadesButton"
                variant: "ghost"
                text: qsTr("Clear")
                enabled: root.fadeIn > 0 || root.fadeOut > 0
                onClicked: root._setFade(0, 0)
            }
        }

        Readout {
            objectName: "fadeInReadout"
            text: "Fade in: " + root.fadeIn.toFixed(2) + "s"
        }

        PreviewDragSlider {
            objectName: "fadeInSlider"
            width: speedColumn.width
            from: 0
            to: speedColumn.fadeMax
            stepSize: 0.05
            storedValue: root.fadeIn
            undoText: qsTr("Adjust fade")
            // The other side as stored at the moment of the call.
            onLiveChanged: (value) => EditorState.previewSetClipFade(EditorState.selectedTrack,
                                                                     EditorState.selectedClip, value, root.fadeOut)
        }

        Readout {
            objectName: "fadeOutReadout"
            text: "Fade out: " + root.fadeOut.toFixed(2) + "s"
        }

        PreviewDragSlider {
            objectName: "fadeOutSlider"
            width: speedColumn.width
            from: 0
            to: speedColumn.fadeMax
            stepSize: 0.05
            storedValue: root.fadeOut
            undoText: qsTr("Adjust fade")
            onLiveChanged: (value) => EditorState.previewSetClipFade(EditorState.selectedTrack,
                                                                     EditorState.selectedClip, root.fadeIn, value)
        }

        Heading {
            objectName: "fadeStyleLabel"
            text: qsTr("Fade style")
        }

        ThemedComboBox {
            objectName: "fadeCurveCombo"
            width: speedColumn.width

            readonly property var curveIds: ["linear", "smooth", "equalPower"]

            model: [qsTr("Linear"), qsTr("Smooth"), qsTr("Natural")]
            currentIndex: Math.max(0, curveIds.indexOf(root.fadeCurve))
            onActivated: (index) => EditorState.setClipFadeCurve(EditorState.selectedTrack, EditorState.selectedClip,
                                                                 curveIds[index])
        }
    }
}
