import QtQuick
import Ornik

// The canvas transform tool over the preview picture. Stand-in: holds the tool's state and draws
// nothing yet; the preview panel places it over the canvas rectangle.
Item {
    // The clips that get a box at the playhead; replaced as a whole, never edited in place.
    property var overlayClips: []
    // A pointer drag or an in-place text edit is under way; the clip list is not rebuilt meanwhile.
    property bool interacting: false
    // "track:clip" of the text clip being edited in place, or empty.
    property string editingKey: ""
    // "track:clip" of a new text clip whose editor should open, or empty.
    property string pendingEditKey: ""
}
