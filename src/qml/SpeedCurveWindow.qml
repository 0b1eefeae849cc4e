import QtQuick
import QtQuick.Window
import Ornik

// The custom speed tool, a window of its own so that the timeline stays in view. Opening begins the
// controller's speed-curve session on the clip and copies its curve into `points`; every edit builds a
// new list, hands it to the controller and reads the normalised curve back (commit); closing ends the
// session; an applied curve closes the window. The x axis of strip and graph is the clip's source
// range in play order (0 the first source frame played, 1 the last); speeds sit on a log axis.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1

    // The curve and its edits, shared with the graph; these members face the window's users.
    readonly property SpeedCurveState curve: SpeedCurveState {
        id: curveState
    }
    property alias points: curveState.points
    property alias selectedPoint: curveState.selectedPoint
    readonly property alias selected: curveState.selected

    function openFor(track, clip) {
        trackIndex = track
        clipIndex = clip
        selectedPoint = -1
        EditorState.beginSpeedCurveSession(track, clip)
        points = EditorState.speedCurvePoints
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Custom speed")
    width: 900
    height: 720
    minimumWidth: 680
    minimumHeight: 560
    color: Theme.appBackground
    visible: false

    onClosing: EditorState.endSpeedCurveSession()

    // The main window's action keys work in this window too.
    ActionShortcuts {
        host: window.transientParent
    }

    Connections {
        target: EditorState
        function onSpeedCurveApplied() {
            if (window.visible)
                window.close()
        }
    }

    Column {
        id: content
        objectName: "speedCurveContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingMd

        Rectangle {
            id: stage
            objectName: "stage"

            readonly property real aspect: EditorState.speedCurveFrameSize.height > 0
                                           ? EditorState.speedCurveFrameSize.width / EditorState.speedCurveFrameSize.height
                                           : 16 / 9

            width: parent.width
            height: Math.max(0, content.height - transport.height - strip.height - toolbar.height - graph.height
                                - 4 * Theme.spacingMd)
            radius: Theme.radiusMd
            color: Theme.panelBackground

            Image {
                id: stagePicture
                objectName: "stagePicture"
                anchors.centerIn: parent
                width: Math.min(stage.width, stage.height * stage.aspect)
                height: width / stage.aspect
                fillMode: Image.PreserveAspectFit
                cache: false
                // Until the player has decoded its first frame (it has a size then) the provider has none.
                source: EditorState.speedCurveSessionActive && EditorState.speedCurveFrameSize.width > 0
                        ? "image://clippreview/frame?rev=" + EditorState.speedCurveRevision : ""
            }

            ThemedLabel {
                objectName: "audioOnlyNote"
                anchors.centerIn: parent
                tone: "muted"
                text: qsTr("Audio only")
                visible: EditorState.speedCurveFrameSize.width <= 0
            }
        }

        Row {
            id: transport
            objectName: "transport"
            spacing: Theme.spacingMd

            IconButton {
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: EditorState.speedCurvePlaying ? Theme.icons.pause : Theme.icons.play
                tooltip: EditorState.speedCurvePlaying ? qsTr("Pause") : qsTr("Play")
                onClicked: {
                    if (EditorState.speedCurvePlaying)
                        EditorState.pauseSpeedCurvePreview()
                    else
                        EditorState.playSpeedCurvePreview()
                }
            }

            ThemedLabel {
                objectName: "positionLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: EditorState.speedCurvePosition.toFixed(2) + "s / " + EditorState.speedCurveRetimedDuration.toFixed(2) + "s"
            }

            ThemedLabel {
                objectName: "durationLabel"
                anchors.verticalCenter: parent.verticalCenter
                tone: "muted"
                text: EditorState.speedCurveSourceDuration.toFixed(2) + "s → " + EditorState.speedCurveRetimedDuration.toFixed(2) + "s"
            }
        }

        Rectangle {
            id: strip
            objectName: "strip"
            width: parent.width
            height: 56
            radius: Theme.radiusSm
            color: Theme.panelBackground
            border.width: Theme.borderWidth
            border.color: Theme.panelBorder
            clip: true

            // One pass of the strip's frames over the whole width: here x is the source, not time.
            ClipFilmstrip {
                id: stripFilmstrip
                objectName: "stripFilmstrip"
                anchors.fill: parent
                anchors.margins: Theme.borderWidth
                filmstripPath: EditorState.speedCurveFilmstripPath
                frameWidth: Math.floor(width / frameCount)
            }

            FileWaveformPlot {
                objectName: "stripWaveform"
                path: EditorState.speedCurveClipPath
                anchors.fill: parent
                anchors.margins: Theme.borderWidth
                visible: EditorState.speedCurveFilmstripPath === ""
            }

            Rectangle {
                objectName: "stripMarker"
                x: EditorState.speedCurveSourcePosition * strip.width
                width: Theme.playheadLineWidth
                height: strip.height
                color: Theme.primary
            }

            // Scrubbing: the press and every move while it lasts seek; the controller clamps the fraction.
            MouseArea {
                objectName: "stripScrubArea"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                preventStealing: true
                onPressed: (mouse) => EditorState.seekSpeedCurvePreviewAtSource(mouse.x / strip.width)
                onPositionChanged: (mouse) => {
                    if (pressed)
                        EditorState.seekSpeedCurvePreviewAtSource(mouse.x / strip.width)
                }
            }
        }

        Row {
            id: toolbar
            objectName: "toolbar"
            spacing: Theme.spacingSm

            ThemedButton {
                objectName: "addPointButton"
                text: qsTr("Add point")
                variant: "secondary"
                onClicked: window.curve.addPointAt(EditorState.speedCurveSourcePosition)
            }

            // A click flips `checked` before onClicked runs; the binding puts the point's state back.
            ThemedToggleButton {
                objectName: "sharpToggle"
                text: qsTr("Sharp")
                enabled: window.selected !== null
                checked: window.selected !== null && !!window.selected.corner
                onClicked: {
                    window.curve.setSelectedCorner(true)
                    checked = Qt.binding(() => window.selected !== null && !!window.selected.corner)
                }
            }

            ThemedToggleButton {
                objectName: "smoothToggle"
                text: qsTr("Smooth")
                enabled: window.selected !== null
                checked: window.selected !== null && !window.selected.corner
                onClicked: {
                    window.curve.setSelectedCorner(false)
                    checked = Qt.binding(() => window.selected !== null && !window.selected.corner)
                }
            }

            ThemedButton {
                objectName: "deletePointButton"
                text: qsTr("Delete point")
                variant: "ghost"
                enabled: window.selectedPoint > 0 && window.selectedPoint < window.points.length - 1
                onClicked: window.curve.deleteSelected()
            }

            ThemedButton {
                objectName: "resetButton"
                text: qsTr("Reset")
                variant: "ghost"
                onClicked: window.curve.resetCurve()
            }

            ThemedLabel {
                objectName: "selectedSpeedLabel"
                anchors.verticalCenter: parent.verticalCenter
                tone: "muted"
                visible: window.selected !== null
                text: window.selected !== null ? window.selected.speed.toFixed(2) + "×" : ""
            }
        }

        SpeedCurveGraph {
            id: graph
            curve: window.curve
            width: parent.width
        }
    }

    Row {
        id: footer
        objectName: "footer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingMd

        ThemedLabel {
            objectName: "footerNote"
            anchors.verticalCenter: parent.verticalCenter
            tone: "muted"
            text: qsTr("Applied as a copy on a new track — the original clip is left alone.")
        }

        ThemedButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            variant: "ghost"
            onClicked: window.close()
        }

        ThemedButton {
            objectName: "applyButton"
            text: qsTr("Apply")
            variant: "primary"
            onClicked: EditorState.applySpeedCurve()
        }
    }
}
