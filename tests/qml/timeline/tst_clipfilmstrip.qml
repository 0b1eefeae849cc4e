import QtQuick
import QtTest
import Ornik
import OrnikTest

// The clip filmstrip on the controller mock: the source-time grid, the culling to the viewport, the
// coarse and exact picture requests, the refresh on new tiles and the loading skeleton. Pictures are
// icons of the module's resources, which load without the image provider.
TestCase {
    id: testCase
    name: "ClipFilmstrip"
    when: windowShown
    visible: true
    width: 900
    height: 200

    readonly property string strip: "qrc:/qt/qml/Ornik/resources/icons/film.png"
    readonly property string otherStrip: "qrc:/qt/qml/Ornik/resources/icons/image.png"
    readonly property string tilePicture: "qrc:/qt/qml/Ornik/resources/icons/plus.png"
    readonly property string media: "/media/clip.mp4"
    // The controller mock, read through one property.
    readonly property var editor: EditorState

    Component {
        id: filmstripComponent
        ClipFilmstrip {
            height: 68
        }
    }

    function init() {
        testCase.editor._calls = []
        testCase.editor._filmstripTiles = {}
    }

    function makeFilmstrip(properties) {
        const filmstrip = createTemporaryObject(filmstripComponent, testCase, properties)
        verify(filmstrip)
        return filmstrip
    }

    // The laid-out tiles as they are now, left to right.
    function tilesOf(filmstrip) {
        return findChild(filmstrip, "filmstripTiles").tiles()
    }

    // The loading skeleton, null when the strip has none.
    function skeletonOf(filmstrip) {
        return findChild(filmstrip, "filmstripSkeleton")
    }
    function skeletonShown(filmstrip) {
        const skeleton = skeletonOf(filmstrip)
        return skeleton !== null && skeleton.visible
    }

    // Distinct exact-tile requests as "level|index" for `path`.
    function tileRequests(path) {
        const keys = testCase.editor._callsNamed("filmstripTileUrl").filter(call => call.args[0] === path)
                                                               .map(call => call.args[1] + "|" + call.args[2])
        return keys.filter((key, i) => keys.indexOf(key) === i)
    }

    function framePart(tile) {
        const source = tile.coarseSource
        return source.substring(source.indexOf("?"))
    }

    function test_derivedValues_data() {
        const mapped60 = { filmstripPath: strip, sourcePath: media, outPoint: 60, sourceDuration: 60, width: 3000 }
        const trimmed = { filmstripPath: strip, sourcePath: media, inPoint: 10, outPoint: 20, sourceDuration: 60, width: 500 }
        const unmapped = { filmstripPath: strip, sourcePath: media, width: 1200, viewW: 1200 }
        const tilesAt = (first, xs, frames) => xs.map((x, i) => ({ tileIndex: first + i, x: x, frame: frames[i] }))
        return [
            { tag: "50 px per source second", properties: mapped60,
              expected: { tileLevel: 1, secondsPerTile: 2.4, pxPerSourceSec: 50, visibleTileCount: 8 },
              tiles: [{ tileIndex: 0, x: 0, frame: 0, request: "1|0" }, { tileIndex: 1, x: 120, frame: 0, request: "1|1" },
                      { tileIndex: 2, x: 240, frame: 0, request: "1|3" }, { tileIndex: 3, x: 360, frame: 1, request: "1|4" }] },
            { tag: "trimmed clip", properties: trimmed,
              expected: { pxPerSourceSec: 50, stripOriginX: -500, stripWidth: 3000, totalTiles: 25, firstTileInBody: 4,
                          lastTileInBody: 8, firstVisibleTile: 4, visibleTileCount: 5 },
              tiles: tilesAt(4, [-20, 100, 220, 340, 460], [1, 1, 2, 2, 2]), requests: 5 },
            { tag: "trimmed clip in a viewport", properties: Object.assign({ worldX: 1000, viewX: 1200, viewW: 800 }, trimmed),
              expected: { firstVisibleTile: 4, visibleTileCount: 5 }, tiles: tilesAt(4, [-20, 100, 220, 340, 460], []) },
            { tag: "plain strip 803 px", properties: { filmstripPath: strip, frameWidth: 100, width: 803 },
              expected: { totalTiles: 9, visibleTileCount: 8, sourceMapped: false },
              tiles: tilesAt(0, [0, 100, 200, 300, 400, 500, 600, 700], [0, 1, 2, 3, 4, 5, 6, 7]), requests: 0 },
            { tag: "plain strip 800 px", properties: { filmstripPath: strip, frameWidth: 100, width: 800 },
              expected: { totalTiles: 8, visibleTileCount: 8, lastTileInBody: 7 },
              tiles: tilesAt(0, [0, 100, 200, 300, 400, 500, 600, 700], [0, 1, 2, 3, 4, 5, 6, 7]), requests: 0 },
            { tag: "empty strip path", properties: { sourcePath: media, outPoint: 10, sourceDuration: 10, width: 600 },
              expected: { totalTiles: 0, visibleTileCount: 0, loading: false }, tiles: [], requests: 0 },
            { tag: "zero width", properties: { filmstripPath: strip, sourcePath: media, outPoint: 10, sourceDuration: 10, width: 0 },
              expected: { totalTiles: 0, visibleTileCount: 0, sourceMapped: false, pxPerSourceSec: 0 }, tiles: [], requests: 0 },
            { tag: "no source duration", properties: unmapped, expected: { sourceMapped: false, tilesEnabled: false, visibleTileCount: 10 },
              tiles: tilesAt(0, [0, 120, 240, 360, 480, 600, 720, 840, 960, 1080], [0, 1, 2, 3, 4, 5, 6, 7, 0, 1]), requests: 0 },
            { tag: "out at in", properties: Object.assign({}, unmapped, { inPoint: 5, outPoint: 5, sourceDuration: 60 }),
              expected: { sourceMapped: false, stripOriginX: 0, visibleTileCount: 10 },
              tiles: tilesAt(0, [0, 120, 240, 360, 480, 600, 720, 840, 960, 1080], [0, 1, 2, 3, 4, 5, 6, 7, 0, 1]), requests: 0 },
            { tag: "out before in", properties: Object.assign({}, unmapped, { inPoint: 8, outPoint: 5, sourceDuration: 60 }),
              expected: { sourceMapped: false, visibleTileCount: 10 },
              tiles: tilesAt(0, [0, 120, 240], [0, 1, 2]), requests: 0 },
            { tag: "one strip frame", properties: { filmstripPath: strip, frameCount: 1, outPoint: 10, sourceDuration: 10, width: 600, viewW: 900 },
              expected: { visibleTileCount: 5 }, tiles: tilesAt(0, [0, 120, 240, 360, 480], [0, 0, 0, 0, 0]), requests: 0 },
            // 120 px per source second: tiles 5 … 9 have their centres at or past the source's end.
            { tag: "source shorter than the window",
              properties: { filmstripPath: strip, sourcePath: media, outPoint: 10, sourceDuration: 5, width: 1200, viewW: 1200 },
              expected: { stripWidth: 1200, totalTiles: 10, lastTileInBody: 9, visibleTileCount: 10 },
              tiles: tilesAt(0, [0, 120, 240, 360, 480, 600, 720, 840, 960, 1080], [0, 2, 4, 5, 7, 7, 7, 7, 7, 7]),
              requests: 5 },
        ]
    }

    function test_derivedValues(data) {
        const filmstrip = makeFilmstrip(data.properties)
        for (const name in data.expected)
            fuzzyCompare(filmstrip[name], data.expected[name], 1e-9, name)
        const tiles = tilesOf(filmstrip)
        compare(tiles.length, filmstrip.visibleTileCount)
        const count = filmstrip.frameCount
        data.tiles.forEach((expected, i) => {
            const tile = tiles[i]
            compare(tile.tileIndex, expected.tileIndex, "slot " + i)
            fuzzyCompare(tile.x, expected.x, 1e-9, "x of tile " + expected.tileIndex)
            if (expected.frame !== undefined)
                compare(framePart(tile), "?frame=" + expected.frame + "&count=" + count, "frame of tile " + expected.tileIndex)
            if (expected.request !== undefined)
                verify(tileRequests(media).includes(expected.request), "tile " + expected.tileIndex + " asks " + expected.request)
        })
        if (data.requests !== undefined)
            compare(tileRequests(media).length, data.requests, "distinct exact requests")
        if (data.properties.filmstripPath === undefined)
            verify(!skeletonShown(filmstrip))
    }

    // secondsPerTile = frameWidth 120 × window ÷ width.
    function test_tileLevel_data() {
        const rows = [
            { tag: "0.1 s", window: 10, width: 12000, level: -3, tile1Request: "-3|1" },
            { tag: "1 s", window: 10, width: 1200, level: 0, tile1Request: "0|1" },
            { tag: "2.4 s", window: 60, width: 3000, level: 1, tile1Request: "1|1" },
            { tag: "40000 s", window: 400000, width: 1200, level: 14, tile1Request: "14|3" },
        ]
        // Every exact power of two inside the clamp has its own level; just below it, the one under.
        for (let level = -3; level <= 14; ++level) {
            rows.push({ tag: "2^" + level, window: Math.pow(2, level) * 10, width: 1200, level: level })
            if (level > -3)
                rows.push({ tag: "below 2^" + level, window: Math.pow(2, level) * 10 * (1 - 1e-9), width: 1200, level: level - 1 })
        }
        return rows
    }

    function test_tileLevel(data) {
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: data.window,
                                          sourceDuration: data.window, width: data.width })
        compare(filmstrip.tileLevel, data.level)
        if (data.tile1Request)
            verify(tileRequests(media).includes(data.tile1Request), tileRequests(media).join(", "))
    }

    // A 60 s source over 3000 px (50 px/s): 25 tiles, the clip item at worldX.
    function test_culling_data() {
        return [
            { tag: "wholly left of the view", worldX: 0, viewX: 5000, count: 1, first: 24 },
            { tag: "wholly right of the view", worldX: 5000, viewX: 0, count: 10, first: 0 },
            { tag: "view inside the clip", worldX: 0, viewX: 1000, count: 10, first: 7 },
            { tag: "view past the clip's end", worldX: 0, viewX: 2900, count: 2, first: 23 },
        ]
    }

    function test_culling(data) {
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: 60, sourceDuration: 60,
                                          width: 3000, worldX: data.worldX, viewX: data.viewX, viewW: 800 })
        compare(filmstrip.visibleTileCount, data.count)
        compare(filmstrip.firstVisibleTile, data.first)
        compare(tilesOf(filmstrip).map(tile => tile.tileIndex), Array.from({ length: data.count }, (_, i) => data.first + i))
        compare(tileRequests(media).length, data.count, "each created tile asks for its exact picture")
    }

    function test_longClipScrolls() {
        // Four hours at 50 px/s: 720,000 px of clip in an 800 px view.
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: 14400, sourceDuration: 14400,
                                          width: 720000, worldX: 200, viewX: 360000, viewW: 800 })
        compare(filmstrip.totalTiles, 6000)
        const before = tilesOf(filmstrip)
        compare(before.length, 10)
        const localLeft = 360000 - 200
        verify(before[0].x <= localLeft - 120 && before[0].x > localLeft - 240, "one tile of overscan on the left")
        verify(before[9].x + 120 >= localLeft + 800, "the tiles reach the view's right edge")

        testCase.editor._calls = []
        filmstrip.viewX += 120
        const after = tilesOf(filmstrip)
        compare(after.length, 10)
        after.forEach((tile, i) => {
            compare(tile.tileIndex, before[i].tileIndex + 1)
            fuzzyCompare(tile.x, before[i].x + 120, 1e-6)
            if (i + 1 < before.length) {
                compare(tile.coarseSource, before[i + 1].coarseSource)
                compare(tile.exactIndex, before[i + 1].exactIndex)
            }
        })
        // The tiles that stay keep their pictures: only the one that comes in asks.
        compare(tileRequests(media), ["1|" + Math.floor((after[9].tileIndex + 0.5) * 2.4 / 2)])
    }

    // A zoom changes the body's width and so the tile count; a zoom that keeps a tile's pictures asks
    // nothing again.
    function test_zoomAsksOnlyForNewPictures() {
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: 10, sourceDuration: 10,
                                          width: 600 })
        const before = tilesOf(filmstrip)
        compare(before.length, 5)
        filmstrip.width = 840
        compare(tilesOf(filmstrip).map(tile => tile.tileIndex), [0, 1, 2, 3, 4, 5, 6])
        filmstrip.width = 360
        compare(tilesOf(filmstrip).map(tile => tile.tileIndex), [0, 1, 2])
        filmstrip.width = 600
        const again = tilesOf(filmstrip)
        compare(again.map(tile => [tile.tileIndex, tile.frame, tile.exactIndex, tile.coarseSource]),
                before.map(tile => [tile.tileIndex, tile.frame, tile.exactIndex, tile.coarseSource]))

        // Level 0 at 120 and at 110 px per second: the tiles whose frame or exact index stays ask nothing.
        filmstrip.width = 1200
        const wide = tilesOf(filmstrip)
        testCase.editor._calls = []
        filmstrip.width = 1100
        compare(filmstrip.tileLevel, 0)
        const narrow = tilesOf(filmstrip)
        compare(narrow.length, wide.length)
        const newFrames = narrow.filter((tile, i) => tile.frame !== wide[i].frame).length
        const newExact = narrow.filter((tile, i) => tile.exactIndex !== wide[i].exactIndex).length
        verify(newFrames > 0 && newFrames < narrow.length && newExact < narrow.length, newFrames + " " + newExact)
        compare(testCase.editor._callsNamed("filmstripFrameUrl").length, newFrames)
        compare(testCase.editor._callsNamed("filmstripTileUrl").length, newExact)
    }

    // A new strip, frame count or source asks every tile again for the pictures it names.
    function test_newInputAsksAgain_data() {
        return [
            { tag: "strip path", property: "filmstripPath", value: otherStrip, strip: true, exact: false },
            { tag: "frame count", property: "frameCount", value: 4, strip: true, exact: false },
            { tag: "source path", property: "sourcePath", value: "/media/other.mp4", strip: false, exact: true },
        ]
    }
    function test_newInputAsksAgain(data) {
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: 10, sourceDuration: 10,
                                          width: 600 })
        testCase.editor._calls = []
        filmstrip[data.property] = data.value
        const count = tilesOf(filmstrip).length
        verify(count >= 4)
        compare(testCase.editor._callsNamed("filmstripFrameUrl").length, data.strip ? count : 0)
        compare(testCase.editor._callsNamed("filmstripTileUrl").length, data.exact ? count : 0)
        testCase.editor._calls = []
        filmstrip[data.property] = data.value
        compare(testCase.editor._calls.length, 0, "the same value asks nothing")
    }

    function test_headTrimKeepsPicturesInPlace() {
        // 50 px/s throughout: a 10 s window over 500 px, its head moved by 2 s.
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, inPoint: 10, outPoint: 20,
                                          sourceDuration: 60, width: 500 })
        const xBefore = {}
        for (const tile of tilesOf(filmstrip))
            xBefore[tile.tileIndex] = tile.x
        filmstrip.inPoint = 12
        filmstrip.outPoint = 22
        fuzzyCompare(filmstrip.pxPerSourceSec, 50, 1e-9)
        fuzzyCompare(filmstrip.stripOriginX, -600, 1e-9)
        let shared = 0
        for (const tile of tilesOf(filmstrip)) {
            if (xBefore[tile.tileIndex] === undefined)
                continue
            ++shared
            fuzzyCompare(tile.x, xBefore[tile.tileIndex] - 100, 1e-9, "tile " + tile.tileIndex)
        }
        verify(shared >= 4)
    }

    function test_newTilesAskAgain() {
        const filmstrip = makeFilmstrip({ filmstripPath: strip, sourcePath: media, outPoint: 10, sourceDuration: 10, width: 600 })
        const tiles = tilesOf(filmstrip)
        compare(tiles.length, 5)
        const asked = () => testCase.editor._callsNamed("filmstripTileUrl").length
        const before = asked()
        verify(before >= 5)
        tiles.forEach(tile => compare(tile.exactSource, ""))
        // 2 s per tile: tile 2's centre at 5 s is index 2 of level 1. Written in place: no notification.
        testCase.editor._filmstripTiles[media + "|1|2"] = tilePicture

        for (const path of ["/media//clip.mp4", "/other.mp4", ""]) {
            testCase.editor.filmstripTileReady(path)
            compare(filmstrip.tileRevision, 0, path)
        }
        compare(asked(), before, "another path asks nothing again")
        compare(tilesOf(filmstrip)[2].exactSource, "")

        testCase.editor.filmstripTileReady(media)
        compare(filmstrip.tileRevision, 1)
        compare(asked(), before + 5, "every missing exact picture asks again")
        compare(tilesOf(filmstrip)[2].exactSource, tilePicture)
        tryVerify(() => tilesOf(filmstrip)[2].exactShown, 3000, "the exact picture fades in")
        tilesOf(filmstrip).filter((_, i) => i !== 2).forEach(tile => verify(!tile.exactShown))
        testCase.editor.filmstripTileReady(media)
        compare(filmstrip.tileRevision, 2)
        compare(asked(), before + 9, "a picture that came is not asked for again")
    }

    function test_skeletonAndPictures() {
        // A size of its own keeps the picture out of the pixmap cache of earlier tests: it loads afresh.
        const filmstrip = makeFilmstrip({ filmstripPath: strip, frameWidth: 97, frameHeight: 41, width: 400 })
        const skeleton = skeletonOf(filmstrip)
        compare(tilesOf(filmstrip).length, 5)
        verify(filmstrip.loading)
        verify(skeleton.visible)
        verify(skeleton.animated)
        compare(skeleton.radius, 0)
        filmstrip.width = 4000
        verify(!skeleton.animated, "no sweep across a very wide strip")
        filmstrip.width = 3999
        verify(skeleton.animated)
        filmstrip.width = 400
        tilesOf(filmstrip).forEach(tile => verify(!tile.coarseShown))
        tryCompare(filmstrip, "loading", false)
        verify(!skeletonShown(filmstrip))
        tryVerify(() => tilesOf(filmstrip)[0].coarseShown, 3000, "the strip frame fades in")
        verify(!tilesOf(filmstrip)[0].exactShown)
        // Read at the asked size, covering it.
        const size = tilesOf(filmstrip)[0].coarseSize
        verify(size.width >= 97 && size.height >= 41 && (size.width === 97 || size.height === 41), size)

        // A new strip shows the skeleton again until it has loaded. One loaded before may be ready at
        // once from the picture cache; the skeleton must not stay.
        filmstrip.filmstripPath = otherStrip
        verify(filmstrip.loading)
        tryCompare(filmstrip, "loading", false)
        filmstrip.filmstripPath = strip
        tryCompare(filmstrip, "loading", false)
        verify(!skeletonShown(filmstrip))

        // A missing strip fails, stays transparent and still ends the skeleton.
        filmstrip.filmstripPath = "qrc:/qt/qml/Ornik/resources/icons/no-such-strip.png"
        verify(filmstrip.loading)
        tryCompare(filmstrip, "loading", false)
        tilesOf(filmstrip).forEach(tile => verify(!tile.coarseShown && tile.coarseSource !== ""))

    }
}
