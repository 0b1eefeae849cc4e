import QtQuick
import Ornik

// The press area under the track column that starts a marquee on empty track space and below the
// rows. Its coordinates are track-column coordinates; the panel keeps the marquee state and applies
// the selection. Holds the drag against the scroll view.
MouseArea {
    id: root

    // The timeline panel that holds the marquee state.
    property Item panel: null

    acceptedButtons: Qt.LeftButton
    preventStealing: true
    cursorShape: pressed ? Qt.CrossCursor : Qt.ArrowCursor

    onPressed: (mouse) => {
        panel.marqueeAdditive = (mouse.modifiers & Qt.ShiftModifier) !== 0
        panel.marqueeOriginX = mouse.x
        panel.marqueeOriginY = mouse.y
        panel.marqueeCurrentX = mouse.x
        panel.marqueeCurrentY = mouse.y
        panel.marqueeActive = true
        if (!panel.marqueeAdditive)
            EditorState.clearSelection()
    }
    onPositionChanged: (mouse) => {
        if (!panel.marqueeActive)
            return
        panel.marqueeCurrentX = Math.max(0, mouse.x)
        panel.marqueeCurrentY = Math.max(0, mouse.y)
        if (panel.marqueeWidth > 2 || panel.marqueeHeight > 2)
            panel.applyMarqueeSelection()
    }
    onReleased: panel.endMarquee(true)
    onCanceled: panel.endMarquee(false)
    // Switching to a cut tool mid-drag takes the press away.
    onEnabledChanged: {
        if (!enabled)
            panel.endMarquee(false)
    }
}
