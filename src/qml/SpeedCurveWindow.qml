import QtQuick
import QtQuick.Window
import Ornik

// The custom speed tool, a window of its own so that the timeline stays in view. Opening begins the
// controller's speed-curve session on the clip and copies its curve; closing ends the session; an
// applied curve closes the window. For now a stand-in without the curve editor.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    property int selectedPoint: -1
    // The local copy of the curve being edited.
    property var points: []

    function openFor(track, clip) {
        trackIndex = track
        clipIndex = clip
        selectedPoint = -1
        EditorState.beginSpeedCurveSession(track, clip)
        points = EditorState.speedCurvePoints
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Custom speed")
    width: 900
    height: 720
    minimumWidth: 680
    minimumHeight: 560
    color: Theme.appBackground
    visible: false

    onClosing: EditorState.endSpeedCurveSession()

    Connections {
        target: EditorState
        function onSpeedCurveApplied() {
            if (window.visible)
                window.close()
        }
    }
}
