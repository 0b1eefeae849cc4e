import QtQuick
import Ornik
import "ActivationKey.js" as ActivationKey

// The pill at the header's left: the project's name and saved state; a click, Return, Enter or Space
// opens the recent-projects switcher, whose requests it passes on.
Rectangle {
    id: projectsButton

    property string projectName: ""

    readonly property bool open: recentPopup.visible
    readonly property bool saved: !EditorState.hasUnsavedChanges

    signal openFileRequested()
    signal newProjectRequested()
    signal openRecentRequested(string path)
    signal packageRequested()
    signal propertiesRequested()

    width: Math.min(projectsRow.implicitWidth + 2 * Theme.spacingXl, 260)
    height: 32
    radius: Theme.radiusPill
    color: projectsArea.containsMouse || open ? Theme.popoverHover : Theme.accent
    clip: true
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Projects")
    Accessible.description: saved ? qsTr("All changes saved") : qsTr("Unsaved changes")

    // Return, Enter and Space open the switcher, as on the other header buttons; the
    // window's shortcut on Space must not take the key first.
    Keys.onShortcutOverride: (event) => event.accepted = ActivationKey.isActivationKey(event)
    Keys.onPressed: (event) => {
        if (!ActivationKey.isActivationKey(event))
            return
        event.accepted = true
        recentPopup.open()
    }

    Behavior on color {
        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
    }

    Row {
        id: projectsRow
        objectName: "projectsRow"
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingMd

        Rectangle {
            objectName: "statusDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: projectsButton.saved ? Theme.constructive : Theme.destructive
        }

        Text {
            objectName: "projectNameText"
            // The pill's cap less its paddings, the dot, the chevron and the two gaps.
            readonly property real maxTextWidth: 260 - 2 * Theme.spacingXl - 8 - Theme.iconSizeSm - 2 * Theme.spacingMd

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, maxTextWidth)
            text: projectsButton.projectName
            // Project names come from files made elsewhere: never read as markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.foreground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            font.weight: Font.Medium
        }

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.chevronDown
            iconSize: Theme.iconSizeSm
            iconColor: Theme.mutedForeground
        }
    }

    FocusRing {
        objectName: "focusRing"
        visible: projectsButton.activeFocus
    }

    ThemedToolTip {
        objectName: "projectsToolTip"
        text: projectsButton.saved ? qsTr("Projects — click to switch or start new")
                                   : qsTr("Unsaved changes — click to switch or start new")
        visible: projectsArea.containsMouse && !projectsButton.open
    }

    MouseArea {
        id: projectsArea
        objectName: "projectsArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: recentPopup.open()
    }

    RecentProjectsPopup {
        id: recentPopup
        objectName: "recentPopup"
        x: 0
        y: projectsButton.height + Theme.spacingMd

        onOpenFileRequested: projectsButton.openFileRequested()
        onNewProjectRequested: projectsButton.newProjectRequested()
        onOpenRecentRequested: (path) => projectsButton.openRecentRequested(path)
        onPackageRequested: projectsButton.packageRequested()
        onPropertiesRequested: projectsButton.propertiesRequested()
    }
}
