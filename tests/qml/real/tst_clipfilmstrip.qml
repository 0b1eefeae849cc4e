import QtQuick
import QtTest
import Ornik
import OrnikTest

// The clip filmstrip on the real controller, the "ornik" image provider and the filmstrip tile cache:
// a 10 s testsrc2 clip (a key frame every second) imported into the asset library, which makes its
// strip. The clip is made afresh in this run's temporary folder, so no tile of it is on disk yet: the
// coarse pictures load from the strip, the exact tiles are queued by the first requests and load
// after the cache reports them.
TestCase {
    id: testCase
    name: "ClipFilmstripReal"
    when: windowShown
    visible: true
    width: 980
    height: 200

    property string stripPath: ""
    property string mediaPath: ""

    SignalSpy {
        id: tileReadySpy
        target: EditorState
        signalName: "filmstripTileReady"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Component {
        id: filmstripComponent
        ClipFilmstrip {
            height: 68
            inPoint: 0
            outPoint: 10
            sourceDuration: 10
            worldX: x
            viewX: 0
            viewW: testCase.width
        }
    }

    function initTestCase() {
        const url = RealMode.makeMedia(RealMode.temporaryPath("filmstrip-testsrc2.mp4"),
                                       ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=10", "-g", "25", "-pix_fmt", "yuv420p"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.filmstripAt(0) !== "", 30000, "the import makes the strip")
        stripPath = AssetLibrary.filmstripAt(0)
        mediaPath = AssetLibrary.assetAt(0).path
        verify(mediaPath !== "")
    }

    // The laid-out tiles as they are now, left to right.
    function tilesOf(filmstrip) {
        return findChild(filmstrip, "filmstripTiles").tiles()
    }

    // Every tile of `filmstrip` shows its `picture` ("coarse" or "exact") at full opacity.
    function allShown(filmstrip, picture) {
        return tilesOf(filmstrip).every(tile => tile[picture + "Shown"])
    }

    function makeFilmstrip(y, width) {
        const filmstrip = createTemporaryObject(filmstripComponent, testCase, {
            x: 10, y: y, width: width, filmstripPath: stripPath, sourcePath: mediaPath })
        verify(filmstrip)
        return filmstrip
    }

    function test_stripAndExactTilesLoad() {
        // 96 px per source second: 1.25 s per tile, level 0; 32 px/s: 3.75 s per tile, level 1. Every
        // tile's centre lies inside the source, so every tile has an exact picture.
        const fine = makeFilmstrip(20, 960)
        const coarse = makeFilmstrip(110, 320)
        compare(fine.tileLevel, 0)
        compare(coarse.tileLevel, 1)
        const fineTiles = tilesOf(fine)
        const coarseTiles = tilesOf(coarse)
        compare(fineTiles.length, 8)
        compare(coarseTiles.length, 3)
        fineTiles.concat(coarseTiles).forEach(tile => compare(tile.exactSource, "", "queued, not made yet"))

        tryVerify(() => allShown(fine, "coarse") && allShown(coarse, "coarse"), 20000,
                  "the strip's slices load through the provider")
        verify(!fine.loading && !coarse.loading)
        compare(tilesOf(fine)[0].coarseSize, Qt.size(120, 68), "the slice is decoded at the tile's size")

        // The first requests only queued the tiles; each reported batch asks again.
        tryVerify(() => allShown(fine, "exact") && allShown(coarse, "exact"), 60000,
                  "the exact tiles load after the cache reports them")
        verify(tileReadySpy.count >= 1)
        compare(tileReadySpy.signalArguments[0][0], mediaPath)
        verify(fine.tileRevision >= 1 && coarse.tileRevision >= 1)
        const shown = tilesOf(fine)
        shown.forEach(tile => verify(tile.exactSource.startsWith("image://ornik/"), tile.exactSource))
        compare(shown[0].exactSize, Qt.size(120, 68))

        // Neighbouring tiles of the fine row show different source seconds.
        verify(shown[0].exactSource !== shown[1].exactSource)

        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("clip-filmstrip-real-two-zooms.png"))
    }
}
