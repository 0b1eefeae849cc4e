import QtQuick
import QtTest
import Ornik
import OrnikTest

// Every action of the built-in key table pressed for real in the main window on the real controller,
// with the focus where a user leaves it: on a clip of the timeline, on the preview, on the library, on
// an empty part of a panel, after a dialog closed and in an inspector field just committed with Return.
TestCase {
    id: testCase
    name: "ActionKeysReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property url mediaUrl
    property string savedPath: ""

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        // The settings outlive a run: the table starts as it ships.
        for (const action of EditorState.actions)
            EditorState.setShortcut(action.id, builtIn[action.id])
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1600
        window.height = 1000
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.height === 1000)
        mediaUrl = RealMode.makeMedia("qml-actionkeys-4s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4",
                                                               "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
                                                               "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest"])
        verify(mediaUrl.toString() !== "")
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        if (EditorState.playback.playing)
            EditorState.togglePlayback()
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    readonly property var builtIn: ({
        newProject: "Ctrl+N", open: "Ctrl+O", save: "Ctrl+S", playPause: "Space", delete: "Delete",
        undo: "Ctrl+Z", redo: "Ctrl+Shift+Z", clearSelection: "Escape", selectAll: "Ctrl+A", duplicate: "Ctrl+D",
        split: "S", merge: "Ctrl+M", unlink: "Ctrl+Shift+U", separateAudio: "Ctrl+Shift+S", copy: "Ctrl+C",
        cut: "Ctrl+X", paste: "Ctrl+V", nudgeLeft: "Alt+Left", nudgeRight: "Alt+Right", toggleGuides: "G"
    })

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function clipCount() {
        return EditorState.tracks.reduce((sum, track) => sum + track.clips.length, 0)
    }

    function videoTrack() {
        return EditorState.tracks.findIndex(track => track.clips.some(clip => clip.kind === "video"))
    }

    // A project of one video clip (with sound) at 0 and one title at 5, the video selected, the playhead
    // inside it, saved so that the save key has a file.
    function freshProject() {
        if (EditorState.playback.playing)
            EditorState.togglePlayback()
        EditorState.discardUnsavedChanges()
        EditorState.newProject()
        EditorState.markProjectLayoutChosen()
        const chooser = part(window, "layoutChooserDialog")
        if (chooser.visible) {
            chooser.close()
            tryCompare(chooser, "visible", false)
        }
        AssetLibrary.importUrls([mediaUrl])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 3.5, 20000, "the file is probed")
        EditorState.playheadSeconds = 0
        EditorState.addClipFromAsset(0)
        EditorState.addTextClip("Title", 5)
        compare(clipCount(), 2)
        savedPath = RealMode.temporaryPath("action-keys.ornik")
        EditorState.saveProject(Qt.url("file://" + savedPath))
        tryCompare(EditorState, "hasUnsavedChanges", false)
        selectVideo()
        EditorState.playheadSeconds = 1.5
        waitForRendering(window.contentItem)
    }

    function selectVideo() {
        const t = videoTrack()
        verify(t >= 0, "a video clip")
        EditorState.selectClip(t, EditorState.tracks[t].clips.findIndex(clip => clip.kind === "video"))
    }

    function timeline() {
        return part(window, "timelinePanel")
    }

    // Where the user leaves the focus before the key: each by the pointer (or keys) as a user does.
    function leaveFocus(place) {
        if (place === "timeline clip") {
            const t = videoTrack()
            const row = part(timeline(), "trackRows").itemAt(t)
            const item = row.clipItemOf(0)
            verify(item, "the video's item")
            mouseClick(item, Math.min(40, item.width / 2), item.height / 2)
            selectVideo()
        } else if (place === "preview") {
            const overlay = part(window, "transformOverlay")
            mouseClick(overlay, overlay.width / 2, overlay.height / 2)
            selectVideo()
        } else if (place === "library") {
            const body = part(window, "body_media")
            mouseClick(body, body.width / 2, body.height - 20)
        } else if (place === "timeline empty area") {
            const flick = part(timeline(), "flick")
            mouseClick(flick, flick.width - 20, flick.height - 12)
            selectVideo()
        } else if (place === "dialog closed") {
            const dialog = part(window, "projectPropertiesDialog")
            dialog.openDialog()
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
        } else if (place === "inspector field") {
            const panel = part(window, "propertiesPanel")
            mouseClick(part(panel, "tab_general"))
            const field = part(panel, "durationField")
            waitForRendering(window.contentItem)
            mouseClick(field)
            verify(field.activeFocus, "the click focused the field")
            field.selectAll()
            keyClick("3")
            keyClick(Qt.Key_Return)
            verify(field.activeFocus, "Return keeps the field")
            compare(EditorState.selectedClipData.duration, 3)
        } else {
            fail("no place " + place)
        }
        waitForRendering(window.contentItem)
    }

    // The keys of a chord text, pressed once.
    function press(keys) {
        const parts = keys.split("+")
        let modifiers = Qt.NoModifier
        for (const name of parts.slice(0, -1))
            modifiers |= { Ctrl: Qt.ControlModifier, Alt: Qt.AltModifier, Shift: Qt.ShiftModifier, Meta: Qt.MetaModifier }[name]
        const key = parts[parts.length - 1]
        const named = { Space: Qt.Key_Space, Delete: Qt.Key_Delete, Escape: Qt.Key_Escape, Left: Qt.Key_Left,
                        Right: Qt.Key_Right }
        keyClick(named[key] !== undefined ? named[key] : key.charCodeAt(0), modifiers)
    }

    function selectedStart() {
        return EditorState.selectedClipData.start
    }

    // What each action does to the project of freshProject(), checked after its key. `before` runs
    // first (and may set the project up further), `after` judges.
    function actionChecks() {
        return {
            newProject: {
                before: () => EditorState.addTextClip("Dirty", 8),
                after: () => {
                    const dialog = part(window, "unsavedDialog")
                    tryCompare(dialog, "opened", true)
                    keyClick(Qt.Key_Escape)
                    tryCompare(dialog, "visible", false)
                    compare(clipCount(), 3, "the project stays")
                }
            },
            open: {
                before: () => { FileDialogs._calls = [] },
                after: () => {
                    // A project changed by the field asks about its changes first.
                    const dialog = part(window, "unsavedDialog")
                    if (EditorState.hasUnsavedChanges) {
                        tryCompare(dialog, "opened", true)
                        mouseClick(part(dialog, "discardButton"))
                        tryCompare(dialog, "visible", false)
                    }
                    compare(FileDialogs._calls.map(call => call.name), ["openFile"])
                }
            },
            save: {
                before: () => EditorState.addTextClip("Unsaved", 8),
                after: () => tryCompare(EditorState, "hasUnsavedChanges", false)
            },
            playPause: {
                before: () => {},
                after: () => {
                    tryVerify(() => EditorState.playback.playing, 2000, "playing")
                    EditorState.togglePlayback()
                    tryVerify(() => !EditorState.playback.playing, 2000)
                }
            },
            delete: { before: () => {}, after: () => compare(clipCount(), 1) },
            undo: {
                before: () => { EditorState.addTextClip("Undone", 8); compare(clipCount(), 3) },
                after: () => compare(clipCount(), 2)
            },
            redo: {
                before: () => { EditorState.addTextClip("Redone", 8); EditorState.undo(); selectVideo() },
                after: () => compare(clipCount(), 3)
            },
            copy: {
                before: () => {},
                after: () => { EditorState.pasteAtPlayhead(); compare(clipCount(), 3, "the copy pastes") }
            },
            cut: { before: () => {}, after: () => compare(clipCount(), 1) },
            paste: {
                before: () => { EditorState.copySelection(); EditorState.playheadSeconds = 8 },
                after: () => compare(clipCount(), 3)
            },
            duplicate: { before: () => {}, after: () => compare(clipCount(), 3) },
            split: { before: () => {}, after: () => compare(clipCount(), 3) },
            merge: {
                before: () => {
                    EditorState.splitAtPlayhead()
                    compare(clipCount(), 3)
                    const t = videoTrack()
                    EditorState.setSelection([{ track: t, clip: 0 }, { track: t, clip: 1 }])
                    verify(EditorState.canMergeSelection())
                },
                after: () => compare(clipCount(), 2)
            },
            separateAudio: { before: () => {}, after: () => compare(clipCount(), 3) },
            unlink: {
                before: () => {
                    EditorState.separateAudioFromSelection()
                    selectVideo()
                    verify(EditorState.canUnlinkSelection())
                },
                after: () => verify(!EditorState.canUnlinkSelection(), "unlinked")
            },
            clearSelection: { before: () => {}, after: () => compare(EditorState.selectedClip, -1) },
            selectAll: { before: () => {}, after: () => compare(EditorState.selection.length, 2) },
            nudgeLeft: {
                before: () => EditorState.nudgeSelection(1),
                after: () => fuzzyCompare(selectedStart(), 0.9, 1e-6)
            },
            nudgeRight: { before: () => {}, after: () => fuzzyCompare(selectedStart(), 0.1, 1e-6) },
            toggleGuides: {
                before: () => { testCase._guides = EditorState.guidesEnabled },
                after: () => compare(EditorState.guidesEnabled, !testCase._guides)
            }
        }
    }
    property bool _guides: false

    function test_everyActionKey_data() {
        const rows = []
        const places = ["timeline clip", "preview", "library", "timeline empty area", "dialog closed", "inspector field"]
        for (const place of places) {
            for (const action of Object.keys(builtIn)) {
                // A committed field keeps the keys it types itself (Space, letters, Delete, Escape).
                if (place === "inspector field" && KeyboardFocus.isPlainSequence(builtIn[action]))
                    continue
                rows.push({ tag: place + ": " + action, place: place, action: action })
            }
        }
        return rows
    }

    function test_everyActionKey(data) {
        freshProject()
        const check = actionChecks()[data.action]
        verify(check, data.action)
        if (data.place === "inspector field") {
            leaveFocus(data.place)
            check.before()
        } else {
            check.before()
            const selection = EditorState.selection
            leaveFocus(data.place)
            EditorState.setSelection(selection)
        }
        press(builtIn[data.action])
        check.after()
    }
}
