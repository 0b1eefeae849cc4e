import QtQuick
import Ornik

// The header's save button, its tooltip naming the current shortcut, and beside it the ring of a save
// that takes longer than a moment, showing that it runs and how far it is.
Row {
    id: saveControl

    signal saveClicked()

    spacing: Theme.spacingLg

    IconButton {
        id: saveButton
        objectName: "saveButton"

        // Read at creation and on every change of the shortcuts, so a rebinding reaches the tooltip.
        property string _keys: ""

        anchors.verticalCenter: parent.verticalCenter
        glyph: Theme.icons.save
        variant: "ghost"
        tooltip: _keys !== "" ? qsTr("Save project (%1)").arg(_keys) : qsTr("Save project")
        onClicked: saveControl.saveClicked()
        Component.onCompleted: _keys = EditorState.shortcutFor("save")

        Connections {
            target: EditorState
            function onShortcutsChanged() {
                saveButton._keys = EditorState.shortcutFor("save")
            }
        }
    }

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
