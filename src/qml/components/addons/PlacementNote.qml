import QtQuick
import Ornik

// Where a missing assisted-tool piece goes, shown in place of a download button while the build offers
// no downloads: the runtime's placement sentence while no AI engine is found, else the one of the model
// `kind`. The folder is named as a full path, selectable to copy.
TextEdit {
    id: root

    property string kind: ""
    property bool runtimeReady: false

    width: parent ? parent.width : implicitWidth
    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: Theme.mutedForeground
    selectionColor: Theme.primary
    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeXs)
    text: visible ? Addons.placementHint(runtimeReady ? kind : "onnxruntime") : ""
}
