import QtQuick
import Ornik

// The hint line above a preset browser's chips: 24 narrower than the browser, starting at its left
// edge, so its lines centre 12 px left of the browser's middle. Its height follows the wrapped text,
// and is 0 while `collapsed`.
Item {
    id: tip

    property alias text: label.text
    property bool collapsed: false

    objectName: "browserTip"
    height: collapsed ? 0 : label.implicitHeight
    visible: !collapsed

    Text {
        id: label
        objectName: "browserTipText"
        width: tip.width
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 4
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
