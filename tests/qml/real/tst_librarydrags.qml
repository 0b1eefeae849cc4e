import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library's browsers in the main window on the real controller, used with the pointer: a tab
// opened by a click on its rail button, an effect card dragged onto the clip under the pointer (not
// the selected one), the same card dragged a second time onto the other clip, a transition card
// dragged onto the cut between them, a media card dragged past the clips, each one undo step that undo
// and redo take back and give again; a template and a titled text clip added by clicks, which a save
// and a reopen keep as they were, none lost or doubled; a shape and a sound dragged onto the video row,
// which does not take them, land on a track of their own kind; keys typed into the emoji search reach
// the field and no shortcut of the window; an effect dropped on the transition region at a cut goes to
// the clip on the pointer's side of it; in the media list a click adds and a press moved on a row
// adds nothing and starts no drag; a transition card plays its strip while the pointer is over it, also
// after it was dragged onto a cut, and rests on its middle cell once the pointer leaves; a sticker and an
// emoji added by clicks keep their pictures through a save and a reopen; with two clips selected by
// clicks, a tap on an effect card and a template's "+" go to the primary clip alone; "Browse effects"
// and "Browse sounds" clicked in the properties panel open those library tabs; an effect carried over a
// clip marks it, and let go outside the timeline adds nothing and leaves no mark.
TestCase {
    id: testCase
    name: "LibraryDragsReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property real clipSeconds: 0
    property url mediaUrl

    // Ends the platform drag from inside its own event loop: a few moves towards the target point,
    // then the release there.
    Timer {
        id: dragFinisher
        interval: 50
        repeat: true
        property point target
        // When set, the pointer first rests over this point, where `viaCheck` is called, then goes on.
        property var via: null
        property var viaCheck: null
        property int step: 0
        onTriggered: {
            ++step
            if (via !== null && step < 5) {
                mouseMove(testCase.window.contentItem, via.x - 16 + 4 * step, via.y)
                if (step === 4 && viaCheck)
                    viaCheck()
                return
            }
            if (via !== null)
                step -= 4, via = null
            if (step < 5) {
                mouseMove(testCase.window.contentItem, target.x - 16 + 4 * step, target.y)
                return
            }
            stop()
            mouseRelease(testCase.window.contentItem, target.x, target.y)
        }
    }

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        verify(RealMode.installEffects([
            { id: "tint_green", name: "Green tint", category: "glitch", order: 0, colour: "#00ff00" },
        ]))
        verify(RealMode.installAudioEffects([{ id: "robot", name: "Robot", category: "voice", order: 0 }]))
        verify(RealMode.installEffectTemplates([
            { id: "double_tint", name: "Double tint", category: "hype", sync: "clip", order: 0,
              layers: ["tint_green", "tint_green"] },
        ]))
        verify(RealMode.installTransitions([
            { id: "wipe_left", name: "Wipe left", category: "basic", order: 0, cells: 0 },
            { id: "fade_soft", name: "Soft fade", category: "basic", order: 1, cells: 12 },
        ]))
        verify(RealMode.installEmojiFont(["😀"]))
        verify(RealMode.installStickers([{
            id: "basic", order: 0, categories: [{ id: "colours", label: "Colours" }],
            stickers: [{ id: "green", label: "Green square", category: "colours", colour: "#00ff00" }]
        }]))
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
        mediaUrl = RealMode.makeMedia("qml-librarydrags-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                                 "-c:v", "mpeg4", "-q:v", "5"])
        verify(mediaUrl.toString() !== "")
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    function timeline() {
        return part(window, "timelinePanel")
    }

    function row(trackIndex) {
        return part(timeline(), "trackRows").itemAt(trackIndex)
    }

    function clipAt(trackIndex, clipIndex) {
        return EditorState.tracks[trackIndex].clips[clipIndex]
    }

    function effectIds(clipIndex) {
        return clipAt(0, clipIndex).effects.map(effect => effect.catalogId)
    }

    // A new project with two touching clips of the generated file on one video track.
    function twoTouchingClips() {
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
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
        EditorState.addClipFromAsset(0)
        clipSeconds = clipAt(0, 0).duration
        EditorState.addClipFromAssetAt(0, 0, clipSeconds)
        compare(EditorState.tracks[0].clips.length, 2)
        timeline().zoom = 1
        waitForRendering(window.contentItem)
    }

    // The window point at `seconds` on row 0, halfway down the row.
    function rowPoint(seconds) {
        const r = row(0)
        return r.mapToItem(window.contentItem, seconds * timeline().pxPerSecond, r.height / 2)
    }

    function railButton(panelName, tabId) {
        const rail = part(part(window, panelName), "tabRail")
        for (let i = 0; i < rail.children.length; ++i) {
            if (rail.children[i].objectName === "tab_" + tabId)
                return rail.children[i]
        }
        verify(false, panelName + " has no tab_" + tabId)
    }

    function openTab(tabId) {
        const button = railButton("assetsPanel", tabId)
        mouseClick(button)
        const body = part(window, "body_" + tabId)
        tryCompare(body, "visible", true)
        waitForRendering(window.contentItem)
        return body
    }

    // Presses on `handleItem` of `card`, moves past the drag threshold and lets the finisher drop at `target`.
    function dragCardTo(card, handleItem, target) {
        const started = () => {
            dragFinisher.target = target
            dragFinisher.step = 0
            dragFinisher.start()
        }
        dragFinisher.step = 0
        card.Drag.dragStarted.connect(started)
        const x = handleItem.width / 2
        const y = handleItem.height / 2
        mousePress(handleItem, x, y)
        for (let i = 1; i <= 6; ++i)
            mouseMove(handleItem, x + 8 * i, y)
        tryVerify(() => !dragFinisher.running && dragFinisher.step >= 5, 5000, "the drag ran to its drop")
        if (card.dragging !== undefined)
            tryCompare(card, "dragging", false, 5000)
        else
            tryCompare(EditorState, "draggingAssetIndex", -1, 5000)
        card.Drag.dragStarted.disconnect(started)
    }

    function test_1_effectOntoTheClipUnderThePointerTwice() {
        twoTouchingClips()
        EditorState.selectClip(0, 1)
        const browser = openTab("effects")
        const card = part(browser, "presetCard_tint_green")
        const tile = part(card, "presetTile")
        tryVerify(() => card.visible && tile.width > 0, 5000)
        const undoBefore = RealMode.undoCount()

        // Onto the first clip while the second is selected.
        dragCardTo(card, tile, rowPoint(clipSeconds * 0.4))
        compare(effectIds(0), ["tint_green"])
        compare(effectIds(1), [])
        compare(EditorState.selectedClip, 0)
        compare(RealMode.undoCount(), undoBefore + 1)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-effect.png"))

        // The same card again, onto the second clip.
        dragCardTo(card, tile, rowPoint(clipSeconds * 1.6))
        compare(effectIds(0), ["tint_green"])
        compare(effectIds(1), ["tint_green"])
        compare(EditorState.selectedClip, 1)
        compare(RealMode.undoCount(), undoBefore + 2)

        EditorState.undo()
        compare(effectIds(1), [])
        compare(effectIds(0), ["tint_green"])
        EditorState.redo()
        compare(effectIds(1), ["tint_green"])

        // Past the last clip: nothing to take it.
        dragCardTo(card, tile, rowPoint(clipSeconds * 2 + 3))
        compare(RealMode.undoCount(), undoBefore + 2)
    }

    function test_2_transitionOntoTheCutTwice() {
        twoTouchingClips()
        const browser = openTab("transitions")
        const card = part(browser, "transitionCard_wipe_left")
        const face = part(card, "transitionFace")
        tryVerify(() => card.visible && face.width > 0, 5000)
        const undoBefore = RealMode.undoCount()

        dragCardTo(card, face, rowPoint(clipSeconds))
        compare(EditorState.tracks[0].transitions.length, 1)
        compare(EditorState.transitionBetweenClips(0, 0).kind, "wipe_left")
        compare(RealMode.undoCount(), undoBefore + 1)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-transition.png"))

        // The second drop on the same cut replaces, never doubles.
        dragCardTo(card, face, rowPoint(clipSeconds))
        compare(EditorState.tracks[0].transitions.length, 1)

        EditorState.undo()
        EditorState.undo()
        compare(EditorState.tracks[0].transitions.length, 0)
        EditorState.redo()
        compare(EditorState.tracks[0].transitions.length, 1)
        compare(EditorState.transitionBetweenClips(0, 0).kind, "wipe_left")
    }

    function test_3_mediaCardPastTheClipsTwice() {
        twoTouchingClips()
        const body = openTab("media")
        const card = part(body, "cardRepeater").itemAt(0)
        verify(card)
        const frame = part(card, "thumbnailFrame")
        const undoBefore = RealMode.undoCount()

        dragCardTo(card, frame, rowPoint(clipSeconds * 2 + 2))
        compare(EditorState.tracks.length, 1)
        compare(EditorState.tracks[0].clips.length, 3)
        fuzzyCompare(clipAt(0, 2).start, clipSeconds * 2 + 2, 0.1)
        compare(RealMode.undoCount(), undoBefore + 1)

        dragCardTo(card, frame, rowPoint(clipSeconds * 4 + 4))
        compare(EditorState.tracks[0].clips.length, 4)
        compare(RealMode.undoCount(), undoBefore + 2)
        // The next move over the timeline ends the card's hover and its tool tip.
        const after = rowPoint(clipSeconds * 4 + 5)
        mouseMove(window.contentItem, after.x, after.y)
        tryCompare(card, "hovered", false, 2000)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-media.png"))

        EditorState.undo()
        compare(EditorState.tracks[0].clips.length, 3)
        EditorState.redo()
        compare(EditorState.tracks[0].clips.length, 4)
    }

    // The tracks as the comparison below sees them: kind, start, text and effect ids of every clip.
    function trackSummary() {
        return EditorState.tracks.map(track => track.type + ":" + track.clips.map(clip =>
            [clip.kind, clip.start.toFixed(3), clip.textContent || "", clip.effects.map(effect => effect.catalogId).join("+")]
                .join("/")).join(",") + ":" + track.transitions.length)
    }

    function test_4_templateAndTextByClickSurviveAReopen() {
        twoTouchingClips()
        EditorState.selectClip(0, 1)
        const templates = openTab("templates")
        const card = part(templates, "templateCard_double_tint")
        tryVerify(() => card.visible && card.width > 0, 5000)
        const undoBefore = RealMode.undoCount()
        mouseClick(part(card, "templateTile"), 56, 90)
        compare(RealMode.undoCount(), undoBefore + 1)
        compare(effectIds(1), ["tint_green", "tint_green"])
        compare(effectIds(0), [])

        const text = openTab("text")
        const field = part(text, "textClipInput")
        mouseClick(field)
        keyClick("A")
        keyClick("b")
        keyClick(Qt.Key_Return)
        compare(field.text, "Ab", "Return in the field adds nothing and keeps the text")
        compare(RealMode.undoCount(), undoBefore + 1)
        mouseClick(part(text, "addTextButton"))
        compare(field.text, "")
        compare(RealMode.undoCount(), undoBefore + 2)
        const textTrack = EditorState.tracks.findIndex(track => track.type === "text")
        verify(textTrack >= 0)
        compare(EditorState.tracks[textTrack].clips.length, 1)
        compare(EditorState.tracks[textTrack].clips[0].textContent, "Ab")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-template-text.png"))

        const before = trackSummary()
        const url = Qt.url("file://" + RealMode.temporaryPath("library-drags.ornik"))
        EditorState.saveProject(url)
        tryVerify(() => !EditorState.hasUnsavedChanges, 10000, "saved")
        EditorState.newProject()
        compare(EditorState.tracks.every(track => track.clips.length === 0), true)
        EditorState.loadProject(url)
        tryVerify(() => EditorState.tracks.length > 0 && EditorState.tracks.some(track => track.clips.length > 0), 20000,
                  "reopened")
        compare(trackSummary(), before)
    }

    function test_5_wrongKindOfRow() {
        twoTouchingClips()
        const soundUrl = RealMode.makeMedia("qml-librarydrags-tone.wav", ["-f", "lavfi", "-i", "sine=f=440:d=3"])
        verify(soundUrl.toString() !== "")
        AssetLibrary.importUrls([soundUrl])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(1).durationSeconds > 2.9, 20000, "the sound is probed")
        const undoBefore = RealMode.undoCount()

        const shapes = openTab("shapes")
        const shape = part(shapes, "shapeCard_rectangle")
        tryVerify(() => shape.visible && shape.width > 0, 5000)
        dragCardTo(shape, part(shape, "shapeTile"), rowPoint(clipSeconds * 2 + 2))
        compare(EditorState.tracks.map(track => track.type), ["shape", "video"])
        compare(EditorState.tracks[0].clips.length, 1)
        fuzzyCompare(EditorState.tracks[0].clips[0].start, clipSeconds * 2 + 2, 0.1)
        compare(EditorState.tracks[1].clips.length, 2)
        compare(RealMode.undoCount(), undoBefore + 1)

        const media = openTab("media")
        const sound = part(media, "cardRepeater").itemAt(1)
        verify(sound)
        // The video row is now the second one.
        const r = row(1)
        const onVideo = r.mapToItem(window.contentItem, (clipSeconds * 2 + 1) * timeline().pxPerSecond, r.height / 2)
        dragCardTo(sound, part(sound, "thumbnailFrame"), onVideo)
        compare(EditorState.tracks.filter(track => track.type === "video")[0].clips.length, 2)
        const audio = EditorState.tracks.filter(track => track.type === "audio")
        compare(audio.length, 1)
        compare(audio[0].clips.length, 1)
        compare(RealMode.undoCount(), undoBefore + 2)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-wrong-row.png"))

        EditorState.undo()
        compare(EditorState.tracks.filter(track => track.type === "audio").length, 0)
        EditorState.undo()
        compare(EditorState.tracks.map(track => track.type), ["video"])
    }

    function test_6_typingInTheEmojiSearch() {
        twoTouchingClips()
        EditorState.selectClip(0, 0)
        EditorState.playheadSeconds = 1
        const undoBefore = RealMode.undoCount()
        openTab("stickers")
        const picker = part(window, "emojiPicker")
        mouseClick(part(window, "emojiPickerButton"))
        tryCompare(picker, "opened", true, 5000)
        const search = part(picker.contentItem, "emojiSearch")
        tryCompare(search, "activeFocus", true, 5000)
        // Split, tools, play, step, delete: each a shortcut of the window outside a field.
        for (const key of ["s", "v", "b", "c", " ", "k", "l", "j"])
            keyClick(key)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Home)
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(search.text, "vbc k")
        compare(picker.query, "vbc k")
        verify(part(picker.contentItem, "emojiNoMatch").visible)
        compare(EditorState.tracks[0].clips.length, 2)
        compare(RealMode.undoCount(), undoBefore)
        compare(EditorState.playing, false)
        fuzzyCompare(EditorState.playheadSeconds, 1, 1e-6)
        compare(timeline().timelineTool, "")
        compare([EditorState.selectedTrack, EditorState.selectedClip], [0, 0])
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("library-drags-emoji-search.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(picker, "visible", false, 5000)
        compare(EditorState.tracks[0].clips.length, 2)
    }

    function test_7_effectOverTheCutRegion() {
        twoTouchingClips()
        EditorState.addTransition(0, 0, "wipe_left", 0.5)
        compare(EditorState.tracks[0].transitions.length, 1)
        EditorState.clearSelection()
        const browser = openTab("effects")
        const card = part(browser, "presetCard_tint_green")
        const tile = part(card, "presetTile")
        const region = part(row(0), "regionRepeater").itemAt(0)
        verify(region && region.visible && region.width > 8)
        const undoBefore = RealMode.undoCount()

        const leftSide = region.mapToItem(window.contentItem, 2, region.height / 2)
        dragCardTo(card, tile, leftSide)
        compare(effectIds(0), ["tint_green"])
        compare(effectIds(1), [])
        const rightSide = region.mapToItem(window.contentItem, region.width - 2, region.height / 2)
        dragCardTo(card, tile, rightSide)
        compare(effectIds(1), ["tint_green"])
        compare(RealMode.undoCount(), undoBefore + 2)
        compare(EditorState.tracks[0].transitions.length, 1)

        // With the transition selected by a click, a tap on the card goes to the clip before it.
        mouseClick(region, region.width / 2, region.height / 2)
        tryVerify(() => EditorState.selectedTransitionTrack === 0 && EditorState.selectedTransitionLeftClip === 0, 2000, "the transition is selected")
        mouseClick(tile, 40, 70)
        compare(effectIds(0), ["tint_green", "tint_green"])
        compare(effectIds(1), ["tint_green"])
        compare(RealMode.undoCount(), undoBefore + 3)
    }

    function test_8_mediaListClickAndMove() {
        twoTouchingClips()
        EditorState.clearSelection()
        EditorState.playheadSeconds = clipSeconds * 2
        const body = openTab("media")
        mouseClick(part(window, "listViewButton"))
        const rowItem = part(body, "rowRepeater").itemAt(0)
        tryVerify(() => rowItem.visible && rowItem.height > 0, 5000)
        const undoBefore = RealMode.undoCount()

        mousePress(rowItem, 60, rowItem.height / 2)
        for (let i = 1; i <= 8; ++i)
            mouseMove(rowItem, 60 + 10 * i, rowItem.height / 2 + 2 * i)
        compare(EditorState.draggingAssetIndex, -1)
        mouseRelease(rowItem, 140, rowItem.height / 2 + 16)
        compare(EditorState.tracks[0].clips.length, 2)
        compare(RealMode.undoCount(), undoBefore)

        mouseClick(rowItem, 60, rowItem.height / 2)
        tryVerify(() => EditorState.tracks[0].clips.length === 3, 5000, "the click adds the asset")
        fuzzyCompare(clipAt(0, 2).start, clipSeconds * 2, 0.05)
        compare(RealMode.undoCount(), undoBefore + 1)
        mouseClick(part(window, "gridViewButton"))
    }

    function test_9_transitionPreviewOnHover() {
        twoTouchingClips()
        const browser = openTab("transitions")
        const card = part(browser, "transitionCard_fade_soft")
        const face = part(card, "transitionFace")
        tryVerify(() => card.visible && face.width > 0, 5000)
        compare(card.frameIndex, 5)
        for (let pass = 0; pass < 2; ++pass) {
            mouseMove(face, face.width / 2, face.height / 2)
            tryCompare(card, "hovered", true, 2000)
            const seen = {}
            tryVerify(() => { seen[card.frameIndex] = true; return Object.keys(seen).length >= 4 }, 3000,
                      "the strip plays while hovered")
            if (pass === 0) {
                // Dropped on the cut, then the pointer comes back to the card.
                dragCardTo(card, face, rowPoint(clipSeconds))
                compare(EditorState.tracks[0].transitions.length, 1)
                const away = rowPoint(clipSeconds * 2 + 3)
                mouseMove(window.contentItem, away.x, away.y)
                tryCompare(card, "hovered", false, 2000)
                compare(card.frameIndex, 5)
            }
        }
        const away = rowPoint(clipSeconds * 2 + 3)
        mouseMove(window.contentItem, away.x, away.y)
        tryCompare(card, "hovered", false, 2000)
        compare(card.frameIndex, 5)
        wait(200)
        compare(card.frameIndex, 5)
    }

    function test_10_stickerAndEmojiSurviveAReopen() {
        twoTouchingClips()
        const undoBefore = RealMode.undoCount()
        const stickers = openTab("stickers")
        const green = part(stickers, "stickerCard_basic/green")
        tryVerify(() => green.visible && green.width > 0, 5000)
        mouseClick(part(green, "stickerTile"))
        compare(RealMode.undoCount(), undoBefore + 1)

        const picker = part(window, "emojiPicker")
        mouseClick(part(window, "emojiPickerButton"))
        tryCompare(picker, "opened", true, 5000)
        const grid = part(picker.contentItem, "emojiGrid")
        tryVerify(() => findChild(grid, "emojiCell_0") !== null, 5000)
        mouseClick(part(grid, "emojiCell_0"))
        tryCompare(picker, "visible", false, 5000)
        compare(RealMode.undoCount(), undoBefore + 2)

        const images = () => EditorState.tracks.filter(track => track.type === "shape")
            .map(track => track.clips.map(clip => clip.kind + "@" + clip.start.toFixed(3) + ":" + clip.path).join(","))
        const before = images()
        compare(before.length, 1)
        compare(EditorState.tracks.filter(track => track.type === "shape")[0].clips.length, 2)
        for (const clip of EditorState.tracks.filter(track => track.type === "shape")[0].clips)
            verify(RealMode.fileExists(clip.path), clip.path)
        const summary = trackSummary()

        const url = Qt.url("file://" + RealMode.temporaryPath("library-stickers.ornik"))
        EditorState.saveProject(url)
        tryVerify(() => !EditorState.hasUnsavedChanges, 10000, "saved")
        EditorState.newProject()
        EditorState.loadProject(url)
        tryVerify(() => EditorState.tracks.some(track => track.clips.length > 0), 20000, "reopened")
        compare(trackSummary(), summary)
        compare(images(), before)
    }

    function test_11_cardsWithTwoClipsSelected() {
        twoTouchingClips()
        EditorState.clearSelection()
        const first = rowPoint(clipSeconds * 0.5)
        const second = rowPoint(clipSeconds * 1.5)
        mouseClick(window.contentItem, first.x, first.y)
        mouseClick(window.contentItem, second.x, second.y, Qt.LeftButton, Qt.ShiftModifier)
        compare(EditorState.selection.length, 2)
        const primary = EditorState.selectedClip
        verify(primary === 0 || primary === 1)
        const other = 1 - primary

        const browser = openTab("effects")
        mouseClick(part(part(browser, "presetCard_tint_green"), "presetTile"), 40, 70)
        compare(effectIds(primary), ["tint_green"])
        compare(effectIds(other), [])
        compare(EditorState.selection.length, 1)

        mouseClick(window.contentItem, second.x, second.y)
        mouseClick(window.contentItem, first.x, first.y, Qt.LeftButton, Qt.ShiftModifier)
        compare(EditorState.selection.length, 2)
        const primaryNow = EditorState.selectedClip
        const templates = openTab("templates")
        const card = part(templates, "templateCard_double_tint")
        tryVerify(() => card.visible && card.width > 0, 5000)
        const before = [effectIds(0).length, effectIds(1).length]
        mouseClick(part(card, "applyButton"))
        const after = [effectIds(0).length, effectIds(1).length]
        compare(after[primaryNow], before[primaryNow] + 2, "the template's two effects, once")
        compare(after[1 - primaryNow], before[1 - primaryNow])
    }

    function test_12_browseFromTheProperties() {
        twoTouchingClips()
        const soundUrl = RealMode.makeMedia("qml-librarydrags-tone.wav", ["-f", "lavfi", "-i", "sine=f=440:d=3"])
        AssetLibrary.importUrls([soundUrl])
        tryCompare(AssetLibrary, "count", 2, 20000)
        tryVerify(() => AssetLibrary.assetAt(1).durationSeconds > 2.9, 20000, "the sound is probed")
        const library = part(window, "assetsPanel")
        openTab("media")

        EditorState.selectClip(0, 0)
        mouseClick(railButton("propertiesPanel", "effects"))
        const noEffects = part(part(window, "propertiesPanel"), "noEffectsState")
        tryCompare(noEffects, "visible", true, 2000)
        mouseClick(part(noEffects, "action"))
        tryCompare(part(library, "body_effects"), "visible", true, 2000)
        compare(part(library, "headerTitle").text, "Effects")

        EditorState.addClipFromAsset(1)
        const audioTrack = EditorState.tracks.findIndex(track => track.type === "audio")
        verify(audioTrack >= 0)
        EditorState.selectClip(audioTrack, 0)
        mouseClick(railButton("propertiesPanel", "audio"))
        const noSounds = part(part(window, "propertiesPanel"), "noAudioEffectsState")
        tryCompare(noSounds, "visible", true, 2000)
        mouseClick(part(noSounds, "action"))
        tryCompare(part(library, "body_sounds"), "visible", true, 2000)
        compare(part(library, "headerTitle").text, "Sounds")
        verify(!part(library, "body_effects").visible)
    }

    function test_13_effectCarriedOverAClipAndLetGoOutside() {
        twoTouchingClips()
        const browser = openTab("effects")
        const card = part(browser, "presetCard_tint_green")
        const tile = part(card, "presetTile")
        const undoBefore = RealMode.undoCount()
        let markedOnTheWay = false
        const target = row(0).clipItemOf(0)
        dragFinisher.via = rowPoint(clipSeconds * 0.5)
        dragFinisher.viaCheck = () => { markedOnTheWay = target.effectDropTarget }
        dragCardTo(card, tile, browser.mapToItem(window.contentItem, browser.width / 2, browser.height - 20))
        dragFinisher.viaCheck = null
        verify(markedOnTheWay, "the clip under the pointer is marked while the effect is over it")
        compare(target.effectDropTarget, false)
        compare(effectIds(0), [])
        compare(RealMode.undoCount(), undoBefore)
    }
}
