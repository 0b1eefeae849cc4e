import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The project switcher opened by the header's project pill: the open project with its saved state,
// the recent projects to switch to and four commands. It holds no file logic: every command closes
// the popup and then raises one request, which the owner handles.
Popup {
    id: root

    // A tooltip shown before opening would stay over the popup. The recent list is read again: another
    // window may have changed it, and files may have gone, since it was last read.
    onAboutToShow: {
        ToolTips.hideAll()
        ++root._opening
    }

    // Counts the openings; the list below is read again at each.
    property int _opening: 0
    // The controller's recent list, newest first: maps of path, name and exists (as found when read).
    readonly property var items: root._opening >= 0 ? EditorState.recentProjects : []
    readonly property string currentPath: EditorState.currentProjectPath || ""
    readonly property bool currentSaved: !EditorState.hasUnsavedChanges
    // The recent entries other than the open project's file (exact comparison), in the order of items.
    readonly property var previousItems: {
        const current = root.currentPath
        const entries = root.items || []
        const result = []
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].path !== current)
                result.push(entries[i])
        }
        return result
    }

    signal openFileRequested()
    signal newProjectRequested()
    signal openRecentRequested(string path)
    signal packageRequested()
    signal propertiesRequested()

    // One project: status dot, title, optional second line, optional check mark and tool tip. A click
    // on an interactive row closes `popup` (when given), then emits triggered().
    component ProjectRow: Rectangle {
        id: projectRow

        property Popup popup: null
        property string title: ""
        property string subtitle: ""
        property string tip: ""
        property color statusColor: Theme.constructive
        property bool showCheck: false
        property bool interactive: true
        property bool highlighted: false
        readonly property bool hovered: rowArea.containsMouse

        signal triggered()

        width: parent ? parent.width : 0
        height: subtitle !== "" ? 48 : 40
        radius: Theme.radiusSm
        color: (hovered && interactive) || highlighted ? Theme.accent : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        Row {
            id: leadingRow
            objectName: "leadingRow"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingLg
            anchors.right: checkIcon.visible ? checkIcon.left : parent.right
            anchors.rightMargin: Theme.spacingLg
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingLg

            Rectangle {
                objectName: "statusDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: projectRow.statusColor
            }

            Column {
                objectName: "textColumn"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, leadingRow.width - 8 - Theme.spacingLg)
                spacing: 1

                // Names and paths come from the file system and from files made elsewhere: plain text.
                Text {
                    objectName: "titleText"
                    width: parent.width
                    text: projectRow.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: projectRow.interactive || projectRow.showCheck ? Theme.foreground : Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeSm)
                    font.weight: projectRow.showCheck ? Font.DemiBold : Font.Normal
                }

                Text {
                    objectName: "subtitleText"
                    width: parent.width
                    visible: projectRow.subtitle !== ""
                    text: projectRow.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideLeft
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
            }
        }

        IconGlyph {
            id: checkIcon
            objectName: "checkIcon"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingLg
            anchors.verticalCenter: parent.verticalCenter
            visible: projectRow.showCheck
            glyph: Theme.icons.check
            iconSize: Theme.iconSizeMd
            iconColor: Theme.mutedForeground
        }

        ThemedToolTip {
            objectName: "rowToolTip"
            text: projectRow.tip
            visible: projectRow.tip !== "" && rowArea.containsMouse
        }

        MouseArea {
            id: rowArea
            objectName: "rowArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: projectRow.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (!projectRow.interactive)
                    return
                if (projectRow.popup)
                    projectRow.popup.close()
                projectRow.triggered()
            }
        }
    }

    // One command: an icon and a label. A click closes `popup` (when given), then emits triggered().
    component ActionRow: Rectangle {
        id: actionRow

        property Popup popup: null
        property alias glyph: rowIcon.glyph
        property alias text: rowLabel.text

        signal triggered()

        width: parent ? parent.width : 0
        height: Theme.controlHeight + Theme.spacingSm
        radius: Theme.radiusSm
        color: actionArea.containsMouse ? Theme.accent : "transparent"

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingLg
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingLg

            IconGlyph {
                id: rowIcon
                objectName: "rowIcon"
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Theme.iconSizeMd
                iconColor: Theme.foreground
            }

            Text {
                id: rowLabel
                objectName: "rowLabel"
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.foreground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
            }
        }

        MouseArea {
            id: actionArea
            objectName: "actionArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (actionRow.popup)
                    actionRow.popup.close()
                actionRow.triggered()
            }
        }
    }

    width: Theme.dialogWidthSm
    padding: Theme.spacingMd
    modal: true
    dim: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A modal popup without active focus ignores Escape: it takes the focus, and the list inside it.
    focus: true

    background: Rectangle {
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
        radius: Theme.radiusMd
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: Theme.durationFast; easing.type: Theme.easing }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: Theme.durationFast; easing.type: Theme.easing }
    }

    // A child of the popup's content item rather than its deferred contentItem, so the list may hold an id.
    Column {
        objectName: "switcherColumn"
        width: parent.width
        spacing: Theme.spacingXs

        ProjectRow {
            objectName: "currentProjectRow"
            title: EditorState.projectName
            subtitle: root.currentSaved ? qsTr("All changes saved") : qsTr("Unsaved changes")
            tip: root.currentPath
            statusColor: root.currentSaved ? Theme.constructive : Theme.destructive
            showCheck: true
            interactive: false
        }

        Text {
            objectName: "previousCaption"
            width: parent.width
            visible: root.previousItems.length > 0
            leftPadding: Theme.spacingLg
            topPadding: Theme.spacingSm
            bottomPadding: Theme.spacingXs
            text: qsTr("Previous projects")
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            font.weight: Font.Medium
        }

        Text {
            objectName: "noPreviousText"
            width: parent.width
            visible: root.previousItems.length === 0
            leftPadding: Theme.spacingLg
            topPadding: Theme.spacingSm
            bottomPadding: Theme.spacingSm
            text: qsTr("No previous projects")
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
        }

        RecentProjectList {
            id: previousList
            objectName: "previousList"

            // Opens the current row's project; no current row, or a missing file, does nothing.
            function openCurrent() {
                if (currentIndex < 0 || currentIndex >= root.previousItems.length)
                    return
                const entry = root.previousItems[currentIndex]
                if (!entry.exists)
                    return
                root.close()
                root.openRecentRequested(entry.path)
            }

            popup: root
            onProjectChosen: (path) => root.openRecentRequested(path)

            width: parent.width
            height: Math.min(contentHeight, 48 * 5)
            visible: root.previousItems.length > 0
            clip: true
            model: root.previousItems
            keyNavigationEnabled: true
            focus: true
            currentIndex: -1

            ScrollBar.vertical: AppScrollBar {}

            // The list's keys stay its own while the popup is open, ahead of window shortcuts.
            Keys.onShortcutOverride: (event) => {
                switch (event.key) {
                case Qt.Key_Escape:
                case Qt.Key_Up:
                case Qt.Key_Down:
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    event.accepted = true
                    break
                default:
                    break
                }
            }
            Keys.onReturnPressed: (event) => previousList.openCurrent()
            Keys.onEnterPressed: (event) => previousList.openCurrent()

            delegate: ProjectRow {
                id: previousRow

                required property var modelData
                required property int index
                readonly property RecentProjectList view: ListView.view as RecentProjectList

                width: view ? view.width : 0
                popup: view ? view.popup : null
                title: modelData.exists ? modelData.name : modelData.name + qsTr(" (missing)")
                subtitle: modelData.path
                tip: modelData.exists ? modelData.path : qsTr("This file has been moved or deleted:\n%1").arg(modelData.path)
                statusColor: modelData.exists ? Theme.constructive : Theme.mutedForeground
                interactive: modelData.exists
                highlighted: view !== null && view.currentIndex === previousRow.index
                onTriggered: {
                    if (previousRow.view)
                        previousRow.view.projectChosen(previousRow.modelData.path)
                }
            }
        }

        Rectangle {
            objectName: "firstSeparator"
            width: parent.width
            height: Theme.borderWidth
            color: Theme.panelBorder
            opacity: 0.5
        }

        ActionRow {
            objectName: "newProjectRow"
            popup: root
            glyph: Theme.icons.plus
            text: qsTr("Initialize new project")
            onTriggered: root.newProjectRequested()
        }

        ActionRow {
            objectName: "openProjectRow"
            popup: root
            glyph: Theme.icons.folder
            text: qsTr("Open project…")
            onTriggered: root.openFileRequested()
        }

        Rectangle {
            objectName: "secondSeparator"
            width: parent.width
            height: Theme.borderWidth
            color: Theme.panelBorder
            opacity: 0.5
        }

        ActionRow {
            objectName: "packageRow"
            popup: root
            glyph: Theme.icons.package
            text: qsTr("Save with media…")
            onTriggered: root.packageRequested()
        }

        ActionRow {
            objectName: "propertiesRow"
            popup: root
            glyph: Theme.icons.fileText
            text: qsTr("Project properties…")
            onTriggered: root.propertiesRequested()
        }
    }
}
