import QtQuick
import Ornik

// The panel-wide drop area for library media: enabled only during a library drag, above every other
// layer of the timeline content, from the new-track band above the first row down past the last row.
// Positions are its own: y below dragState.assetDropTopSlop is the band, the rest is track-column y + slop.
DropArea {
    id: area

    // Lookups, and the drop state with its rules.
    property TimelineGeometry geometry: null
    property TimelineDragState dragState: null

    keys: ["text/plain"]
    enabled: EditorState.draggingAssetIndex >= 0
    opacity: 0
    z: 250
    x: 0
    y: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight - (dragState ? dragState.assetDropTopSlop : 0)
    height: dragState && geometry ? Math.max(geometry.totalTracksHeight() + dragState.assetDropTopSlop, Theme.trackHeightVideo)
                  : Theme.trackHeightVideo

    function assetIndexFromDrop(drop) {
        return dragState.assetIndexFromDrop(drop)
    }

    function updateAssetDrag(drop) {
        const index = assetIndexFromDrop(drop)
        if (index < 0)
            dragState.clearLandingPreview()
        else
            dragState.updateAssetDropPreview(index, drop.x, drop.y)
    }

    // Called after the drop was accepted.
    function handleDrop(drop) {
        const index = assetIndexFromDrop(drop)
        dragState.clearLandingPreview()
        dragState.performAssetDrop(index, drop.x, drop.y)
    }

    onEntered: (drag) => area.updateAssetDrag(drag)
    onPositionChanged: (drag) => area.updateAssetDrag(drag)
    onExited: dragState.clearLandingPreview()
    onDropped: (drop) => {
        drop.accept(Qt.CopyAction)
        area.handleDrop(drop)
    }
}
