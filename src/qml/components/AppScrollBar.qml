import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The scroll bar of every view, drawn from Theme: a thin handle that shows while the view moves and
// fades out 450 ms after it stops, over a track that shows only for a permanent bar (AlwaysOn).
ScrollBar {
    id: control

    padding: 2

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 8 : 2
        implicitHeight: control.interactive ? 8 : 2
        radius: Math.min(width, height) / 2
        color: control.pressed ? Theme.mutedForeground : Theme.panelBorder
        opacity: 0.0

        states: State {
            name: "active"
            when: control.policy === ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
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
