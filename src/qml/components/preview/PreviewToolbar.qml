import QtQuick
import QtQuick.Layouts
import Ornik

// The transport bar under the preview: time readout, play/pause between two equal spacers, and the view
// and playback settings. It holds no state: every control shows and writes the panel's, the viewport's,
// the controller's or the playback engine's.
Item {
    id: toolbar

    // The owning preview panel and its viewport item; set once by the panel.
    property var panel
    property var previewViewport

    width: parent ? parent.width : 0
    height: Theme.previewToolbarPaddingTop + Theme.previewToolbarPaddingBottom + Theme.iconButtonSize

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing2xl + Theme.spacingSm
        anchors.rightMargin: Theme.spacing2xl + Theme.spacingSm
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
                text: toolbar.panel.formatTimecode(toolbar.panel.currentSeconds)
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
                text: toolbar.panel.formatTimecode(toolbar.panel.durationSeconds)
                color: Theme.mutedForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }

            HoverHandler {
                id: readoutHover
            }

            ThemedToolTip {
                objectName: "readoutToolTip"
                text: qsTr("Current time / total · %1 frames per second").arg(toolbar.panel.projectFps)
                visible: readoutHover.hovered
            }
        }

        Item {
            objectName: "leftSpacer"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        IconButton {
            objectName: "playButton"
            Layout.alignment: Qt.AlignVCenter
            variant: "text"
            glyph: toolbar.panel.playing ? Theme.icons.pause : Theme.icons.play
            tooltip: toolbar.panel.playing ? qsTr("Pause") : qsTr("Play")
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
            spacing: Theme.spacingLg + Theme.spacingXs

            ThemedToggleButton {
                objectName: "fitFillToggle"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.previewViewport.fitMode ? qsTr("Fit") : qsTr("Fill")
                checked: !toolbar.previewViewport.fitMode
                tooltip: toolbar.previewViewport.fitMode ? qsTr("Fit: show the whole picture. Click for Fill.")
                                                         : qsTr("Fill: zoom in to cover the preview area. Click for Fit.")
                onClicked: toolbar.previewViewport.fitMode = !toolbar.previewViewport.fitMode
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.borderWidth
                height: Theme.iconSizeBase
                color: Theme.panelBorder
            }

            PreviewSettingCombo {
                id: qualityCombo
                objectName: "qualityCombo"
                anchors.verticalCenter: parent.verticalCenter
                model: [qsTr("Full"), qsTr("Half"), qsTr("Quarter")]
                values: ["full", "half", "quarter"]
                engineValue: EditorState.playback.previewQuality
                tooltip: qsTr("Preview quality — lower is smoother while editing")
                onChosen: (value) => { EditorState.playback.previewQuality = value }
            }

            PreviewSettingCombo {
                id: playbackModeCombo
                objectName: "playbackModeCombo"
                anchors.verticalCenter: parent.verticalCenter
                model: [qsTr("Fast"), qsTr("Quality")]
                values: ["fast", "quality"]
                engineValue: EditorState.playback.playbackMode
                tooltip: qsTr("Playback mode\nFast: plays in real time with audio, skipping frames it cannot render in time — use this for general playback.\nQuality: renders and shows every single frame, silently and slower than real time — use this to check complex transitions frame by frame.")
                onChosen: (value) => { EditorState.playback.playbackMode = value }
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.borderWidth
                height: Theme.iconSizeBase
                color: Theme.panelBorder
            }

            IconButton {
                objectName: "guidesButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "text"
                glyph: Theme.icons.grid
                tooltip: qsTr("Toggle guides")
                active: EditorState.guidesEnabled
                onClicked: EditorState.guidesEnabled = !EditorState.guidesEnabled
            }

            IconButton {
                objectName: "fullscreenButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "text"
                glyph: toolbar.panel.previewFullscreen ? Theme.icons.minimize : Theme.icons.maximize
                tooltip: toolbar.panel.previewFullscreen ? qsTr("Exit fullscreen preview (Esc)") : qsTr("Fullscreen preview")
                active: toolbar.panel.previewFullscreen
                onClicked: toolbar.panel.fullscreenRequested()
            }
        }
    }
}
