import QtQuick
import Ornik

// The column of track headers left of the track rows, scrolled with them.
Item {
    // The controller's track maps, as the panel mirrors them.
    property var tracks: []
    // Vertical scroll of the track area, in content pixels.
    property real contentY: 0
}
