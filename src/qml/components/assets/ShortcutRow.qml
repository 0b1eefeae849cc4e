import QtQuick
import Ornik

// One action of the shortcuts page: its label, wrapped and centred beside the capture field, which
// stays at the top of the row, over the note of a chord it took from another action. The field is 120 px
// wide, wider for a chord that needs it, and narrower down to its chord's width when the label would
// keep less than 90 px; it never runs past the row's right edge. A label narrower than 90 px is one
// line, elided.
Row {
    id: row

    // One row of EditorState.actions: id, label and the chord in force.
    required property var modelData
    // Shown under the field: which action had the chord just stored.
    property string note: ""

    signal chordTaken(string fromActionId)

    readonly property real _fieldWidth: Math.min(row.width, Math.max(field.valueWidth,
                                                                     Math.min(120, row.width - spacing - 90)))

    spacing: Theme.spacingLg

    Text {
        objectName: "shortcutLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - row.spacing - row._fieldWidth)
        text: row.modelData.label || ""
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        wrapMode: width < 90 ? Text.NoWrap : Text.WordWrap
        elide: Text.ElideRight
    }

    Column {
        spacing: Theme.spacingXs

        ShortcutCaptureField {
            id: field
            objectName: "shortcutField"
            width: row._fieldWidth
            actionId: row.modelData.id || ""
            shortcut: row.modelData.shortcut || ""
            onChordTaken: (fromActionId) => row.chordTaken(fromActionId)
        }

        Text {
            objectName: "movedNote"
            width: row._fieldWidth
            visible: row.note !== ""
            text: row.note
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeTiny)
            wrapMode: Text.WordWrap
        }
    }
}
