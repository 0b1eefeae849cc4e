import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The scroll bar of every view, drawn from Theme: a thin handle that shows while the view moves and
// fades out 450 ms after it stops, over a track that shows only for a permanent bar (AlwaysOn). The
// view moves by any means: a drag or flick (the base bar's `active`) or a position set directly, as
// by a wheel rule or a playhead follow, which shows the handle until the next turn of the event loop.
ScrollBar {
    id: control

    padding: 2

    // True from a change of position until the event loop has run once more.
    property bool _moved: false

    function _settle() {
        _moved = false
    }

    onPositionChanged: {
        if (!_moved) {
            _moved = true
            Qt.callLater(_settle)
        }
    }

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 8 : 2
        implicitHeight: control.interactive ? 8 : 2
        radius: Math.min(width, height) / 2
        color: control.pressed ? Theme.panelForeground : Theme.mutedForeground
        opacity: 0.0

        states: State {
            name: "active"
            when: control.policy === ScrollBar.AlwaysOn || ((control.active || control._moved) && control.size < 1.0)
            PropertyChanges { target: control.contentItem; opacity: 0.85 }
        }

        // Shown at once; hidden after a pause and a linear fade. Becoming active again stops the fade.
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; property: "opacity"; to: 0.0; duration: 200 }
            }
        }
    }

    background: Rectangle {
        radius: Math.min(width, height) / 2
        color: Theme.panelBorder
        opacity: control.policy === ScrollBar.AlwaysOn ? 0.2 : 0.0
    }
}
