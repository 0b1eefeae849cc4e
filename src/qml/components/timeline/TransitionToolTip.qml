import QtQuick
import Ornik

// The tooltip of a transition region, made once `made` holds: most clips have no cut to serve.
// Fills its parent, the region, so the tip sits as it would on the region itself. The tip's values
// are bound from here: a loaded component of a bound file cannot be made on Qt 6.4.
Item {
    id: host

    property bool made: false
    property bool shown: false
    property string text: ""

    Loader {
        id: tipLoader
        anchors.fill: parent
        // Latched: once made, the tip stays until the region goes.
        active: false
        sourceComponent: ThemedToolTip {
            objectName: "transitionToolTip"
            delay: 400
        }
    }
    onMadeChanged: {
        if (made)
            tipLoader.active = true
    }
    Component.onCompleted: {
        if (made)
            tipLoader.active = true
    }
    Binding {
        target: tipLoader.item
        property: "visible"
        value: host.shown
        when: tipLoader.item !== null
    }
    Binding {
        target: tipLoader.item
        property: "text"
        value: host.text
        when: tipLoader.item !== null
    }
}
