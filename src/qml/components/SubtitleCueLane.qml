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

    readonly property var clip: EditorState.selectedClipData || ({})
    readonly property bool isSubtitle: !!clip && clip.kind === "subtitle"
    // Read again on every tracksChanged, even when the clip map compares equal.
    readonly property var cues: {
        EditorState.tracksRevision
        return (clip && clip.subtitleCues) ? clip.subtitleCues : []
    }
    readonly property real clipStart: (clip && clip.start) ? clip.start : 0
    readonly property real clipDuration: (clip && clip.duration) ? clip.duration : 0
    property var mediaWaveformRange: ({ start: 0, duration: 0 })

    // The time axis, the cue snapshot and the drag rules the blocks share with the lane.
    readonly property SubtitleCueLaneState laneState: SubtitleCueLaneState {
        pxPerSecond: root.pxPerSecond
        clipStart: root.clipStart
        clipDuration: root.clipDuration
        laneHeight: root.height
        cues: root.cues
    }

    visible: EditorState.subtitleEditing && isSubtitle
    height: visible ? 46 : 0
    implicitHeight: height

    Connections {
        target: EditorState
        function onTracksChanged() {
            root.mediaWaveformRange = EditorState.subtitleWaveformRange()
            voiceWaveform.requestPeaks()
        }
        function onSubtitleWaveformReady(startSeconds, durationSeconds, count) {
            voiceWaveform.takeReadyPeaks(startSeconds, durationSeconds, count)
        }
    }

    Component.onCompleted: {
        laneState.refreshDisplay()
        mediaWaveformRange = EditorState.subtitleWaveformRange()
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
                x: root.laneState.xForSeconds(0)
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
                model: root.laneState.displayCues

                delegate: SubtitleCueBlock {
                    lane: root.laneState
                }
            }

            Rectangle {
                objectName: "lanePlayhead"
                z: 50
                width: Theme.playheadLineWidth
                height: parent.height
                x: root.laneState.xForSeconds(EditorState.playheadSeconds - root.clipStart) - width / 2
                color: Theme.primary
            }
        }
    }
}
