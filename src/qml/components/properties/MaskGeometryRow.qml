import QtQuick
import Ornik

// One geometry value of a clip's mask: its label as a caption over a slider whose drag is one undo step
// "Mask changed". `storedValue` is the mask's value for `key`; every live move is handed to `liveChanged`.
Column {
    id: row

    property string key: ""
    property alias label: caption.text
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias storedValue: slider.storedValue

    signal liveChanged(string key, real value)

    spacing: Theme.spacingSm

    InspectorCaption {
        id: caption
        objectName: "caption"
    }

    PreviewDragSlider {
        id: slider
        objectName: "slider"
        width: row.width
        undoText: "Mask changed"
        onLiveChanged: (value) => row.liveChanged(row.key, value)
    }
}
