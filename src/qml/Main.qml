pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The application window: the editor header over the four panels in two nested split views, the
// full-screen preview and the toast host above everything. It also owns the window-level dialogs and
// the tool windows, asks the start-up questions, binds the action shortcuts, turns the controller's
// results into notifications and holds the close gate. Components reach its services through
// `Window.window`.
ApplicationWindow {
    id: window

    property bool previewFullscreen: false
    // A text input has active focus: its typing must not run single-key actions.
    readonly property bool typingFocus: KeyboardFocus.takesTyping(activeFocusItem)
    property int _preFullscreenVisibility: Window.Windowed
    // Set once the unsaved-changes prompt has been resolved for a quit; never set back.
    property bool forceClose: false

    width: 1280
    height: 800
    minimumWidth: Math.floor(Theme.windowMinimumWidth)
    minimumHeight: Math.floor(Theme.windowMinimumHeight)
    visible: true
    title: "Quorbel Ornik"
    color: Theme.appBackground

    // Full screen collapses every panel around the preview and makes the window itself full screen;
    // leaving gives back the visibility the window had on entry.
    function togglePreviewFullscreen() {
        if (previewFullscreen) {
            previewFullscreen = false
            window.visibility = _preFullscreenVisibility
        } else {
            _preFullscreenVisibility = window.visibility
            previewFullscreen = true
            window.visibility = Window.FullScreen
        }
    }

    // Runs `runner` (the add) at once, or after the project's video size has been asked for.
    function configureAndAddAsset(assetIndex, runner) {
        if (!EditorState.shouldConfigureProjectForAsset(assetIndex))
            runner()
        else
            projectSetupDialog.openForAsset(assetIndex, runner)
    }

    function openLayoutChooser() {
        layoutChooserDialog.openFromSettings()
    }

    // Opened from the inspector: the window begins the cut-out session itself.
    function openSegmentation(track, clip, startSeconds, durationSeconds) {
        segmentationWindow.openFor(track, clip, startSeconds, durationSeconds)
    }

    function openDenoise(track, clip, durationSeconds) {
        denoiseWindow.openFor(track, clip, durationSeconds)
    }

    function openSpeedCurve(track, clip) {
        speedCurveWindow.openFor(track, clip)
    }

    // Without a kind the manager opens as it was left; any value given, null and "" included, is a kind.
    function openAddonManager(kind) {
        if (kind === undefined)
            addonManagerDialog.open()
        else
            addonManagerDialog.openForKind(kind)
    }

    function openUpdateDialog() {
        updateDialog.open()
    }

    function promptRecoveryIfNeeded() {
        if (!EditorState.recoveryAvailable || recoveryDialog.visible)
            return
        recoveryDialog.open()
    }

    // The recovery question comes first; the layout is asked only while it is not chosen.
    function promptLayoutChooserIfNeeded() {
        if (EditorState.recoveryAvailable || EditorState.projectLayoutChosen)
            return
        if (layoutChooserDialog.visible || recoveryDialog.visible)
            return
        layoutChooserDialog.openChooser()
    }

    // Deferrals of the same pass run the prompt once.
    function _deferLayoutPrompt() {
        Qt.callLater(window.promptLayoutChooserIfNeeded)
    }

    // The text Qt's key-sequence parser reads for a stored chord: the shortcuts tab stores "PageUp" and
    // "PageDown", which it does not know, for "PgUp" and "PgDown". Whole key names only.
    function _bindableSequence(keys) {
        return keys.replace(/(^|[+,\s])Page(Up|Down)(?=$|[+,\s])/g, (match, lead, direction) => lead + "Pg" + direction)
    }

    // The actions that switch something or open a flow run once per press: a held key's auto-repeat
    // would flicker playback or the guides, and save or ask again and again.
    function _repeatsWhileHeld(actionId) {
        return actionId !== "newProject" && actionId !== "open" && actionId !== "save" && actionId !== "playPause"
               && actionId !== "toggleGuides"
    }

    function _isEscapeSequence(keys) {
        const key = keys.trim().toLowerCase()
        return key === "esc" || key === "escape"
    }

    // The timeline's tool keys pressed in a tool window.
    function _setTimelineTool(tool) {
        timelinePanel.timelineTool = tool
    }

    // The clear-selection key while a clip is dragged on the visible timeline only stops the drag; the
    // first one while a cut tool is active only leaves the tool.
    function _runAction(actionId) {
        if (actionId === "clearSelection" && timelinePanel.visible && timelinePanel.dragState.cancelGesture())
            return
        if (actionId === "clearSelection" && timelinePanel.visible && timelinePanel.timelineTool !== "") {
            timelinePanel.timelineTool = ""
            return
        }
        EditorState.triggerAction(actionId)
    }

    onClosing: (close) => {
        // Quitting would drop the shareable copy being written: ask first, and close again once it ends.
        if (EditorState.packaging) {
            close.accepted = false
            quitWhilePackagingDialog.open()
            return
        }
        if (forceClose || !EditorState.hasUnsavedChanges)
            return
        close.accepted = false
        editorHeader.confirmIfDirty(() => {
            // Declined work must not be written as an autosave at exit; after a save this changes nothing.
            EditorState.discardUnsavedChanges()
            window.forceClose = true
            window.close()
        })
    }

    onVisibilityChanged: {
        if (window.visible && EditorState.recoveryAvailable)
            recoveryOpenTimer.start()
    }

    Component.onCompleted: {
        if (EditorState.recoveryAvailable)
            recoveryOpenTimer.start()
        else
            layoutChooserOpenTimer.start()
    }

    Timer {
        id: recoveryOpenTimer
        objectName: "recoveryOpenTimer"

        // Ticks in which the recovery dialog did not become visible.
        property int attempts: 0

        interval: 150
        repeat: true
        onTriggered: {
            if (!EditorState.recoveryAvailable) {
                stop()
                attempts = 0
                window._deferLayoutPrompt()
                return
            }
            window.promptRecoveryIfNeeded()
            if (recoveryDialog.visible) {
                stop()
                return
            }
            ++attempts
            if (attempts >= 20)
                stop()
        }
    }

    Timer {
        id: layoutChooserOpenTimer
        objectName: "layoutChooserOpenTimer"
        interval: 120
        repeat: false
        onTriggered: window.promptLayoutChooserIfNeeded()
    }

    Connections {
        target: EditorState

        function onRecoveryChanged() {
            if (EditorState.recoveryAvailable)
                recoveryOpenTimer.start()
            else
                window._deferLayoutPrompt()
        }
        function onProjectLayoutChosenChanged() {
            if (!EditorState.projectLayoutChosen)
                layoutChooserOpenTimer.restart()
        }
        function onOpenSegmentationWindowRequested(trackIndex, clipIndex, startSeconds, durationSeconds) {
            segmentationWindow.openFor(trackIndex, clipIndex, startSeconds, durationSeconds, true)
        }
        function onMissingAddons(addons) {
            missingAddonsDialog.openFor(addons)
        }
        // A job's outcome is one notice: its own words take the place of the status set just before.
        // A failed export's status is an error; a cancelled one's is not.
        function onExportFinished(success) {
            const status = EditorState.lastMessage
            if (success)
                Toasts.finishJob("export", status, "success", qsTr("Export finished."))
            else if (EditorState.lastMessageKind !== "error")
                Toasts.finishJob("export", status, "info", qsTr("Export cancelled."))
            else
                Toasts.finishJob("export", status, "error", qsTr("Export failed. Check the save location and free space on your disk."))
        }
        function onPackageFinished(ok, message) {
            const status = EditorState.lastMessage
            if (ok)
                Toasts.replaceStatus(status, "success", message)
            else
                Toasts.replaceStatus(status, "error", qsTr("Couldn't create the shareable copy: %1").arg(message))
        }
        function onSubtitleGenerationFinished(ok, message) {
            if (ok)
                Toasts.success(message !== "" ? message : qsTr("Captions created."))
            else if (message !== "")
                Toasts.error(qsTr("Couldn’t create captions: %1").arg(message))
            else
                Toasts.error(qsTr("Couldn’t create captions."))
        }
        function onLastMessageChanged() {
            const message = EditorState.lastMessage
            if (message === "")
                return
            // The controller gives each status its kind ("info", "success", "warning" or "error").
            Toasts.postStatus(EditorState.lastMessageKind || "info", message)
        }
        function onTransformBlocked(reason) {
            Toasts.warning(reason)
        }
    }

    // The action table's keys; each tool window holds the same, so they work there as well.
    ActionShortcuts {
        host: window
    }

    ProjectSetupDialog {
        id: projectSetupDialog
        objectName: "projectSetupDialog"
    }

    LayoutChooserDialog {
        id: layoutChooserDialog
        objectName: "layoutChooserDialog"
    }

    RecoveryDialog {
        id: recoveryDialog
        objectName: "recoveryDialog"
        onClosed: window._deferLayoutPrompt()
    }

    QuitWhilePackagingDialog {
        id: quitWhilePackagingDialog
        objectName: "quitWhilePackagingDialog"
        onQuitReady: window.close()
    }

    SubtitleProgressDialog {
        id: subtitleProgressDialog
        objectName: "subtitleProgressDialog"
    }

    AddonManagerDialog {
        id: addonManagerDialog
        objectName: "addonManagerDialog"
    }

    MissingAddonsDialog {
        id: missingAddonsDialog
        objectName: "missingAddonsDialog"
    }

    UpdateDialog {
        id: updateDialog
        objectName: "updateDialog"
    }

    SegmentationWindow {
        id: segmentationWindow
        objectName: "segmentationWindow"
    }

    DenoiseWindow {
        id: denoiseWindow
        objectName: "denoiseWindow"
    }

    SpeedCurveWindow {
        id: speedCurveWindow
        objectName: "speedCurveWindow"
    }

    Shortcut {
        objectName: "fullscreenEscape"
        sequence: "Esc"
        enabled: window.previewFullscreen
        onActivated: window.togglePreviewFullscreen()
    }

    Column {
        anchors.fill: parent
        spacing: 0

        EditorHeader {
            id: editorHeader
            objectName: "editorHeader"
            width: parent.width
            visible: !window.previewFullscreen
        }

        Item {
            id: body
            objectName: "editorBody"
            width: parent.width
            // Never negative while the window is resized towards its minimum or first laid out.
            height: Math.max(0, parent.height - (window.previewFullscreen ? 0 : Theme.headerHeight))

            SplitView {
                id: outerSplit
                objectName: "outerSplit"

                readonly property real _margin: window.previewFullscreen ? 0 : Theme.pagePadding

                anchors.fill: parent
                anchors.leftMargin: _margin
                anchors.rightMargin: _margin
                anchors.bottomMargin: _margin
                orientation: Qt.Vertical
                spacing: Theme.panelGap
                handle: PanelSplitHandle {
                    id: outerHandle
                    objectName: "outerHandle"
                    split: outerSplit
                }

                // Sizes refer to outerSplit, not to the parent (the split's content item). Every fixed
                // minimum is capped by a fraction of the current size, so a first layout at size 0 is
                // consistent.
                SplitView {
                    id: innerSplit
                    objectName: "innerSplit"

                    SplitView.preferredHeight: window.previewFullscreen ? outerSplit.height : 0.5 * outerSplit.height
                    SplitView.minimumHeight: window.previewFullscreen ? outerSplit.height
                                                                      : Math.min(outerSplit.height, 0.3 * outerSplit.height)
                    SplitView.maximumHeight: window.previewFullscreen ? outerSplit.height
                                                                      : Math.max(SplitView.minimumHeight, 0.85 * outerSplit.height)
                    orientation: Qt.Horizontal
                    spacing: Theme.panelGap
                    handle: PanelSplitHandle {
                        objectName: "innerHandle"
                        split: innerSplit
                    }

                    AssetsPanel {
                        id: assetsPanel
                        objectName: "assetsPanel"
                        visible: !window.previewFullscreen
                        SplitView.preferredWidth: Math.max(0, 0.25 * innerSplit.width)
                        SplitView.minimumWidth: Math.min(200, Math.max(0, 0.2 * innerSplit.width))
                    }

                    PreviewPanel {
                        objectName: "previewPanel"
                        previewFullscreen: window.previewFullscreen
                        SplitView.fillWidth: true
                        SplitView.minimumWidth: Math.min(320, Math.max(0, 0.3 * innerSplit.width))
                        onFullscreenRequested: window.togglePreviewFullscreen()
                    }

                    PropertiesPanel {
                        id: propertiesPanel
                        objectName: "propertiesPanel"
                        visible: !window.previewFullscreen
                        SplitView.preferredWidth: Math.max(0, 0.25 * innerSplit.width)
                        SplitView.minimumWidth: Math.min(240, Math.max(0, 0.2 * innerSplit.width))
                        onBrowseEffectsRequested: assetsPanel.showTab("effects")
                        onBrowseAudioEffectsRequested: assetsPanel.showTab("sounds")
                    }
                }

                TimelinePanel {
                    id: timelinePanel
                    objectName: "timelinePanel"
                    visible: !window.previewFullscreen
                    propertiesTab: propertiesPanel.currentTabId
                    SplitView.preferredHeight: Math.max(0, 0.5 * outerSplit.height)
                    SplitView.minimumHeight: Math.min(140, Math.max(0, 0.2 * outerSplit.height))
                }
            }

            ProjectLoadingIndicator {
                objectName: "projectLoadingIndicator"
                anchors.fill: parent
            }
        }
    }

    // A press anywhere outside the focused text input takes its focus first (the timeline, the preview
    // and a panel's empty area take none of their own), so the window's keys reach the project again.
    // The press itself goes on to whatever lies beneath.
    MouseArea {
        objectName: "typingFocusCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        enabled: window.typingFocus
        onPressed: (mouse) => {
            mouse.accepted = false
            const focused = window.activeFocusItem
            // Dropping the focus hands it to the input's focus scope (the window's content item):
            // forcing it onto a scope would give it straight back to the input.
            if (!KeyboardFocus.contains(focused, mapToItem(null, mouse.x, mouse.y)))
                focused.focus = false
        }
    }

    ToastHost {
        objectName: "toastHost"
    }
}
