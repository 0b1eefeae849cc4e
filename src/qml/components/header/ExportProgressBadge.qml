import QtQuick
import Ornik

// The ring of a running export whose progress dialog was closed; a click asks for the dialog again.
// It stays in the row and clickable until its fade-out has finished.
Rectangle {
    id: badge

    // Whether the export's progress dialog was closed while the export runs.
    property bool progressDismissed: false
    // The running export's progress, 0 to 100.
    property int percent: 0

    signal progressRequested()

    width: Theme.iconButtonSize
    height: Theme.iconButtonSize
    radius: width / 2
    opacity: EditorState.exportInProgress && progressDismissed ? 1 : 0
    visible: opacity > 0
    color: badgeMouse.containsMouse ? Theme.popoverHover : "transparent"

    Behavior on opacity {
        NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
    }

    CircularProgress {
        objectName: "badgeRing"
        anchors.centerIn: parent
        size: Theme.iconSizeXl
        strokeWidth: 3
        // By whole percents, unswept: one paint for each percent the export makes.
        value: badge.percent / 100
        eased: false
    }

    ThemedToolTip {
        objectName: "badgeToolTip"
        text: qsTr("Export in progress (%1%) — click to view").arg(badge.percent)
        visible: badgeMouse.containsMouse
    }

    MouseArea {
        id: badgeMouse
        objectName: "badgeMouse"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: badge.progressRequested()
    }
}
