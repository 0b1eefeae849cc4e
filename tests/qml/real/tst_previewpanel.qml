import QtQuick
import QtTest
import Ornik
import OrnikTest

// The preview panel on the real controller and playback engine (GL path): a project holding one
// single-colour image clip shows that colour on the canvas, in Fit and in Fill.
TestCase {
    id: testCase
    name: "PreviewPanelReal"
    when: windowShown
    visible: true
    width: 816
    height: 476

    SignalSpy {
        id: frameSpy
        target: EditorState.playback
        signalName: "currentFrameChanged"
    }

    Component {
        id: panelComponent
        PreviewPanel {
            width: testCase.width
            height: testCase.height
        }
    }

    function part(panel, name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    // The window's pixel at the point (x, y) of `item`.
    function pixelOf(item, x, y) {
        const point = item.mapToItem(testCase, x, y)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function isRed(colour) {
        return colour.r > 0.94 && colour.g < 0.06 && colour.b < 0.06
    }

    function test_1_imageClipShowsOnTheCanvas() {
        const url = RealMode.makeMedia("qml-preview-red.png", ["-f", "lavfi", "-i", "color=c=red:s=320x180", "-frames:v", "1"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        verify(RealMode.addImageClip(0, 5))
        fuzzyCompare(EditorState.durationSeconds, 5, 1e-6)
        compare(EditorState.projectWidth(), 1920)
        compare(EditorState.projectHeight(), 1080)

        frameSpy.clear()
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const viewport = part(panel, "viewport")
        const canvas = part(panel, "canvasRect")
        const note = part(panel, "noFrameNote")
        compare(viewport.width, 800)
        compare(viewport.height, 400)
        frameSpy.wait(20000)
        verify(EditorState.playback.hasFrame)
        const preview = part(panel, "preview")
        compare(preview.textureId, EditorState.playback.previewTextureId)
        compare(preview.textureSize, EditorState.playback.previewTextureSize)
        tryVerify(() => isRed(pixelOf(canvas, canvas.width / 2, canvas.height / 2)), 20000,
                  "the canvas centre shows the clip's colour")
        tryCompare(note, "visible", false)

        // Fit: the canvas keeps the project's aspect; the bands beside it are not picture.
        fuzzyCompare(canvas.width, 711.1, 0.05)
        verify(!isRed(pixelOf(viewport, 20, 200)), "the letterbox band shows no picture")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-panel-real-fit.png"))

        // Fill: the picture covers the viewport.
        viewport.fitMode = false
        fuzzyCompare(canvas.width, 800, 0.05)
        fuzzyCompare(canvas.height, 450, 0.05)
        tryVerify(() => isRed(pixelOf(viewport, 2, 2)) && isRed(pixelOf(viewport, 797, 397)), 20000,
                  "the picture reaches the viewport's corners")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-panel-real-fill.png"))
    }

    // A playhead at the timeline's end shows the last frame, not the empty canvas past it: after a seek
    // to the end, and after playback has run into the end and stopped there by itself.
    function test_2_theEndShowsTheLastFrame() {
        compare(EditorState.durationSeconds, 5)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const canvas = part(panel, "canvasRect")
        const playButton = part(panel, "playButton")
        EditorState.playheadSeconds = 2
        tryVerify(() => isRed(pixelOf(canvas, canvas.width / 2, canvas.height / 2)), 20000, "the clip shows")

        EditorState.playheadSeconds = EditorState.durationSeconds
        compare(EditorState.playheadSeconds, 5)
        frameSpy.clear()
        frameSpy.wait(20000)
        tryVerify(() => isRed(pixelOf(canvas, canvas.width / 2, canvas.height / 2)), 20000,
                  "the last frame shows at the end")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-panel-real-end.png"))

        EditorState.playheadSeconds = 4.7
        EditorState.playing = true
        tryCompare(playButton, "glyph", Theme.icons.pause, 5000)
        tryCompare(EditorState, "playing", false, 20000)
        compare(EditorState.playback.playing, false)
        compare(EditorState.playheadSeconds, 5)
        tryCompare(playButton, "glyph", Theme.icons.play, 5000)
        tryVerify(() => isRed(pixelOf(canvas, canvas.width / 2, canvas.height / 2)), 20000,
                  "the last frame shows after playback stopped at the end")
        tryVerify(() => part(panel, "transformOverlay").visible, 5000, "the overlay returns")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("preview-panel-real-ended.png"))
    }
}
