import QtQuick
import Ornik

// The tool and zoom bar across the top of the timeline panel.
Item {
    // The timeline panel that the bar drives.
    property Item panel: null

    implicitHeight: Theme.timelineToolbarHeight
    height: Theme.timelineToolbarHeight
}
