import QtQuick
import Ornik

// What a track row hands to the clip items and transition regions it holds, which read it from their
// parent: the timeline's geometry and drag state, the column of rows, and the track's index, type and
// waveform switch. TrackRow sets all of it.
Rectangle {
    property TimelineGeometry geometry: null
    property TimelineDragState dragState: null
    property Item timelineColumn: null
    property int trackIndex: -1
    property string trackType: ""
    property bool showWaveform: false
}
