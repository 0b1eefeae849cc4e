import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The timeline panel: zoom and time scale, the track geometry every timeline piece follows, the
// layout of toolbar, lanes, label column and the scrolling track area, wheel scrolling and zooming,
// the playhead follow during playback, the track rows, and the state that drags share (hit tests,
// landing preview with its snap guide, effect-drop target, move follow). Content x = seconds x
// pxPerSecond; the rows start below the 46 px pinned band at the top of the visible area.
PanelFrame {
    id: root

    // Horizontal zoom; its writers keep it within [minZoom, maxZoom].
    property real zoom: 1.0
    // Id of the inspector tab open in the properties panel; handed on to the keyframe lane.
    property string propertiesTab: ""
    // The exclusive tool mode: "" selects, "split", "trimStart" and "trimEnd" cut.
    property string timelineTool: ""
    // Where the pointer rests over the cut overlay: the snapped time (-1 when not hovering), the
    // track under it (-1 over gaps) and the clip of that track under it (-1 when none).
    property real cutHoverSeconds: -1
    property int cutHoverTrack: -1
    property int cutHoverClip: -1

    // Marquee state: origin and current point in content x and track-column y.
    property bool marqueeActive: false
    property bool marqueeAdditive: false
    property real marqueeOriginX: 0
    property real marqueeOriginY: 0
    property real marqueeCurrentX: 0
    property real marqueeCurrentY: 0
    readonly property real marqueeLeft: Math.min(marqueeOriginX, marqueeCurrentX)
    readonly property real marqueeTop: Math.min(marqueeOriginY, marqueeCurrentY)
    readonly property real marqueeWidth: Math.abs(marqueeCurrentX - marqueeOriginX)
    readonly property real marqueeHeight: Math.abs(marqueeCurrentY - marqueeOriginY)

    readonly property real minZoom: Theme.timelineZoomMin
    readonly property real maxZoom: 40.0
    readonly property real pxPerSecond: Theme.pixelsPerSecondBase * zoom
    // The visible window of the time axis, in content x.
    readonly property real timelineViewX: flick.contentX
    readonly property real timelineViewW: flick.width
    readonly property real tickStepSeconds: _tickStepFor(pxPerSecond)

    readonly property var tracks: EditorState.tracks
    // The same tracks by rows: rows, clip items and lookups read them here, never by indexing `tracks`.
    readonly property TimelineTrackModel trackModel: trackModelObject
    // Per track type and height scale, for the geometry; they change only with the track layout.
    readonly property var _trackTypes: trackModelObject.types
    readonly property var _trackScales: trackModelObject.heightScales
    readonly property real playheadSeconds: EditorState.playheadSeconds
    readonly property int selectedTrack: EditorState.selectedTrack
    readonly property int selectedClip: EditorState.selectedClip

    // Shared drag state. The landing outline shows on row dropTrackIndex (-1 none), the new-track
    // preview while dropCreatesNewTrack; start and duration keep their last values when cleared.
    readonly property real assetDropTopSlop: EditorState.draggingAssetIndex >= 0 && timelineHasClips()
                                             ? Theme.newTrackHitSlop : 0
    property real snapGuideSeconds: -1
    property int dropTrackIndex: -1
    property real dropStartSeconds: 0
    property real dropDurationSeconds: 0
    property bool dropCreatesNewTrack: false
    // The clip an effect drag would land on; both -1 when none.
    property int effectDropTrackIndex: -1
    property int effectDropClipIndex: -1
    // A clip move in progress: the selected clips other than the leader ride along by the delta (px).
    property bool moveFollowActive: false
    property int moveLeaderTrack: -1
    property int moveLeaderClip: -1
    property real moveFollowDeltaX: 0

    // The clips that have items: those within two and a half view widths of the visible part of the
    // time axis, the window moving in steps of a quarter view (widened by a move's offset, so that
    // followers stay drawn). Content x.
    readonly property real _windowStep: Math.max(64, flick.width / 4)
    readonly property real _windowMargin: 2.5 * Math.max(200, flick.width)
    readonly property real _windowSlack: moveFollowActive ? Math.abs(moveFollowDeltaX) : 0
    readonly property real _windowLeft: Math.floor((flick.contentX - _windowMargin - _windowSlack) / _windowStep) * _windowStep
    readonly property real _windowRight: Math.ceil((flick.contentX + flick.width + _windowMargin + _windowSlack) / _windowStep)
                                         * _windowStep
    readonly property real clipWindowStart: Math.max(0, _windowLeft) / pxPerSecond
    readonly property real clipWindowEnd: _windowRight / pxPerSecond

    TimelineTrackModel {
        id: trackModelObject
        tracks: root.tracks
        windowStart: root.clipWindowStart
        windowEnd: root.clipWindowEnd
        pinnedTrack: root.moveFollowActive ? root.moveLeaderTrack : -1
        pinnedClip: root.moveFollowActive ? root.moveLeaderClip : -1
    }

    // Ruler steps in seconds; the first one that keeps two ticks 66 px apart applies.
    readonly property var _tickSteps: [0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900,
        1800, 3600]
    readonly property real _followMargin: 64

    function _tickStepFor(pixelsPerSecond) {
        const least = 66 / pixelsPerSecond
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
        const types = _trackTypes || []
        if (index < 0 || index >= types.length)
            return Theme.trackHeightVideo
        const scale = _trackScales[index] > 0 ? _trackScales[index] : 1
        return Math.round(Math.max(20, trackBaseHeight(types[index]) * scale))
    }

    // Track-column y of the top of row `index`; past the last row, one gap below it.
    function trackOffsetY(index) {
        const rows = Math.min(index, (_trackTypes || []).length)
        let y = 0
        for (let i = 0; i < rows; ++i)
            y += trackHeight(i) + Theme.trackGap
        return y
    }

    function totalTracksHeight() {
        const count = (_trackTypes || []).length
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
        const count = (_trackTypes || []).length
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
        const clips = trackModel.clipModel(trackIndex)
        return clips ? clips.clipIndexAt(xPixels / pxPerSecond) : -1
    }

    function timelineHasClips() {
        return trackModel.hasClips
    }

    // Where a span [desiredStart, desiredStart + duration] comes to rest: snapped by the edge that
    // lies nearer to a snap target (the start on a tie), {start, guide}; guide -1 when neither snaps.
    // Differences up to half a millisecond come from the controller's whole microseconds.
    function snapClipStart(desiredStart, duration) {
        if (!EditorState.snapEnabled)
            return { start: desiredStart, guide: -1 }
        const desiredEnd = desiredStart + duration
        const left = EditorState.snapTime(desiredStart)
        const right = EditorState.snapTime(desiredEnd)
        const leftOff = Math.abs(left - desiredStart)
        const rightOff = Math.abs(right - desiredEnd)
        const leftSnapped = leftOff > 0.0005
        const rightSnapped = rightOff > 0.0005
        if (leftSnapped && (!rightSnapped || leftOff <= rightOff))
            return { start: left, guide: left }
        if (rightSnapped)
            return { start: right - duration, guide: right }
        return { start: desiredStart, guide: -1 }
    }

    function showLandingPreview(trackIndex, desiredStart, duration) {
        const snapped = snapClipStart(desiredStart, duration)
        dropTrackIndex = trackIndex
        dropStartSeconds = snapped.start
        dropDurationSeconds = duration
        snapGuideSeconds = snapped.guide
    }

    // Leaves the new-track preview, which belongs to the panel-wide drop area.
    function clearLandingOutline() {
        dropTrackIndex = -1
        snapGuideSeconds = -1
    }

    function clearLandingPreview() {
        clearLandingOutline()
        dropCreatesNewTrack = false
    }

    function updateEffectDropHighlight(trackIndex, xPixels) {
        const clipIndex = clipIndexAtPosition(trackIndex, xPixels)
        effectDropTrackIndex = clipIndex >= 0 ? trackIndex : -1
        effectDropClipIndex = clipIndex
    }

    function clearEffectDropHighlight() {
        effectDropTrackIndex = -1
        effectDropClipIndex = -1
    }

    function beginMoveFollow(trackIndex, clipIndex) {
        moveLeaderTrack = trackIndex
        moveLeaderClip = clipIndex
        moveFollowDeltaX = 0
        moveFollowActive = true
    }

    function updateMoveFollow(deltaX) {
        if (moveFollowActive)
            moveFollowDeltaX = deltaX
    }

    // Inactive first, so every follower drops its offset while the leader is still known.
    function clearMoveFollow() {
        moveFollowActive = false
        moveLeaderTrack = -1
        moveLeaderClip = -1
        moveFollowDeltaX = 0
    }

    // Drops from the rest of the window: library media, effects, shapes and transitions.

    // Left clip of the cut under content x on a video or shape track, -1 none. A cut joins clip i to
    // a clip j starting at or after it at most 1 ms past its end; its region is the overlap, or half a
    // second centred on the cut. The nearest region midpoint wins, ties keep the first pair.
    function transitionLeftClipAtPosition(trackIndex, xPixels) {
        const type = (_trackTypes || [])[trackIndex]
        if (type !== "video" && type !== "shape")
            return -1
        return trackModel.clipModel(trackIndex).transitionLeftClipAt(xPixels / pxPerSecond)
    }

    function applyTransitionDrop(trackIndex, xPixels, kind) {
        const left = transitionLeftClipAtPosition(trackIndex, xPixels)
        if (left < 0 || !kind)
            return
        EditorState.addTransition(trackIndex, left, kind, 0.5)
    }

    // The length the controller gives a new clip of the asset: 5 s for images and unknown lengths.
    function assetDurationSeconds(assetIndex) {
        const asset = AssetLibrary.assetAt(assetIndex)
        if (!asset || asset.kind === "image")
            return 5.0
        const seconds = Number(asset.durationSeconds)
        return seconds > 0 ? seconds : 5.0
    }

    function firstCompatibleTrackIndex(assetIndex) {
        const count = trackModel.count
        for (let i = 0; i < count; ++i) {
            if (EditorState.trackAcceptsAsset(i, assetIndex))
                return i
        }
        return -1
    }

    // A drop at the pointer would create a new track; the outline is hidden.
    function _showNewTrackPreview(desiredStart, duration) {
        const snapped = snapClipStart(desiredStart, duration)
        dropCreatesNewTrack = true
        dropTrackIndex = -1
        dropStartSeconds = snapped.start
        dropDurationSeconds = duration
        snapGuideSeconds = snapped.guide
    }

    // The track a library drop lands on, -1 for a new one. Without clips the first accepting track,
    // wherever the pointer; else the accepting row under the pointer, never in the slop band.
    function _assetDropTrack(assetIndex, dropY, slop) {
        if (!timelineHasClips())
            return firstCompatibleTrackIndex(assetIndex)
        if (slop > 0 && dropY < slop)
            return -1
        const row = trackIndexAtY(dropY - slop)
        return row >= 0 && EditorState.trackAcceptsAsset(row, assetIndex) ? row : -1
    }

    // Landing preview of a library drag; x and y in the frame of the panel-wide drop area, whose
    // top assetDropTopSlop pixels are the new-track band.
    function updateAssetDropPreview(assetIndex, dropX, dropY) {
        const duration = assetDurationSeconds(assetIndex)
        const desired = Math.max(0, dropX / pxPerSecond)
        const target = _assetDropTrack(assetIndex, dropY, assetDropTopSlop)
        if (target < 0) {
            _showNewTrackPreview(desired, duration)
            return
        }
        dropCreatesNewTrack = false
        showLandingPreview(target, desired, duration)
    }

    // Adds the asset at the unsnapped pointer time (the controller snaps and avoids overlaps). The
    // slop is captured now: the window may run the adding later, after the project setup dialog.
    function performAssetDrop(assetIndex, dropX, dropY) {
        const at = Math.max(0, dropX / pxPerSecond)
        if (assetIndex < 0)
            return
        const slop = assetDropTopSlop
        const runner = function() {
            const target = _assetDropTrack(assetIndex, dropY, slop)
            if (target >= 0)
                EditorState.addClipFromAssetAt(assetIndex, target, at)
            else
                EditorState.addClipFromAssetOnNewTrack(assetIndex, at)
        }
        const hostWindow = root.Window.window
        if (hostWindow && typeof hostWindow.configureAndAddAsset === "function")
            hostWindow.configureAndAddAsset(assetIndex, runner)
        else
            runner()
    }

    // A library index from drag text: leading decimal digits after optional white space and sign,
    // -1 when the text does not begin with a number or the number is no 32-bit index.
    function _assetIndexFromText(text) {
        const match = /^\s*([+-]?\d+)/.exec(String(text || ""))
        if (!match)
            return -1
        const value = parseInt(match[1], 10)
        return value <= 2147483647 && value >= -2147483648 ? value : -1
    }

    // The payload of one drag format: its data, else the drag's text.
    function _dragText(drop, format) {
        if (format === "text/plain" && drop.text)
            return String(drop.text)
        const data = drop.getDataAsString(format)
        return data ? String(data) : String(drop.text || "")
    }

    function _clamp(value, low, high) {
        return Math.min(high, Math.max(low, value))
    }

    // Ctrl zooms about the pointer, Shift scrolls sideways, the plain wheel scrolls the tracks (or
    // sideways when they fit). One angle-delta unit is one pixel. The event is always consumed.
    function handleTimelineWheel(wheel) {
        wheel.accepted = true
        const maxX = Math.max(0, flick.contentWidth - flick.width)
        const maxY = Math.max(0, flick.contentHeight - flick.height)
        if (wheel.modifiers & Qt.ControlModifier) {
            const seconds = wheel.x / pxPerSecond
            const viewportX = wheel.x - flick.contentX
            const factor = wheel.angleDelta.y > 0 ? 1.15 : 1 / 1.15
            zoom = _clamp(zoom * factor, minZoom, maxZoom)
            const newMaxX = Math.max(0, flick.contentWidth - flick.width)
            flick.contentX = Math.min(newMaxX, Math.max(0, seconds * pxPerSecond - viewportX))
            return
        }
        const dy = wheel.angleDelta.y
        const dx = wheel.angleDelta.x
        if (wheel.modifiers & Qt.ShiftModifier) {
            flick.contentX = _clamp(flick.contentX - (dy !== 0 ? dy : dx), 0, maxX)
            return
        }
        if (dx !== 0)
            flick.contentX = _clamp(flick.contentX - dx, 0, maxX)
        if (dy !== 0) {
            if (maxY > 0)
                flick.contentY = _clamp(flick.contentY - dy, 0, maxY)
            else
                flick.contentX = _clamp(flick.contentX - dy, 0, maxX)
        }
    }

    // Keeps the playhead 64 px inside the view; assigned at once, never animated (playback updates
    // arrive every frame).
    function ensurePlayheadVisible() {
        const playheadX = EditorState.playheadSeconds * pxPerSecond
        let target
        if (playheadX < flick.contentX + _followMargin)
            target = Math.max(0, playheadX - _followMargin)
        else if (playheadX > flick.contentX + flick.width - _followMargin)
            target = Math.min(Math.max(0, flick.contentWidth - flick.width), playheadX - flick.width + _followMargin)
        else
            return
        flick.contentX = target
    }

    onTimelineToolChanged: {
        if (timelineTool === "") {
            cutHoverSeconds = -1
            cutHoverTrack = -1
            cutHoverClip = -1
        }
    }

    Shortcut {
        objectName: "selectToolShortcut"
        sequence: "V"
        context: Qt.ApplicationShortcut
        onActivated: root.timelineTool = ""
    }

    Shortcut {
        objectName: "splitToolShortcut"
        sequence: "B"
        context: Qt.ApplicationShortcut
        onActivated: root.timelineTool = "split"
    }

    // Clips whose timeline span touches the box (content x, track-column y), by track then clip index.
    function clipsInMarquee(left, top, right, bottom) {
        const hits = []
        const count = trackModel.count
        for (let t = 0; t < count; ++t) {
            const trackTop = trackOffsetY(t)
            if (trackTop + trackHeight(t) < top || trackTop > bottom)
                continue
            for (const c of trackModel.clipModel(t).clipsTouching(left / pxPerSecond, right / pxPerSecond))
                hits.push({ track: t, clip: c })
        }
        return hits
    }

    // Replaces the selection with the clips under the box or, additive, appends the new ones to it.
    function applyMarqueeSelection() {
        const hits = clipsInMarquee(marqueeLeft, marqueeTop, marqueeLeft + marqueeWidth, marqueeTop + marqueeHeight)
        if (!marqueeAdditive) {
            EditorState.setSelection(hits)
            return
        }
        const merged = (EditorState.selection || []).map(pair => ({ track: pair.track, clip: pair.clip }))
        for (const hit of hits) {
            if (!merged.some(pair => pair.track === hit.track && pair.clip === hit.clip))
                merged.push(hit)
        }
        EditorState.setSelection(merged)
    }

    // Release applies the box, or clears the selection after a plain click; cancel keeps the selection.
    function endMarquee(apply) {
        if (!marqueeActive)
            return
        if (apply && (marqueeWidth > 2 || marqueeHeight > 2))
            applyMarqueeSelection()
        else if (apply && !marqueeAdditive)
            EditorState.clearSelection()
        marqueeActive = false
    }

    Connections {
        target: EditorState
        function onPlayheadSecondsChanged() {
            if (EditorState.playing)
                root.ensurePlayheadVisible()
        }
    }

    Column {
        anchors.fill: parent

        TimelineToolbar {
            id: toolbar
            objectName: "toolbar"
            width: parent.width
            panel: root
        }

        Column {
            id: body
            width: parent.width
            height: parent.height - toolbar.height

            KeyframeGraph {
                id: keyframesBar
                objectName: "keyframesBar"
                width: parent.width
                pxPerSecond: root.pxPerSecond
                labelsWidth: Theme.trackLabelsWidth
                propertiesTab: root.propertiesTab
                contentX: flick.contentX
                contentWidth: flick.contentWidth
            }

            SubtitleCueLane {
                id: subtitleLane
                objectName: "subtitleLane"
                width: parent.width
                pxPerSecond: root.pxPerSecond
                labelsWidth: Theme.trackLabelsWidth
                contentX: flick.contentX
                contentWidth: flick.contentWidth
            }

            Row {
                id: trackArea
                width: parent.width
                height: body.height - keyframesBar.height - subtitleLane.height

                Item {
                    id: labelColumn
                    objectName: "labelColumn"
                    width: Theme.trackLabelsWidth
                    height: parent.height

                    Item {
                        id: addTrackCorner
                        objectName: "addTrackCorner"
                        width: Theme.trackLabelsWidth
                        height: flick.headerHeight

                        IconButton {
                            id: addTrackButton
                            objectName: "addTrackButton"
                            anchors.centerIn: parent
                            glyph: Theme.icons.plus
                            variant: "text"
                            tooltip: qsTr("Add new track")
                            onClicked: addTrackMenu.open()

                            NewTrackMenu {
                                id: addTrackMenu
                                objectName: "addTrackMenu"
                                x: Math.max(0, (addTrackButton.width - width) / 2)
                                y: addTrackButton.height + 4
                            }
                        }

                        Rectangle {
                            objectName: "cornerRightLine"
                            anchors.right: parent.right
                            width: 1
                            height: parent.height
                            color: Theme.panelBorder
                        }

                        Rectangle {
                            objectName: "cornerBottomLine"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.panelBorder
                        }
                    }

                    TrackHeaderColumn {
                        id: trackLabelsArea
                        objectName: "trackLabelsArea"
                        y: addTrackCorner.height
                        width: Theme.trackLabelsWidth
                        // Never negative, so that its rows do not spill out at small panel heights.
                        height: Math.max(0, parent.height - addTrackCorner.height)
                        tracks: root.tracks
                        contentY: flick.contentY
                    }
                }

                Flickable {
                    id: flick
                    objectName: "flick"

                    // The pinned band of ruler and bookmark lane above the rows.
                    readonly property real headerHeight: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight

                    width: parent.width - Theme.trackLabelsWidth
                    height: parent.height
                    contentWidth: Math.max(width, (EditorState.durationSeconds + 5) * root.pxPerSecond)
                    contentHeight: Math.max(height, headerHeight + root.totalTracksHeight() + Theme.trackGap)
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    ScrollBar.horizontal: AppScrollBar {
                        objectName: "horizontalScrollBar"
                        policy: ScrollBar.AlwaysOn
                    }
                    ScrollBar.vertical: AppScrollBar {
                        objectName: "verticalScrollBar"
                    }

                    Item {
                        id: timelineContent
                        objectName: "timelineContent"
                        width: flick.contentWidth
                        height: flick.contentHeight

                        // Hands every wheel event over the pinned band to the wheel rule.
                        MouseArea {
                            id: rulerWheelArea
                            objectName: "rulerWheelArea"
                            z: 1
                            x: 0
                            y: flick.contentY
                            width: timelineContent.width
                            height: flick.headerHeight
                            acceptedButtons: Qt.NoButton
                            onWheel: (wheel) => root.handleTimelineWheel(wheel)
                        }

                        // The rows; its y 0 is the top of the first row (track-column y).
                        Column {
                            id: trackColumn
                            objectName: "trackColumn"
                            z: 1
                            y: flick.headerHeight
                            width: timelineContent.width
                            spacing: Theme.trackGap

                            // Where a library drop would create a new track; takes the first slot,
                            // so the rows move down while it shows.
                            Rectangle {
                                id: newTrackLandingPreview
                                objectName: "newTrackLandingPreview"
                                visible: root.dropCreatesNewTrack
                                x: root.dropStartSeconds * root.pxPerSecond
                                width: root.dropDurationSeconds * root.pxPerSecond
                                // The controller is asked only while the preview shows.
                                height: root.dropCreatesNewTrack
                                        ? root.trackBaseHeight(EditorState.trackTypeForAsset(EditorState.draggingAssetIndex))
                                        : 0
                                z: 5
                                radius: Theme.radiusSm
                                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                                border.width: 2
                                border.color: Theme.primary
                            }

                            Repeater {
                                id: trackRows
                                objectName: "trackRows"
                                model: trackModelObject.count
                                delegate: TrackRow {
                                    objectName: "trackRow"
                                    width: trackColumn.width
                                    panel: root
                                    timelineColumn: trackColumn
                                }
                            }
                        }

                        // The pinned band: ruler over the bookmark lane, all of it one scrub target.
                        Item {
                            id: seekStrip
                            objectName: "seekStrip"
                            z: 2
                            x: 0
                            y: flick.contentY
                            width: timelineContent.width
                            height: flick.headerHeight

                            Rectangle {
                                anchors.fill: parent
                                color: Theme.panelBackground
                            }

                            Rectangle {
                                objectName: "seekStripBottomLine"
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: Theme.panelBorder
                            }

                            // Only the ticks near the viewport exist: from one step left of it to about
                            // two steps beyond it, never past the first step at or after the content's end.
                            Item {
                                id: ruler
                                objectName: "ruler"
                                z: 0
                                width: parent.width
                                height: Theme.timelineRulerHeight

                                readonly property real tickStepPx: root.tickStepSeconds * root.pxPerSecond
                                readonly property int tickIndexMax: Math.max(0, Math.ceil(flick.contentWidth / Math.max(1, tickStepPx)))
                                readonly property int firstVisibleTick: Math.max(0, Math.floor(flick.contentX / Math.max(1, tickStepPx)) - 1)
                                readonly property int visibleTickCount: Math.min(tickIndexMax - firstVisibleTick + 1,
                                                                                 Math.ceil(flick.width / Math.max(1, tickStepPx)) + 3)

                                Repeater {
                                    id: rulerTicks
                                    objectName: "rulerTicks"
                                    model: Math.max(0, ruler.visibleTickCount)
                                    delegate: Item {
                                        required property int index
                                        readonly property real tickSeconds: (ruler.firstVisibleTick + index) * root.tickStepSeconds

                                        objectName: "rulerTick"
                                        x: tickSeconds * root.pxPerSecond
                                        width: ruler.tickStepPx
                                        height: Theme.timelineRulerHeight

                                        Rectangle {
                                            objectName: "tickMark"
                                            y: 18
                                            width: 1
                                            height: 8
                                            color: Qt.rgba(Theme.mutedForeground.r, Theme.mutedForeground.g,
                                                           Theme.mutedForeground.b, 0.28)
                                        }

                                        // Right of the playhead's head when the playhead stands on this tick.
                                        Text {
                                            objectName: "tickLabel"
                                            x: Theme.playheadHandleSize / 2 + Theme.spacingSm
                                            y: 4
                                            text: root.formatTick(parent.tickSeconds)
                                            color: Theme.mutedForeground
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Math.floor(Theme.fontSizeTick)
                                        }
                                    }
                                }
                            }

                            // Press or drag anywhere in the strip to seek; the pointer is kept until release.
                            MouseArea {
                                id: rulerScrub
                                objectName: "rulerScrub"
                                z: 1
                                anchors.fill: parent
                                acceptedButtons: Qt.LeftButton
                                hoverEnabled: true
                                preventStealing: true
                                cursorShape: Qt.PointingHandCursor

                                // x in strip pixels; left of the origin counts as 0.
                                function scrubTo(x) {
                                    EditorState.playheadSeconds = EditorState.snapTime(Math.max(0, x) / root.pxPerSecond)
                                }

                                onPressed: (mouse) => scrubTo(mouse.x)
                                onPositionChanged: (mouse) => {
                                    if (pressed)
                                        scrubTo(mouse.x)
                                }

                                ThemedToolTip {
                                    objectName: "rulerScrubToolTip"
                                    text: qsTr("Click or drag to seek")
                                    visible: rulerScrub.containsMouse && !rulerScrub.pressed && !playheadDragArea.dragging
                                }
                            }

                            Item {
                                id: bookmarkRow
                                objectName: "bookmarkRow"
                                z: 2
                                y: Theme.timelineRulerHeight
                                width: parent.width
                                height: Theme.timelineBookmarkRowHeight

                                // Later markers lie on top, so they take the click where markers overlap.
                                Repeater {
                                    id: bookmarkMarkers
                                    objectName: "bookmarkMarkers"
                                    model: EditorState.bookmarks
                                    delegate: Rectangle {
                                        required property int index
                                        required property var modelData

                                        objectName: "bookmarkDot"
                                        x: modelData.seconds * root.pxPerSecond - 4
                                        y: 5
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: Theme.primary

                                        MouseArea {
                                            id: bookmarkMouse
                                            objectName: "bookmarkMouse"
                                            anchors.fill: parent
                                            anchors.margins: -6
                                            acceptedButtons: Qt.LeftButton
                                            hoverEnabled: true
                                            preventStealing: true
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: EditorState.goToBookmark(parent.index)
                                        }

                                        ThemedToolTip {
                                            objectName: "bookmarkToolTip"
                                            text: parent.modelData.label + " @ " + root.formatTime(parent.modelData.seconds)
                                            visible: bookmarkMouse.containsMouse
                                        }
                                    }
                                }
                            }
                        }

                        // The playhead: a line through the strip and every row, under a pointed head at
                        // the top of the content. Its x follows the controller unless a grab drags it.
                        Item {
                            id: playhead
                            objectName: "playhead"
                            z: 3
                            y: 0
                            width: Theme.playheadLineWidth
                            height: flick.headerHeight + root.totalTracksHeight()

                            // True from the first pointer move after a press on either grab until
                            // its release: the grab owns x.
                            readonly property bool dragged: playheadDragArea.dragging || playheadLineDrag.dragging
                            // Content x of the press and the head's x then; the head keeps its offset
                            // to the pointer.
                            property real _pressContentX: 0
                            property real _pressHeadX: 0

                            function finishSeek() {
                                EditorState.playheadSeconds = EditorState.snapTime(playhead.x / root.pxPerSecond)
                            }

                            function _beginGrab(grab, pointerX) {
                                _pressContentX = grab.mapToItem(timelineContent, pointerX, 0).x
                                _pressHeadX = x
                            }

                            // Moves the head by the pointer's displacement, within 0 and the content's
                            // width less the line.
                            function _followPointer(grab, pointerX) {
                                const pointerContentX = grab.mapToItem(timelineContent, pointerX, 0).x
                                const maxX = flick.contentWidth - Theme.playheadLineWidth
                                x = Math.max(0, Math.min(maxX, _pressHeadX + pointerContentX - _pressContentX))
                            }

                            // Scrubs the preview with the drag, unsnapped; the release snaps.
                            onXChanged: {
                                if (dragged)
                                    EditorState.playheadSeconds = x / root.pxPerSecond
                            }

                            // RestoreNone: a drag starts from where the head is, not from an older value.
                            Binding {
                                target: playhead
                                property: "x"
                                value: EditorState.playheadSeconds * root.pxPerSecond
                                when: !playhead.dragged
                                restoreMode: Binding.RestoreNone
                            }

                            Rectangle {
                                objectName: "playheadLine"
                                y: 0.55 * Theme.timelineRulerHeight
                                width: Theme.playheadLineWidth
                                height: parent.height - y
                                color: Theme.primary
                            }

                            Item {
                                id: playheadHandle
                                objectName: "playheadHandle"
                                x: -Theme.playheadHandleSize / 2 + Theme.playheadLineWidth / 2
                                y: 3
                                width: Theme.playheadHandleSize
                                height: Theme.playheadHandleSize + 2

                                Rectangle {
                                    objectName: "playheadCap"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: parent.width
                                    height: parent.height * 0.55
                                    radius: 2
                                    color: Theme.primary
                                }

                                // A triangle pointing down; a Canvas repaints only on size changes.
                                Canvas {
                                    objectName: "playheadTip"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    y: parent.height * 0.4
                                    width: parent.width
                                    height: parent.height * 0.6
                                    onPaint: {
                                        const context = getContext("2d")
                                        context.reset()
                                        context.beginPath()
                                        context.moveTo(0, 0)
                                        context.lineTo(width, 0)
                                        context.lineTo(width * 0.5, height)
                                        context.closePath()
                                        context.fillStyle = Theme.primary
                                        context.fill()
                                    }
                                }
                            }

                            MouseArea {
                                id: playheadDragArea
                                objectName: "playheadDragArea"
                                x: -(Theme.playheadSeekGrabWidth - Theme.playheadLineWidth) / 2
                                y: 0
                                width: Theme.playheadSeekGrabWidth
                                height: flick.headerHeight
                                acceptedButtons: Qt.LeftButton
                                cursorShape: Qt.SizeHorCursor
                                hoverEnabled: true
                                preventStealing: true

                                // Drag threshold 0: the first move starts the drag.
                                property bool dragging: false
                                onPressed: (mouse) => playhead._beginGrab(playheadDragArea, mouse.x)
                                onPositionChanged: (mouse) => {
                                    if (!pressed)
                                        return
                                    dragging = true
                                    playhead._followPointer(playheadDragArea, mouse.x)
                                }
                                onReleased: {
                                    playhead.finishSeek()
                                    dragging = false
                                }
                                onCanceled: dragging = false
                            }

                            // Narrow, so presses on clips beside the line reach the clips.
                            MouseArea {
                                id: playheadLineDrag
                                objectName: "playheadLineDrag"
                                x: -(7 - Theme.playheadLineWidth) / 2
                                y: flick.headerHeight
                                width: 7
                                height: playhead.height - playheadDragArea.height
                                acceptedButtons: Qt.LeftButton
                                cursorShape: Qt.SizeHorCursor
                                preventStealing: true

                                property bool dragging: false
                                onPressed: (mouse) => playhead._beginGrab(playheadLineDrag, mouse.x)
                                onPositionChanged: (mouse) => {
                                    dragging = true
                                    playhead._followPointer(playheadLineDrag, mouse.x)
                                }
                                onReleased: {
                                    playhead.finishSeek()
                                    dragging = false
                                }
                                onCanceled: dragging = false
                            }
                        }

                        // Presses on empty track space and below the rows start a marquee.
                        TimelineMarqueeArea {
                            id: marqueeArea
                            objectName: "marqueeArea"
                            z: 0
                            x: 0
                            y: flick.headerHeight
                            width: timelineContent.width
                            height: Math.max(root.totalTracksHeight() + Theme.trackGap, flick.height - flick.headerHeight)
                            enabled: root.timelineTool === ""
                            panel: root
                        }

                        Rectangle {
                            id: marqueeBox
                            objectName: "marqueeBox"
                            z: 8
                            visible: root.marqueeActive && (root.marqueeWidth > 2 || root.marqueeHeight > 2)
                            x: root.marqueeLeft
                            y: flick.headerHeight + root.marqueeTop
                            width: root.marqueeWidth
                            height: root.marqueeHeight
                            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                            border.width: Theme.borderWidth
                            border.color: Theme.primary
                        }

                        TimelineCutOverlay {
                            id: cutOverlay
                            objectName: "cutOverlay"
                            z: 20
                            x: 0
                            y: flick.headerHeight
                            width: timelineContent.width
                            height: root.totalTracksHeight()
                            visible: root.timelineTool !== ""
                            enabled: visible
                            panel: root
                        }

                        // The placeholder of a project without tracks, kept centred in the visible area.
                        EmptyState {
                            id: emptyTimeline
                            objectName: "emptyTimeline"
                            z: 4
                            visible: trackModelObject.count === 0
                            width: Math.min(flick.width - Theme.spacing3xl, 320)
                            x: flick.contentX + (flick.width - width) / 2
                            y: flick.contentY + flick.headerHeight + Math.max(0, (flick.height - flick.headerHeight - height) / 2)
                            glyph: Theme.icons.layers
                            title: qsTr("Your timeline is empty")
                            hint: qsTr("Drag media here from the library, or add an empty track to start.")
                            actionText: qsTr("New track")
                            actionVariant: "primary"
                            onActionTriggered: newTrackMenuFromEmpty.open()

                            NewTrackMenu {
                                id: newTrackMenuFromEmpty
                                objectName: "newTrackMenuFromEmpty"
                                x: 0
                                y: emptyTimeline.height
                            }
                        }

                        // Takes library drags everywhere over the band and the rows while enabled.
                        TimelineAssetDrop {
                            id: timelineAssetDrop
                            objectName: "timelineAssetDrop"
                            width: timelineContent.width
                            panel: root
                        }

                        Rectangle {
                            id: snapGuide
                            objectName: "snapGuide"
                            z: 6
                            x: root.snapGuideSeconds * root.pxPerSecond
                            y: flick.headerHeight
                            width: Theme.borderWidth
                            height: root.totalTracksHeight()
                            color: Theme.snapGuide
                            opacity: root.snapGuideSeconds >= 0 ? 1 : 0
                            visible: opacity > 0

                            Behavior on opacity {
                                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                            }

                            Rectangle {
                                objectName: "snapLabelBox"
                                x: (snapGuide.width - width) / 2
                                width: snapLabel.implicitWidth + Theme.spacingLg
                                height: snapLabel.implicitHeight + Theme.spacingSm
                                radius: Theme.radiusXs
                                color: Theme.snapGuide

                                Text {
                                    id: snapLabel
                                    objectName: "snapLabel"
                                    anchors.centerIn: parent
                                    text: root.formatTime(root.snapGuideSeconds)
                                    color: Theme.overlayColor
                                    font.family: Theme.monoFontFamily
                                    font.pixelSize: Math.floor(Theme.fontSizeTiny)
                                }
                            }
                        }

                        // Hands wheel events over the rows to the wheel rule; takes no button, so
                        // presses, hovers and drags reach the items beneath.
                        MouseArea {
                            id: trackWheelArea
                            objectName: "trackWheelArea"
                            z: 150
                            x: 0
                            y: flick.headerHeight - root.assetDropTopSlop
                            width: timelineContent.width
                            height: Math.max(root.totalTracksHeight() + root.assetDropTopSlop, Theme.trackHeightVideo)
                            acceptedButtons: Qt.NoButton
                            onWheel: (wheel) => root.handleTimelineWheel(wheel)
                        }

                        // The same below the rows, down to the bottom of the view.
                        MouseArea {
                            objectName: "belowTracksWheelArea"
                            z: 150
                            x: 0
                            y: trackWheelArea.y + trackWheelArea.height
                            width: timelineContent.width
                            height: Math.max(0, timelineContent.height - y)
                            acceptedButtons: Qt.NoButton
                            onWheel: (wheel) => root.handleTimelineWheel(wheel)
                        }
                    }
                }
            }
        }
    }
}
