import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Ornik

// The bar across the top of the window and the one home of the project file actions: new, open, open
// recent, save, shareable copy and export, with the unsaved-changes gate in front of every action that
// replaces the open project. Results and failures are reported by the controller's status line.
Rectangle {
    id: root

    property string projectName: EditorState.projectName
    readonly property var projectFilter: [qsTr("Ornik project (*.ornik)")]
    // The action to run once the prompt is resolved by Save or Don't Save; null while none is pending.
    property var _pendingAfterUnsaved: null
    // The action of a prompt whose Save still runs: taken by saveFinished; null while none waits.
    property var _actionAfterSave: null
    // Set once the export progress dialog is closed while the export still runs.
    property bool exportProgressDismissed: false

    // Runs `action` at once on a clean project, else remembers it (the newest request wins) and prompts.
    function confirmIfDirty(action) {
        if (!EditorState.hasUnsavedChanges) {
            action()
            return
        }
        _pendingAfterUnsaved = action
        unsavedDialog.openDialog()
    }

    function openProject() {
        confirmIfDirty(() => {
            const url = FileDialogs.openFile(qsTr("Open Project"), root.projectFilter)
            if (String(url) !== "")
                EditorState.loadProject(url)
        })
    }

    function requestNewProject() {
        confirmIfDirty(() => EditorState.newProject())
    }

    function openRecent(path) {
        confirmIfDirty(() => EditorState.openRecentProject(path))
    }

    // True when the project has no unsaved changes afterwards; false when the file dialog was
    // cancelled, the write failed or it still runs (EditorState.saving, ended by saveFinished).
    function saveProject() {
        const path = EditorState.currentProjectPath
        if (path !== "") {
            EditorState.saveProject(EditorState.fileUrl(path))
            return !EditorState.hasUnsavedChanges
        }
        const url = FileDialogs.saveFile(qsTr("Save Project"), projectFilter, "ornik")
        if (String(url) === "")
            return false
        EditorState.saveProject(url)
        return !EditorState.hasUnsavedChanges
    }

    // Always asks for a file: the copy is a different artefact from the working save.
    function packageProject() {
        const url = FileDialogs.saveFile(qsTr("Save Shareable Copy"), projectFilter, "ornik")
        if (String(url) !== "")
            EditorState.packageProject(url)
    }

    function exportVideo() {
        exportDialog.openDialog()
    }

    // Return, Enter or Space without modifiers: the keys that press a focused header button.
    function _isActivationKey(event) {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        return modifiers === Qt.NoModifier
               && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
    }

    // The pending action is taken and cleared before the prompt closes, so a rejection raised while it
    // closes cannot wipe it.
    function _resolvePrompt() {
        const action = _pendingAfterUnsaved
        _pendingAfterUnsaved = null
        unsavedDialog.close()
        if (action)
            action()
    }

    height: Theme.headerHeight
    implicitHeight: Theme.headerHeight
    color: Theme.appBackground

    Connections {
        target: EditorState

        function onProjectNameChanged() {
            root.projectName = EditorState.projectName
        }
        function onExportInProgressChanged() {
            if (!EditorState.exportInProgress)
                return
            root.exportProgressDismissed = false
            exportProgressDialog.openDialog()
        }
        function onSaveRequested() {
            root.saveProject()
        }
        function onSaveFinished(ok) {
            const action = root._actionAfterSave
            root._actionAfterSave = null
            if (action && ok && !EditorState.hasUnsavedChanges)
                action()
        }
        function onOpenRequested() {
            root.openProject()
        }
        function onNewProjectRequested() {
            root.requestNewProject()
        }
    }

    Rectangle {
        objectName: "hairline"
        anchors.bottom: parent.bottom
        x: 0
        width: parent.width
        height: Theme.borderWidth
        color: Theme.panelBorder
        opacity: 0.5
    }

    RowLayout {
        objectName: "headerRow"
        anchors.fill: parent
        anchors.leftMargin: Theme.pagePadding
        anchors.rightMargin: Theme.pagePadding
        spacing: Theme.spacingLg

        Row {
            objectName: "leftGroup"
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingLg

            Rectangle {
                id: projectsButton
                objectName: "projectsButton"

                readonly property bool open: recentPopup.visible
                readonly property bool saved: !EditorState.hasUnsavedChanges

                anchors.verticalCenter: parent.verticalCenter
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
                Keys.onShortcutOverride: (event) => event.accepted = root._isActivationKey(event)
                Keys.onPressed: (event) => {
                    if (!root._isActivationKey(event))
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
                        text: root.projectName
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

                    onOpenFileRequested: root.openProject()
                    onNewProjectRequested: root.requestNewProject()
                    onOpenRecentRequested: (path) => root.openRecent(path)
                    onPackageRequested: root.packageProject()
                    onPropertiesRequested: projectPropertiesDialog.openDialog()
                }
            }

            IconButton {
                id: saveButton
                objectName: "saveButton"

                // Read at creation and on every change of the shortcuts, so a rebinding reaches the tooltip.
                property string _keys: ""

                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.save
                variant: "ghost"
                tooltip: _keys !== "" ? qsTr("Save project (%1)").arg(_keys) : qsTr("Save project")
                onClicked: root.saveProject()
                Component.onCompleted: _keys = EditorState.shortcutFor("save")

                Connections {
                    target: EditorState
                    function onShortcutsChanged() {
                        saveButton._keys = EditorState.shortcutFor("save")
                    }
                }
            }

            // A save that takes longer than a moment shows that it runs and how far it is.
            CircularProgress {
                id: saveBusy
                objectName: "saveBusy"

                property bool _late: false

                anchors.verticalCenter: parent.verticalCenter
                size: Theme.iconSizeLg
                strokeWidth: 2
                value: EditorState.saveProgress
                indeterminate: EditorState.saveProgress <= 0
                visible: EditorState.saving && _late

                Timer {
                    interval: Theme.busyIndicatorDelay
                    running: EditorState.saving
                    onRunningChanged: if (running) saveBusy._late = false
                    onTriggered: saveBusy._late = true
                }

                ThemedToolTip {
                    visible: saveBusyHover.hovered
                    text: qsTr("Saving\u2026 %1%").arg(Math.round(EditorState.saveProgress * 100))
                }

                HoverHandler { id: saveBusyHover }
            }
        }

        Item {
            objectName: "headerFiller"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        // The application-wide actions. Stateless: everything follows the controller, the update
        // checker, the theme and exportProgressDismissed. The filler to the left takes the spare width,
        // so a member that appears or widens moves only the members to its left.
        Row {
            id: rightGroup
            objectName: "rightGroup"
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingLg

            // Halves round up; not clamped.
            readonly property int exportPercent: Math.floor(EditorState.exportProgress * 100 + 0.5)

            IconButton {
                objectName: "extrasButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.puzzle
                variant: "ghost"
                tooltip: qsTr("Extras")
                onClicked: {
                    HostWindow.call(root, "openAddonManager", [])
                }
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
                    onClicked: {
                        HostWindow.call(root, "openUpdateDialog", [])
                    }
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

            // Shown while an export runs after its progress dialog was closed; stays in the row and
            // clickable until a fade-out has finished.
            Rectangle {
                id: exportProgressBadge
                objectName: "exportProgressBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.iconButtonSize
                height: Theme.iconButtonSize
                radius: width / 2
                opacity: EditorState.exportInProgress && root.exportProgressDismissed ? 1 : 0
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
                    value: EditorState.exportProgress
                }

                ThemedToolTip {
                    objectName: "badgeToolTip"
                    text: qsTr("Export in progress (%1%) — click to view").arg(rightGroup.exportPercent)
                    visible: badgeMouse.containsMouse
                }

                MouseArea {
                    id: badgeMouse
                    objectName: "badgeMouse"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        root.exportProgressDismissed = false
                        exportProgressDialog.openDialog()
                    }
                }
            }

            // Drawn by hand, the one control whose chrome is not a themed control; colours from Theme.
            Rectangle {
                id: exportButton
                objectName: "exportButton"

                readonly property bool busy: EditorState.exportInProgress

                anchors.verticalCenter: parent.verticalCenter
                width: exportRow.implicitWidth + Theme.spacing3xl
                height: 32
                radius: Theme.radiusMd
                color: Theme.exportGlow
                opacity: busy ? 0.55 : 1
                scale: exportMouse.pressed && !busy ? 0.97 : 1
                activeFocusOnTab: true

                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Export video")

                Keys.onShortcutOverride: (event) => event.accepted = root._isActivationKey(event)
                Keys.onPressed: (event) => {
                    if (!root._isActivationKey(event))
                        return
                    event.accepted = true
                    if (!exportButton.busy)
                        root.exportVideo()
                }

                Behavior on opacity {
                    NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                }
                Behavior on scale {
                    NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                }

                Rectangle {
                    objectName: "exportFill"
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: exportButton.radius - 2
                    opacity: exportButton.busy ? 1
                             : exportMouse.pressed ? 0.85
                             : exportMouse.containsMouse ? 1
                             : 0.94
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Theme.exportGradientTop }
                        GradientStop { position: 1.0; color: Theme.exportGradientBottom }
                    }

                    Behavior on opacity {
                        NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                    }

                    Row {
                        id: exportRow
                        objectName: "exportRow"
                        anchors.centerIn: parent
                        spacing: Theme.spacingMd

                        IconGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: Theme.icons.upload
                            iconSize: Theme.iconSizeMd
                            iconColor: Theme.primaryForeground
                        }

                        Text {
                            objectName: "exportLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Export")
                            color: Theme.primaryForeground
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.floor(Theme.fontSizeSm)
                            font.weight: Font.Medium
                        }

                        // Fixed width: ticking percentages never resize the button or move the row.
                        Text {
                            objectName: "exportPercent"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: exportButton.busy
                            width: visible ? 34 : 0
                            text: rightGroup.exportPercent + "%"
                            horizontalAlignment: Text.AlignRight
                            color: Theme.primaryForeground
                            font.family: Theme.monoFontFamily
                            font.pixelSize: Math.floor(Theme.fontSizeSm)
                        }
                    }
                }

                FocusRing {
                    objectName: "focusRing"
                    visible: exportButton.activeFocus
                }

                ThemedToolTip {
                    objectName: "exportToolTip"
                    text: exportButton.busy ? qsTr("Export already in progress") : qsTr("Export video")
                    visible: exportMouse.containsMouse
                }

                MouseArea {
                    id: exportMouse
                    objectName: "exportMouse"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: exportButton.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
                    onClicked: {
                        if (!exportButton.busy)
                            root.exportVideo()
                    }
                }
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
    }

    ExportDialog {
        id: exportDialog
        objectName: "exportDialog"
    }

    ExportProgressDialog {
        id: exportProgressDialog
        objectName: "exportProgressDialog"
        onClosed: {
            if (EditorState.exportInProgress)
                root.exportProgressDismissed = true
        }
    }

    ProjectPropertiesDialog {
        id: projectPropertiesDialog
        objectName: "projectPropertiesDialog"
    }

    PackageProgressDialog {
        id: packageProgressDialog
        objectName: "packageProgressDialog"
    }

    UnsavedChangesDialog {
        id: unsavedDialog
        objectName: "unsavedDialog"
        onSaveChosen: {
            if (root.saveProject()) {
                root._resolvePrompt()
            } else if (EditorState.saving) {
                root._actionAfterSave = root._pendingAfterUnsaved
                root._pendingAfterUnsaved = null
                unsavedDialog.close()
            }
        }
        onDiscardChosen: root._resolvePrompt()
        onRejected: root._pendingAfterUnsaved = null
    }
}
