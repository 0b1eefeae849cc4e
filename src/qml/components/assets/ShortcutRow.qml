import QtQuick
import Ornik

// One action of the shortcuts page: its label, wrapped and centred beside the capture field, which
// stays at the top of the row. The label keeps at least 90 px; below that the field runs past the
// row's right edge.
Row {
    id: row

    // One row of EditorState.actions: id, label and the chord in force.
    required property var modelData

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

    ShortcutCaptureField {
        objectName: "shortcutField"
        width: 120
        actionId: row.modelData.id || ""
        shortcut: row.modelData.shortcut || ""
    }
}
