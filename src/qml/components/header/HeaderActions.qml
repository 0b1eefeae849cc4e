import QtQuick
import Ornik

// The application-wide actions at the header's right: extras, the update notice, the export badge and
// button, the theme switch. Stateless: everything follows the controller, the update checker, the
// theme and `exportProgressDismissed`; export and the progress dialog are asked of the owner.
Row {
    id: actions

    // Whether the export's progress dialog was closed while the export runs.
    property bool exportProgressDismissed: false
    // Halves round up; not clamped.
    readonly property int exportPercent: Math.floor(EditorState.exportProgress * 100 + 0.5)

    signal exportRequested()
    signal exportProgressRequested()

    spacing: Theme.spacingLg

    IconButton {
        objectName: "extrasButton"
        anchors.verticalCenter: parent.verticalCenter
        glyph: Theme.icons.puzzle
        variant: "ghost"
        tooltip: qsTr("Extras")
        onClicked: HostWindow.call(actions, "openAddonManager", [])
    }

    Item {
        objectName: "updateBadge"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.iconButtonSize
        height: Theme.iconButtonSize
        visible: Updates.updateAvailable

        IconButton {
            objectName: "updateButton"
            anchors.fill: parent
            glyph: Theme.icons.download
            variant: "ghost"
            tooltip: qsTr("Ornik %1 is available").arg(Updates.latestVersion)
            onClicked: HostWindow.call(actions, "openUpdateDialog", [])
        }

        // Takes no pointer input: hover and clicks reach the button beneath.
        Rectangle {
            objectName: "updateDot"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 3
            anchors.rightMargin: 3
            width: 8
            height: 8
            radius: width / 2
            color: Theme.primary
            border.width: Theme.borderWidth
            border.color: Theme.panelBackground
        }
    }

    ExportProgressBadge {
        objectName: "exportProgressBadge"
        anchors.verticalCenter: parent.verticalCenter
        progressDismissed: actions.exportProgressDismissed
        percent: actions.exportPercent
        onProgressRequested: actions.exportProgressRequested()
    }

    ExportButton {
        objectName: "exportButton"
        anchors.verticalCenter: parent.verticalCenter
        percent: actions.exportPercent
        onExportRequested: actions.exportRequested()
    }

    IconButton {
        objectName: "themeToggle"
        anchors.verticalCenter: parent.verticalCenter
        glyph: Theme.darkMode ? Theme.icons.sun : Theme.icons.moon
        variant: "ghost"
        tooltip: Theme.darkMode ? qsTr("Switch to light mode") : qsTr("Switch to dark mode")
        onClicked: Theme.toggleDarkMode()
    }
}
