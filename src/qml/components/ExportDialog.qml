import QtQuick
import Ornik

// The export settings dialog. For now a plain frame: opening only.
ThemedDialog {
    function openDialog() {
        open()
    }

    title: qsTr("Export video")
    acceptText: qsTr("Export")
}
