import QtQuick
import Ornik

// The press area under the track column that starts a marquee on empty track space and below the
// rows, with the marquee's state and the selection it applies. Its coordinates are track-column
// coordinates. Holds the drag against the scroll view.
MouseArea {
    id: root

    property TimelineGeometry geometry: null

    // Origin and current point in content x and track-column y.
    property bool marqueeActive: false
    property bool marqueeAdditive: false
    property real marqueeOriginX: 0
    property real marqueeOriginY: 0
    property real marqueeCurrentX: 0
    property real marqueeCurrentY: 0
    readonly property real marqueeLeft: Math.min(marqueeOriginX, marqueeCurrentX)
    readonly property real marqueeTop: Math.min(marqueeOriginY, marqueeCurrentY)
    readonly property real marqueeWidth: Math.abs(marqueeCurrentX - marqueeOriginX)
    readonly property real marqueeHeight: Math.abs(marqueeCurrentY - marqueeOriginY)

    // Clips whose timeline span touches the box (content x, track-column y), by track then clip index.
    function clipsInMarquee(left, top, right, bottom) {
        const hits = []
        const model = geometry.trackModel
        const count = model.count
        const pxPerSecond = geometry.pxPerSecond
        for (let t = 0; t < count; ++t) {
            const trackTop = geometry.trackOffsetY(t)
            if (trackTop + geometry.trackHeight(t) < top || trackTop > bottom)
                continue
            for (const c of model.clipModel(t).clipsTouching(left / pxPerSecond, right / pxPerSecond))
                hits.push({ track: t, clip: c })
        }
        return hits
    }

    // Replaces the selection with the clips under the box or, additive, appends the new ones to it.
    function applyMarqueeSelection() {
        const hits = clipsInMarquee(marqueeLeft, marqueeTop, marqueeLeft + marqueeWidth, marqueeTop + marqueeHeight)
        if (!marqueeAdditive) {
            EditorState.setSelection(hits)
            return
        }
        const merged = (EditorState.selection || []).map(pair => ({ track: pair.track, clip: pair.clip }))
        for (const hit of hits) {
            if (!merged.some(pair => pair.track === hit.track && pair.clip === hit.clip))
                merged.push(hit)
        }
        EditorState.setSelection(merged)
    }

    // Release applies the box, or clears the selection after a plain click; cancel keeps the selection.
    function endMarquee(apply) {
        if (!marqueeActive)
            return
        if (apply && (marqueeWidth > 2 || marqueeHeight > 2))
            applyMarqueeSelection()
        else if (apply && !marqueeAdditive)
            EditorState.clearSelection()
        marqueeActive = false
    }

    acceptedButtons: Qt.LeftButton
    preventStealing: true
    cursorShape: pressed ? Qt.CrossCursor : Qt.ArrowCursor

    onPressed: (mouse) => {
        marqueeAdditive = (mouse.modifiers & Qt.ShiftModifier) !== 0
        marqueeOriginX = mouse.x
        marqueeOriginY = mouse.y
        marqueeCurrentX = mouse.x
        marqueeCurrentY = mouse.y
        marqueeActive = true
        if (!marqueeAdditive)
            EditorState.clearSelection()
    }
    onPositionChanged: (mouse) => {
        if (!marqueeActive)
            return
        marqueeCurrentX = Math.max(0, mouse.x)
        marqueeCurrentY = Math.max(0, mouse.y)
        if (marqueeWidth > 2 || marqueeHeight > 2)
            applyMarqueeSelection()
    }
    onReleased: endMarquee(true)
    onCanceled: endMarquee(false)
    // Switching to a cut tool mid-drag takes the press away.
    onEnabledChanged: {
        if (!enabled)
            endMarquee(false)
    }
}
