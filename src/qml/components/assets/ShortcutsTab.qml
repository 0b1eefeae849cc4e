pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The library's shortcuts page: every keyboard action with the chord bound to it, one capture field
// per action. The rows are EditorState.actions as the controller reports them, built anew whenever
// that list changes, and each field stores its chord through the controller; the page keeps only the
// note of the last chord taken from another action.
Item {
    id: root

    // The last chord taken from another action: the row that took it and the note it shows.
    property string _noteActionId: ""
    property string _noteText: ""

    function _chordTaken(actionId, fromActionId) {
        const list = EditorState.actions || []
        const from = list.find(action => action.id === fromActionId)
        // The timeline's tool keys are not rows of the table.
        const tools = { selectTool: qsTr("Select tool"), splitTool: qsTr("Cut tool") }
        _noteActionId = actionId
        _noteText = qsTr("Was %1").arg(from ? from.label : (tools[fromActionId] || fromActionId))
    }

    Flickable {
        id: scroller
        objectName: "shortcutScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: shortcutColumn.height + Theme.spacing3xl
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: shortcutColumn
            objectName: "shortcutColumn"

            readonly property var actions: EditorState.actions ? EditorState.actions : []

            x: Theme.pagePadding
            width: root.width - 2 * Theme.pagePadding
            topPadding: Theme.pagePadding
            spacing: Theme.spacingMd

            Text {
                objectName: "shortcutHint"
                width: shortcutColumn.width
                bottomPadding: Theme.spacingSm
                text: qsTr("Click a shortcut, then press the keys. Esc cancels, Backspace clears.")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                wrapMode: Text.WordWrap
            }

            EmptyState {
                objectName: "shortcutsEmpty"
                width: shortcutColumn.width
                visible: shortcutColumn.actions.length === 0
                compact: true
                glyph: Theme.icons.keyboard
                title: qsTr("No shortcuts available")
            }

            Repeater {
                objectName: "shortcutRows"
                model: shortcutColumn.actions

                ShortcutRow {
                    id: shortcutRow
                    width: shortcutColumn.width
                    note: root._noteActionId !== "" && root._noteActionId === modelData.id ? root._noteText : ""
                    onChordTaken: (fromActionId) => root._chordTaken(shortcutRow.modelData.id, fromActionId)
                }
            }
        }
    }
}
