import QtQuick
import Ornik

// The state that the timeline's drags share and the rules that feed it: the landing preview of a
// clip move, a library drop or a shape drop with its snap guide, the new-track preview, the clip an
// effect drag would land on, and the followers of a clip move. Drop areas and clip items write it
// through these functions; rows, clip items and the guide draw from it. Times in seconds, x in content
// pixels, y in track-column pixels unless a function says otherwise.
QtObject {
    id: state

    property TimelineGeometry geometry: null
    // An item of the panel: a library drop goes through its window's configureAndAddAsset when the
    // window has one.
    property Item hostItem: null
    // The top band of the panel-wide drop area where a library drop creates a new track.
    readonly property real assetDropTopSlop: EditorState.draggingAssetIndex >= 0 && geometry !== null
                                             && geometry.timelineHasClips() ? Theme.newTrackHitSlop : 0

    // The landing outline shows on row dropTrackIndex (-1 none), the new-track preview while
    // dropCreatesNewTrack; start and duration keep their last values when cleared.
    property real snapGuideSeconds: -1
    property int dropTrackIndex: -1
    property real dropStartSeconds: 0
    property real dropDurationSeconds: 0
    property bool dropCreatesNewTrack: false
    // The clip an effect drag would land on; both -1 when none.
    property int effectDropTrackIndex: -1
    property int effectDropClipIndex: -1
    // The clip item whose pointer gesture (a move, trim or fade drag) is in progress; null when none.
    property Item gestureItem: null

    // Escape during a clip gesture: the gesture stops as if the pointer had been taken away (a move
    // lands nowhere, a trim or fade drag puts the clip back). False when no gesture was in progress.
    function cancelGesture(): bool {
        const item = gestureItem as TimelineClipItem
        gestureItem = null
        if (!item)
            return false
        item.cancelGesture()
        return true
    }

    // A clip move in progress: the selected clips other than the leader ride along by the delta (px).
    property bool moveFollowActive: false
    property int moveLeaderTrack: -1
    property int moveLeaderClip: -1
    property real moveFollowDeltaX: 0

    // Where a span [desiredStart, desiredStart + duration] comes to rest: snapped by the edge that
    // lies nearer to a snap target (the start on a tie), {start, guide}; guide -1 when neither snaps.
    // While a clip moves, the clips it carries are no targets. Differences up to half a millisecond
    // come from the controller's whole microseconds.
    function snapClipStart(desiredStart, duration) {
        if (!EditorState.snapEnabled)
            return { start: desiredStart, guide: -1 }
        const desiredEnd = desiredStart + duration
        const moving = moveFollowActive
        const left = moving ? EditorState.snapMoveTime(desiredStart, moveLeaderTrack, moveLeaderClip)
                            : EditorState.snapTime(desiredStart)
        const right = moving ? EditorState.snapMoveTime(desiredEnd, moveLeaderTrack, moveLeaderClip)
                             : EditorState.snapTime(desiredEnd)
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
        const clipIndex = geometry.clipIndexAtPosition(trackIndex, xPixels)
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

    function applyTransitionDrop(trackIndex, xPixels, kind) {
        const left = geometry.transitionLeftClipAtPosition(trackIndex, xPixels)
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
        const count = geometry.trackModel.count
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
        if (!geometry.timelineHasClips())
            return firstCompatibleTrackIndex(assetIndex)
        if (slop > 0 && dropY < slop)
            return -1
        const row = geometry.trackIndexAtY(dropY - slop)
        return row >= 0 && EditorState.trackAcceptsAsset(row, assetIndex) ? row : -1
    }

    // Landing preview of a library drag; x and y in the frame of the panel-wide drop area, whose
    // top assetDropTopSlop pixels are the new-track band.
    function updateAssetDropPreview(assetIndex, dropX, dropY) {
        const duration = assetDurationSeconds(assetIndex)
        const desired = Math.max(0, dropX / geometry.pxPerSecond)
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
        const at = Math.max(0, dropX / geometry.pxPerSecond)
        if (assetIndex < 0)
            return
        const slop = assetDropTopSlop
        const runner = function() {
            const target = state._assetDropTrack(assetIndex, dropY, slop)
            if (target >= 0)
                EditorState.addClipFromAssetAt(assetIndex, target, at)
            else
                EditorState.addClipFromAssetOnNewTrack(assetIndex, at)
        }
        if (!HostWindow.call(hostItem, "configureAndAddAsset", [assetIndex, runner]))
            runner()
    }

    // A library index from drag text: leading decimal digits after optional white space and sign,
    // -1 when the text does not begin with a number or the number is no 32-bit index.
    function assetIndexFromText(text) {
        const match = /^\s*([+-]?\d+)/.exec(String(text || ""))
        if (!match)
            return -1
        const value = parseInt(match[1], 10)
        return value <= 2147483647 && value >= -2147483648 ? value : -1
    }

    // The payload of one drag format: its data, else the drag's text.
    function dragText(drop, format) {
        if (format === "text/plain" && drop.text)
            return String(drop.text)
        const data = drop.getDataAsString(format)
        return data ? String(data) : String(drop.text || "")
    }

    // The library's index of the dragged asset, else the one the drag's text names; -1 none.
    function assetIndexFromDrop(drop) {
        if (EditorState.draggingAssetIndex >= 0)
            return EditorState.draggingAssetIndex
        return assetIndexFromText(dragText(drop, "text/plain"))
    }
}
