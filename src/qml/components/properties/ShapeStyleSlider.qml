import QtQuick
import Ornik

// A slider of one fractional shape-style key: it rests on the style's value for `key`, and a press is
// one undo step "Shape style changed" whose live moves each send a patch of that key alone.
PreviewDragSlider {
    id: slider

    property string key: ""
    property var shapeStyle: ({})

    width: parent ? parent.width : implicitWidth
    stepSize: 0.01
    undoText: qsTr("Shape style changed")
    storedValue: {
        const v = slider.shapeStyle ? Number(slider.shapeStyle[slider.key]) : NaN
        return isFinite(v) ? v : slider.from
    }
    onLiveChanged: (value) => {
        const patch = {}
        patch[slider.key] = value
        EditorState.setShapeStyle(EditorState.selectedTrack, EditorState.selectedClip, patch)
    }
}
