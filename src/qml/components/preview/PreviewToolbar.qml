pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ornik

// The transport bar under the preview: time readout, play/pause between two equal spacers, and the view
// and playback settings. It holds no state: every control shows and writes the controller's or the
// playback engine's, or shows the panel's and asks the panel for a change. Settings that do not fit
// beside the readout and the play/pause button move, from the right, into the overflow menu at the
// row's end.
Item {
    id: toolbar

    // Bound by the owning panel, which also answers the requests below. fitMode: the viewport shows the
    // whole picture (Fit), else the picture covers it (Fill).
    property bool fitMode: true
    property bool previewFullscreen: false
    property bool playing: false
    property int projectFps: 30
    property string currentTimecode: ""
    property string durationTimecode: ""

    signal fullscreenRequested()
    signal fitModeRequested(bool fit)

    readonly property real _rowMargin: Theme.spacing2xl + Theme.spacingSm
    readonly property real _settingsSpacing: Theme.spacingLg + Theme.spacingXs

    // Whether the settings control at that place (0 Fit/Fill to 4 fullscreen) is in the row; the
    // trailing ones that do not fit are in the overflow menu instead.
    function _inRow(place) {
        return place < overflow.shownCount
    }

    width: parent ? parent.width : 0
    height: Theme.previewToolbarPaddingTop + Theme.previewToolbarPaddingBottom + Theme.iconButtonSize

    // The settings controls, each declared once for the row and for the overflow menu.
    component FitFillToggle: ThemedToggleButton {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: toolbar.fitMode ? qsTr("Fit") : qsTr("Fill")
        checked: !toolbar.fitMode
        tooltip: toolbar.fitMode ? qsTr("Fit: show the whole picture. Click for Fill.")
                                 : qsTr("Fill: zoom in to cover the preview area. Click for Fit.")
        onClicked: toolbar.fitModeRequested(!toolbar.fitMode)
    }

    component Separator: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: Theme.borderWidth
        height: Theme.iconSizeBase
        color: Theme.panelBorder
    }

    component QualityCombo: PreviewSettingCombo {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        model: [qsTr("Full"), qsTr("Half"), qsTr("Quarter")]
        values: ["full", "half", "quarter"]
        engineValue: EditorState.playback.previewQuality
        tooltip: qsTr("Preview quality — lower is smoother while editing")
        onChosen: (value) => { EditorState.playback.previewQuality = value }
    }

    component PlaybackModeCombo: PreviewSettingCombo {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        model: [qsTr("Fast"), qsTr("Quality")]
        values: ["fast", "quality"]
        engineValue: EditorState.playback.playbackMode
        tooltip: qsTr("Playback mode\nFast: plays in real time with audio, skipping frames it cannot render in time — use this for general playback.\nQuality: renders and shows every single frame, silently and slower than real time — use this to check complex transitions frame by frame.")
        onChosen: (value) => { EditorState.playback.playbackMode = value }
    }

    component GuidesButton: IconButton {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        variant: "text"
        glyph: Theme.icons.grid
        tooltip: qsTr("Toggle guides")
        active: EditorState.guidesEnabled
        onClicked: EditorState.guidesEnabled = !EditorState.guidesEnabled
    }

    component FullscreenButton: IconButton {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        variant: "text"
        glyph: toolbar.previewFullscreen ? Theme.icons.minimize : Theme.icons.maximize
        tooltip: toolbar.previewFullscreen ? qsTr("Exit fullscreen preview (Esc)") : qsTr("Fullscreen preview")
        active: toolbar.previewFullscreen
        onClicked: toolbar.fullscreenRequested()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: toolbar._rowMargin
        anchors.rightMargin: toolbar._rowMargin
        spacing: Theme.spacingLg

        Row {
            id: timeReadout
            objectName: "timeReadout"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: implicitWidth
            spacing: 0

            Text {
                objectName: "currentTime"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.currentTimecode
                color: Theme.primary
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                objectName: "timeSeparator"
                anchors.verticalCenter: parent.verticalCenter
                text: " / "
                color: Theme.mutedForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
            Text {
                objectName: "totalTime"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.durationTimecode
                color: Theme.mutedForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            HoverHandler {
                id: readoutHover
            }

            ThemedToolTip {
                objectName: "readoutToolTip"
                text: qsTr("Current time / total · %1 frames per second").arg(toolbar.projectFps)
                visible: readoutHover.hovered
            }
        }

        Item {
            objectName: "leftSpacer"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        IconButton {
            id: playButton
            objectName: "playButton"
            Layout.alignment: Qt.AlignVCenter
            variant: "text"
            glyph: toolbar.playing ? Theme.icons.pause : Theme.icons.play
            tooltip: toolbar.playing ? qsTr("Pause") : qsTr("Play")
            onClicked: EditorState.togglePlayback()
        }

        Item {
            objectName: "rightSpacer"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        Row {
            id: settingsGroup
            objectName: "settingsGroup"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: implicitWidth
            spacing: toolbar._settingsSpacing

            FitFillToggle {
                id: fitFillToggle
                objectName: "fitFillToggle"
                visible: toolbar._inRow(0)
            }

            Separator {
                id: qualitySeparator
                visible: toolbar._inRow(1)
            }

            QualityCombo {
                id: qualityCombo
                objectName: "qualityCombo"
                visible: toolbar._inRow(1)
            }

            PlaybackModeCombo {
                id: playbackModeCombo
                objectName: "playbackModeCombo"
                visible: toolbar._inRow(2)
            }

            Separator {
                id: guidesSeparator
                visible: toolbar._inRow(3)
            }

            GuidesButton {
                id: guidesButton
                objectName: "guidesButton"
                visible: toolbar._inRow(3)
            }

            FullscreenButton {
                id: fullscreenButton
                objectName: "fullscreenButton"
                visible: toolbar._inRow(4)
            }

            ToolbarOverflow {
                id: overflow
                anchors.verticalCenter: parent.verticalCenter
                opensUpward: true
                rowSpacing: toolbar._settingsSpacing
                itemWidths: [fitFillToggle.width, qualitySeparator.width + rowSpacing + qualityCombo.width,
                    playbackModeCombo.width, guidesSeparator.width + rowSpacing + guidesButton.width,
                    fullscreenButton.width]
                // What the readout, the play/pause button and the layout's four gaps leave.
                widthForItems: toolbar.width - 2 * toolbar._rowMargin - timeReadout.implicitWidth
                                - playButton.width - 4 * Theme.spacingLg

                FitFillToggle {
                    objectName: "overflowFitFillToggle"
                    visible: !toolbar._inRow(0)
                    onClicked: overflow.menu.close()
                }
                Separator {
                    visible: !toolbar._inRow(0)
                }
                QualityCombo {
                    objectName: "overflowQualityCombo"
                    visible: !toolbar._inRow(1)
                    onChosen: overflow.menu.close()
                }
                PlaybackModeCombo {
                    objectName: "overflowPlaybackModeCombo"
                    visible: !toolbar._inRow(2)
                    onChosen: overflow.menu.close()
                }
                Separator {
                    visible: !toolbar._inRow(2)
                }
                GuidesButton {
                    objectName: "overflowGuidesButton"
                    visible: !toolbar._inRow(3)
                    onClicked: overflow.menu.close()
                }
                FullscreenButton {
                    objectName: "overflowFullscreenButton"
                    visible: !toolbar._inRow(4)
                    onClicked: overflow.menu.close()
                }
            }
        }
    }
}
