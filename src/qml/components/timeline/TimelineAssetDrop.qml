import QtQuick
import Ornik

// The panel-wide drop area for library media: enabled only during a library drag, above every other
// layer of the timeline content, from the new-track band above the first row down past the last row.
// Positions are its own: y below panel.assetDropTopSlop is the band, the rest is track-column y + slop.
DropArea {
    id: area

    // The TimelinePanel: drop state, lookups and the drop rules.
    property var panel: null

    keys: ["text/plain"]
    enabled: EditorState.draggingAssetIndex >= 0
    opacity: 0
    z: 250
    x: 0
    y: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight - (panel ? panel.assetDropTopSlop : 0)
    height: panel ? Math.max(panel.totalTracksHeight() + panel.assetDropTopSlop, Theme.trackHeightVideo)
                  : Theme.trackHeightVideo

    // The library's index of the dragged asset, else the one the drag's text names; -1 none.
    function assetIndexFromDrop(drop) {
        if (EditorState.draggingAssetIndex >= 0)
            return EditorState.draggingAssetIndex
        return panel._assetIndexFromText(panel._dragText(drop, "text/plain"))
    }

    function updateAssetDrag(drop) {
        const index = assetIndexFromDrop(drop)
        if (index < 0)
            panel.clearLandingPreview()
        else
            panel.updateAssetDropPreview(index, drop.x, drop.y)
    }

    // Called after the drop was accepted.
    function handleDrop(drop) {
        const index = assetIndexFromDrop(drop)
        panel.clearLandingPreview()
        panel.performAssetDrop(index, drop.x, drop.y)
    }

    onEntered: (drag) => area.updateAssetDrag(drag)
    onPositionChanged: (drag) => area.updateAssetDrag(drag)
    onExited: panel.clearLandingPreview()
    onDropped: (drop) => {
        drop.accept(Qt.CopyAction)
        area.handleDrop(drop)
    }
}
