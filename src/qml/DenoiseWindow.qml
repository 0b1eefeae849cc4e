import QtQuick
import QtQuick.Window
import Ornik

// The noise-removal tool, a window of its own so that the timeline stays in view. For now a stand-in
// that keeps what it was opened for and shows itself; the A/B preview comes with the tool.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    property real durationSeconds: 0

    function openFor(track, clip, duration) {
        trackIndex = track
        clipIndex = clip
        durationSeconds = duration
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Remove noise")
    width: 760
    height: 560
    minimumWidth: 560
    minimumHeight: 460
    color: Theme.appBackground
    visible: false
}
