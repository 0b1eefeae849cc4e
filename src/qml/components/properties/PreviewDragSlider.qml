import QtQuick
import QtQuick.Controls.Basic
import Ornik

// A slider whose drag is one undo step: a press opens a preview drag with `undoText`, every move hands
// the value to `liveChanged` (the host calls its controller's preview setter), and the release commits
// the drag, also after a press without a move. The handle rests on `storedValue` except while pressed,
// and takes it up again on release.
ThemedSlider {
    id: control

    property real storedValue: 0
    property string undoText: ""

    // A drag opened by this slider and not yet committed.
    property bool _dragOpen: false

    signal liveChanged(real value)

    value: storedValue
    // A drag moves in whole steps counted from `from`.
    snapMode: stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap

    onPressedChanged: {
        if (pressed) {
            _dragOpen = true
            EditorState.beginPreviewDrag(undoText)
            return
        }
        if (_dragOpen) {
            _dragOpen = false
            EditorState.commitPreviewDrag()
        }
        value = Qt.binding(() => control.storedValue)
    }
    onMoved: liveChanged(value)

    // A slider that goes away mid-press still ends its drag, so the live changes get their undo step.
    Component.onDestruction: {
        if (_dragOpen) {
            _dragOpen = false
            EditorState.commitPreviewDrag()
        }
    }
}
