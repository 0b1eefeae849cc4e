import QtQuick
import QtTest
import QtQuick.Controls
import Ornik
import OrnikTest

// Gestures in the main window on the real controller, made with the pointer and the keys as a user
// makes them: trims at a cut between two touching clips, with and without a transition, and the
// marker that adds one; lists opened by a click; lanes that leave the rows in place; one-key tools
// behind dialogs and menus; undo straight after a field's Return.
TestCase {
    id: testCase
    name: "GesturesReal"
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

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
        mediaUrl = RealMode.makeMedia("qml-gestures-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                              "-c:v", "mpeg4", "-q:v", "5"])
        verify(mediaUrl.toString() !== "")
        waitForRendering(window.contentItem)
    }

    // A new project whose library holds `url` alone, probed.
    function freshProject(url) {
        EditorState.discardUnsavedChanges()
        EditorState.newProject()
        EditorState.markProjectLayoutChosen()
        const chooser = part(window, "layoutChooserDialog")
        if (chooser.visible) {
            chooser.close()
            tryCompare(chooser, "visible", false)
        }
        AssetLibrary.importUrls([url])
        tryCompare(AssetLibrary, "count", 1, 20000)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 0 || AssetLibrary.assetAt(0).kind === "image",
                  20000, "the file is probed")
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

    function clipItem(trackIndex, clipIndex) {
        const item = row(trackIndex).clipItemOf(clipIndex)
        verify(item, "clip item " + trackIndex + ":" + clipIndex)
        return item
    }

    function region(trackIndex, clipIndex) {
        return part(row(trackIndex), "regionRepeater").itemAt(clipIndex)
    }

    function clipAt(trackIndex, clipIndex) {
        return EditorState.tracks[trackIndex].clips[clipIndex]
    }

    // A fresh project with two touching clips of the generated file on one video track, none selected.
    function twoTouchingClips() {
        freshProject(mediaUrl)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
        EditorState.addClipFromAsset(0)
        clipSeconds = clipAt(0, 0).duration
        EditorState.addClipFromAssetAt(0, 0, clipSeconds)
        compare(EditorState.tracks[0].clips.length, 2)
        fuzzyCompare(clipAt(0, 1).start, clipSeconds, 1e-6)
        EditorState.clearSelection()
        timeline().zoom = 1
        waitForRendering(window.contentItem)
    }

    // The window point `dx` px right of the cut after clip 0 of track 0, at the row's vertical `fy`.
    function cutPoint(dx, fy) {
        const r = row(0)
        return r.mapToItem(window.contentItem, clipSeconds * timeline().pxPerSecond + dx, r.height * fy)
    }

    // Presses at `dx` from the cut, drags by `by` px in ten steps and releases.
    function dragFromCut(dx, fy, by) {
        const p = cutPoint(dx, fy)
        mouseMove(window.contentItem, p.x, p.y)
        mousePress(window.contentItem, p.x, p.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(window.contentItem, p.x + by * step / 10, p.y)
        mouseRelease(window.contentItem, p.x + by, p.y)
        waitForRendering(window.contentItem)
    }

    function test_1_trimsAtACutWinWithinTheirReach_data() {
        return [
            { tag: "first clip's end, 7 px in, top third", dx: -7, fy: 0.3, by: -50, trimmed: 0 },
            { tag: "first clip's end, 12 px in, bottom", dx: -12, fy: 0.85, by: -50, trimmed: 0 },
            { tag: "second clip's start, 7 px in", dx: 7, fy: 0.3, by: 50, trimmed: 1 },
            { tag: "second clip's start, 3 px in, bottom", dx: 3, fy: 0.85, by: 50, trimmed: 1 },
        ]
    }

    // On a plain cut and on one holding a crossfade, a press inside either clip's end strip trims that
    // clip and adds or selects no transition.
    function test_1_trimsAtACutWinWithinTheirReach(data) {
        for (const withTransition of [false, true]) {
            twoTouchingClips()
            if (withTransition) {
                EditorState.addTransition(0, 0, "crossfade", 0.5)
                verify(region(0, 0).hasTransition)
                EditorState.clearSelection()
            }
            const label = data.tag + (withTransition ? ", crossfade" : ", plain cut")
            dragFromCut(data.dx, data.fy, data.by)
            const first = clipAt(0, 0)
            const second = clipAt(0, 1)
            // The trimmed end follows the pointer 1 s (50 px) away; the other clip stays.
            if (data.trimmed === 0) {
                verify(first.duration < clipSeconds - 0.6, label + ": end " + first.duration)
                fuzzyCompare(second.start, clipSeconds, 1e-6, label)
            } else {
                verify(second.start > clipSeconds + 0.6, label + ": start " + second.start)
                fuzzyCompare(first.duration, clipSeconds, 1e-6, label)
            }
            compare(EditorState.selectedTransitionTrack, -1, label)
            if (!withTransition)
                verify(!region(0, 0).hasTransition, label + ": a transition was added")
            verify(EditorState.selectionContains(0, data.trimmed), label + ": the trimmed clip is selected")
        }
    }

    // The marker on a plain cut shows while the pointer is near and adds a crossfade on a click; on a cut
    // that holds one, the region is drawn at every zoom and the marker selects it.
    function test_2_theCutMarkerAddsAndSelects() {
        twoTouchingClips()
        const r = region(0, 0)
        const marker = part(r, "cutMarker")
        const body = part(r, "transitionBody")
        verify(r.visible && !body.visible, "a plain cut draws no body")
        mouseMove(window.contentItem, 20, 20)
        tryCompare(marker, "opacity", 0, 1000)
        const near = cutPoint(-10, 0.3)
        mouseMove(window.contentItem, near.x, near.y)
        tryCompare(marker, "opacity", 1, 1000)
        const centre = marker.mapToItem(window.contentItem, marker.width / 2, marker.height / 2)
        fuzzyCompare(centre.x, cutPoint(0, 0.5).x, 0.5)
        fuzzyCompare(centre.y, cutPoint(0, 0.5).y, 1.5)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-cut-marker.png"))
        mouseClick(window.contentItem, centre.x, centre.y)
        const transition = EditorState.transitionBetweenClips(0, 0)
        compare(transition.kind, "crossfade")
        fuzzyCompare(transition.start, clipSeconds - 0.25, 1e-6)
        verify(r.hasTransition && body.visible)
        fuzzyCompare(clipAt(0, 0).duration, clipSeconds, 1e-6)

        // Drawn while zoomed out too (8 px at the least), centred on the cut; the marker selects it.
        EditorState.clearSelection()
        verify(!r.transitionSelected)
        for (const zoom of [0.25, 1, 4]) {
            timeline().zoom = zoom
            waitForRendering(window.contentItem)
            verify(r.visible && body.visible && r.width >= 8, "zoom " + zoom)
            fuzzyCompare(r.x + r.width / 2, clipSeconds * timeline().pxPerSecond, 0.5)
        }
        timeline().zoom = 1
        waitForRendering(window.contentItem)
        const again = marker.mapToItem(window.contentItem, marker.width / 2, marker.height / 2)
        mouseMove(window.contentItem, again.x, again.y)
        mouseClick(window.contentItem, again.x, again.y)
        verify(r.transitionSelected)
        compare(EditorState.tracks[0].clips.length, 2)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-cut-transition.png"))
    }

    // The rows of an open list drawn inside its view: their texts, top to bottom.
    function rowsDrawn(list) {
        const texts = []
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.visible && item.y + item.height > list.contentY + 1 && item.y < list.contentY + list.height - 1)
                texts.push(item.contentItem.text)
        }
        return texts
    }

    // Export -> Advanced -> Video encoder, clicked in the real window: the open list shows the current
    // row with the rows above it in view or a wheel turn away, and the wheel, a drag and the scroll bar
    // reach the first row.
    function test_3_anOpenListShowsTheRowsAboveTheCurrentOne() {
        twoTouchingClips()
        mouseClick(part(window, "exportButton"))
        const d = part(window, "exportDialog")
        tryCompare(d, "opened", true)
        const toggle = findChild(d.contentItem, "advancedToggle")
        mouseClick(toggle)
        const combo = findChild(d.contentItem, "videoCodecCombo")
        tryVerify(() => combo.visible && combo.height > 0)
        waitForRendering(window.contentItem)
        const current = combo.currentText
        verify(combo.currentIndex > 0, "the default encoder is not the first: " + combo.currentIndex)
        for (const way of ["wheel", "drag", "bar"]) {
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            const list = findChild(combo.popup.contentItem, "comboList") || combo.popup.contentItem
            waitForRendering(window.contentItem)
            let drawn = rowsDrawn(list)
            verify(drawn.indexOf(current) >= 0, way + ": current row not drawn: " + drawn)
            const above = drawn.indexOf(current)
            // Rows above the current one show, or the list starts at its first row.
            verify(above > 0 || list.contentY <= 0.5, way + ": nothing above the current row: " + drawn)
            if (way === "wheel")
                grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-encoder-list.png"))
            const bar = list.ScrollBar.vertical
            if (way === "wheel") {
                for (let i = 0; i < 20 && list.contentY > 0.5; ++i) {
                    mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
                    wait(30)
                }
            } else if (way === "drag" && list.contentY > 0.5) {
                mousePress(list, list.width / 2, 10)
                for (let step = 1; step <= 12; ++step)
                    mouseMove(list, list.width / 2, 10 + step * 20)
                mouseRelease(list, list.width / 2, 250)
            } else if (list.contentY > 0.5) {
                verify(bar.visible && bar.size < 1, "no scroll bar")
                mousePress(bar, bar.width / 2, bar.position * bar.height + 4)
                mouseMove(bar, bar.width / 2, 2)
                mouseMove(bar, bar.width / 2, -40)
                mouseRelease(bar, bar.width / 2, -40)
            }
            tryVerify(() => list.contentY <= 0.5 && !list.moving, 3000, way + ": first row not reached: " + list.contentY)
            drawn = rowsDrawn(list)
            compare(drawn[0], combo.textAt(0), way)
            verify(combo.popup.opened, way + " closed the list")
            keyClick(Qt.Key_Escape)
            tryCompare(combo.popup, "visible", false)
            compare(combo.currentText, current)
        }
        d.close()
        tryCompare(d, "visible", false)
    }

    // The colours of window pixels along the pointer's row, right of the clips (whose own look follows
    // the selection).
    function patch(image, p) {
        const colours = []
        for (const dx of [300, 450, 600]) {
            for (const dy of [-8, 0, 8])
                colours.push(String(image.pixel(Math.round(p.x + dx), Math.round(p.y + dy))))
        }
        return colours
    }

    // Clicking a clip that brings the keyframe lane, then one that brings the subtitle lane, then one
    // that brings neither: the rows stay where they were, pixel for pixel around the pointer.
    function test_4_lanesLeaveTheRowsInPlace() {
        twoTouchingClips()
        const srt = RealMode.writeTemporaryText("gestures-lanes.srt", "1\n00:00:00,500 --> 00:00:01,500\nHello\n")
        verify(EditorState.importSubtitleFile(srt, 0))
        const subtitleTrack = EditorState.tracks.findIndex(track => track.type === "subtitle")
        const videoTrack = EditorState.tracks.findIndex(track => track.type === "video")
        verify(subtitleTrack >= 0 && videoTrack >= 0)
        EditorState.setClipKeyframe(videoTrack, 0, "opacity", 0, 1)
        EditorState.setClipKeyframe(videoTrack, 0, "opacity", 1, 0.5)
        EditorState.selectClip(videoTrack, 1)
        const properties = part(window, "propertiesPanel")
        const keyframes = part(timeline(), "keyframesBar")
        const lane = part(timeline(), "subtitleLane")
        EditorState.clearSelection()
        waitForRendering(window.contentItem)
        verify(keyframes.height === 0 && lane.height === 0)

        const steps = [
            { name: "keyframed clip", track: videoTrack, clip: 0, keyframes: true, subtitles: false },
            { name: "subtitle clip", track: subtitleTrack, clip: 0, keyframes: false, subtitles: true },
            { name: "plain clip", track: videoTrack, clip: 1, keyframes: false, subtitles: false },
            { name: "keyframed clip again", track: videoTrack, clip: 0, keyframes: true, subtitles: false },
        ]
        for (const step of steps) {
            const item = clipItem(step.track, step.clip)
            const p = item.mapToItem(window.contentItem, item.width / 2, item.height * 0.7)
            const rowTops = [0, 1].map(i => row(i).mapToItem(window.contentItem, 0, 0).y)
            mouseMove(window.contentItem, p.x, p.y)
            wait(200)   // the row's hover tint settles
            waitForRendering(window.contentItem)
            const before = patch(grabImage(window.contentItem), p)
            mouseClick(window.contentItem, p.x, p.y)
            verify(EditorState.selectionContains(step.track, step.clip), step.name)
            // The lanes follow the inspector's tab: opened by its rail button, then back to the clip.
            const tab = step.keyframes ? "transform" : (step.subtitles ? "subtitles" : "")
            if (tab !== "" && properties.currentTabId !== tab) {
                mouseClick(part(properties, "tab_" + tab))
                tryCompare(properties, "currentTabId", tab)
                mouseMove(window.contentItem, p.x, p.y)
            }
            tryCompare(keyframes, "visible", step.keyframes, 2000, step.name)
            tryCompare(lane, "visible", step.subtitles, 2000, step.name)
            wait(200)
            waitForRendering(window.contentItem)
            compare([0, 1].map(i => row(i).mapToItem(window.contentItem, 0, 0).y), rowTops, step.name)
            const image = grabImage(window.contentItem)
            if (step.keyframes)
                image.save(TestEnvironment.artifactPath("gestures-keyframe-lane.png"))
            compare(patch(image, p), before, step.name + ": the pixels under the pointer moved")
        }
    }

    function pressKey(key) {
        keyClick(key)
        waitForRendering(window.contentItem)
    }

    // B and V change the tool in the plain window; behind the clip's context menu and behind a dialog,
    // each opened by the pointer, they change nothing.
    function test_5_toolKeysStandDownBehindMenusAndDialogs() {
        twoTouchingClips()
        const panel = timeline()
        panel.timelineTool = ""
        mouseClick(part(panel, "flick"), 600, 100)
        pressKey(Qt.Key_B)
        compare(panel.timelineTool, "split")
        pressKey(Qt.Key_V)
        compare(panel.timelineTool, "")

        // The clip's context menu, opened with the right button.
        const item = clipItem(0, 1)
        mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton)
        const menu = findChild(item, "clipContextMenu")
        verify(menu)
        tryCompare(menu, "opened", true)
        pressKey(Qt.Key_B)
        compare(panel.timelineTool, "", "B behind the context menu")
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)

        // With the cut tool on, V behind the export dialog leaves it on.
        pressKey(Qt.Key_B)
        compare(panel.timelineTool, "split")
        mouseClick(part(window, "exportButton"))
        const d = part(window, "exportDialog")
        tryCompare(d, "opened", true)
        pressKey(Qt.Key_V)
        compare(panel.timelineTool, "split", "V behind the dialog")
        pressKey(Qt.Key_B)
        compare(panel.timelineTool, "split")
        keyClick(Qt.Key_Escape)
        tryCompare(d, "visible", false)
        pressKey(Qt.Key_V)
        compare(panel.timelineTool, "")
    }

    // Return commits "Starts at"; Ctrl+Z at once takes the commit back, and Ctrl+Shift+Z brings it again.
    function test_6_undoStraightAfterReturn() {
        twoTouchingClips()
        const item = clipItem(0, 1)
        mouseClick(item, item.width / 2, item.height / 2)
        verify(EditorState.selectionContains(0, 1))
        const properties = part(window, "propertiesPanel")
        if (properties.currentTabId !== "general") {
            mouseClick(part(properties, "tab_general"))
            tryCompare(properties, "currentTabId", "general")
        }
        const field = findChild(properties, "startField")
        verify(field, "startField")
        tryVerify(() => field.visible && field.width > 0, 3000)
        mouseClick(field)
        verify(field.activeFocus)
        keySequence("Ctrl+A")
        for (const ch of "7.5")
            keyClick(ch)
        keyClick(Qt.Key_Return)
        fuzzyCompare(clipAt(0, 1).start, 7.5, 1e-6)
        verify(window.typingFocus, "the field keeps the focus after Return")
        keySequence("Ctrl+Z")
        fuzzyCompare(clipAt(0, 1).start, clipSeconds, 1e-6)
        tryVerify(() => Math.abs(parseFloat(field.text) - clipSeconds) < 0.01, 2000,
                  "field shows " + field.text + ", focus " + field.activeFocus + ", value " + field.value)
        keySequence("Ctrl+Shift+Z")
        fuzzyCompare(clipAt(0, 1).start, 7.5, 1e-6)

        // Typing again opens a new edit: Ctrl+Z then belongs to the field.
        mouseClick(field)
        keySequence("Ctrl+A")
        keyClick("9")
        keySequence("Ctrl+Z")
        fuzzyCompare(clipAt(0, 1).start, 7.5, 1e-6)
        keyClick(Qt.Key_Escape)
    }

    // Giving B to another action in the shortcuts moves it there: B runs that action, and the tool key
    // stays silent instead of silencing both.
    function test_9_aChordTheToolHeldMoves() {
        twoTouchingClips()
        const panel = timeline()
        panel.timelineTool = ""
        mouseClick(part(panel, "flick"), 600, 100)
        const guides = EditorState.guidesEnabled
        EditorState.setShortcut("toggleGuides", "B")
        compare(EditorState.shortcutFor("splitTool"), "")
        waitForRendering(window.contentItem)
        pressKey(Qt.Key_B)
        compare(EditorState.guidesEnabled, !guides, "B runs the action that took it")
        compare(panel.timelineTool, "")
        pressKey(Qt.Key_V)
        compare(panel.timelineTool, "")
        EditorState.setShortcut("toggleGuides", "G")
        EditorState.guidesEnabled = guides
    }

    function subtitleTrackIndices() {
        const found = []
        EditorState.tracks.forEach((track, index) => {
            if (track.type === "subtitle")
                found.push(index)
        })
        return found
    }

    // The library's Text tab imports a file whose cues play at its own times: over a subtitle clip at
    // 0-30 s with the playhead at 28.5 s, on a new subtitle track from 0; a second import on yet another.
    // The subtitle editor lists timeline times, and importing into a clip that has typed captions asks
    // first.
    function test_7_subtitleFilesPlayAtTheirTimes() {
        twoTouchingClips()
        EditorState.addSubtitleClip(0)
        compare(subtitleTrackIndices().length, 1)
        const typedTrack = subtitleTrackIndices()[0]
        const typedId = clipAt(typedTrack, 0).id
        fuzzyCompare(clipAt(typedTrack, 0).duration, 30, 1e-6)
        EditorState.playheadSeconds = 28.5
        const srt = RealMode.writeTemporaryText("gestures-times.srt",
            "1\n00:00:01,000 --> 00:00:03,000\nOne\n\n2\n00:00:04,500 --> 00:00:06,000\nTwo\n\n"
            + "3\n00:00:10,000 --> 00:00:12,000\nThree\n\n4\n00:00:20,000 --> 00:00:22,000\nFour\n")
        FileDialogs._openFileResult = srt

        const assets = part(window, "assetsPanel")
        mouseClick(part(assets, "tab_text"))
        const importButton = part(assets, "importSubtitleButton")
        tryVerify(() => importButton.visible && importButton.width > 0)
        for (let round = 1; round <= 2; ++round) {
            mouseClick(importButton)
            const tracks = subtitleTrackIndices()
            compare(tracks.length, 1 + round, "import " + round + " takes a new subtitle track")
            const imported = EditorState.selectedClipData
            compare(imported.kind, "subtitle")
            fuzzyCompare(imported.start, 0, 1e-9, "import " + round + " starts at 0")
            compare(imported.subtitleCues.map(cue => cue.start + imported.start), [1, 4.5, 10, 20])
        }
        const typedAt = EditorState.tracks.findIndex(track => track.clips.some(clip => clip.id === typedId))
        fuzzyCompare(clipAt(typedAt, 0).start, 0, 1e-9, "the typed clip stays")

        // The subtitle editor of the last import lists timeline times.
        const properties = part(window, "propertiesPanel")
        mouseClick(part(properties, "tab_subtitles"))
        tryCompare(properties, "currentTabId", "subtitles")
        const list = findChild(properties, "cueList")
        tryVerify(() => findChild(list, "cueLine_1") !== null, 5000)
        compare(findChild(findChild(list, "cueLine_1"), "timeLine").text, "00:04.500  →  00:06.000")

        // A caption typed into the first clip, then a file imported into it: the question, and Add to them.
        EditorState.selectClip(typedAt, 0)
        EditorState.upsertSubtitleCueAtPlayhead(typedAt, 0, "Typed at the end")
        compare(clipAt(typedAt, 0).subtitleCues.length, 1)
        tryCompare(properties, "currentTabId", "subtitles")
        mouseClick(findChild(properties, "importButton"))
        const question = findChild(properties, "subtitleImportQuestion")
        tryCompare(question, "opened", true)
        compare(findChild(question.contentItem, "message").text, "Replace the 1 captions in this clip?")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-subtitle-question.png"))
        mouseClick(findChild(question.contentItem, "addButton"))
        tryCompare(question, "visible", false)
        const cues = clipAt(typedAt, 0).subtitleCues
        compare(cues.map(cue => cue.text), ["One", "Two", "Three", "Four", "Typed at the end"])
        compare(cues.map(cue => cue.start).slice(0, 4), [1, 4.5, 10, 20])
        EditorState.undo()
        compare(clipAt(typedAt, 0).subtitleCues.map(cue => cue.text), ["Typed at the end"])
    }

    function isBlack(colour) {
        return colour.r < 0.08 && colour.g < 0.08 && colour.b < 0.08
    }

    // The preview's pixel at fractions of the canvas.
    function canvasPixel(fx, fy) {
        const canvas = part(part(window, "previewPanel"), "canvasRect")
        const p = canvas.mapToItem(window.contentItem, canvas.width * fx, canvas.height * fy)
        return grabImage(window.contentItem).pixel(Math.round(p.x), Math.round(p.y))
    }

    // A new clip of another shape is fitted inside the canvas and centred: a 16:9 video on a 9:16 canvas
    // leaves black bands above and below, a 4:3 picture on a 16:9 canvas bands left and right.
    function test_8_mediaOfAnotherShapeIsCentred() {
        freshProject(mediaUrl)
        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
        EditorState.setProjectSetup(1080, 1920, 30)
        EditorState.addClipFromAsset(0)
        EditorState.playheadSeconds = 0.5
        tryVerify(() => !isBlack(canvasPixel(0.5, 0.5)), 20000, "the picture shows in the middle")
        tryVerify(() => isBlack(canvasPixel(0.5, 0.12)) && isBlack(canvasPixel(0.5, 0.88)), 5000,
                  "bands above and below: " + canvasPixel(0.5, 0.12) + " " + canvasPixel(0.5, 0.88))
        verify(!isBlack(canvasPixel(0.5, 0.36)) && !isBlack(canvasPixel(0.5, 0.64)), "the picture reaches its band")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-16x9-in-9x16.png"))

        const red = RealMode.makeMedia("qml-gestures-red-4x3.png", ["-f", "lavfi", "-i", "color=c=red:s=320x240",
                                                                    "-frames:v", "1"])
        freshProject(red)
        tryVerify(() => AssetLibrary.assetAt(0).width === 320, 20000, "the picture is probed")
        EditorState.setProjectSetup(1920, 1080, 30)
        EditorState.addClipFromAsset(0)
        EditorState.playheadSeconds = 0.5
        const isRed = (c) => c.r > 0.9 && c.g < 0.1 && c.b < 0.1
        tryVerify(() => isRed(canvasPixel(0.5, 0.5)), 20000, "the picture shows in the middle")
        tryVerify(() => isBlack(canvasPixel(0.06, 0.5)) && isBlack(canvasPixel(0.94, 0.5)), 5000,
                  "bands left and right: " + canvasPixel(0.06, 0.5) + " " + canvasPixel(0.94, 0.5))
        verify(isRed(canvasPixel(0.14, 0.5)) && isRed(canvasPixel(0.86, 0.5)), "the picture reaches its band")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-4x3-in-16x9.png"))
    }

    // The transform tab's hint, followed with the pointer: at a time, the diamond adds a keyframe, then
    // the slider sets its value; at a second time the same. Two keys with two values: the hint leaves
    // the animation it describes.
    function test_10_theKeyframeHintDoesWhatItSays() {
        twoTouchingClips()
        const item = clipItem(0, 0)
        mouseClick(item, item.width / 2, item.height / 2)
        const properties = part(window, "propertiesPanel")
        mouseClick(part(properties, "tab_transform"))
        tryCompare(properties, "currentTabId", "transform")
        compare(part(properties, "helpText").text,
                "Move to a time and click the diamond to add a keyframe there, then set its value. "
                + "With Auto keyframes on, dragging a slider or the preview also creates them.")
        verify(!EditorState.autoKeyEnabled)
        const row = part(properties, "row_opacity")
        // Wheeled into view, as a user reaches it.
        const scroller = part(properties, "tabScroller")
        for (let i = 0; i < 20 && row.mapToItem(scroller, 0, row.height).y > scroller.height; ++i) {
            mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -120)
            wait(30)
        }
        tryVerify(() => row.mapToItem(scroller, 0, row.height).y <= scroller.height && !scroller.moving, 3000,
                  "the opacity row is out of view")
        const steps = [{ at: 0.5, fraction: 0.3 }, { at: 1.5, fraction: 0.9 }]
        for (const step of steps) {
            EditorState.playheadSeconds = step.at
            mouseClick(part(row, "keyButton"))
            const slider = part(row, "valueSlider")
            tryVerify(() => slider.visible && slider.width > 0)
            const y = slider.height / 2
            mousePress(slider, slider.width * 0.5, y)
            for (let i = 1; i <= 5; ++i)
                mouseMove(slider, slider.width * (0.5 + (step.fraction - 0.5) * i / 5), y)
            mouseRelease(slider, slider.width * step.fraction, y)
            waitForRendering(window.contentItem)
        }
        // Besides the clip's static key at its start.
        const keys = EditorState.clipKeyframes(0, 0, "opacity")
        const at = (seconds) => keys.find(key => Math.abs(key.seconds - seconds) < 0.04)
        verify(at(0.5) && at(1.5), JSON.stringify(keys))
        fuzzyCompare(at(0.5).value, 0.3, 0.06)
        fuzzyCompare(at(1.5).value, 0.9, 0.06)
    }

    function sceneRect(item) {
        const p = item.mapToItem(window.contentItem, 0, 0)
        return { x: p.x, y: p.y, r: p.x + item.width, b: p.y + item.height }
    }

    // No tip of the opener that opened it is on screen after a while over its popup.
    function verifyNoTipOver(opener, popup, tip) {
        mouseMove(opener, opener.width / 2, opener.height / 2)
        wait(Theme.tooltipDelay + 100)
        mouseClick(opener)
        tryCompare(popup, "opened", true)
        mouseMove(opener, opener.width / 2 + 1, opener.height / 2)
        wait(Theme.tooltipDelay + 300)
        verify(!ToolTips.current || ToolTips.current.text !== tip, "\"" + tip + "\" shows over its popup")
    }

    // At the smallest window, the new-track menu of the empty timeline stays inside the window, and
    // neither the add-track button nor the toolbar's overflow button shows its tip over what it opened.
    function test_11_popupsStayInsideAndUntipped() {
        twoTouchingClips()
        window.width = 900
        window.height = 560
        tryVerify(() => window.contentItem.width === 900 && window.contentItem.height === 560)
        while (EditorState.tracks.length > 0)
            EditorState.removeTrack(0)
        const empty = part(timeline(), "emptyTimeline")
        tryVerify(() => empty.visible)
        waitForRendering(window.contentItem)
        const action = findChild(empty, "action")
        verify(action, "the placeholder's New track button")
        mouseClick(action)
        const menu = part(timeline(), "newTrackMenuFromEmpty")
        tryCompare(menu, "opened", true)
        const rect = sceneRect(menu.background)
        verify(rect.y >= 0 && rect.b <= window.height && rect.x >= 0 && rect.r <= window.width,
               "the menu runs out of the window: " + JSON.stringify(rect))
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("gestures-new-track-menu.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)

        const addButton = part(timeline(), "addTrackButton")
        const addMenu = part(timeline(), "addTrackMenu")
        verifyNoTipOver(addButton, addMenu, "Add new track")
        keyClick(Qt.Key_Escape)
        tryCompare(addMenu, "visible", false)

        const more = findChild(part(timeline(), "toolbar"), "overflowButton")
        verify(more && more.visible, "the toolbar overflows at 900 px")
        const overflowMenu = part(timeline(), "overflowMenu")
        verifyNoTipOver(more, overflowMenu, "More controls")
        keyClick(Qt.Key_Escape)
        tryCompare(overflowMenu, "visible", false)

        window.width = 1280
        window.height = 800
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
    }
}
