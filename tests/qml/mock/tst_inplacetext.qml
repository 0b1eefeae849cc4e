import QtQuick
import QtTest
import Ornik
import OrnikTest

// In-place text editing on the transform overlay with the mock controller: what opens an editor, the
// order of controller calls, typing, committing by a press elsewhere, Escape and the pending editor of a
// newly added text clip.
TestCase {
    id: testCase
    name: "InPlaceText"
    when: windowShown
    visible: true
    width: 1000
    height: 600

    Component {
        id: overlayComponent
        TransformOverlay {
            // 960 x 540 for a 1920 x 1080 canvas.
            x: 20
            y: 30
            width: 960
            height: 540
        }
    }

    // The window's shortcuts on the default chords (Space, Escape, Delete, S, Ctrl+A), which keys typed
    // into an open editor must not reach.
    ShortcutFixture {
        id: shortcuts
        context: Qt.ApplicationShortcut
    }

    function entry(track, clip, kind, x, y, w, h) {
        return { track: track, clip: clip, kind: kind, name: "c", pixelSize: 64, x: x, y: y, width: w,
                 height: h, rotation: 0, canvasWidth: 1920, canvasHeight: 1080 }
    }

    function textTrack(contents) {
        return { type: "text", clips: contents.map(t => ({ kind: "text", textContent: t, textStyle: {} })) }
    }

    function init() {
        EditorState._calls = []
        EditorState._selectedTrack = -1
        EditorState._selectedClip = -1
        EditorState._tracks = []
        EditorState._previewClips = []
        EditorState.playing = false
        shortcuts.reset()
    }

    function makeOverlay(clips, tracks) {
        EditorState._tracks = tracks || []
        EditorState._previewClips = clips
        const overlay = createTemporaryObject(overlayComponent, testCase)
        verify(overlay)
        return overlay
    }

    function handleOf(overlay, key) {
        for (let i = 0; i < overlay.children.length; ++i) {
            const child = overlay.children[i]
            if (child.modelData !== undefined && child.clipKey === key)
                return child
        }
        return null
    }

    function editCalls() {
        const names = ["selectClip", "beginTextEdit", "previewSetClipTextContent", "commitTextEdit",
                       "cancelPreviewDrag", "endTextEdit", "commitPreviewDrag", "beginPreviewDrag"]
        return EditorState._calls.filter(c => names.indexOf(c.name) >= 0).map(c => c.name)
    }

    // Text clip 0:0 in the middle (box 200..400 x 100..200 on screen), video 1:0 on the left.
    function openOnText() {
        const overlay = makeOverlay([entry(0, 0, "text", 400, 200, 400, 200), entry(1, 0, "video", 0, 0, 300, 300)],
                                    [textTrack(["Hello"]), { type: "video", clips: [{ kind: "video" }] }])
        mouseDoubleClickSequence(overlay, 300, 150)
        tryCompare(overlay, "editingKey", "0:0", 5000)
        const editor = findChild(overlay, "textEditor")
        verify(editor)
        tryVerify(() => editor.activeFocus, 5000)
        return overlay
    }

    function test_doubleTapOpensTheEditor() {
        const overlay = openOnText()
        const handle = handleOf(overlay, "0:0")
        const editor = findChild(handle, "textEditor")
        verify(editor.visible && editor.enabled)
        compare(editor.text, "Hello")
        compare(editor.selectedText, "Hello")
        compare(overlay.interacting, true)
        compare(handle.z, 1000)
        // The editor stands in for the picture: no vector text, no grips or knob.
        compare(findChild(handle, "vectorText").visible, false)
        compare(findChild(handle, "cornerGrip0"), null)
        compare(findChild(handle, "rotationKnob").visible, false)
        const calls = editCalls()
        // Setting the editor's text writes the same text once, which changes nothing.
        compare(calls.slice(calls.lastIndexOf("selectClip")),
                ["selectClip", "beginTextEdit", "previewSetClipTextContent"])
        compare(EditorState._callsNamed("previewSetClipTextContent")[0].args, [0, 0, "Hello"])
        compare(EditorState._callsNamed("beginTextEdit")[0].args, [0, 0])
    }

    function test_typingWritesLiveAndAPressElsewhereCommits() {
        const overlay = openOnText()
        const editor = findChild(overlay, "textEditor")
        EditorState._calls = []
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_K)
        // Enter is a line break, not a commit.
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_X)
        compare(editor.text, "ok\nx")
        // Space, S, Ctrl+A and Delete are editing keys here, not the window's.
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        compare(editor.text, "")
        compare(shortcuts.totalActivations, 0)
        for (const key of [Qt.Key_O, Qt.Key_K, Qt.Key_Return, Qt.Key_X])
            keyClick(key)
        compare(editor.text, "ok\nx")
        compare(overlay.editingKey, "0:0")
        const live = EditorState._callsNamed("previewSetClipTextContent").map(c => c.args[2])
        compare(live, ["o", "ok", "ok\n", "ok\nx", "ok\nx ", "ok\nx s", "", "o", "ok", "ok\n", "ok\nx"])
        // A drag over the video box only commits: nothing is selected or moved there.
        mousePress(overlay, 50, 50)
        for (let step = 1; step <= 6; ++step)
            mouseMove(overlay, 50 + step * 10, 50 + step * 3)
        mouseRelease(overlay, 110, 68)
        wait(0)
        compare(overlay.editingKey, "")
        compare(overlay.interacting, false)
        compare(EditorState._callsNamed("commitTextEdit").map(c => c.args), [[0, 0, "ok\nx"]])
        compare(editCalls().filter(n => n !== "previewSetClipTextContent"), ["commitTextEdit", "endTextEdit"])
        compare(editor.visible, false)
        // The next press is an ordinary one again.
        mouseClick(overlay, 50, 50)
        compare(EditorState._callsNamed("selectClip").map(c => c.args), [[1, 0]])
    }

    function test_escapeCancelsAheadOfTheWindowShortcut() {
        const overlay = openOnText()
        EditorState._calls = []
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Escape)
        compare(overlay.editingKey, "")
        compare(shortcuts.totalActivations, 0)
        compare(editCalls(), ["previewSetClipTextContent", "cancelPreviewDrag", "endTextEdit"])
        // Escape with no editor open reaches the window.
        keyClick(Qt.Key_Escape)
        compare(shortcuts.activations("Escape"), 1)
    }

    function test_doubleTapOnOtherKindsOnlySelects_data() {
        return [{ tag: "video", kind: "video" }, { tag: "image", kind: "image" },
                { tag: "subtitle", kind: "subtitle" }, { tag: "shape", kind: "shape" }]
    }

    function test_doubleTapOnOtherKindsOnlySelects(data) {
        const overlay = makeOverlay([entry(0, 0, data.kind, 400, 200, 400, 200)],
                                    [{ type: "video", clips: [{ kind: data.kind, textContent: "cue" }] }])
        mouseDoubleClickSequence(overlay, 300, 150)
        wait(0)
        compare(overlay.editingKey, "")
        compare(EditorState._callsNamed("beginTextEdit").length, 0)
        verify(EditorState._callsNamed("selectClip").length >= 1)
    }

    function test_pendingEditOpensEmpty() {
        const overlay = makeOverlay([entry(0, 0, "text", 400, 200, 400, 200)], [textTrack(["Your text here"])])
        EditorState.inlineTextEditRequested(0, 0)
        tryCompare(overlay, "editingKey", "0:0", 5000)
        compare(overlay.pendingEditKey, "")
        const editor = findChild(overlay, "textEditor")
        compare(editor.text, "")
        tryVerify(() => editor.activeFocus, 5000)
        compare(EditorState._callsNamed("previewSetClipTextContent").map(c => c.args), [[0, 0, ""]])
        compare(handleOf(overlay, "0:0").openAsPlaceholder, false)
    }

    function test_pendingKeyWaitsForAMatchingTextBox() {
        const overlay = makeOverlay([entry(0, 0, "video", 0, 0, 300, 300)],
                                    [{ type: "video", clips: [{ kind: "video" }] }, textTrack(["Your text here"])])
        // Not under the playhead yet, and the box that is there is not a text clip.
        EditorState.inlineTextEditRequested(1, 0)
        EditorState.inlineTextEditRequested(0, 0)
        wait(0)
        compare(overlay.editingKey, "")
        compare(overlay.pendingEditKey, "0:0")
        EditorState.inlineTextEditRequested(1, 0)
        wait(0)
        compare(overlay.pendingEditKey, "1:0")
        // The next rebuild creates the clip's box, which claims the key.
        EditorState._previewClips = [entry(0, 0, "video", 0, 0, 300, 300), entry(1, 0, "text", 400, 200, 400, 200)]
        EditorState.tracksChanged()
        tryCompare(overlay, "editingKey", "1:0", 5000)
        compare(overlay.pendingEditKey, "")
        compare(findChild(handleOf(overlay, "1:0"), "textEditor").text, "")
    }

    function test_outsideTextReachesAnUnfocusedEditor() {
        const overlay = openOnText()
        const editor = findChild(overlay, "textEditor")
        // While the user types, a change from elsewhere is not copied in.
        EditorState._tracks = [textTrack(["Elsewhere"]), { type: "video", clips: [{ kind: "video" }] }]
        EditorState.selectedClipDataChanged()
        compare(editor.text, "Hello")
    }
}
