import QtQuick
import QtTest
import Ornik
import OrnikTest

// The first engine: the real services and providers; prepares a setting for the next engine's
// controller, built afresh on stand-in backends.
TestCase {
    id: testCase
    name: "RealServices"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 320
    height: 160

    Image {
        id: card
        x: 10
        y: 10
        source: "image://textstyle/title"
        asynchronous: true
        cache: false
    }

    function test_1_realObjectsUnderTheServiceNames() {
        compare(RealMode.controllerGeneration(), 1)
        verify(EditorState === AppController, "EditorState and AppController are two objects")
        compare(EditorState._calls, undefined)
        compare(AssetLibrary._calls, undefined)
        verify(EditorState.playback !== null)
        verify(FileDialogs._calls !== undefined, "the file dialogs are not the mock")
    }

    function test_2_importsGeneratedMedia() {
        const url = RealMode.makeMedia("qml-real-red.png", ["-f", "lavfi", "-i", "color=c=red:s=64x36", "-frames:v", "1"])
        verify(url.toString() !== "")
        compare(AssetLibrary.count, 0)
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1)
        compare(AssetLibrary.assetAt(0).name, "qml-real-red.png")
    }

    function test_3_imageProvidersAnswer() {
        tryCompare(card, "status", Image.Ready, 20000)
        compare(card.sourceSize.width, 240)
        waitForRendering(card)
        const image = grabImage(testCase)
        image.save(TestEnvironment.artifactPath("real-services.png"))
    }

    function test_4_prepareTheNextController() {
        EditorState.guideType = "grid"
        compare(EditorState.guideType, "grid")
        RealMode.rebuildControllerForNextEngine(true)
    }
}
