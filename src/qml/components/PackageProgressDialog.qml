import QtQuick
import Ornik

// The progress of a shareable copy. For now a plain frame; nobody opens it from outside.
ThemedDialog {
    title: qsTr("Preparing shareable copy")
    showAccept: false
}
