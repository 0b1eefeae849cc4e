import QtQuick
import Ornik

// Holds a clip item's context menu, made at the first open: a menu per clip item would cost every
// item its entries. The menu's values are bound from here: a loaded component of a bound file cannot
// be made on Qt 6.4.
Item {
    id: host

    property string trackType: ""
    property bool linked: false

    function open() {
        menuLoader.active = true
        const menu = menuLoader.item as ClipContextMenu
        menu.popup()
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: ClipContextMenu {
            objectName: "clipContextMenu"
        }
    }
    Binding {
        target: menuLoader.item
        property: "trackType"
        value: host.trackType
        when: menuLoader.item !== null
    }
    Binding {
        target: menuLoader.item
        property: "linked"
        value: host.linked
        when: menuLoader.item !== null
    }
}
