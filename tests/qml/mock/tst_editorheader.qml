import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The editor header against the mock controller and file dialogs: the project file actions, the
// unsaved-changes gate and its prompt, the controller's signals, the pill and the save button.
TestCase {
    id: testCase
    name: "EditorHeader"
    when: windowShown
    visible: true
    width: 900
    height: 520

    readonly property int desktopDark: 2
    readonly property int desktopLight: 1
    readonly property var defaultActions: [
        { id: "newProject", label: "New project", shortcut: "Ctrl+N" },
        { id: "open", label: "Open project", shortcut: "Ctrl+O" },
        { id: "save", label: "Save project", shortcut: "Ctrl+S" },
    ]
    property var header: null

    PixelProbe { id: probe }

    Component {
        id: headerComponent
        EditorHeader { width: testCase.width }
    }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component { id: mainComponent; Main {} }
    Component {
        id: narrowWindowComponent
        Window {
            property alias header: narrowHeader
            width: 300
            height: 300
            visible: true
            EditorHeader { id: narrowHeader; width: parent.width }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._hasUnsavedChanges = false
        EditorState._currentProjectPath = ""
        EditorState._saveSucceeds = false
        EditorState._saveRunsOn = false
        EditorState._saving = false
        EditorState._saveProgress = 0
        EditorState._exportInProgress = false
        EditorState._actions = defaultActions
        EditorState.projectName = "My film"
        FileDialogs._openFileResult = ""
        FileDialogs._saveFileResult = ""
        header = createTemporaryObject(headerComponent, testCase)
        EditorState._calls = []
        FileDialogs._calls = []
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
    }

    function cleanup() {
        const d = prompt()
        if (d && d.visible) {
            d.close()
            tryCompare(d, "visible", false)
        }
    }

    function part(name) {
        return findChild(header, name)
    }
    function prompt() {
        return header ? part("unsavedDialog") : null
    }
    function promptButton(name) {
        return findChild(prompt().contentItem, name)
    }
    // Names of the controller's calls, the mock's bookkeeping and reads left out.
    function controllerCalls() {
        return EditorState._calls.map(call => call.name).filter(name => name !== "fileUrl" && name !== "shortcutFor")
    }
    function urlText(value) {
        return value === undefined ? "" : value.toString()
    }
    function openPrompt(request) {
        EditorState._hasUnsavedChanges = true
        request()
        const d = prompt()
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
        return d
    }
    function click(name) {
        const button = promptButton(name)
        mouseClick(button, button.width / 2, button.height / 2)
    }

    // Clean project: each action runs at once, with no prompt.
    function test_cleanRunsAtOnce() {
        FileDialogs._openFileResult = "file:///p/b.ornik"
        header.requestNewProject()
        header.openRecent("/p/a.ornik")
        header.openProject()
        compare(controllerCalls(), ["newProject", "openRecentProject", "loadProject"])
        compare(EditorState._callsNamed("openRecentProject")[0].args, ["/p/a.ornik"])
        compare(urlText(EditorState._callsNamed("loadProject")[0].args[0]), "file:///p/b.ornik")
        compare(FileDialogs._calls.length, 1)
        compare(FileDialogs._calls[0].name, "openFile")
        compare(FileDialogs._calls[0].args, ["Open Project", ["Ornik project (*.ornik)"]])
        compare(prompt().visible, false)

        // A cancelled open dialog loads nothing.
        FileDialogs._openFileResult = ""
        header.openProject()
        compare(EditorState._callsNamed("loadProject").length, 1)
    }

    function test_dirtyPromptsWithSaveFocused() {
        const d = openPrompt(() => header.requestNewProject())
        compare(controllerCalls(), [])
        compare(FileDialogs._calls.length, 0)
        tryVerify(() => promptButton("saveButton").activeFocus, 1000, "Save lacks the focus")
        verify(promptButton("saveButton").visualFocus, "the focus is not shown")
        verify(header._pendingAfterUnsaved !== null)

        // Opening for the same or another request again while prompting keeps one prompt open.
        header.openProject()
        compare(d.opened, true)
        compare(FileDialogs._calls.length, 0, "the prompt comes before the open dialog")
    }

    function test_newestRequestWins() {
        openPrompt(() => header.requestNewProject())
        header.openRecent("/p/c.ornik")
        click("discardButton")
        compare(controllerCalls(), ["openRecentProject"])
        compare(EditorState._callsNamed("openRecentProject")[0].args, ["/p/c.ornik"])
    }

    // Save in the prompt that does not leave the project clean keeps the prompt and its action.
    function test_failedSaveKeepsPrompt_data() {
        return [
            { tag: "file dialog cancelled", path: "", saveCalls: 0, dialogCalls: 1 },
            { tag: "write fails", path: "/p/a.ornik", saveCalls: 1, dialogCalls: 0 },
        ]
    }
    function test_failedSaveKeepsPrompt(row) {
        EditorState._currentProjectPath = row.path
        const d = openPrompt(() => header.requestNewProject())
        click("saveButton")
        compare(EditorState._callsNamed("saveProject").length, row.saveCalls)
        compare(FileDialogs._calls.length, row.dialogCalls)
        if (row.dialogCalls)
            compare(FileDialogs._calls[0].args, ["Save Project", ["Ornik project (*.ornik)"], "ornik"])
        wait(Theme.durationBase + 50)
        compare(d.opened, true)
        verify(header._pendingAfterUnsaved !== null)
        compare(EditorState._callsNamed("newProject").length, 0)

        click("discardButton")
        compare(EditorState._callsNamed("newProject").length, 1)
        tryCompare(d, "visible", false)
    }

    function test_successfulSaveClosesThenRuns() {
        EditorState._currentProjectPath = "/p/a.ornik"
        EditorState._saveSucceeds = true
        const d = openPrompt(() => header.requestNewProject())
        let openedWhenRun = null
        header._pendingAfterUnsaved = () => {
            openedWhenRun = d.opened
            EditorState.newProject()
        }
        click("saveButton")
        compare(controllerCalls(), ["saveProject", "newProject"])
        compare(openedWhenRun, false, "the action ran before the prompt closed")
        compare(header._pendingAfterUnsaved, null)
        tryCompare(d, "visible", false)
        compare(EditorState.hasUnsavedChanges, false)
    }

    // A save that runs on closes the prompt; its action runs when the save ends well, and is dropped
    // when it fails.
    function test_saveThatRunsOnResolvesAtItsEnd_data() {
        return [{ tag: "saved", ok: true, calls: ["saveProject", "newProject"] },
                { tag: "failed", ok: false, calls: ["saveProject"] }]
    }

    function test_saveThatRunsOnResolvesAtItsEnd(row) {
        EditorState._currentProjectPath = "/p/a.ornik"
        EditorState._saveRunsOn = true
        const d = openPrompt(() => header.requestNewProject())
        header._pendingAfterUnsaved = () => EditorState.newProject()
        click("saveButton")
        tryCompare(d, "visible", false)
        compare(controllerCalls(), ["saveProject"])
        EditorState._saving = false
        EditorState._hasUnsavedChanges = !row.ok
        EditorState.saveFinished(row.ok, row.ok ? "Project saved" : "cannot write a.ornik")
        compare(controllerCalls(), row.calls)
        EditorState.saveFinished(true, "Project saved")
        compare(controllerCalls(), row.calls, "a later save runs nothing")
    }

    // The busy ring shows only once a save has run for half a second, with its progress.
    function test_busyRingAfterHalfASecond() {
        const ring = part("saveBusy")
        verify(!ring.visible)
        EditorState._saving = true
        wait(Theme.busyIndicatorDelay - 200)
        verify(!ring.visible)
        tryCompare(ring, "visible", true, 1000)
        verify(ring.indeterminate)
        EditorState._saveProgress = 0.4
        verify(!ring.indeterminate)
        EditorState._saving = false
        verify(!ring.visible)
        EditorState._saving = true
        verify(!ring.visible, "a new save waits its half second again")
        EditorState._saving = false
    }

    function test_dontSaveRunsAndStaysDirty() {
        const d = openPrompt(() => header.requestNewProject())
        click("discardButton")
        compare(controllerCalls(), ["newProject"])
        compare(header._pendingAfterUnsaved, null)
        tryCompare(d, "visible", false)
        compare(EditorState.hasUnsavedChanges, true)
    }

    // Cancel and Escape drop the action: the next dirty request prompts for its own action only.
    function test_cancelDropsTheAction_data() {
        return [{ tag: "Cancel" }, { tag: "Escape" }]
    }
    function test_cancelDropsTheAction(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const d = openPrompt(() => header.requestNewProject())
        tryVerify(() => promptButton("saveButton").activeFocus)
        if (row.tag === "Cancel")
            click("cancelButton")
        else
            keyClick(Qt.Key_Escape)
        tryCompare(d, "visible", false)
        compare(header._pendingAfterUnsaved, null)
        compare(controllerCalls(), [])
        compare(fixture.totalActivations, 0, "a window shortcut took the key")

        openPrompt(() => header.openRecent("/p/d.ornik"))
        click("discardButton")
        compare(controllerCalls(), ["openRecentProject"])
    }

    function test_pressOutsideDoesNothingReturnSaves() {
        EditorState._currentProjectPath = "/p/a.ornik"
        const d = openPrompt(() => header.requestNewProject())
        mouseClick(testCase, 5, testCase.height - 5)
        wait(Theme.durationBase + 50)
        compare(d.opened, true)
        compare(controllerCalls(), [])

        for (const key of [Qt.Key_Return, Qt.Key_Enter]) {
            keyClick(key)
            compare(d.opened, true, "the write failed: the prompt stays")
        }
        compare(controllerCalls(), ["saveProject", "saveProject"])

        EditorState._saveSucceeds = true
        keyClick(Qt.Key_Enter)
        compare(controllerCalls(), ["saveProject", "saveProject", "saveProject", "newProject"])
        tryCompare(d, "visible", false)
    }

    function test_saveProject() {
        EditorState._hasUnsavedChanges = true
        EditorState._currentProjectPath = "/p/a.ornik"
        compare(header.saveProject(), false)
        EditorState._saveSucceeds = true
        compare(header.saveProject(), true)
        const saves = EditorState._callsNamed("saveProject")
        compare(saves.length, 2)
        compare(urlText(saves[0].args[0]), "file:///p/a.ornik")
        compare(FileDialogs._calls.length, 0)

        // Without a file: the save dialog, and a cancelled one writes nothing.
        EditorState._calls = []
        EditorState._currentProjectPath = ""
        EditorState._hasUnsavedChanges = true
        compare(header.saveProject(), false)
        compare(controllerCalls(), [])
        compare(FileDialogs._calls[0].args, ["Save Project", ["Ornik project (*.ornik)"], "ornik"])
        FileDialogs._saveFileResult = "file:///p/new.ornik"
        compare(header.saveProject(), true)
        compare(urlText(EditorState._callsNamed("saveProject")[0].args[0]), "file:///p/new.ornik")
    }

    function test_packageAndExport() {
        EditorState._currentProjectPath = "/p/a.ornik"
        header.packageProject()
        compare(FileDialogs._calls.length, 1)
        compare(FileDialogs._calls[0].args, ["Save Shareable Copy", ["Ornik project (*.ornik)"], "ornik"])
        compare(controllerCalls(), [])
        FileDialogs._saveFileResult = "file:///p/copy.ornik"
        header.packageProject()
        compare(urlText(EditorState._callsNamed("packageProject")[0].args[0]), "file:///p/copy.ornik")
        compare(prompt().visible, false)

        const exportDialog = part("exportDialog")
        header.exportVideo()
        tryCompare(exportDialog, "opened", true)
        exportDialog.close()
        tryCompare(exportDialog, "visible", false)
    }

    function test_controllerRequests() {
        EditorState._hasUnsavedChanges = true
        EditorState._currentProjectPath = "/p/a.ornik"
        EditorState.saveRequested()
        compare(controllerCalls(), ["saveProject"])
        compare(prompt().visible, false, "saving needs no gate")

        for (const request of [EditorState.openRequested, EditorState.newProjectRequested]) {
            EditorState._calls = []
            FileDialogs._calls = []
            const d = openPrompt(request)
            compare(controllerCalls(), [])
            compare(FileDialogs._calls.length, 0)
            click("cancelButton")
            tryCompare(d, "visible", false)
        }
    }

    function test_projectNameFollowsTheController() {
        header.projectName = "stale"
        EditorState.projectName = "Second cut"
        compare(header.projectName, "Second cut")
        compare(part("projectNameText").text, "Second cut")
    }

    function test_exportProgressDismissal() {
        const progress = part("exportProgressDialog")
        header.exportProgressDismissed = true
        EditorState._exportInProgress = true
        compare(header.exportProgressDismissed, false)
        tryCompare(progress, "opened", true)
        progress.close()
        tryCompare(progress, "visible", false)
        compare(header.exportProgressDismissed, true)

        // The end leaves the flag; a closing after the end leaves it too.
        EditorState._exportInProgress = false
        compare(header.exportProgressDismissed, true)
        EditorState._exportInProgress = true
        compare(header.exportProgressDismissed, false)
        tryCompare(progress, "opened", true)
        EditorState._exportInProgress = false
        compare(progress.opened, true, "the end does not close it")
        progress.close()
        tryCompare(progress, "visible", false)
        compare(header.exportProgressDismissed, false)
    }

    function test_promptLayout() {
        const d = openPrompt(() => header.requestNewProject())
        compare(d.title, "Unsaved changes")
        compare(d.width, 440)
        compare(d.footer.visible, false)
        compare(d.closePolicy, Popup.CloseOnEscape)
        const discard = promptButton("discardButton")
        const cancel = promptButton("cancelButton")
        const save = promptButton("saveButton")
        compare([discard.text, cancel.text, save.text], ["Don't Save", "Cancel", "Save"])
        compare([discard.variant, cancel.variant, save.variant], ["destructive", "secondary", "primary"])
        const content = d.contentItem
        compare(discard.mapToItem(content, 0, 0).x, 0)
        compare(save.mapToItem(content, save.width, 0).x, content.width)
        compare(save.mapToItem(content, 0, 0).x - cancel.mapToItem(content, cancel.width, 0).x, 8)

        const narrow = createTemporaryObject(narrowWindowComponent, testCase)
        compare(findChild(narrow.header, "unsavedDialog").width, 300 - 32)
    }

    function test_promptMessage_data() {
        return [
            { tag: "name", name: "My film", text: "“My film” has unsaved changes. Save before continuing?" },
            { tag: "empty", name: "", text: "“Untitled project” has unsaved changes. Save before continuing?" },
            { tag: "default", name: "Untitled Project", text: "“Untitled Project” has unsaved changes. Save before continuing?" },
            { tag: "markup", name: "<b>x</b>", text: "“<b>x</b>” has unsaved changes. Save before continuing?" },
        ]
    }
    function test_promptMessage(row) {
        EditorState.projectName = row.name
        const d = openPrompt(() => header.requestNewProject())
        const message = promptButton("message")
        compare(message.text, row.text)
        compare(message.textFormat, Text.PlainText)
        compare(message.font.pixelSize, 12)
        EditorState.projectName = "Renamed"
        compare(message.text, "“Renamed” has unsaved changes. Save before continuing?")
    }

    // The markup of a name is shown, not rendered: plain text is as wide as its brackets.
    function test_nameIsPlainText() {
        const name = part("projectNameText")
        compare(name.textFormat, Text.PlainText)
        EditorState.projectName = "<b>x</b>"
        compare(name.text, "<b>x</b>")
        verify(name.implicitWidth > 30, "markup rendered: " + name.implicitWidth)
    }

    function test_pillWidth_data() {
        return [
            { tag: "one letter", name: "A" },
            { tag: "short", name: "My film" },
            { tag: "long", name: "An extremely long project name that certainly cannot fit the pill" },
        ]
    }
    function test_pillWidth(row) {
        EditorState.projectName = row.name
        const pill = part("projectsButton")
        const name = part("projectNameText")
        compare(name.maxTextWidth, 204)
        tryCompare(name, "text", row.name)
        if (name.implicitWidth < 204) {
            tryVerify(() => Math.abs(pill.width - (name.implicitWidth + 56)) < 0.001, 1000,
                      "pill " + pill.width + ", name " + name.implicitWidth)
            compare(name.truncated, false)
        } else {
            tryCompare(pill, "width", 260)
            compare(name.width, 204)
            verify(name.truncated)
            const right = name.mapToItem(pill, name.width, 0).x
            compare(pill.width - right, 12 + 6 + 12)
        }
        compare(pill.height, 32)
        compare(pill.radius, 999)
        compare(name.font.pixelSize, 12)
        compare(name.font.weight, Font.Medium)
        // Centred on the header; the layout puts its rows on whole pixels.
        verify(Math.abs(pill.mapToItem(header, 0, 0).y - (54.4 - 32) / 2) <= 0.5, "pill at " + pill.mapToItem(header, 0, 0).y)
    }

    function test_pillFollowsSavedState() {
        const pill = part("projectsButton")
        const dot = part("statusDot")
        const tip = part("projectsToolTip")
        verify(Qt.colorEqual(dot.color, Theme.constructive))
        compare(pill.Accessible.name, "Projects")
        compare(pill.Accessible.description, "All changes saved")
        compare(tip.text, "Projects \u2014 click to switch or start new")
        EditorState._hasUnsavedChanges = true
        verify(Qt.colorEqual(dot.color, Theme.destructive))
        compare(pill.Accessible.description, "Unsaved changes")
        compare(tip.text, "Unsaved changes \u2014 click to switch or start new")
        EditorState._hasUnsavedChanges = false
        verify(Qt.colorEqual(dot.color, Theme.constructive))
    }

    function test_pillHoverAndOpen_data() {
        return [
            { tag: "dark", scheme: desktopDark, rest: "#242424", lit: "#212121" },
            { tag: "light", scheme: desktopLight, rest: "#f5f5f5", lit: "#f5f5f5" },
        ]
    }
    function test_pillHoverAndOpen(row) {
        TestEnvironment.setDesktopScheme(row.scheme)
        const pill = part("projectsButton")
        const tip = part("projectsToolTip")
        const popup = part("recentPopup")
        tryVerify(() => Qt.colorEqual(pill.color, row.rest), 1000, "rest " + pill.color)
        mouseMove(pill, 20, 16)
        tryVerify(() => Qt.colorEqual(pill.color, row.lit), 1000, "hovered " + pill.color)
        tryCompare(tip, "visible", true)

        mouseClick(pill, 20, 16)
        tryCompare(popup, "opened", true)
        tryCompare(tip, "visible", false)
        compare(Qt.point(popup.x, popup.y), Qt.point(0, 38))
        compare(popup.parent, pill)
        mouseMove(pill, 20, 16)
        wait(Theme.tooltipDelay + 100)
        compare(tip.visible, false, "a tooltip while the popup is open")
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        wait(200)
        verify(Qt.colorEqual(pill.color, row.lit), "open, left: " + pill.color)

        popup.close()
        tryCompare(popup, "visible", false)
        tryVerify(() => Qt.colorEqual(pill.color, row.rest), 1000, "closed " + pill.color)
    }

    function test_popupRequests() {
        const popup = part("recentPopup")
        FileDialogs._openFileResult = "file:///p/b.ornik"
        popup.openFileRequested()
        popup.newProjectRequested()
        popup.openRecentRequested("/p/r.ornik")
        popup.packageRequested()
        compare(controllerCalls(), ["loadProject", "newProject", "openRecentProject"])
        compare(EditorState._callsNamed("openRecentProject")[0].args, ["/p/r.ornik"])
        compare(FileDialogs._calls.map(call => call.args[0]), ["Open Project", "Save Shareable Copy"])

        const properties = part("projectPropertiesDialog")
        popup.propertiesRequested()
        tryCompare(properties, "opened", true)
        properties.close()
        tryCompare(properties, "visible", false)
    }

    function test_saveButton() {
        const save = part("saveButton")
        compare(save.glyph, "save")
        compare(save.variant, "ghost")
        compare(save.width, 28)
        compare(save.tooltip, "Save project (Ctrl+S)")
        compare(save.Accessible.name, "Save project (Ctrl+S)")
        EditorState._actions = defaultActions.map(a => a.id === "save" ? { id: a.id, label: a.label, shortcut: "" } : a)
        compare(save.tooltip, "Save project")
        EditorState._actions = defaultActions.map(a => a.id === "save" ? { id: a.id, label: a.label, shortcut: "Ctrl+Shift+W" } : a)
        compare(save.tooltip, "Save project (Ctrl+Shift+W)")

        EditorState._currentProjectPath = "/p/a.ornik"
        EditorState._hasUnsavedChanges = true
        mouseClick(save, 14, 14)
        compare(controllerCalls(), ["saveProject"])
        compare(prompt().visible, false)
    }

    function test_narrowingShrinksTheFillerFirst() {
        const left = part("leftGroup")
        const filler = part("headerFiller")
        const natural = left.implicitWidth
        compare(natural, part("projectsButton").width + 8 + 28)
        compare(left.mapToItem(header, 0, 0).x, 12)
        verify(filler.width > 0)
        // Room for both groups and no filler: 12 + left + 8 + 0 + 8 + right + 12. The layout puts
        // its items on whole pixels.
        const right = part("rightGroup").implicitWidth
        verify(right > 0)
        const tight = Math.ceil(12 + natural + 16 + right + 12)
        for (const w of [tight + 40, tight + 1, tight]) {
            header.width = w
            tryVerify(() => Math.abs(filler.width - (w - tight)) <= 1, 1000, "filler " + filler.width + " at " + w)
            verify(left.width >= natural, "compressed at " + w + ": " + left.width)
        }
        // Past that point the filler stays at 0; the groups keep their own widths (their layout width
        // is their implicit width).
        header.width = tight - 20
        tryCompare(filler, "width", 0)
        verify(left.width >= natural, "left group " + left.width)
    }

    function test_hairline() {
        const line = part("hairline")
        compare(line.x, 0)
        compare(line.width, header.width)
        compare(line.height, 1)
        compare(line.y, header.height - 1)
        compare(line.opacity, 0.5)
        verify(Qt.colorEqual(line.color, Theme.panelBorder))
        verify(Qt.colorEqual(header.color, Theme.appBackground))
        compare(header.height, 54.4)
    }

    // The header in the main window, dark and light, with unsaved changes: pictures for the artefacts,
    // and the pill's fill and dot read back from the drawn window.
    function test_screenshotsOfTheWindow() {
        EditorState._hasUnsavedChanges = true
        // No layout question over the header.
        EditorState._projectLayoutChosen = true
        const window = createTemporaryObject(mainComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        const windowHeader = findChild(window, "editorHeader")
        const pill = findChild(windowHeader, "projectsButton")
        const dot = findChild(windowHeader, "statusDot")
        for (const scheme of [desktopDark, desktopLight]) {
            TestEnvironment.setDesktopScheme(scheme)
            const fill = pill.mapToItem(windowHeader, 8, pill.height / 2)
            const centre = dot.mapToItem(windowHeader, 4, 4)
            // The colours fade to the new scheme; a busy machine draws the fade late.
            let grab = null
            tryVerify(() => {
                wait(20)
                grab = grabImage(windowHeader)
                return probe.matches(grab, fill.x, fill.y, Theme.accent)
                    && probe.matches(grab, Math.floor(centre.x), Math.floor(centre.y), Theme.destructive)
                    && probe.matches(grab, windowHeader.width - 4, 4, Theme.appBackground)
            }, 3000)
            verify(probe.matches(grab, fill.x, fill.y, Theme.accent), probe.mismatch(grab, fill.x, fill.y, Theme.accent))
            verify(probe.matches(grab, Math.floor(centre.x), Math.floor(centre.y), Theme.destructive),
                   probe.mismatch(grab, Math.floor(centre.x), Math.floor(centre.y), Theme.destructive))
            verify(probe.matches(grab, windowHeader.width - 4, 4, Theme.appBackground))
            grab.save(TestEnvironment.artifactPath("editor-header-" + (scheme === desktopDark ? "dark" : "light") + ".png"))
        }

        // The prompt over the window.
        TestEnvironment.setDesktopScheme(desktopDark)
        windowHeader.requestNewProject()
        const d = findChild(windowHeader, "unsavedDialog")
        tryCompare(d, "opened", true)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("editor-header-prompt.png"))
        d.close()
        tryCompare(d, "visible", false)
    }
}
