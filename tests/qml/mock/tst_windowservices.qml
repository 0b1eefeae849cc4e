import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The main window's services on the mock controller: notifications, the public functions, the
// start-up prompts and the close gate. Each test makes its own window, so the flags it reads at
// completion are set first. The keys are pressed in tst_windowshortcuts.
TestCase {
    id: tests
    name: "WindowServices"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    Component { id: spyComponent; SignalSpy {} }
    SignalSpy { id: chooserShown; signalName: "aboutToShow" }
    SignalSpy { id: recoveryShown; signalName: "aboutToShow" }

    function init() {
        EditorState._calls = []
        EditorState._recoveryAvailable = false
        EditorState._projectLayoutChosen = true
        EditorState._hasUnsavedChanges = false
        EditorState._currentProjectPath = ""
        EditorState._lastMessage = ""
        EditorState._lastMessageKind = "info"
        EditorState._shouldConfigure = false
        EditorState._suggestedSetup = ({})
        Addons._calls = []
        FileDialogs._calls = []
        FileDialogs._saveFileResult = ""
        Toasts.clear()
        chooserShown.clear()
        recoveryShown.clear()
    }

    function makeWindow() {
        const window = createTemporaryObject(mainComponent, tests)
        verify(window)
        chooserShown.target = findChild(window, "layoutChooserDialog")
        recoveryShown.target = findChild(window, "recoveryDialog")
        return window
    }

    function toastRows() {
        const rows = []
        for (let i = 0; i < Toasts.model.count; ++i) {
            const row = Toasts.model.get(i)
            rows.push([row.severity, row.message, row.repeats])
        }
        return rows
    }

    function test_notifications_data() {
        const failed = "Export failed. Check the save location and free space on your disk."
        const emits = (signal, args, times) => ({ signal: signal, args: args, times: times || 1 })
        return [
            { tag: "export done", lastMessage: "", emit: [emits("exportFinished", [true])],
              toasts: [["success", "Export finished.", 1]] },
            { tag: "export cancelled", lastMessage: "Export cancelled", emit: [emits("exportFinished", [false])],
              toasts: [["info", "Export cancelled.", 1]] },
            { tag: "export cancelled, other words", lastMessage: "Exportación cancelada", kind: "info",
              emit: [emits("exportFinished", [false])], toasts: [["info", "Export cancelled.", 1]] },
            { tag: "export failed, cancel words", lastMessage: "Export cancelled", kind: "error",
              emit: [emits("exportFinished", [false])], toasts: [["error", failed, 1]] },
            { tag: "export failed", lastMessage: "x", kind: "error", emit: [emits("exportFinished", [false])],
              toasts: [["error", failed, 1]] },
            { tag: "copy ready", lastMessage: "", emit: [emits("packageFinished", [true, "Shareable copy ready"])],
              toasts: [["success", "Shareable copy ready", 1]] },
            { tag: "copy ready, no text", lastMessage: "", emit: [emits("packageFinished", [true, ""])], toasts: [] },
            { tag: "copy failed", lastMessage: "", emit: [emits("packageFinished", [false, "disk full"])],
              toasts: [["error", "Couldn't create the shareable copy: disk full", 1]] },
            { tag: "captions, no text", lastMessage: "", emit: [emits("subtitleGenerationFinished", [true, ""])],
              toasts: [["success", "Captions created.", 1]] },
            { tag: "captions", lastMessage: "", emit: [emits("subtitleGenerationFinished", [true, "Subtitles generated"])],
              toasts: [["success", "Subtitles generated", 1]] },
            { tag: "captions failed", lastMessage: "", emit: [emits("subtitleGenerationFinished", [false, "x"])],
              toasts: [["error", "Couldn’t create captions: x", 1]] },
            { tag: "captions failed, no text", lastMessage: "", emit: [emits("subtitleGenerationFinished", [false, ""])],
              toasts: [["error", "Couldn’t create captions.", 1]] },
            { tag: "transform refused three times", lastMessage: "",
              emit: [emits("transformBlocked", ["Turn on Auto keyframes to move this"], 3)],
              toasts: [["warning", "Turn on Auto keyframes to move this", 3]] },
            { tag: "transform refused, no reason", lastMessage: "", emit: [emits("transformBlocked", [""])], toasts: [] },
        ]
    }

    // Signals in, queue rows out. The status text and its kind are set before the window exists and the
    // queue is cleared, so only the signal's own notification is counted. An export's outcome follows the
    // status's kind, never its words.
    function test_notifications(row) {
        EditorState._lastMessageKind = row.kind !== undefined ? row.kind : "info"
        EditorState._lastMessage = row.lastMessage
        makeWindow()
        Toasts.clear()
        for (const step of row.emit) {
            for (let i = 0; i < step.times; ++i)
                EditorState[step.signal].apply(EditorState, step.args)
        }
        compare(toastRows(), row.toasts)
    }

    // The status line's kind comes from the controller, whatever the words say.
    function test_statusLine_data() {
        return [
            { tag: "error", message: "cannot write first-project.ornik", kind: "error" },
            { tag: "error without error words", message: "That save location isn’t valid", kind: "error" },
            { tag: "info with error words", message: "Could not read subtitle file", kind: "info" },
            { tag: "success", message: "Project saved", kind: "success" },
            { tag: "warning", message: "Already saving", kind: "warning" },
            { tag: "no kind", message: "Project loaded", kind: "", severity: "info" },
        ]
    }

    function test_statusLine(row) {
        makeWindow()
        const severity = row.severity !== undefined ? row.severity : row.kind
        EditorState._lastMessageKind = row.kind
        EditorState._lastMessage = row.message
        compare(toastRows(), [[severity, row.message, 1]])
        compare(Toasts.model.get(0).timeout > 0, severity !== "error", "only errors stay until dismissed")
        EditorState._lastMessage = ""
        compare(toastRows(), [[severity, row.message, 1]], "an empty status line posted")
        EditorState._lastMessageKind = "info"
    }

    // The controller sets the job's status, then reports its end: one notice per outcome, the job's own.
    // A notice posted between the two stays.
    function test_oneNoticePerJobOutcome_data() {
        return [
            { tag: "export done", status: "Export complete", kind: "info", signal: "exportFinished", args: [true],
              toasts: [["success", "Export finished.", 1]] },
            { tag: "export cancelled", status: "Export cancelled", kind: "info", signal: "exportFinished", args: [false],
              toasts: [["info", "Export cancelled.", 1]] },
            { tag: "export failed", status: "Could not open the output file", kind: "error", signal: "exportFinished",
              args: [false], toasts: [["error", "Export failed. Check the save location and free space on your disk.", 1]] },
            { tag: "copy ready", status: "Shareable copy ready", kind: "success", signal: "packageFinished",
              args: [true, "Shareable copy ready"], toasts: [["success", "Shareable copy ready", 1]] },
            { tag: "copy cancelled", status: "Cancelled", kind: "info", signal: "packageFinished", args: [false, "Cancelled"],
              toasts: [["error", "Couldn't create the shareable copy: Cancelled", 1]] },
            { tag: "another notice in between", status: "Export complete", kind: "info", between: "Clip added",
              signal: "exportFinished", args: [true], toasts: [["info", "Clip added", 1], ["success", "Export finished.", 1]] },
        ]
    }

    function test_oneNoticePerJobOutcome(row) {
        makeWindow()
        EditorState._lastMessageKind = row.kind
        EditorState._lastMessage = row.status
        if (row.between)
            Toasts.info(row.between)
        EditorState[row.signal].apply(EditorState, row.args)
        compare(toastRows(), row.toasts)
    }

    function test_configureAndAddAsset() {
        const window = makeWindow()
        const setup = findChild(window, "projectSetupDialog")
        let runs = 0
        const runner = () => ++runs

        window.configureAndAddAsset(2, runner)
        compare(runs, 1)
        verify(!setup.visible)

        EditorState._shouldConfigure = true
        EditorState._suggestedSetup = { width: 1080, height: 1920, name: "portrait.mp4" }
        window.configureAndAddAsset(3, runner)
        compare(runs, 1)
        tryCompare(setup, "opened", true)
        compare(setup.assetIndex, 3)
        compare([setup.outWidth, setup.outHeight, setup.outFps, setup.aspectMode, setup.sourceName],
                [1080, 1920, 30, "source", "portrait.mp4"])
        compare(EditorState._callsNamed("shouldConfigureProjectForAsset").map(call => call.args), [[2], [3]])
        setup.accept()
        compare(runs, 1 + 1)
        compare(EditorState._callsNamed("setProjectSetup")[0].args, [1080, 1920, 30])
        compare(EditorState._callsNamed("markProjectLayoutChosen").length, 1)
        tryCompare(setup, "visible", false)

        // Cancel drops the add.
        window.configureAndAddAsset(4, runner)
        tryCompare(setup, "opened", true)
        setup.reject()
        compare(runs, 2)
        tryCompare(setup, "visible", false)
        setup.accept()
        compare(runs, 2, "a dropped runner ran later")
    }

    function test_addonManager() {
        const window = makeWindow()
        const manager = findChild(window, "addonManagerDialog")
        Addons._catalog = [{ id: "inter-fonts", kinds: ["fonts"] }]

        window.openAddonManager("fonts")
        tryCompare(manager, "opened", true)
        compare(manager.kindFilter, "fonts")
        compare(manager.highlightId, "inter-fonts")
        manager.close()
        tryCompare(manager, "visible", false)

        // Without a kind it keeps what it was left with; it refreshes, forced, on every opening.
        window.openAddonManager()
        tryCompare(manager, "opened", true)
        compare(manager.kindFilter, "fonts")
        compare(manager.highlightId, "inter-fonts")
        manager.close()
        tryCompare(manager, "visible", false)

        for (const kind of [null, "", "sam2-model", "onnxruntime-ep"]) {
            window.openAddonManager(kind)
            tryCompare(manager, "opened", true)
            compare(manager.kindFilter, kind === "sam2-model" ? "whisper-model" : kind === "onnxruntime-ep" ? "onnxruntime" : "all")
            manager.close()
            tryCompare(manager, "visible", false)
        }
        compare(Addons._calls.filter(call => call.name === "firstAddonForKind").map(call => call.args),
                [["fonts"], [null], [""], ["sam2-model"], ["onnxruntime-ep"]])
        compare(Addons._calls.filter(call => call.name === "refresh").map(call => call.args),
                [[true], [true], [true], [true], [true], [true]])
        Addons._catalog = []
    }

    function test_dialogsOpenedByFunctionsAndSignals() {
        const window = makeWindow()
        const chooser = findChild(window, "layoutChooserDialog")
        window.openLayoutChooser()
        tryCompare(chooser, "opened", true)
        compare(chooser.fromSettings, true)
        compare(chooser.closePolicy, Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        chooser.reject()
        tryCompare(chooser, "visible", false)

        const update = findChild(window, "updateDialog")
        window.openUpdateDialog()
        tryCompare(update, "opened", true)
        update.close()
        tryCompare(update, "visible", false)

        const missing = findChild(window, "missingAddonsDialog")
        const list = [{ id: "glow", name: "Glow pack", version: "1.2", kinds: ["effects"] }]
        EditorState.missingAddons(list)
        tryCompare(missing, "opened", true)
        compare(missing.addons, list)
        compare(Addons._calls.filter(call => call.name === "refresh").map(call => call.args), [[false]])
        compare(Toasts.model.count, 0)
        missing.accept()
        compare(Addons._calls.filter(call => call.name === "install").map(call => call.args), [["glow"]])
        tryCompare(missing, "visible", false)
    }

    function test_toolWindows() {
        const window = makeWindow()
        const segmentation = findChild(window, "segmentationWindow")
        EditorState._calls = []
        window.openSegmentation(1, 2, 3.5, 4)
        tryCompare(segmentation, "visible", true)
        compare([segmentation.trackIndex, segmentation.clipIndex, segmentation.clipStartSeconds,
                 segmentation.clipDurationSeconds], [1, 2, 3.5, 4])
        compare(EditorState._callsNamed("beginSegmentationSession").length, 1, "the window begins the session")
        segmentation.close()
        EditorState.openSegmentationWindowRequested(0, 1, 2, 6.5)
        tryCompare(segmentation, "visible", true)
        compare([segmentation.trackIndex, segmentation.clipIndex, segmentation.clipStartSeconds,
                 segmentation.clipDurationSeconds], [0, 1, 2, 6.5])
        compare(EditorState._callsNamed("beginSegmentationSession").length, 1, "the controller began this one")
        segmentation.close()

        const denoise = findChild(window, "denoiseWindow")
        window.openDenoise(2, 0, 12)
        tryCompare(denoise, "visible", true)
        compare([denoise.trackIndex, denoise.clipIndex, denoise.clipDurationSeconds], [2, 0, 12])
        denoise.close()

        const speed = findChild(window, "speedCurveWindow")
        EditorState._speedCurvePoints = [{ x: 0, y: 1 }, { x: 1, y: 2 }]
        window.openSpeedCurve(1, 3)
        tryCompare(speed, "visible", true)
        compare([speed.trackIndex, speed.clipIndex, speed.selectedPoint], [1, 3, -1])
        compare(speed.points, EditorState._speedCurvePoints)
        compare(EditorState._callsNamed("beginSpeedCurveSession")[0].args, [1, 3])
        EditorState.speedCurveApplied()
        tryCompare(speed, "visible", false)
        compare(EditorState._callsNamed("endSpeedCurveSession").length, 1)
        EditorState._speedCurvePoints = []
    }

    // Recovery first: open on the first tick, no chooser while it is showing; answering it raises
    // recoveryChanged and closed in one pass, which asks for the layout once.
    function test_recoveryThenLayout() {
        EditorState._recoveryAvailable = true
        EditorState._projectLayoutChosen = false
        const started = Date.now()
        const window = makeWindow()
        const recovery = findChild(window, "recoveryDialog")
        const chooser = findChild(window, "layoutChooserDialog")
        verify(!recovery.visible)
        tryCompare(recovery, "visible", true, 1000)
        const elapsed = Date.now() - started
        verify(elapsed >= 140, "opened after " + elapsed + " ms")
        compare(recoveryShown.count, 1)
        compare(recovery.closePolicy, Popup.NoAutoClose)
        verify(!findChild(window, "recoveryOpenTimer").running)
        wait(400)
        verify(!chooser.visible)

        // Without its exit transition the dialog closes at once, in the same pass as the change.
        const closedSpy = createTemporaryObject(spyComponent, tests, { target: recovery, signalName: "closed" })
        recovery.exit = null
        EditorState._recoveryAvailable = false
        recovery.close()
        compare(closedSpy.count, 1)
        compare(chooserShown.count, 0, "asked before the event loop ran")
        tryCompare(chooserShown, "count", 1)
        compare(chooser.fromSettings, false)
        compare(chooser.closePolicy, Popup.NoAutoClose)
        wait(300)
        compare(chooserShown.count, 1)
    }

    function test_layoutAtStartUp_data() {
        return [
            { tag: "not chosen", chosen: false, opens: true },
            { tag: "chosen", chosen: true, opens: false },
        ]
    }

    function test_layoutAtStartUp(row) {
        EditorState._projectLayoutChosen = row.chosen
        const started = Date.now()
        const window = makeWindow()
        const chooser = findChild(window, "layoutChooserDialog")
        if (row.opens) {
            tryCompare(chooserShown, "count", 1, 1000)
            const elapsed = Date.now() - started
            verify(elapsed >= 110, "opened after " + elapsed + " ms")
            compare(chooser.fromSettings, false)
        } else {
            wait(400)
            compare(chooserShown.count, 0)
        }
        verify(!findChild(window, "recoveryDialog").visible)
    }

    function test_newProjectAsksForTheLayout_data() {
        return [
            { tag: "nothing showing", showing: "", opens: true },
            { tag: "recovery showing", showing: "recoveryDialog", opens: false },
            { tag: "chooser showing", showing: "layoutChooserDialog", opens: false },
        ]
    }

    function test_newProjectAsksForTheLayout(row) {
        const window = makeWindow()
        wait(200)
        if (row.showing !== "") {
            const dialog = findChild(window, row.showing)
            dialog.visible = true
            tryCompare(dialog, "opened", true)
            chooserShown.clear()
        }
        EditorState._projectLayoutChosen = true
        EditorState._projectLayoutChosen = false
        wait(60)
        compare(chooserShown.count, 0, "asked before 120 ms")
        if (row.opens)
            tryCompare(chooserShown, "count", 1, 1000)
        else
            wait(300)
        compare(chooserShown.count, row.opens ? 1 : 0)
        // Choosing a layout asks nothing.
        chooserShown.clear()
        EditorState._projectLayoutChosen = true
        wait(300)
        compare(chooserShown.count, 0)
    }

    // A recovery dialog that never shows: 20 tries, then the timer gives up and the chooser is not
    // offered; a change of the window's visibility makes one more try.
    function test_recoveryGivesUp() {
        EditorState._recoveryAvailable = true
        EditorState._projectLayoutChosen = false
        const window = makeWindow()
        const recovery = findChild(window, "recoveryDialog")
        const timer = findChild(window, "recoveryOpenTimer")
        // Without a parent item the popup has no window: open() leaves it hidden (with a warning).
        recovery.parent = null
        tryCompare(timer, "attempts", 20, 5000)
        verify(!timer.running)
        wait(300)
        compare(timer.attempts, 20)
        compare(chooserShown.count, 0)
        verify(!recovery.visible)

        window.visible = false
        wait(50)
        compare(timer.attempts, 20)
        window.visible = true
        tryCompare(timer, "attempts", 21, 1000)
        tryVerify(() => !timer.running)
        wait(300)
        compare(timer.attempts, 21)
    }

    function test_closeGateClean() {
        const window = makeWindow()
        tryCompare(window, "visible", true)
        window.close()
        compare(window.visible, false)
        compare(findChild(window, "unsavedDialog").visible, false)
        compare(EditorState._callsNamed("discardUnsavedChanges").length, 0)
    }

    function test_closeGateDontSave() {
        const window = makeWindow()
        tryCompare(window, "visible", true)
        EditorState._hasUnsavedChanges = true
        const prompt = findChild(window, "unsavedDialog")
        window.close()
        verify(window.visible)
        tryCompare(prompt, "opened", true)
        compare(window.forceClose, false)
        const discard = findChild(prompt.contentItem, "discardButton")
        mouseClick(discard, discard.width / 2, discard.height / 2)
        compare(EditorState._callsNamed("discardUnsavedChanges").length, 1)
        compare(window.forceClose, true)
        compare(window.visible, false)
    }

    function test_closeGateStaysOpen_data() {
        return [
            { tag: "cancel", button: "cancelButton" },
            { tag: "save without a file, dialog cancelled", button: "saveButton" },
        ]
    }

    function test_closeGateStaysOpen(row) {
        const window = makeWindow()
        tryCompare(window, "visible", true)
        EditorState._hasUnsavedChanges = true
        const prompt = findChild(window, "unsavedDialog")
        for (let attempt = 0; attempt < 2; ++attempt) {
            window.close()
            tryCompare(prompt, "opened", true)
            const button = findChild(prompt.contentItem, row.button)
            mouseClick(button, button.width / 2, button.height / 2)
            verify(window.visible)
            compare(window.forceClose, false)
            if (row.button === "saveButton") {
                compare(FileDialogs._calls.length, attempt + 1)
                verify(prompt.visible)
                prompt.reject()
            }
            tryCompare(prompt, "visible", false)
        }
        compare(EditorState._callsNamed("discardUnsavedChanges").length, 0)
        EditorState._hasUnsavedChanges = false
    }

    // Closing while a shareable copy is written asks first. Keep Working leaves the window and the copy
    // running; Wait closes once the copy ends; Cancel Copy cancels it and closes once it has stopped,
    // asking about unsaved work first as any close does.
    function test_closeWhilePackaging_data() {
        return [
            { tag: "keep working", button: "keepWorkingButton", closes: false, cancels: 0, dirty: false },
            { tag: "wait", button: "waitButton", closes: true, cancels: 0, dirty: false },
            { tag: "cancel copy", button: "cancelCopyButton", closes: true, cancels: 1, dirty: false },
            { tag: "cancel copy with unsaved work", button: "cancelCopyButton", closes: false, cancels: 1, dirty: true },
        ]
    }

    function test_closeWhilePackaging(row) {
        const window = makeWindow()
        tryCompare(window, "visible", true)
        EditorState._packaging = true
        EditorState._hasUnsavedChanges = row.dirty
        const prompt = findChild(window, "quitWhilePackagingDialog")
        window.close()
        verify(window.visible)
        tryCompare(prompt, "opened", true)
        if (row.button === "waitButton")
            grabImage(window.contentItem).save(TestEnvironment.artifactPath("quit-while-packaging.png"))
        const button = findChild(prompt.contentItem, row.button)
        mouseClick(button, button.width / 2, button.height / 2)
        tryCompare(prompt, "visible", false)
        verify(window.visible, "the copy is still being written")
        compare(EditorState._callsNamed("cancelPackage").length, row.cancels)
        EditorState._packaging = false
        compare(window.visible, !row.closes)
        tryCompare(findChild(window, "unsavedDialog"), "visible", row.dirty)
        if (!row.closes) {
            // Nothing is left waiting: a later end of packaging does not close the window.
            EditorState._packaging = true
            EditorState._packaging = false
            verify(window.visible)
        }
        EditorState._hasUnsavedChanges = false
    }
}
