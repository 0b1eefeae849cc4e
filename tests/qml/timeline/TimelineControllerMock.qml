import QtQml
import OrnikTest

// The controller mock with the track, selection, snapping and transition calls of the timeline,
// recorded like every other call, and the track commands of the header column.
MockController {
    function addTrack(type) { _record("addTrack", [type]) }

    function selectionContains(trackIndex, clipIndex) {
        return _selection.some(pair => pair.track === trackIndex && pair.clip === clipIndex)
    }

    property int draggingAssetIndex: -1
    // Track type per asset index; "video" for an index it does not name, as the controller answers.
    property var _assetTrackTypes: []
    function trackTypeForAsset(assetIndex) {
        return _assetTrackTypes[assetIndex] || "video"
    }

    // Library drops: a track takes an asset whose track type (_assetTrackTypes) is its own type.
    function trackAcceptsAsset(trackIndex, assetIndex) {
        const track = _tracks[trackIndex]
        return !!track && !!_assetTrackTypes[assetIndex] && track.type === _assetTrackTypes[assetIndex]
    }
    function addClipFromAssetAt(assetIndex, trackIndex, atSeconds) {
        _record("addClipFromAssetAt", [assetIndex, trackIndex, atSeconds])
    }
    function addClipFromAssetOnNewTrack(assetIndex, atSeconds) {
        _record("addClipFromAssetOnNewTrack", [assetIndex, atSeconds])
    }
    function addShapeClipAt(shapeId, trackIndex, atSeconds) { _record("addShapeClipAt", [shapeId, trackIndex, atSeconds]) }
    function addEffect(trackIndex, clipIndex, effectId) { _record("addEffect", [trackIndex, clipIndex, effectId]) }
    function addAudioEffect(trackIndex, clipIndex, effectId) { _record("addAudioEffect", [trackIndex, clipIndex, effectId]) }

    // The 150 ms rule on whole microseconds: candidates 0, the playhead, then every clip's start and
    // end in track order; the first nearest one strictly closer than 150 ms wins. Never below 0.
    function snapTime(seconds) {
        return _snapTimeSkipping(seconds, () => false)
    }
    // The same for a moving clip: the clips the move carries (the selection when it holds the clip,
    // else the clip) are no targets.
    function snapMoveTime(seconds, trackIndex, clipIndex) {
        const carried = selectionContains(trackIndex, clipIndex) ? _selection : [{ track: trackIndex, clip: clipIndex }]
        return _snapTimeSkipping(seconds, (t, c) => carried.some(pair => pair.track === t && pair.clip === c))
    }
    function _snapTimeSkipping(seconds, skipped) {
        const timeUs = Math.trunc(seconds * 1e6)
        if (!snapEnabled)
            return Math.max(0, timeUs) / 1e6
        const candidates = [0, Math.trunc(playheadSeconds * 1e6)]
        for (let t = 0; t < _tracks.length; ++t) {
            const clips = _tracks[t].clips || []
            for (let c = 0; c < clips.length; ++c) {
                if (skipped(t, c))
                    continue
                const clip = clips[c]
                const startUs = Math.round(clip.start * 1e6)
                candidates.push(startUs, startUs + Math.round(clip.duration * 1e6))
            }
        }
        let best = timeUs
        let bestDistance = 150000
        for (const candidate of candidates) {
            const distance = Math.abs(candidate - timeUs)
            if (distance < bestDistance) {
                best = candidate
                bestDistance = distance
            }
        }
        return Math.max(0, best) / 1e6
    }

    // Transition maps by "track:clip", written in place by tests: a binding that asks for one sees a
    // change only on tracksChanged(), as with the controller.
    readonly property var _transitionMaps: ({})
    // Counted apart from _calls: bindings make this call, and writing _calls there would loop.
    readonly property var _reads: ({ transitionBetweenClips: 0 })
    function transitionBetweenClips(trackIndex, clipIndex) {
        _reads.transitionBetweenClips += 1
        return _transitionMaps[trackIndex + ":" + clipIndex] || {}
    }
    function addTransition(trackIndex, clipIndex, kind, durationSeconds) {
        _record("addTransition", [trackIndex, clipIndex, kind, durationSeconds])
    }
    function selectTransition(trackIndex, leftClipIndex) {
        _record("selectTransition", [trackIndex, leftClipIndex])
    }

    // selectedTransitionTrack and the change signal selectedTransitionDataChanged come from MockController.
    property int _selectedTransitionLeftClip: -1
    readonly property int selectedTransitionLeftClip: _selectedTransitionLeftClip
    on_SelectedTransitionTrackChanged: selectedTransitionDataChanged()
    on_SelectedTransitionLeftClipChanged: selectedTransitionDataChanged()

    function setTrackMuted(trackIndex, muted) { _record("setTrackMuted", [trackIndex, muted]) }
    function setTrackHidden(trackIndex, hidden) { _record("setTrackHidden", [trackIndex, hidden]) }
    function setTrackShowWaveform(trackIndex, show) { _record("setTrackShowWaveform", [trackIndex, show]) }
    function setTrackHeightScale(trackIndex, scale) { _record("setTrackHeightScale", [trackIndex, scale]) }
    function nudgeTrackHeightScale(trackIndex, steps) { _record("nudgeTrackHeightScale", [trackIndex, steps]) }
    function moveTrack(fromIndex, toIndex) { _record("moveTrack", [fromIndex, toIndex]) }
    function removeTrack(trackIndex) { _record("removeTrack", [trackIndex]) }

    // Clip item: selection, move, trim and fade drags, and the context menu's commands.
    function selectClip(trackIndex, clipIndex) { _record("selectClip", [trackIndex, clipIndex]) }
    function addToSelection(trackIndex, clipIndex) { _record("addToSelection", [trackIndex, clipIndex]) }
    function moveClip(trackIndex, clipIndex, startSeconds) { _record("moveClip", [trackIndex, clipIndex, startSeconds]) }
    function moveClipToTrack(trackIndex, clipIndex, targetTrackIndex, startSeconds) {
        _record("moveClipToTrack", [trackIndex, clipIndex, targetTrackIndex, startSeconds])
    }
    // The argument list as given: the trim drag passes no text.
    function beginPreviewDrag(undoText) { _record("beginPreviewDrag", Array.prototype.slice.call(arguments)) }
    function commitPreviewDrag() { _record("commitPreviewDrag", []) }
    function cancelPreviewDrag() { _record("cancelPreviewDrag", []) }
    function trimClipLeft(trackIndex, clipIndex, startSeconds) { _record("trimClipLeft", [trackIndex, clipIndex, startSeconds]) }
    function trimClipRight(trackIndex, clipIndex, endSeconds) { _record("trimClipRight", [trackIndex, clipIndex, endSeconds]) }
    function previewSetClipFade(trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds) {
        _record("previewSetClipFade", [trackIndex, clipIndex, fadeInSeconds, fadeOutSeconds])
    }
    function splitAtPlayhead() { _record("splitAtPlayhead", []) }
    // Cut tools and marquee: recorded; setSelection also becomes the selection, as a copy.
    function splitClipAt(trackIndex, clipIndex, seconds) { _record("splitClipAt", [trackIndex, clipIndex, seconds]) }
    function splitClipLeftAt(trackIndex, clipIndex, seconds) { _record("splitClipLeftAt", [trackIndex, clipIndex, seconds]) }
    function splitClipRightAt(trackIndex, clipIndex, seconds) { _record("splitClipRightAt", [trackIndex, clipIndex, seconds]) }
    function setSelection(pairs) {
        const copy = (pairs || []).map(pair => ({ track: pair.track, clip: pair.clip }))
        _record("setSelection", [copy])
        _selection = copy
    }
    function separateAudioFromSelection() { _record("separateAudioFromSelection", []) }
    function unlinkSelectedClips() { _record("unlinkSelectedClips", []) }
    function cutSelection() { _record("cutSelection", []) }
    function copySelection() { _record("copySelection", []) }
    function duplicateSelectedClip() { _record("duplicateSelectedClip", []) }
    function deleteSelectedClip() { _record("deleteSelectedClip", []) }
    // Toolbar actions.
    function mergeSelectedClips() { _record("mergeSelectedClips", []) }
    function pasteAtPlayhead() { _record("pasteAtPlayhead", []) }
    function freezeFrameAtPlayhead() { _record("freezeFrameAtPlayhead", []) }
    function addBookmark(seconds, label) { _record("addBookmark", [seconds, label]) }

    // Keyframe graph. The key queries answer from the clip maps of _tracks as the controller builds them:
    // named properties from `keyframes[prop].points`, effect parameters from their parameter map's
    // `keyframes.points`. The hidden set and the beat analysis with its two layer flags are kept as the
    // controller keeps them; the live edits and analyzeBeats are only recorded.
    readonly property var _namedKeyframeProps: ["x", "y", "width", "height", "rotation", "opacity", "volume"]
    function _effectParamOf(clip, prop) {
        const match = /^fx\.([0-9]+)\.(.+)$/.exec(String(prop))
        const effect = match && clip.effects ? clip.effects[parseInt(match[1], 10)] : undefined
        return effect ? (effect.params || []).find(param => param.key === match[2]) : undefined
    }
    function clipKeyframes(trackIndex, clipIndex, prop) {
        const clip = clipAt(trackIndex, clipIndex)
        if (String(prop).startsWith("fx.")) {
            const param = _effectParamOf(clip, prop)
            return param && param.keyframes ? (param.keyframes.points || []) : []
        }
        const track = clip.keyframes ? clip.keyframes[prop] : undefined
        return track ? (track.points || []) : []
    }
    function clipAnimatedProperties(trackIndex, clipIndex) {
        const clip = clipAt(trackIndex, clipIndex)
        const start = Number(clip.start || 0)
        const keys = _namedKeyframeProps.filter(prop => {
            const points = clipKeyframes(trackIndex, clipIndex, prop)
            return points.length >= 2 || (points.length === 1 && Math.abs(points[0].seconds - start) > 1e-9)
        })
        const effects = clip.effects || []
        for (let i = 0; i < effects.length; ++i) {
            const params = (effects[i].params || []).filter(param => param.keyframes && (param.keyframes.points || []).length > 0)
            for (const key of params.map(param => param.key).sort())
                keys.push("fx." + i + "." + key)
        }
        return keys
    }
    function propertyBaseValue(trackIndex, clipIndex, prop, fallback) {
        const fixed = { width: _untracked.projectWidth, height: _untracked.projectHeight, opacity: 1, volume: 1,
                        x: 0, y: 0, rotation: 0 }
        if (fixed[prop] !== undefined)
            return fixed[prop]
        const param = _effectParamOf(clipAt(trackIndex, clipIndex), prop)
        return param && typeof param.value === "number" ? param.value : fallback
    }
    function previewMoveClipKeyframe(trackIndex, clipIndex, prop, fromSeconds, toSeconds, value) {
        _record("previewMoveClipKeyframe", [trackIndex, clipIndex, prop, fromSeconds, toSeconds, value])
    }
    function previewSetKeyframeTangents(trackIndex, clipIndex, prop, atSeconds, inDx, inDy, outDx, outDy, corner) {
        _record("previewSetKeyframeTangents", [trackIndex, clipIndex, prop, atSeconds, inDx, inDy, outDx, outDy, corner])
    }
}
