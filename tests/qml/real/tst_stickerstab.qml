import QtQuick
import QtTest
import Ornik
import OrnikTest

// The stickers page and the emoji picker in the library panel on the real controller, beside the real
// preview: a pack installed while the page is open shows at once; a sticker and an emoji each land on a
// new shape track at the top at the playhead as one undo step, and the preview draws them.
TestCase {
    id: testCase
    name: "StickersTabReal"
    when: windowShown
    visible: true
    width: 1200
    height: 640

    readonly property var packs: [{
        id: "basic", order: 0,
        categories: [{ id: "colours", label: "Colours" }, { id: "empty", label: "Nothing here" }],
        stickers: [{ id: "green", label: "Green square", category: "colours", colour: "#00ff00" },
                   { id: "magenta", label: "Magenta square", category: "colours", colour: "#ff00ff" }]
    }]
    readonly property string grinning: "😀"

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    AssetsPanel {
        id: panel
        width: 380
        height: testCase.height
    }

    PreviewPanel {
        id: preview
        x: 384
        width: 816
        height: 476
    }

    SignalSpy {
        id: frameSpy
        target: EditorState.playback
        signalName: "currentFrameChanged"
    }

    function initTestCase() {
        TestEnvironment.holdWindowActive(testCase)
        verify(RealMode.installStickers([]))
        verify(RealMode.installEmojiFont([]))
        Addons.kindChanged("stickers")
        Addons.kindChanged("emoji-font")
        EditorState.setBackground({ color: "#0000ff" })
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function shapeTracks() {
        const found = []
        for (let i = 0; i < EditorState.tracks.length; ++i) {
            if (EditorState.tracks[i].type === "shape")
                found.push(i)
        }
        return found
    }

    // The window's pixel at the centre of a new overlay clip's box on the canvas: a square of a quarter
    // of the frame's height (270 of 1080) at the frame's top left corner.
    function overlayCentre() {
        const canvas = part(preview, "canvasRect")
        const point = canvas.mapToItem(testCase, canvas.width * 135 / 1920, canvas.height * 135 / 1080)
        return grabImage(testCase).pixel(Math.round(point.x), Math.round(point.y))
    }

    function near(colour, r, g, b) {
        return Math.abs(colour.r - r) < 0.06 && Math.abs(colour.g - g) < 0.06 && Math.abs(colour.b - b) < 0.06
    }

    function test_1_stickerFromThePage() {
        panel.showTab("stickers")
        const tab = part(panel, "body_stickers")
        verify(tab.visible)
        waitForRendering(tab)
        verify(part(tab, "noPacksState").visible)
        grabImage(testCase).save(TestEnvironment.artifactPath("stickers-tab-real-empty.png"))

        // Installed while the page is open.
        verify(RealMode.installStickers(packs))
        Addons.kindChanged("stickers")
        compare(tab.categories.map(row => row.label), ["Colours", "Nothing here"])
        compare(tab.allStickers.map(row => row.id), ["basic/green", "basic/magenta"])
        verify(!part(tab, "noPacksState").visible)
        const green = part(tab, "stickerCard_basic/green")
        const magenta = part(tab, "stickerCard_basic/magenta")
        tryVerify(() => green.x !== magenta.x || green.y !== magenta.y, 5000)
        tryCompare(part(green, "stickerImage"), "status", Image.Ready, 10000)
        tryCompare(part(green, "stickerImage"), "opacity", 1, 5000)

        compare(shapeTracks(), [])
        const trackCount = EditorState.tracks.length
        const undoBefore = RealMode.undoCount()
        compare(EditorState.playheadSeconds, 0)
        mouseClick(part(green, "stickerTile"))
        compare(EditorState.tracks.length, trackCount + 1)
        compare(shapeTracks(), [0])
        compare(EditorState.tracks[0].clips.length, 1)
        const clip = EditorState.tracks[0].clips[0]
        compare([clip.kind, clip.name], ["image", "Green square"])
        fuzzyCompare(clip.start, 0, 1e-6)
        fuzzyCompare(clip.duration, 5, 1e-6)
        verify(clip.path.endsWith("/basic/green.png"), clip.path)
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 0])
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Sticker added")

        EditorState.playheadSeconds = 2
        tryVerify(() => near(overlayCentre(), 0, 1, 0), 20000, "the preview shows the green sticker")
        grabImage(testCase).save(TestEnvironment.artifactPath("stickers-tab-real.png"))

        // Removing the last pack brings the no-packs state back.
        verify(RealMode.installStickers([]))
        Addons.kindChanged("stickers")
        verify(part(tab, "noPacksState").visible)
        compare(tab.pageIndex, 0)
    }

    function test_2_emojiFromThePicker() {
        const tracksBefore = EditorState.tracks.length
        const undoBefore = RealMode.undoCount()
        const button = part(panel, "emojiPickerButton")
        const picker = part(panel, "emojiPicker")
        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        verify(part(picker.contentItem, "emojiEmptyState").visible)
        mouseClick(button)
        tryCompare(picker, "visible", false, 5000)

        verify(RealMode.installEmojiFont([grinning]))
        Addons.kindChanged("emoji-font")
        mouseClick(button)
        tryCompare(picker, "opened", true, 5000)
        verify(picker.available)
        compare(picker.fontFamily, EditorState.emojiFontFamily())
        compare(picker.groups, ["Smileys & Emotion"])
        compare(picker.visibleEmoji.map(row => row.emoji), [grinning])
        const grid = part(picker.contentItem, "emojiGrid")
        tryVerify(() => findChild(grid, "emojiCell_0") !== null, 5000)
        waitForRendering(grid)
        grabImage(testCase).save(TestEnvironment.artifactPath("emoji-picker-real.png"))

        // The sticker holds [0, 5) on the shape track: the emoji goes right after it.
        EditorState.playheadSeconds = 2
        mouseClick(part(grid, "emojiCell_0"))
        tryCompare(picker, "visible", false, 5000)
        compare(EditorState.tracks.length, tracksBefore)
        compare(shapeTracks(), [0])
        const clips = EditorState.tracks[0].clips
        compare(clips.length, 2)
        compare([clips[1].kind, clips[1].name], ["image", "grinning face"])
        fuzzyCompare(clips[1].start, 5, 1e-6)
        verify(RealMode.fileExists(clips[1].path), clips[1].path)
        verify(clips[1].path.endsWith("/emoji/1f600.png"), clips[1].path)
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 1])
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Emoji added")

        // The test font draws the emoji as a filled black square over the blue background.
        EditorState.playheadSeconds = 7
        tryVerify(() => near(overlayCentre(), 0, 0, 0), 20000, "the preview shows the emoji's picture")
        grabImage(testCase).save(TestEnvironment.artifactPath("emoji-picker-real-added.png"))

        EditorState.undo()
        compare(EditorState.tracks[0].clips.length, 1)
    }
}
