import QtQuick
import Ornik

// The waveform of a clip item's body: only the on-screen slice of it, on a 256 px grid, is drawn, so
// the bars never span the whole clip. Levels come from EditorState.waveformPeaksRange for the source
// window [inPoint, outPoint] of `path`, again when the file's decoded range grows. x in the body's
// pixels; clipX, viewX and viewW in content x.
Item {
    id: host

    // Whether the waveform shows: only then are levels asked for.
    property bool shown: false
    // The file (a string), held as a script value, which passes on without a new string at each step.
    property var path: ""
    property real inPoint: 0
    property real outPoint: 0
    // The clip item's x and the visible window of the time axis; viewW 0 or less: no viewport.
    property real clipX: 0
    property real viewX: 0
    property real viewW: 0

    readonly property real windowStep: 256
    readonly property real visibleLeft: Math.max(0, Math.floor((viewX - clipX - windowStep) / windowStep) * windowStep)
    readonly property real visibleRight: viewW <= 0
                                         ? width
                                         : Math.min(width, Math.ceil((viewX - clipX + viewW + windowStep) / windowStep) * windowStep)
    // Source seconds per body pixel; 0 when there is no source window.
    readonly property real srcPerPx: width > 0 && outPoint - inPoint > 0 ? (outPoint - inPoint) / width : 0

    readonly property real sliceWidth: Math.max(1, Math.min(4096, Math.floor(visibleRight - visibleLeft)))

    // The bars stay inside unless the on-screen slice lies past the clip.
    clip: visibleLeft + sliceWidth > width

    // A stand-in controller's method, held: Qt 6.4 looks a method up again on each call through
    // EditorState, scanning the class's methods for overloads, which a zoom step pays for every waveform.
    readonly property var _peaksRange: EditorState.waveformPeaksRange

    WaveformBars {
        id: waveformCanvas
        objectName: "waveformCanvas"
        x: host.visibleLeft
        width: host.sliceWidth
        height: host.height
        color: Theme.waveformColor

        // Raised by waveformRangeReady for the clip's file; the peaks are asked for again.
        property int decodeRevision: 0
        // One level per canvas pixel of the slice; queried only while the waveform shows. The
        // controller answers the bars in C++; another EditorState (a stand-in) through the binding.
        peaksSource: EditorState
        peaksPath: host.shown ? host.path : ""
        peaksStart: host.inPoint + x * host.srcPerPx
        peaksDuration: width * host.srcPerPx
        peaksRevision: decodeRevision
        Binding on peaks {
            when: !waveformCanvas.sourceAnswers
            value: {
                if (waveformCanvas.sourceAnswers || waveformCanvas.decodeRevision < 0 || !host.shown || host.path === ""
                        || host.srcPerPx <= 0)
                    return []
                const spp = host.srcPerPx
                return host._peaksRange.call(null, host.path, host.inPoint + waveformCanvas.x * spp,
                                             waveformCanvas.width * spp, Math.ceil(waveformCanvas.width))
            }
        }

        Connections {
            target: EditorState
            function onWaveformRangeReady(path) {
                if (path !== "" && path === host.path)
                    waveformCanvas.decodeRevision += 1
            }
        }
    }
}
