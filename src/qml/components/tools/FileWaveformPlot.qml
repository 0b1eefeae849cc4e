import QtQuick
import Ornik

// The waveform of one media file: its peaks as the controller has them, read again when the controller
// announces that file's peaks. An empty `path` leaves it blank.
WaveformPlot {
    id: plot

    property string path
    // Bumped when this file's peaks are announced, so that the binding reads them again.
    property int _revision: 0

    peaks: {
        void _revision
        return path !== "" ? EditorState.waveformPeaks(path) : []
    }

    Connections {
        target: EditorState
        function onWaveformReady(readyPath) {
            if (readyPath === plot.path)
                ++plot._revision
        }
    }
}
