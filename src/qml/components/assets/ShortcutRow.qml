import QtQuick
import Ornik

// One action of the shortcuts page: its label, wrapped and centred beside the capture field, which
// stays at the top of the row, over the note of a chord it took from another action. The label keeps at least 90 px; below that the field runs past the
// row's right edge.
Row {
    id: row

    // One row of EditorState.actions: id, label and the chord in force.
    required property var modelData
    // Shown under the field: which action had the chord just stored.
    property string note: ""

    signal chordTaken(string fromActionId)

    spacing: Theme.spacingLg

    Text {
        objectName: "shortcutLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(90, row.width - 128)
        text: row.modelData.label || ""
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        wrapMode: Text.WordWrap
    }

    Column {
        spacing: Theme.spacingXs

        ShortcutCaptureField {
            objectName: "shortcutField"
            width: 120
            actionId: row.modelData.id || ""
            shortcut: row.modelData.shortcut || ""
            onChordTaken: (fromActionId) => row.chordTaken(fromActionId)
        }

        Text {
            objectName: "movedNote"
            width: 120
            visible: row.note !== ""
            text: row.note
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeTiny)
            wrapMode: Text.WordWrap
        }
    }
}
