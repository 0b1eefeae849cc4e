import QtQuick
import QtTest
import Ornik
import OrnikTest

// The layout chooser in the main window on the real controller: it asks at start-up and again for
// each new project until a layout is chosen; Continue applies the template's size at the project's own
// frame rate as one undo step; the settings form starts on the nearest template and closes unchanged.
TestCase {
    id: tests
    name: "LayoutChooserReal"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var chooser: null

    function initTestCase() {
        TestEnvironment.setDesktopScheme(2)
        Theme._userOverride = false
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        chooser = findChild(window, "layoutChooserDialog")
        verify(chooser)
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function part(name) {
        const item = findChild(chooser.contentItem, name)
        verify(item, name)
        return item
    }
    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }
    function projectSetup() {
        return [EditorState.projectWidth(), EditorState.projectHeight(), EditorState.projectFps()]
    }
    function screenshot(fileName) {
        tryCompare(chooser, "opacity", 1)
        tryCompare(part("aspectShape"), "width", chooser.previewW, 5000)
        tryCompare(part("aspectShape"), "height", chooser.previewH, 5000)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath(fileName))
    }
    function waitForFirstUseForm() {
        tryCompare(chooser, "opened", true, 5000)
        compare(chooser.fromSettings, false)
    }

    function test_1_firstUseFormAtStartUp() {
        waitForFirstUseForm()
        compare([chooser.activeCategory, chooser.templateId, chooser.qualityId], ["youtube", "yt_video", "1080p"])
        compare(findChild(chooser, "rejectButton").text, "Decide later")
        screenshot("layout-chooser-first-use.png")

        keyClick(Qt.Key_Escape)
        mouseClick(window.contentItem, 4, 4)
        wait(50)
        verify(chooser.visible)

        const undoBefore = RealMode.undoCount()
        click(part("categoryChip_tiktok"))
        click(findChild(chooser, "rejectButton"))
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [1920, 1080, 30])
        compare(EditorState.projectLayoutChosen, false)
        compare(RealMode.undoCount(), undoBefore)

        // Asked again for the next project.
        EditorState.newProject()
        waitForFirstUseForm()
    }

    function test_2_continueAppliesTheTemplateAtTheProjectRate() {
        verify(chooser.opened)
        EditorState.setProjectSetup(1920, 1080, 25)
        const undoBefore = RealMode.undoCount()
        click(part("categoryChip_instagram"))
        tryCompare(part("templateFrame"), "height", 178)
        let feed = null
        tryVerify(() => (feed = findChild(chooser.contentItem, "templateRow_ig_feed")) !== null, 5000)
        click(feed)
        click(part("qualityChip_720p"))
        compare(part("sizeText").text, "720×900 · 4:5")
        click(findChild(chooser, "acceptButton"))
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [720, 900, 25])
        compare(EditorState.projectLayoutChosen, true)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Project setup")

        EditorState.undo()
        compare(projectSetup(), [1920, 1080, 25])
        EditorState.redo()
        compare(projectSetup(), [720, 900, 25])

        // Chosen: no further prompt.
        wait(300)
        verify(!chooser.visible)
    }

    function test_3_settingsFormCancelsWithoutChange() {
        const undoBefore = RealMode.undoCount()
        window.openLayoutChooser()
        tryCompare(chooser, "opened", true)
        compare(chooser.fromSettings, true)
        compare([chooser.activeCategory, chooser.templateId, chooser.qualityId], ["instagram", "ig_feed", "720p"])
        compare(findChild(chooser, "rejectButton").text, "Cancel")
        screenshot("layout-chooser-settings.png")

        click(part("categoryChip_tiktok"))
        click(part("qualityChip_4k"))
        click(findChild(chooser, "rejectButton"))
        tryCompare(chooser, "visible", false)

        window.openLayoutChooser()
        tryCompare(chooser, "opened", true)
        compare(chooser.templateId, "ig_feed")
        click(part("categoryChip_more"))
        keyClick(Qt.Key_Escape)
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [720, 900, 25])
        compare(RealMode.undoCount(), undoBefore)
        compare(EditorState.projectLayoutChosen, true)

        // Continue on the matched template is the same size: no undo step.
        window.openLayoutChooser()
        tryCompare(chooser, "opened", true)
        keyClick(Qt.Key_Return)
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [720, 900, 25])
        compare(RealMode.undoCount(), undoBefore)
    }

    // On a portrait project the first-use form still starts on YouTube video at 1080p; accepting the
    // same size as the project adds no step but still marks the layout chosen.
    function test_4_firstUseStartsFromTheDefault() {
        EditorState.newProject()
        waitForFirstUseForm()
        click(findChild(chooser, "rejectButton"))
        tryCompare(chooser, "visible", false)
        EditorState.setProjectSetup(1080, 1920, 25)
        window.promptLayoutChooserIfNeeded()
        waitForFirstUseForm()
        compare([chooser.activeCategory, chooser.templateId, chooser.qualityId], ["youtube", "yt_video", "1080p"])
        compare(part("sizeText").text, "1920×1080 · 16:9")
        click(findChild(chooser, "acceptButton"))
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [1920, 1080, 25])
        compare(RealMode.undoText(), "Project setup")

        EditorState.newProject()
        waitForFirstUseForm()
        compare(projectSetup(), [1920, 1080, 30])
        const undoBefore = RealMode.undoCount()
        click(findChild(chooser, "acceptButton"))
        tryCompare(chooser, "visible", false)
        compare(projectSetup(), [1920, 1080, 30])
        compare(RealMode.undoCount(), undoBefore)
        compare(EditorState.projectLayoutChosen, true)
    }
}
