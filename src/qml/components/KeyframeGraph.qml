import QtQuick
import Ornik

// The keyframe lane above the timeline ruler; 0 high while it has nothing to show.
Item {
    property real pxPerSecond: Theme.pixelsPerSecondBase
    // Width of the left gutter, lined up with the track label column.
    property real labelsWidth: Theme.trackLabelsWidth
    property string propertiesTab: ""
    // Horizontal scroll and content width of the track area.
    property real contentX: 0
    property real contentWidth: 0

    implicitHeight: 0
}
