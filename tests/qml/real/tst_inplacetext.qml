import QtQuick
import QtTest
import Ornik
import OrnikTest

// In-place text editing in the preview on the real controller: a double tap on a title opens the
// editor, typing writes the clip live, a press elsewhere commits one undo step "Edit text" that undo
// takes back, Escape restores the text, and a text clip added without text opens its editor empty.
TestCase {
    id: testCase
    name: "InPlaceTextReal"
    when: windowShown
    visible: true
    width: 816
    height: 476

    // One panel for the whole file: its state carries from one test to the next, as the project does.
    PreviewPanel {
        id: panel
        width: testCase.width
        height: testCase.height
    }

    // The main window clears the selection on Escape; an open editor keeps the key.
    property int escapeShortcuts: 0
    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        onActivated: testCase.escapeShortcuts++
    }

    property var overlay: null

    // A dark picture under every title for a minute, so a press beside a title lands on another box.
    function initTestCase() {
        overlay = part(panel, "transformOverlay")
        const url = RealMode.makeMedia("qml-inplace-dark.png",
                                       ["-f", "lavfi", "-i", "color=c=0x202020:s=320x180", "-frames:v", "1"])
        verify(url.toString() !== "")
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        verify(RealMode.addImageClip(0, 60))
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function clip(track, index) {
        return EditorState.clipAt(track, index)
    }

    function entryOf(track, index) {
        return overlay.overlayClips.find(e => e.track === track && e.clip === index)
    }

    // The centre of the clip's box in overlay coordinates.
    function boxCentre(track, index) {
        const e = entryOf(track, index)
        const s = overlay.width / e.canvasWidth
        return Qt.point((e.x + e.width / 2) * s, (e.y + e.height / 2) * s)
    }

    function editorOf(track, index) {
        for (let i = 0; i < overlay.children.length; ++i) {
            const child = overlay.children[i]
            if (child.modelData !== undefined && child.clipKey === track + ":" + index)
                return findChild(child, "textEditor")
        }
        return null
    }

    function openEditorByDoubleTap(track, index) {
        tryVerify(() => entryOf(track, index) !== undefined, 10000, "the clip has a box")
        const c = boxCentre(track, index)
        mouseDoubleClickSequence(overlay, c.x, c.y)
        tryCompare(overlay, "editingKey", track + ":" + index, 5000)
        const editor = editorOf(track, index)
        verify(editor)
        tryVerify(() => editor.activeFocus, 5000)
        return editor
    }

    // The count of near-white window pixels on a grid over `item`.
    function brightPixels(item) {
        const image = grabImage(testCase)
        let count = 0
        for (let gy = 0; gy < 30; ++gy) {
            for (let gx = 0; gx < 60; ++gx) {
                const p = item.mapToItem(testCase, item.width * (gx + 0.5) / 60, item.height * (gy + 0.5) / 30)
                const col = image.pixel(Math.round(p.x), Math.round(p.y))
                if (col.r > 0.8 && col.g > 0.8 && col.b > 0.8)
                    ++count
            }
        }
        return count
    }

    function test_1_typeCommitAndUndo() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.addTextClip("Hello", 0)
        const track = EditorState.selectedTrack
        const index = EditorState.selectedClip
        EditorState.setTextStyle(track, index, { pixelSize: 160, color: "#ffffff" })
        EditorState.playheadSeconds = 0.5
        const undoBefore = RealMode.undoCount()

        const editor = openEditorByDoubleTap(track, index)
        compare(editor.text, "Hello")
        compare(editor.selectedText, "Hello")
        compare(EditorState.inlineTextEditing, true)
        compare(EditorState.selectedTrack, track)
        compare(EditorState.selectedClip, index)

        // Typing replaces the selection and reaches the clip live, untrimmed, with no undo entry yet.
        for (const key of [" ", "B", "y", "e", " "])
            keyClick(key)
        compare(editor.text, " Bye ")
        compare(clip(track, index).textContent, " Bye ")
        compare(RealMode.undoCount(), undoBefore)
        compare(overlay.interacting, true)
        // The editor draws the title while the frame leaves the clip out.
        tryVerify(() => brightPixels(editor) > 10, 20000, "the editor shows the typed text")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("inplace-text-real-editing.png"))

        // A press on the picture beside the box commits the trimmed text as one step and selects nothing.
        mouseClick(overlay, 6, 6)
        compare(overlay.editingKey, "")
        compare(EditorState.inlineTextEditing, false)
        compare(clip(track, index).textContent, "Bye")
        compare(clip(track, index).name, "Bye")
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(RealMode.undoText(), "Edit text")
        tryCompare(overlay, "interacting", false, 5000)
        compare(EditorState.selectedTrack, track)
        compare(EditorState.selectedClip, index)

        EditorState.undo()
        compare(clip(track, index).textContent, "Hello")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("inplace-text-real-after-undo.png"))
    }

    function test_2_escapeLeavesTheTextUnchanged() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.addTextClip("Keep me", 0)
        const track = EditorState.selectedTrack
        const index = EditorState.selectedClip
        EditorState.playheadSeconds = clip(track, index).start + 0.5
        const undoBefore = RealMode.undoCount()
        escapeShortcuts = 0

        const editor = openEditorByDoubleTap(track, index)
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Y)
        compare(clip(track, index).textContent, "x\ny")
        keyClick(Qt.Key_Escape)
        compare(escapeShortcuts, 0)
        compare(overlay.editingKey, "")
        compare(clip(track, index).textContent, "Keep me")
        compare(clip(track, index).name, "Keep me")
        compare(RealMode.undoCount(), undoBefore)
        compare(EditorState.inlineTextEditing, false)
        compare(editor.visible, false)
    }

    function test_3_newEmptyTextClipOpensItsEditor() {
        TestEnvironment.holdWindowActive(testCase)
        const undoBefore = RealMode.undoCount()
        EditorState.addTextClip("", 0)
        const track = EditorState.selectedTrack
        const index = EditorState.selectedClip
        tryCompare(overlay, "editingKey", track + ":" + index, 10000)
        const editor = editorOf(track, index)
        tryVerify(() => editor.activeFocus, 5000)
        compare(editor.text, "")
        compare(clip(track, index).textContent, "")
        // Escape brings back the placeholder, with no step recorded.
        keyClick(Qt.Key_Escape)
        compare(clip(track, index).textContent, "Your text here")
        compare(RealMode.undoCount(), undoBefore + 1)

        // A second new clip: a word of 40 characters is cut to 32 for the name; the press that commits
        // lands on the picture's box and neither selects nor moves it.
        EditorState.addTextClip("", 0)
        const track2 = EditorState.selectedTrack
        const index2 = EditorState.selectedClip
        tryCompare(overlay, "editingKey", track2 + ":" + index2, 10000)
        const editor2 = editorOf(track2, index2)
        tryVerify(() => editor2.activeFocus, 5000)
        const word = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"
        for (let i = 0; i < word.length; ++i)
            keyClick(word[i])
        compare(clip(track2, index2).textContent, word)
        const picture = overlay.overlayClips.find(e => e.kind === "image")
        verify(picture, "the picture's box lies under the title")
        mouseClick(overlay, 6, 6)
        compare(overlay.editingKey, "")
        compare(clip(track2, index2).textContent, word)
        compare(clip(track2, index2).name, word.substring(0, 32))
        compare(RealMode.undoText(), "Edit text")
        compare(RealMode.undoCount(), undoBefore + 3)
        compare(EditorState.selectedTrack, track2)
        compare(EditorState.selectedClip, index2)
        tryCompare(overlay, "interacting", false, 5000)
        tryVerify(() => entryOf(picture.track, picture.clip) !== undefined, 5000)
        const after = entryOf(picture.track, picture.clip)
        compare([after.x, after.y], [picture.x, picture.y])
    }
}
