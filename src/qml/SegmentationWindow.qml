import QtQuick
import QtQuick.Window
import Ornik

// The cut-out tool, a window of its own so that the timeline stays in view. For now a stand-in that
// keeps what it was opened for and shows itself; the cut-out session calls come with the tool.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    property real startSeconds: 0
    property real durationSeconds: 0
    // Whether the controller had begun the session before this opening (an effect template's request).
    property bool sessionAlreadyStarted: false
    property int frame: 0

    function openFor(track, clip, start, duration, alreadyStarted) {
        trackIndex = track
        clipIndex = clip
        startSeconds = start
        durationSeconds = duration
        sessionAlreadyStarted = alreadyStarted === true
        frame = 0
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Cut out subject")
    width: 1100
    height: 720
    minimumWidth: 780
    minimumHeight: 520
    color: Theme.appBackground
    visible: false
}
