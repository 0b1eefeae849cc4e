import QtQuick
import Ornik

// The drop area of one track row, under its clip items: effects and audio effects onto the clip under
// the pointer, shapes onto the row, transitions onto a cut, and library media that the panel-wide area
// does not take. Positions are row-local, so x is content x.
DropArea {
    id: area

    // Lookups, and the drop state with its rules.
    property TimelineGeometry geometry: null
    property TimelineDragState dragState: null
    property int trackIndex: -1
    // The row's top in the track column, for mapping into the panel-wide drop area.
    property real rowTop: 0

    readonly property string effectFormat: "application/x-ornik-effect"
    readonly property string audioEffectFormat: "application/x-ornik-audio-effect"
    readonly property string shapeFormat: "application/x-ornik-shape"
    readonly property string transitionFormat: "application/x-ornik-transition"

    keys: ["text/plain", effectFormat, audioEffectFormat, shapeFormat, transitionFormat]

    function _hasKey(drop, key) {
        return (drop.keys || []).indexOf(key) >= 0
    }
    function isEffectDrag(drop) { return _hasKey(drop, effectFormat) }
    function isAudioEffectDrag(drop) { return _hasKey(drop, audioEffectFormat) }
    function isShapeDrag(drop) { return _hasKey(drop, shapeFormat) }
    function isTransitionDrag(drop) { return _hasKey(drop, transitionFormat) }

    function assetIndexFromDrop(drop) {
        return dragState.assetIndexFromDrop(drop)
    }

    // Drop y in the frame of the panel-wide drop area.
    function _convertedY(drop) {
        return drop.y + rowTop + dragState.assetDropTopSlop
    }


    function updateAssetPreview(drop) {
        if (isTransitionDrag(drop)) {
            dragState.clearLandingPreview()
            dragState.clearEffectDropHighlight()
            return
        }
        if (isEffectDrag(drop) || isAudioEffectDrag(drop)) {
            dragState.updateEffectDropHighlight(trackIndex, drop.x)
            return
        }
        dragState.clearEffectDropHighlight()
        const at = Math.max(0, drop.x / geometry.pxPerSecond)
        if (isShapeDrag(drop)) {
            if (geometry.trackTypes[trackIndex] === "shape")
                dragState.showLandingPreview(trackIndex, at, 5.0)
            else
                dragState.clearLandingPreview()
            return
        }
        // Library media here never shows the new-track preview: only an outline on this very row.
        const index = assetIndexFromDrop(drop)
        if (index < 0 || !EditorState.trackAcceptsAsset(trackIndex, index) || !geometry.timelineHasClips())
            return
        const slop = dragState.assetDropTopSlop
        const convertedY = _convertedY(drop)
        if ((slop > 0 && convertedY < slop) || geometry.trackIndexAtY(convertedY - slop) !== trackIndex)
            return
        dragState.showLandingPreview(trackIndex, at, dragState.assetDurationSeconds(index))
    }

    // Called after the drop was accepted.
    function handleDrop(drop) {
        if (isTransitionDrag(drop)) {
            dragState.applyTransitionDrop(trackIndex, drop.x, dragState.dragText(drop, transitionFormat))
            return
        }
        const effect = isEffectDrag(drop)
        if (effect || isAudioEffectDrag(drop)) {
            const id = dragState.dragText(drop, effect ? effectFormat : audioEffectFormat)
            const clip = geometry.clipIndexAtPosition(trackIndex, drop.x)
            dragState.clearEffectDropHighlight()
            if (clip < 0 || id === "")
                return
            if (effect)
                EditorState.addEffect(trackIndex, clip, id)
            else
                EditorState.addAudioEffect(trackIndex, clip, id)
            EditorState.selectClip(trackIndex, clip)
            return
        }
        if (isShapeDrag(drop)) {
            const shapeId = dragState.dragText(drop, shapeFormat)
            dragState.clearLandingPreview()
            EditorState.addShapeClipAt(shapeId, trackIndex, Math.max(0, drop.x / geometry.pxPerSecond))
            return
        }
        const index = assetIndexFromDrop(drop)
        if (index < 0)
            return
        const convertedY = _convertedY(drop)
        dragState.clearLandingPreview()
        dragState.performAssetDrop(index, drop.x, convertedY)
    }

    onEntered: (drag) => area.updateAssetPreview(drag)
    onPositionChanged: (drag) => area.updateAssetPreview(drag)
    onExited: {
        dragState.clearLandingOutline()
        dragState.clearEffectDropHighlight()
    }
    onDropped: (drop) => {
        drop.accept(Qt.CopyAction)
        area.handleDrop(drop)
    }
}
