import QtQuick
import Ornik

// The project's title, author and description. For now a plain frame: opening only.
ThemedDialog {
    function openDialog() {
        open()
    }

    title: qsTr("Project properties")
    acceptText: qsTr("Save")
    acceptOnReturn: false
}
