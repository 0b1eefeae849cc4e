import QtQuick
import QtTest
import Ornik
import OrnikTest

// Keys typed through the main window on the real controller: what is typed into a text input stays
// there (no action runs, the project is unchanged), a click elsewhere gives the project its keys back,
// a chord captured from another action moves, the focus ring shows on a primary button, and Tab
// reaches every header action.
TestCase {
    id: testCase
    name: "KeyboardReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    Component {
        id: buttonHost
        Rectangle {
            width: 200
            height: 80
            color: Theme.panelBackground
            property alias button: hostedButton
            ThemedButton {
                id: hostedButton
                x: 40
                y: 24
                width: 120
                variant: "primary"
                text: "Export"
            }
        }
    }

    property var window: null
    // Space and the letters of every single-key shortcut of the window: split, guides, the tools.
    readonly property string sentence: "My First Video sgvb"

    function initTestCase() {
        // No question over the window: it would take the keys and the clicks.
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        // Tall enough for every tab of the properties rail.
        window.width = 1600
        window.height = 1000
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.height === 1000)
        waitForRendering(window.contentItem)
        EditorState.addTextClip("Title", 0)
        compare(EditorState.selectedClipData.kind, "text")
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

    function clipCount() {
        return EditorState.tracks.reduce((sum, track) => sum + track.clips.length, 0)
    }

    // What typing must leave alone.
    function projectState() {
        return {
            playhead: EditorState.playheadSeconds,
            playing: EditorState.playback.playing,
            clips: clipCount(),
            tool: part(window, "timelinePanel").timelineTool,
            guides: EditorState.guidesEnabled,
            undo: RealMode.undoCount()
        }
    }

    function typeSentence() {
        for (const character of sentence)
            keyClick(character)
    }

    function panel() {
        return part(window, "propertiesPanel")
    }

    function openTab(tabId) {
        mouseClick(part(panel(), "tab_" + tabId))
        compare(panel().currentTabId, tabId)
    }

    // Scrolls the inspector so that `item` shows near the top of the panel.
    function reveal(item) {
        const scroller = part(panel(), "tabScroller")
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(top - 20, scroller.contentHeight - scroller.height))
        waitForRendering(window.contentItem)
    }

    function selectTitle() {
        const tracks = EditorState.tracks
        for (let t = 0; t < tracks.length; ++t) {
            const c = tracks[t].clips.findIndex(clip => clip.kind === "text")
            if (c >= 0) {
                EditorState.selectClip(t, c)
                return
            }
        }
        fail("no title")
    }

    // Each text input of the inspectors, the library and a dialog: reached as a user does, then typed
    // into through the window.
    function test_1_typingStaysInItsField_data() {
        return [
            { tag: "text content", tab: "text", name: "textContentField" },
            { tag: "font size", tab: "text", name: "pixelSizeField" },
            { tag: "text colour", tab: "text", name: "textColorField" },
            { tag: "clip duration", tab: "general", name: "durationField" },
            { tag: "library title", library: "text", name: "textClipInput" },
            { tag: "project title", dialog: true, name: "titleField" },
            { tag: "project description", dialog: true, name: "descriptionField" }
        ]
    }

    function test_1_typingStaysInItsField(data) {
        selectTitle()
        EditorState.playheadSeconds = 1
        let field
        let dialog = null
        if (data.tab) {
            openTab(data.tab)
            field = part(panel(), data.name)
            reveal(field)
        } else if (data.library) {
            part(window, "assetsPanel").showTab(data.library)
            field = part(part(window, "assetsPanel"), data.name)
        } else {
            dialog = part(window, "projectPropertiesDialog")
            dialog.openDialog()
            tryCompare(dialog, "opened", true)
            field = part(dialog.contentItem, data.name)
        }
        waitForRendering(window.contentItem)
        mouseClick(field)
        verify(field.activeFocus, "a click focuses the field")
        field.selectAll()
        const before = projectState()
        typeSentence()
        // The clip commands' chords stay with the field as well.
        for (const chord of [[Qt.Key_D, Qt.ControlModifier], [Qt.Key_M, Qt.ControlModifier],
                             [Qt.Key_Left, Qt.AltModifier], [Qt.Key_Right, Qt.AltModifier],
                             [Qt.Key_S, Qt.ControlModifier | Qt.ShiftModifier],
                             [Qt.Key_U, Qt.ControlModifier | Qt.ShiftModifier]])
            keyClick(chord[0], chord[1])
        compare(field.text, sentence)
        verify(field.activeFocus, "the field keeps the focus")
        if (data.name === "textContentField")
            compare(EditorState.selectedClipData.textContent, sentence)
        compare(projectState(), before)

        if (dialog) {
            // Escape belongs to the dialog, which closes.
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            return
        }
        // Escape leaves the field and runs nothing; the next one reaches the window.
        keyClick(Qt.Key_Escape)
        verify(!field.activeFocus, "Escape leaves the field")
        verify(EditorState.selectedClip >= 0, "the first Escape keeps the selection")
        for (let n = RealMode.undoCount() - before.undo; n > 0; --n)
            EditorState.undo()
        selectTitle()
    }

    // Tab leaves the content editor instead of typing a tab.
    function test_2_tabLeavesTheTextArea() {
        selectTitle()
        openTab("text")
        const editor = part(panel(), "textContentField")
        reveal(editor)
        mouseClick(editor)
        verify(editor.activeFocus)
        const text = editor.text
        keyClick(Qt.Key_Tab)
        verify(!editor.activeFocus)
        compare(editor.text, text)
    }

    // A committed field edit, then a click on an empty part of the timeline: Ctrl+Z undoes the edit,
    // Ctrl+Shift+Z redoes it.
    function test_3_undoAfterAFieldEditAndAClickOnTheTimeline() {
        selectTitle()
        const id = EditorState.selectedClipData.id
        const duration = () => EditorState.tracks[EditorState.selectedTrack].clips
                                          .find(clip => clip.id === id).duration
        const start = duration()
        openTab("general")
        const field = part(panel(), "durationField")
        reveal(field)
        mouseClick(field)
        field.selectAll()
        for (const character of "8")
            keyClick(character)
        keyClick(Qt.Key_Return)
        compare(duration(), 8)
        verify(field.activeFocus, "Return keeps the focus in the field")

        const timeline = part(window, "timelinePanel")
        const flick = part(timeline, "flick")
        mouseClick(flick, flick.width - 20, flick.height - 12)
        verify(!field.activeFocus, "the click took the focus")
        selectTitle()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(duration(), start)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(duration(), 8)
        EditorState.undo()
    }

    // Ctrl+S in a field with a typed, uncommitted value commits it and saves it: the file holds what
    // the field shows and the project is left without unsaved changes.
    function test_3b_saveFromAFieldSavesWhatItShows() {
        selectTitle()
        const id = EditorState.selectedClipData.id
        const duration = () => EditorState.tracks[EditorState.selectedTrack].clips
                                          .find(clip => clip.id === id).duration
        const start = duration()
        EditorState.saveProject(Qt.url("file://" + RealMode.temporaryPath("typed-save.ornik")))
        tryCompare(EditorState, "hasUnsavedChanges", false)
        openTab("general")
        const field = part(panel(), "durationField")
        reveal(field)
        mouseClick(field)
        field.selectAll()
        keyClick("7")
        compare(duration(), start, "typing alone commits nothing")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        verify(!field.activeFocus, "the save ended the edit")
        compare(duration(), 7)
        tryCompare(EditorState, "lastMessage", "Project saved")
        tryCompare(EditorState, "hasUnsavedChanges", false)
        EditorState.undo()
    }

    // Undo takes Redo's chord: Redo is left without a key, the field that took it says so, and the
    // chord undoes once.
    function test_4_capturedChordMoves() {
        EditorState.setShortcut("undo", "Ctrl+Z")
        EditorState.setShortcut("redo", "Ctrl+Shift+Z")
        part(window, "assetsPanel").showTab("shortcuts")
        const rows = part(window, "assetsPanel")
        const rowOf = (actionId) => {
            const repeater = part(rows, "shortcutRows")
            for (let i = 0; i < repeater.count; ++i) {
                const row = repeater.itemAt(i)
                if (row && row.modelData.id === actionId)
                    return row
            }
            return null
        }
        waitForRendering(window.contentItem)
        mouseClick(part(rowOf("undo"), "shortcutField"))
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(EditorState.shortcutFor("undo"), "Ctrl+Shift+Z")
        compare(EditorState.shortcutFor("redo"), "")
        compare(TestEnvironment.settingValue("shortcuts/redo"), "")
        tryVerify(() => rowOf("undo") && rowOf("undo").note !== "", 5000)
        compare(part(rowOf("undo"), "movedNote").text, "Was Redo")
        verify(part(rowOf("undo"), "movedNote").visible)
        compare(part(part(rowOf("redo"), "shortcutField"), "chordText").text, "Click to set")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("keyboard-moved-chord.png"))

        // Two edits; the chord undoes exactly one.
        window.contentItem.forceActiveFocus()
        const clips = clipCount()
        EditorState.addTextClip("One", 0)
        EditorState.addTextClip("Two", 0)
        compare(clipCount(), clips + 2)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(clipCount(), clips + 1)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(clipCount(), clips + 1, "Ctrl+Z is no longer bound")
        EditorState.undo()
        compare(clipCount(), clips)

        EditorState.setShortcut("undo", "Ctrl+Z")
        EditorState.setShortcut("redo", "Ctrl+Shift+Z")
    }

    // Tab from the window's start reaches the project pill and Export; Return on the pill opens the
    // switcher, Space on Export the export dialog.
    function test_5_tabReachesEveryHeaderAction() {
        window.contentItem.forceActiveFocus()
        const reached = []
        for (let i = 0; i < 8; ++i) {
            keyClick(Qt.Key_Tab)
            const item = window.activeFocusItem
            reached.push(item ? item.objectName : "")
        }
        const order = ["projectsButton", "saveButton", "extrasButton", "exportButton", "themeToggle"]
        const seen = order.map(name => reached.indexOf(name))
        for (let i = 0; i < order.length; ++i)
            verify(seen[i] >= 0, order[i] + " in " + reached)
        for (let i = 1; i < order.length; ++i)
            verify(seen[i] > seen[i - 1], "order " + reached)

        const header = part(window, "editorHeader")
        const pill = part(header, "projectsButton")
        pill.forceActiveFocus(Qt.TabFocusReason)
        verify(part(pill, "focusRing").visible)
        keyClick(Qt.Key_Return)
        const popup = part(header, "recentPopup")
        tryCompare(popup, "visible", true)
        popup.close()
        tryCompare(popup, "visible", false)

        const exportButton = part(header, "exportButton")
        exportButton.forceActiveFocus(Qt.TabFocusReason)
        verify(part(exportButton, "focusRing").visible)
        const playing = EditorState.playback.playing
        keyClick(Qt.Key_Space)
        const dialog = part(header, "exportDialog")
        tryCompare(dialog, "visible", true)
        compare(EditorState.playback.playing, playing, "Space pressed the button, not play")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("keyboard-export-focus.png"))
        dialog.close()
        tryCompare(dialog, "visible", false)
    }

    // An icon button reached with Tab is pressed by Return and the keypad's Enter as by Space: the
    // header's light/dark switch, the preview's guides and the timeline's cut tool. After a click the
    // button keeps the focus without its ring, and Return leaves it alone.
    function test_5b_returnPressesAnIconButtonReachedByTab_data() {
        return [
            { tag: "header theme switch, Return", name: "themeToggle", key: Qt.Key_Return,
              state: () => Theme.darkMode },
            { tag: "preview guides, Enter", name: "guidesButton", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier,
              state: () => EditorState.guidesEnabled },
            { tag: "timeline cut tool, Return", name: "cutToolButton", key: Qt.Key_Return,
              state: () => part(window, "timelinePanel").timelineTool }
        ]
    }

    function test_5b_returnPressesAnIconButtonReachedByTab(data) {
        const button = part(window, data.name)
        const before = data.state()
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(part(button, "focusRing").visible)
        keyClick(data.key, data.modifiers || Qt.NoModifier)
        verify(data.state() !== before, "the key pressed the button")
        keyClick(data.key, data.modifiers || Qt.NoModifier)
        compare(data.state(), before, "the key pressed it again")

        button.focus = false
        mouseClick(button)
        verify(button.activeFocus && !part(button, "focusRing").visible)
        keyClick(Qt.Key_Return)
        verify(data.state() !== before, "Return pressed a button focused by a click")
        mouseClick(button)
        compare(data.state(), before)
        button.focus = false
    }

    // WCAG contrast ratio of two colours.
    function contrast(a, b) {
        const channel = (c) => c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        const luminance = (c) => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // The ring on a primary button, in both modes: some line of it stands out by 3:1 from the
    // surroundings and some line from the button's fill.
    function test_6_focusRingContrastOnAPrimaryButton() {
        const host = buttonHost.createObject(window.contentItem, { z: 1000 })
        verify(host)
        const button = host.button
        const dark = Theme.darkMode
        for (let pass = 0; pass < 2; ++pass) {
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(button.visualFocus)
            waitForRendering(host)
            const image = grabImage(host)
            const y = Math.round(button.y + button.height / 2)
            const pixel = (x) => image.pixel(Math.round(x), y)
            const surroundings = pixel(button.x - 6)
            const fill = pixel(button.x + 3 * Theme.borderWidthFocus + 2)
            const outer = pixel(button.x + Theme.borderWidthFocus / 2)
            const inner = pixel(button.x + Theme.borderWidthFocus * 1.5)
            const mode = Theme.darkMode ? "dark" : "light"
            const vsSurroundings = Math.max(contrast(outer, surroundings), contrast(inner, surroundings))
            const vsFill = Math.max(contrast(outer, fill), contrast(inner, fill))
            verify(vsSurroundings >= 3, mode + " ring against the surroundings: " + vsSurroundings.toFixed(2))
            verify(vsFill >= 3, mode + " ring against the fill: " + vsFill.toFixed(2))
            image.save(TestEnvironment.artifactPath("keyboard-focus-ring-" + mode + ".png"))
            Theme.toggleDarkMode()
        }
        compare(Theme.darkMode, dark)
        host.destroy()
    }
}
