import QtQuick

// What a transform overlay shares with its boxes: the gesture and edit under way, the last tap, and the
// requests a box makes of the overlay, which the overlay answers at once.
QtObject {
    // A pointer drag or an in-place text edit is under way; the clip list is not rebuilt meanwhile.
    property bool interacting: false
    // "track:clip" of the text clip being edited in place, or empty.
    property string editingKey: ""
    // "track:clip" of a new text clip whose editor should open, or empty.
    property string pendingEditKey: ""
    // The last tap on a box, kept here because a tap that selects rebuilds the boxes.
    property string lastTapKey: ""
    property real lastTapTime: 0
    property int doubleTapInterval: 400
    // Set from a press that closed an edit until that press ends.
    property bool pressClosedEdit: false
    // The overlay's answer to the last `topHandleRequested`.
    property Item topHandle: null

    signal refreshRequested()
    signal interactionEndRequested()
    signal topHandleRequested(real x, real y)

    // Records a tap on the box `key`; true when it is the second of a double tap on that box.
    function isSecondTap(key) {
        const now = Date.now()
        const second = key === lastTapKey && now - lastTapTime <= doubleTapInterval
        lastTapKey = second ? "" : key
        lastTapTime = now
        return second
    }

    function refreshOverlay() { refreshRequested() }
    function endInteraction() { interactionEndRequested() }

    // The box that lies on top at the overlay point (x, y), or null.
    function topHandleAt(x, y) {
        topHandleRequested(x, y)
        const top = topHandle
        topHandle = null
        return top
    }
}
