import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The project switcher opened by the header's project pill. For now the frame and its five requests;
// the owner handles every request.
Popup {
    id: root

    signal openFileRequested()
    signal newProjectRequested()
    signal openRecentRequested(string path)
    signal packageRequested()
    signal propertiesRequested()

    width: Theme.dialogWidthSm
    padding: Theme.spacingMd
    modal: true
    dim: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
        radius: Theme.radiusMd
    }

    contentItem: Item {
        implicitHeight: 40
    }
}
