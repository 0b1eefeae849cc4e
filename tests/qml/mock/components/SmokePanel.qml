// A component outside the module's own folder: it sees Theme and the services through `import Ornik`.
import QtQuick
import Ornik

Rectangle {
    width: 240
    height: 64
    color: Theme.panelBackground
    border.color: Theme.panelBorder
    border.width: Theme.borderWidth
    radius: Theme.radiusSm

    readonly property bool sameController: EditorState === AppController
    readonly property string fontFamily: label.font.family

    function save(url) {
        EditorState.saveProject(url)
    }

    Rectangle {
        x: Theme.spacingXl
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        radius: 6
        color: EditorState.hasUnsavedChanges ? Theme.destructive : Theme.constructive
    }

    Text {
        id: label
        x: Theme.spacingXl + 12 + Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        text: EditorState.projectName
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeBase)
    }
}
