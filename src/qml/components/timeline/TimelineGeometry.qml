import QtQuick
import Ornik

// The time scale and track geometry every piece of the timeline follows: zoom and pixels per second,
// ruler steps and labels, row heights and offsets, and the hit tests on rows and clips. Content x =
// seconds x pxPerSecond; track-column y 0 is the top of the first row.
QtObject {
    id: geometry

    // The tracks by rows; row heights and clip lookups read it.
    property TimelineTrackModel trackModel: null
    // Horizontal zoom; its writers keep it within [minZoom, maxZoom].
    property real zoom: 1.0
    // The visible window of the time axis, in content x.
    property real viewX: 0
    property real viewW: 0

    readonly property real minZoom: Theme.timelineZoomMin
    readonly property real maxZoom: 40.0
    readonly property real pxPerSecond: Theme.pixelsPerSecondBase * zoom
    readonly property real tickStepSeconds: _tickStepFor(pxPerSecond)

    // Per track type and height scale; they change only with the track layout.
    readonly property var trackTypes: trackModel ? trackModel.types : []
    readonly property var _trackScales: trackModel ? trackModel.heightScales : []

    // The least distance of two ruler ticks (px) while a step in the list keeps it.
    readonly property real minTickStepPx: 66
    // Ruler steps in seconds; the first one that keeps two ticks minTickStepPx apart applies.
    readonly property var _tickSteps: [0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900,
        1800, 3600]

    function _tickStepFor(pixelsPerSecond) {
        const least = minTickStepPx / pixelsPerSecond
        for (const step of _tickSteps) {
            if (step >= least)
                return step
        }
        return 3600
    }

    function _twoDigits(value) {
        return value < 10 ? "0" + value : String(value)
    }

    // Ruler label "hh:mm:ss", with ".cc" hundredths while the tick step is below a second.
    function formatTick(seconds) {
        const cc = Math.round(Math.max(0, seconds) * 100)
        const hours = Math.floor(cc / 360000)
        const minutes = Math.floor((cc % 360000) / 6000)
        const secs = Math.floor((cc % 6000) / 100)
        const label = _twoDigits(hours) + ":" + _twoDigits(minutes) + ":" + _twoDigits(secs)
        return tickStepSeconds < 1 ? label + "." + _twoDigits(cc % 100) : label
    }

    // "mm:ss" of whole seconds; minutes are not wrapped into hours.
    function formatTime(seconds) {
        const total = Math.max(0, Math.round(seconds))
        return _twoDigits(Math.floor(total / 60)) + ":" + _twoDigits(total % 60)
    }

    function trackBaseHeight(type) {
        if (type === "video")
            return Theme.trackHeightVideo
        if (type === "audio")
            return Theme.trackHeightAudio
        if (type === "shape")
            return Theme.trackHeightShape
        if (type === "subtitle")
            return Theme.trackHeightSubtitle
        return Theme.trackHeightText
    }

    // Whole-pixel row height, at least 20; an index outside the list gives the video height.
    function trackHeight(index) {
        const types = trackTypes || []
        if (index < 0 || index >= types.length)
            return Theme.trackHeightVideo
        const scale = _trackScales[index] > 0 ? _trackScales[index] : 1
        return Math.round(Math.max(20, trackBaseHeight(types[index]) * scale))
    }

    // Track-column y of the top of row `index`; past the last row, one gap below it.
    function trackOffsetY(index) {
        const rows = Math.min(index, (trackTypes || []).length)
        let y = 0
        for (let i = 0; i < rows; ++i)
            y += trackHeight(i) + Theme.trackGap
        return y
    }

    function totalTracksHeight() {
        const count = (trackTypes || []).length
        let total = 0
        for (let i = 0; i < count; ++i)
            total += trackHeight(i)
        return count > 0 ? total + (count - 1) * Theme.trackGap : 0
    }

    function clipColor(type) {
        if (type === "text")
            return Theme.clipText
        if (type === "subtitle")
            return Theme.clipSubtitle
        if (type === "audio")
            return Theme.clipAudio
        if (type === "graphic")
            return Theme.clipGraphic
        if (type === "effect")
            return Theme.clipEffect
        return Theme.clipVideoPlaceholder
    }

    // Track under track-column y: row i covers [top, top + height); gaps, above and below give -1.
    function trackIndexAtY(y) {
        const count = (trackTypes || []).length
        let top = 0
        for (let i = 0; i < count; ++i) {
            const height = trackHeight(i)
            if (y >= top && y < top + height)
                return i
            top += height + Theme.trackGap
        }
        return -1
    }

    // First clip in list order whose timeline span [start, start + duration) holds the content x.
    function clipIndexAtPosition(trackIndex, xPixels) {
        const clips = trackModel ? trackModel.clipModel(trackIndex) : null
        return clips ? clips.clipIndexAt(xPixels / pxPerSecond) : -1
    }

    // Left clip of the cut under content x on a video or shape track, -1 none. A cut joins clip i to
    // a clip j starting at or after it at most 1 ms past its end; its region is the overlap, or half a
    // second centred on the cut. The nearest region midpoint wins, ties keep the first pair.
    function transitionLeftClipAtPosition(trackIndex, xPixels) {
        const type = (trackTypes || [])[trackIndex]
        if (type !== "video" && type !== "shape")
            return -1
        return trackModel.clipModel(trackIndex).transitionLeftClipAt(xPixels / pxPerSecond)
    }

    // Whether the content-x span [x, x + width] meets the visible window; true while there is none.
    function spanInView(x: real, width: real): bool {
        return viewW <= 0 || (x + width >= viewX && x <= viewX + viewW)
    }

    function timelineHasClips() {
        return trackModel !== null && trackModel.hasClips
    }
}
