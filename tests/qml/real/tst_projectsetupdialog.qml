import QtQuick
import QtTest
import Ornik
import OrnikTest

// The project setup dialog in the main window on the real controller and asset library: a 360 × 640
// clip at 25 frames per second, added from the library panel to a project whose layout is not chosen.
// Cancel adds nothing; Create applies the setup as one undo step before the add.
TestCase {
    id: tests
    name: "ProjectSetupDialogReal"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var setup: null
    property int asset: -1

    function initTestCase() {
        TestEnvironment.setDesktopScheme(2)
        Theme._userOverride = false
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        setup = findChild(window, "projectSetupDialog")
        dismissChooser()

        asset = importPortrait()
    }

    function cleanupTestCase() {
        window.destroy()
    }

    // Imports a file and waits until it is probed; its library row. A new project empties the library.
    function importMedia(url, width) {
        verify(url.toString() !== "")
        const before = AssetLibrary.count
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", before + 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(before).width === width, 20000, "the file is probed")
        return before
    }

    function importPortrait() {
        return importMedia(RealMode.makeMedia("qml-setup-portrait.mp4", ["-f", "lavfi", "-i", "testsrc2=s=360x640:r=25:d=1",
                                                                         "-c:v", "mpeg4", "-q:v", "5"]), 360)
    }

    // The first-launch layout chooser opens for a project without a layout; it is put off here.
    function dismissChooser() {
        const chooser = findChild(window, "layoutChooserDialog")
        tryCompare(chooser, "opened", true, 5000)
        chooser.reject()
        tryCompare(chooser, "visible", false)
    }

    function addFromLibrary() {
        findChild(window, "assetsPanel").addAssetToTimeline(asset)
    }

    function clipCount() {
        return EditorState.tracks.reduce((n, track) => n + track.clips.length, 0)
    }

    function chip(id) {
        return findChild(setup.contentItem, "aspectChip_" + id)
    }

    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_1_cancelAddsNothing() {
        const undoBefore = RealMode.undoCount()
        addFromLibrary()
        tryCompare(setup, "opened", true)
        compare([setup.outWidth, setup.outHeight, setup.outFps, setup.aspectMode], [360, 640, 25, "9:16"])
        compare(findChild(setup.contentItem, "introLabel").text,
                "First clip “qml-setup-portrait.mp4”. Choose the video size before it is placed.")
        click(chip("1:1"))
        compare(setup.outHeight, 360)
        click(findChild(setup, "rejectButton"))
        tryCompare(setup, "visible", false)
        compare(clipCount(), 0)
        compare(RealMode.undoCount(), undoBefore)
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [1920, 1080, 30])
        compare(EditorState.projectLayoutChosen, false)

        // Asked again, with a fresh suggestion.
        addFromLibrary()
        tryCompare(setup, "opened", true)
        compare([setup.outWidth, setup.outHeight, setup.aspectMode], [360, 640, "9:16"])
        keyClick(Qt.Key_Escape)
        tryCompare(setup, "visible", false)
        compare(clipCount(), 0)
    }

    function test_2_createAppliesTheSetupBeforeTheAdd() {
        addFromLibrary()
        tryCompare(setup, "opened", true)
        click(findChild(setup, "acceptButton"))
        tryCompare(setup, "visible", false)
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [360, 640, 25])
        compare(EditorState.projectLayoutChosen, true)
        compare(clipCount(), 1)
        const texts = RealMode.undoTexts()
        compare(texts.length, 2, texts.join("; "))
        compare(texts[0], "Project setup")

        // One step each: the add first, then the setup.
        EditorState.undo()
        compare(clipCount(), 0)
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [360, 640, 25])
        EditorState.undo()
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [1920, 1080, 30])
        EditorState.redo()
        EditorState.redo()
        compare(clipCount(), 1)

        // The layout is chosen: the next add happens at once.
        addFromLibrary()
        compare(clipCount(), 2)
        verify(!setup.visible)
    }

    // A picture of the project's own size: Create with the same values adds no setup step, still marks
    // the layout and adds.
    function test_3_sameValuesAddNoStep() {
        EditorState.newProject()
        compare(EditorState.projectLayoutChosen, false)
        dismissChooser()
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [1920, 1080, 30])
        asset = importMedia(RealMode.makeMedia("qml-setup-full-hd.png", ["-f", "lavfi", "-i", "color=c=navy:s=1920x1080",
                                                                        "-frames:v", "1"]), 1920)
        addFromLibrary()
        tryCompare(setup, "opened", true)
        compare([setup.outWidth, setup.outHeight, setup.outFps, setup.aspectMode], [1920, 1080, 30, "16:9"])
        keyClick(Qt.Key_Return)
        tryCompare(setup, "visible", false)
        compare(clipCount(), 1)
        compare(RealMode.undoTexts().length, 1)
        verify(RealMode.undoTexts()[0] !== "Project setup")
        compare(EditorState.projectLayoutChosen, true)
    }

    // The width field stops at 7680, and 9:16 then lowers the width so that the height fits 4320: the
    // project is the portrait frame the dialog showed.
    function test_4_widestSizeIsClamped() {
        EditorState.newProject()
        dismissChooser()
        asset = importPortrait()
        addFromLibrary()
        tryCompare(setup, "opened", true)
        click(chip("9:16"))
        const widthField = findChild(setup.contentItem, "widthField").field
        click(widthField)
        widthField.selectAll()
        for (const ch of "16384")
            keyClick(ch)
        keyClick(Qt.Key_Tab)
        compare([setup.outWidth, setup.outHeight], [2430, 4320])
        tryCompare(setup, "opacity", 1)
        const grab = grabImage(window.contentItem)
        grab.save(TestEnvironment.artifactPath("project-setup-dialog-real.png"))
        click(findChild(setup, "acceptButton"))
        tryCompare(setup, "visible", false)
        compare([EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()], [2430, 4320, 25])
        compare(RealMode.undoTexts()[0], "Project setup")
        compare(clipCount(), 1)
    }
}
