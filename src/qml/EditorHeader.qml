import QtQuick
import Ornik

// The bar across the top of the window.
Item {
    implicitHeight: Theme.headerHeight
    height: Theme.headerHeight
}
