pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// A row of picture tiles across a clip body. Tiles lie on a grid of source time (tile i covers
// stripOriginX + i × frameWidth onwards), so a head trim moves the grid by as much as the host's left
// edge moves and the pictures stay put on the timeline. Only the tiles in view are created: a Repeater
// of slots whose tile index follows `firstVisibleTile` while the view scrolls, the first
// `visibleTileCount` of them shown. A larger count adds slots at the end; a smaller one hides the
// slots past it (without pictures) and keeps them for the next zoom, so a zoom creates few tiles. Each
// tile shows a slice of the strip image and, for video (`sourcePath` set), fades its exact frame from
// the tile cache in over it; `filmstripTileReady` for `sourcePath` asks every exact picture again.
// Without a source window (plain strip) the strip's frames repeat in order from x 0.
// Times in seconds; x in the root's pixels; worldX, viewX and viewW in the host's view space.
Item {
    id: root

    property string filmstripPath: ""
    property int frameCount: 8
    property int frameWidth: 120
    property int frameHeight: 68
    property string sourcePath: ""
    property real inPoint: 0
    property real outPoint: 0
    property real sourceDuration: 0
    property real worldX: 0
    property real viewX: 0
    property real viewW: 0 // 0 or less: no viewport

    // Divisor of the tile counting, safe against a zero frame width.
    readonly property int _gridStep: Math.max(1, frameWidth)

    readonly property bool sourceMapped: sourceDuration > 0 && outPoint > inPoint && width > 0
    readonly property real pxPerSourceSec: sourceMapped ? width / (outPoint - inPoint) : 0
    readonly property real stripOriginX: sourceMapped ? -inPoint * pxPerSourceSec : 0
    readonly property real stripWidth: sourceMapped ? Math.max(sourceDuration * pxPerSourceSec, width - stripOriginX) : width
    readonly property int totalTiles: filmstripPath !== "" && width > 0 ? Math.max(1, Math.ceil(stripWidth / _gridStep)) : 0
    readonly property int firstTileInBody: Math.max(0, Math.floor(-stripOriginX / _gridStep))
    readonly property int lastTileInBody: Math.min(totalTiles - 1, Math.floor((width - stripOriginX) / _gridStep))
    readonly property int firstVisibleTile: {
        if (totalTiles <= 0)
            return 0
        if (viewW <= 0)
            return firstTileInBody
        // One tile of overscan left of the viewport's left edge, measured on the grid.
        const candidate = Math.floor((viewX - worldX - stripOriginX) / _gridStep) - 1
        return Math.max(firstTileInBody, Math.min(candidate, Math.max(0, lastTileInBody)))
    }
    readonly property int visibleTileCount: {
        if (totalTiles <= 0 || lastTileInBody < firstVisibleTile)
            return 0
        const span = lastTileInBody - firstVisibleTile + 1
        if (viewW <= 0)
            return Math.min(span, Math.max(frameCount, 1))
        return Math.min(span, Math.max(1, Math.ceil(viewW / _gridStep) + 3))
    }
    readonly property bool tilesEnabled: sourcePath !== "" && sourceMapped && pxPerSourceSec > 0
    readonly property real secondsPerTile: pxPerSourceSec > 0 ? frameWidth / pxPerSourceSec : 0
    // The largest power-of-two interval that fits in one tile; log2 keeps exact powers of two on their
    // own level.
    readonly property int tileLevel: secondsPerTile > 0 ? Math.max(-3, Math.min(14, Math.floor(Math.log2(secondsPerTile)))) : 0
    readonly property bool loading: filmstripPath !== "" && !firstFrameReady

    // Raised for every batch of new exact tiles of `sourcePath`; the exact sources read it.
    property int tileRevision: 0
    // The first slot's coarse picture has loaded or failed (since the last change of filmstripPath).
    property bool firstFrameReady: false
    // The coarse picture of the first slot, while that slot stands.
    property Image _firstCoarse: null

    clip: true

    // The controller's methods, held: Qt 6.4 looks a method up again on each call through EditorState,
    // scanning the class's methods for overloads, which a zoom step pays for every tile.
    readonly property var _frameUrl: EditorState.filmstripFrameUrl
    readonly property var _tileUrl: EditorState.filmstripTileUrl

    // The strip frame shown by tile `tileIndex`: the frame of the part of the source under the tile's
    // centre, or, without a source window, the frames in turn.
    function frameForTile(tileIndex) {
        if (sourceMapped) {
            const centreSec = (tileIndex + 0.5) * frameWidth / pxPerSourceSec
            const frame = Math.floor(centreSec / sourceDuration * frameCount)
            return Math.max(0, Math.min(frameCount - 1, frame))
        }
        return tileIndex % Math.max(1, frameCount)
    }

    // Index of tile `tileIndex`'s exact picture at `tileLevel` (the interval its centre falls in), -1 when
    // there is none. Tiles bind their URL to this number, so a zoom that keeps it asks nothing again.
    function exactIndexForTile(tileIndex) {
        if (!tilesEnabled)
            return -1
        const centreSec = (tileIndex + 0.5) * frameWidth / pxPerSourceSec
        if (centreSec < 0 || centreSec >= sourceDuration)
            return -1
        return Math.floor(centreSec / Math.pow(2, tileLevel))
    }

    // URL of strip frame `frame`, "" for none (-1).
    function coarseUrl(frame) {
        return frame < 0 ? "" : _frameUrl.call(null, filmstripPath, frame, frameCount)
    }

    // URL of the exact picture `exactIndex` at `tileLevel`, "" for none; asking queues a missing one.
    function exactTileUrl(exactIndex) {
        void tileRevision
        return exactIndex < 0 ? "" : _tileUrl.call(null, sourcePath, tileLevel, exactIndex)
    }

    // A first slot whose new source is already cached stays Ready without a status change, so the
    // status is also read once the change has settled.
    function _noteFirstFrame() {
        const coarse = _firstCoarse
        if (coarse && (coarse.status === Image.Ready || coarse.status === Image.Error))
            firstFrameReady = true
    }

    // The slots of the tile Repeater: the most visibleTileCount has been, added at the end only (at
    // most the viewport's tiles and overscan).
    ListModel {
        id: tileSlots
    }
    property bool _slotsReady: false

    function _syncSlots() {
        const wanted = visibleTileCount
        if (tileSlots.count < wanted)
            tileSlots.append(Array.from({ length: wanted - tileSlots.count }, () => ({})))
    }

    onVisibleTileCountChanged: {
        if (_slotsReady)
            _syncSlots()
    }
    Component.onCompleted: {
        _slotsReady = true
        _syncSlots()
    }

    onFilmstripPathChanged: {
        firstFrameReady = false
        Qt.callLater(_noteFirstFrame)
    }

    SkeletonBox {
        objectName: "filmstripSkeleton"
        anchors.fill: parent
        radius: 0
        animated: root.width < 4000
        visible: root.loading
    }

    Repeater {
        id: tiles
        objectName: "filmstripTiles"
        model: tileSlots

        delegate: Item {
            id: tile

            required property int index
            readonly property int tileIndex: root.firstVisibleTile + index
            readonly property alias coarse: frame
            readonly property alias exact: exactFrame
            readonly property bool shown: index < root.visibleTileCount
            // What the pictures are asked for by: numbers, so that a zoom which keeps them changes nothing.
            readonly property int coarseFrame: shown ? root.frameForTile(tileIndex) : -1
            readonly property int exactIndex: shown ? root.exactIndexForTile(tileIndex) : -1

            x: root.stripOriginX + tileIndex * root.frameWidth
            width: root.frameWidth
            height: root.height
            visible: shown

            Component.onCompleted: {
                if (index === 0)
                    root._firstCoarse = frame
            }
            Component.onDestruction: {
                if (root._firstCoarse === frame)
                    root._firstCoarse = null
            }

            Image {
                id: frame
                objectName: "filmstripFrame"
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: root.frameWidth
                sourceSize.height: root.frameHeight
                source: root.coarseUrl(tile.coarseFrame)
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                }
                onStatusChanged: {
                    if (tile.index === 0 && (status === Image.Ready || status === Image.Error))
                        root.firstFrameReady = true
                }
            }

            Image {
                id: exactFrame
                objectName: "filmstripExactFrame"
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: root.frameWidth
                sourceSize.height: root.frameHeight
                source: root.exactTileUrl(tile.exactIndex)
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                }
            }
        }
    }

    Connections {
        target: EditorState
        function onFilmstripTileReady(path) {
            if (path === root.sourcePath)
                root.tileRevision += 1
        }
    }
}
