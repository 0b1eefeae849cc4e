import QtQuick
import Ornik

// The progress state of an open: over the editor body while the controller reads the project and its
// media, a dimmed body with a card holding a turning ring and "Opening project…". Takes the pointer
// meanwhile, so no edit lands on the project that is about to be replaced.
Item {
    id: root

    readonly property bool loading: EditorState.projectLoading

    visible: loading
    z: 1000

    Rectangle {
        anchors.fill: parent
        color: Theme.scrimColor
    }

    MouseArea {
        objectName: "projectLoadingBlocker"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        objectName: "projectLoadingCard"
        anchors.centerIn: parent
        width: row.implicitWidth + 2 * Theme.spacing2xl
        height: row.implicitHeight + 2 * Theme.spacingXl
        radius: Theme.radiusMd
        color: Theme.panelBackground
        border.color: Theme.panelBorder

        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.spacingXl

            CircularProgress {
                objectName: "projectLoadingRing"
                anchors.verticalCenter: parent.verticalCenter
                size: Theme.iconSizeXl
                strokeWidth: Theme.borderWidthFocus
                indeterminate: true
            }

            ThemedLabel {
                objectName: "projectLoadingText"
                anchors.verticalCenter: parent.verticalCenter
                tone: "default"
                size: "base"
                wrapMode: Text.NoWrap
                text: qsTr("Opening project\u2026")
            }
        }
    }
}
