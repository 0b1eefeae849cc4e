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

            ProjectsButton {
                objectName: "projectsButton"
                anchors.verticalCenter: parent.verticalCenter
                projectName: root.projectName

                onOpenFileRequested: root.openProject()
                onNewProjectRequested: root.requestNewProject()
                onOpenRecentRequested: (path) => root.openRecent(path)
                onPackageRequested: root.packageProject()
                onPropertiesRequested: projectPropertiesDialog.openDialog()
            }

            SaveControl {
                anchors.verticalCenter: parent.verticalCenter
                onSaveClicked: root.saveProject()
            }
        }

        Item {
            objectName: "headerFiller"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        // The filler to the left takes the spare width, so a member of this group that appears or
        // widens moves only the members to its left.
        HeaderActions {
            objectName: "rightGroup"
            Layout.alignment: Qt.AlignVCenter
            exportProgressDismissed: root.exportProgressDismissed

            onExportRequested: root.exportVideo()
            onExportProgressRequested: {
                root.exportProgressDismissed = false
                exportProgressDialog.openDialog()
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
