pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// A row of picture tiles across a clip body. Tiles lie on a grid of source time (tile i covers
// stripOriginX + i × frameWidth onwards), so a head trim moves the grid by as much as the host's left
// edge moves and the pictures stay put on the timeline. Only the tiles in view are laid out, from one
// tile left of the viewport on; each shows a slice of the strip image and, for video (`sourcePath`
// set), fades its exact frame from the tile cache in over it; `filmstripTileReady` for `sourcePath`
// asks again for the exact pictures still missing. Without a source window (plain strip) the strip's
// frames repeat in order from x 0. The tiles are drawn by one FilmstripTiles item, cut at the edges.
// Times in seconds; x in the root's pixels; worldX, viewX and viewW in the host's view space.
Item {
    id: root

    // Sets the strip and source values below from a clip's clipShown.
    property alias clip: tiles.clip
    property alias filmstripPath: tiles.filmstripPath
    property alias frameCount: tiles.frameCount
    property alias frameWidth: tiles.frameWidth
    property alias frameHeight: tiles.frameHeight
    property alias sourcePath: tiles.sourcePath
    property alias inPoint: tiles.inPoint
    property alias outPoint: tiles.outPoint
    property alias sourceDuration: tiles.sourceDuration
    property alias worldX: tiles.worldX
    property alias viewX: tiles.viewX
    property alias viewW: tiles.viewW // 0 or less: no viewport

    readonly property alias sourceMapped: tiles.sourceMapped
    readonly property alias pxPerSourceSec: tiles.pxPerSourceSec
    readonly property alias stripOriginX: tiles.stripOriginX
    readonly property alias stripWidth: tiles.stripWidth
    readonly property alias totalTiles: tiles.totalTiles
    readonly property alias firstTileInBody: tiles.firstTileInBody
    readonly property alias lastTileInBody: tiles.lastTileInBody
    readonly property alias firstVisibleTile: tiles.firstVisibleTile
    readonly property alias visibleTileCount: tiles.visibleTileCount
    readonly property alias tilesEnabled: tiles.tilesEnabled
    readonly property alias secondsPerTile: tiles.secondsPerTile
    readonly property alias tileLevel: tiles.tileLevel
    readonly property bool loading: filmstripPath !== "" && !firstFrameReady

    // Raised for every batch of new exact tiles of `sourcePath`.
    property alias tileRevision: tiles.tileRevision
    // The first tile's strip frame has loaded or failed (since the last change of filmstripPath).
    readonly property alias firstFrameReady: tiles.firstFrameDone

    // The strip frame shown by tile `tileIndex`: the frame of the part of the source under the tile's
    // centre, or, without a source window, the frames in turn.
    function frameForTile(tileIndex: int): int {
        return tiles.frameForTile(tileIndex)
    }

    // URL of tile `tileIndex`'s exact picture at `tileLevel`, "" for none (yet); asking queues a
    // missing one.
    function tileUrlForTile(tileIndex: int): string {
        const index = tiles.exactIndexForTile(tileIndex)
        return index < 0 ? "" : EditorState.filmstripTileUrl(sourcePath, tileLevel, index)
    }

    // Made while the strip loads.
    LazyItem {
        active: root.loading
        SkeletonBox {
            objectName: "filmstripSkeleton"
            anchors.fill: parent
            radius: 0
            animated: root.width < 4000
        }
    }

    FilmstripTiles {
        id: tiles
        objectName: "filmstripTiles"
        anchors.fill: parent
        frameUrl: EditorState.filmstripFrameUrl
        tileUrl: EditorState.filmstripTileUrl
        urlSource: EditorState
        fadeDuration: Theme.durationBase
        fadeEasing: Theme.easing
    }

    Connections {
        target: EditorState
        function onFilmstripTileReady(path) {
            if (path === root.sourcePath)
                root.tileRevision += 1
        }
    }
}
