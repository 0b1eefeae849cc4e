pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// A strip of the timeline that shows the cues of the selected subtitle clip as blocks on the timeline's
// time axis, over the speech-band waveform of the media clips. A block's body moves its cue, its edge
// grips move the cue's start or end; both snap to the playhead, the clip's edges and the other cues.
// A drag is one live preview edit of the controller, committed on release as one undo step.
// All times are seconds; cue times are relative to the clip's start.
Item {
    id: root

    property real pxPerSecond: 50
    property real contentX: 0
    property real contentWidth: 800
    property real labelsWidth: Theme.trackLabelsWidth

    readonly property real minCueDur: 0.1

    readonly property var clip: EditorState.selectedClipData || ({})
    readonly property bool isSubtitle: !!clip && clip.kind === "subtitle"
    // Bumped on tracksChanged, so the cue list is read again even when the clip map compares equal.
    property int _revision: 0
    readonly property var cues: {
        _revision
        return (clip && clip.subtitleCues) ? clip.subtitleCues : []
    }
    readonly property real clipStart: (clip && clip.start) ? clip.start : 0
    readonly property real clipDuration: (clip && clip.duration) ? clip.duration : 0
    property var mediaWaveformRange: ({ start: 0, duration: 0 })

    property bool anyDragging: false
    // The snapshot the blocks, the rooms and the snap targets come from; kept still during a drag.
    property var displayCues: []

    visible: EditorState.subtitleEditing && isSubtitle
    height: visible ? 46 : 0
    implicitHeight: height

    function refreshDisplay() {
        displayCues = cues.map(cue => ({ start: cue.start || 0, end: cue.end || 0, text: cue.text || "" }))
    }

    function xForSeconds(localSeconds) {
        return (clipStart + localSeconds) * pxPerSecond
    }

    function beginDrag() {
        anyDragging = true
    }

    function endDrag() {
        anyDragging = false
        refreshDisplay()
    }

    function baseCues() {
        return displayCues
    }

    function loBound(index) {
        const list = baseCues()
        return index > 0 ? list[index - 1].end : 0
    }

    function hiBound(index) {
        const list = baseCues()
        if (index + 1 < list.length)
            return list[index + 1].start
        return clipDuration > 0 ? clipDuration : list[index].end + 3600
    }

    function clampVal(v, lo, hi) {
        if (hi < lo)
            return lo
        return Math.max(lo, Math.min(hi, v))
    }

    function snapThreshold() {
        return 6 / Math.max(0.000001, pxPerSecond)
    }

    function snapTargets(excludeIndex) {
        const targets = []
        const ph = EditorState.playheadSeconds - clipStart
        if (ph >= 0 && (clipDuration <= 0 || ph <= clipDuration))
            targets.push(ph)
        targets.push(0)
        if (clipDuration > 0)
            targets.push(clipDuration)
        const list = baseCues()
        for (let i = 0; i < list.length; ++i) {
            if (i === excludeIndex)
                continue
            targets.push(list[i].start, list[i].end)
        }
        return targets
    }

    // The value and whether a target strictly closer than the threshold attracted it.
    function _snapFound(v, targets) {
        let best = v
        let bestD = snapThreshold()
        let found = false
        for (const target of targets) {
            const d = Math.abs(v - target)
            if (d < bestD) {
                best = target
                bestD = d
                found = true
            }
        }
        return { value: best, found: found }
    }

    function snap(v, targets) {
        return _snapFound(v, targets).value
    }

    function commitCue(index, newStart, newEnd) {
        const list = displayCues.map((cue, i) => ({
            start: i === index ? newStart : cue.start,
            end: i === index ? newEnd : cue.end,
            text: cue.text
        }))
        EditorState.previewSetSubtitleCues(EditorState.selectedTrack, EditorState.selectedClip, list)
    }

    // The new start of a body drag by tx px: the edge with the shorter way to a target wins, the start on a tie.
    function moveStart(index, editStart, editEnd, tx) {
        const d = editEnd - editStart
        const raw = editStart + tx / pxPerSecond
        const targets = snapTargets(index)
        const s = _snapFound(raw, targets)
        const e = _snapFound(raw + d, targets)
        const snE = e.value - d
        let start = raw
        if (s.found && (!e.found || Math.abs(s.value - raw) <= Math.abs(snE - raw)))
            start = s.value
        else if (e.found)
            start = snE
        return clampVal(start, loBound(index), hiBound(index) - d)
    }

    function resizeStart(index, editStart, editEnd, tx) {
        const ns = snap(editStart + tx / pxPerSecond, snapTargets(index))
        return clampVal(ns, loBound(index), editEnd - minCueDur)
    }

    function resizeEnd(index, editStart, editEnd, tx) {
        const ne = snap(editEnd + tx / pxPerSecond, snapTargets(index))
        return clampVal(ne, editStart + minCueDur, hiBound(index))
    }

    function computeWaveformRange() {
        let start = Infinity
        let end = 0
        for (const track of (EditorState.tracks || [])) {
            if (track.type !== "video" && track.type !== "audio")
                continue
            for (const c of (track.clips || [])) {
                const duration = c.duration || 0
                if (!(duration > 0))
                    continue
                const clipStartSeconds = c.start || 0
                start = Math.min(start, clipStartSeconds)
                end = Math.max(end, clipStartSeconds + duration)
            }
        }
        if (!isFinite(start) || end <= start)
            return { start: 0, duration: 0 }
        return { start: start, duration: end - start }
    }

    onCuesChanged: {
        if (!anyDragging)
            refreshDisplay()
    }

    Connections {
        target: EditorState
        function onTracksChanged() {
            root._revision += 1
            root.mediaWaveformRange = root.computeWaveformRange()
            voiceWaveform.requestPeaks()
        }
        function onSubtitleWaveformReady(startSeconds, durationSeconds, count) {
            voiceWaveform.takeReadyPeaks(startSeconds, durationSeconds, count)
        }
    }

    Component.onCompleted: {
        refreshDisplay()
        mediaWaveformRange = computeWaveformRange()
        voiceWaveform.requestPeaks()
    }

    onVisibleChanged: {
        if (visible)
            voiceWaveform.requestPeaks()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
        border.width: 1
        border.color: Theme.panelBorder
    }

    Item {
        id: gutter
        objectName: "laneGutter"
        width: root.labelsWidth
        height: parent.height

        Column {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 2

            Text {
                text: qsTr("Subtitles")
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                font.weight: Font.Medium
            }

            Text {
                objectName: "cueCount"
                text: root.cues.length + qsTr(" caption(s)")
                color: Theme.mutedForeground
                opacity: 0.8
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.panelBorder
        }
    }

    Item {
        id: viewport
        objectName: "laneViewport"
        x: root.labelsWidth
        width: Math.max(0, root.width - root.labelsWidth)
        height: parent.height
        clip: true

        Item {
            id: content
            objectName: "laneContent"
            x: -root.contentX
            width: Math.max(viewport.width + root.contentX, root.contentWidth)
            height: parent.height

            Rectangle {
                objectName: "laneClipSpan"
                x: root.xForSeconds(0)
                width: Math.max(2, root.clipDuration * root.pxPerSecond)
                height: parent.height
                color: Theme.panelAccent
                opacity: 0.4
            }

            // The whole media range; only the part inside the viewport is painted, so a long range at a
            // high zoom needs no surface wider than the lane.
            Item {
                id: voiceWaveform
                objectName: "voiceWaveform"

                readonly property real waveStart: root.mediaWaveformRange.start
                readonly property real waveDuration: root.mediaWaveformRange.duration
                readonly property int peakCount: {
                    const w = Math.max(1, Math.ceil(width))
                    return Math.min(8192, Math.max(64, Math.ceil(w / 64) * 64))
                }
                property var peaks: []

                // Only while the lane shows: a request the cache cannot answer mixes the timeline down.
                function requestPeaks() {
                    if (!root.visible)
                        return
                    peaks = waveDuration > 0 ? EditorState.subtitleWaveformPeaks(waveStart, waveDuration, peakCount) : []
                }

                function takeReadyPeaks(s, d, n) {
                    if (Math.abs(s - waveStart) < 0.000001 && Math.abs(d - waveDuration) < 0.000001 && n === peakCount)
                        peaks = EditorState.subtitleWaveformPeaks(s, d, n)
                }

                z: 1
                x: waveStart * root.pxPerSecond
                width: Math.max(2, waveDuration * root.pxPerSecond)
                height: parent.height
                opacity: 0.75
                visible: waveDuration > 0

                onWaveStartChanged: requestPeaks()
                onWaveDurationChanged: requestPeaks()
                onPeakCountChanged: requestPeaks()

                Canvas {
                    id: waveSurface
                    objectName: "waveSurface"

                    readonly property real visibleEnd: Math.min(voiceWaveform.width,
                                                                root.contentX + viewport.width - voiceWaveform.x)

                    x: Math.floor(Math.max(0, root.contentX - voiceWaveform.x))
                    width: Math.max(0, Math.ceil(visibleEnd - x))
                    height: parent.height

                    onXChanged: requestPaint()
                    onWidthChanged: requestPaint()
                    onHeightChanged: requestPaint()
                    Connections {
                        target: voiceWaveform
                        function onPeaksChanged() { waveSurface.requestPaint() }
                        function onWidthChanged() { waveSurface.requestPaint() }
                    }

                    // One bar per pixel column of the whole range, the largest peak that falls into it.
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.clearRect(0, 0, width, height)
                        const peaks = voiceWaveform.peaks
                        const n = peaks ? peaks.length : 0
                        if (n === 0 || width <= 0)
                            return
                        const mid = height / 2
                        const w = Math.max(1, Math.floor(voiceWaveform.width))
                        const first = Math.floor(x)
                        const last = Math.min(w, first + Math.ceil(width))
                        ctx.fillStyle = Theme.panelWaveformColor
                        for (let column = first; column < last; ++column) {
                            const i0 = Math.floor(column * n / w)
                            let i1 = Math.floor((column + 1) * n / w)
                            if (i1 <= i0)
                                i1 = Math.min(n, i0 + 1)
                            let peak = 0
                            for (let i = i0; i < i1; ++i)
                                peak = Math.max(peak, peaks[i])
                            const amp = peak * mid * 0.9
                            if (amp > 0.5)
                                ctx.fillRect(column - first, mid - amp, 1, 2 * amp)
                        }
                    }
                }
            }

            Repeater {
                id: blocks
                objectName: "cueBlocks"
                model: root.displayCues

                delegate: SubtitleCueBlock {
                    lane: root
                }
            }

            Rectangle {
                objectName: "lanePlayhead"
                z: 50
                width: Theme.playheadLineWidth
                height: parent.height
                x: root.xForSeconds(EditorState.playheadSeconds - root.clipStart) - width / 2
                color: Theme.primary
            }
        }
    }
}
