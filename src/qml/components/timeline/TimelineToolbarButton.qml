import QtQuick
import Ornik

// A text-style icon button of the timeline toolbar, centred in its row.
IconButton {
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    variant: "text"
}
