import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The main window on a controller that found a recovery file: the prompt on the first tick, then a
// dirty project quit with Don't Save, which leaves no recovery file behind.
TestCase {
    id: tests
    name: "RecoveryPrompt"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property real createdAt: 0

    function initTestCase() {
        compare(RealMode.controllerGeneration(), 2)
        verify(EditorState.recoveryAvailable)
        verify(RealMode.recoveryFileExists())
        createdAt = Date.now()
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function test_1_recoveryOpensOnTheFirstTick() {
        const recovery = findChild(window, "recoveryDialog")
        tryCompare(recovery, "visible", true, 2000)
        const elapsed = Date.now() - createdAt
        verify(elapsed >= 140, "opened after " + elapsed + " ms")
        tryCompare(recovery, "opened", true)
        compare(findChild(recovery.contentItem, "recoveryName").text, "Harbour film")
        verify(!findChild(window, "layoutChooserDialog").visible)

        const restore = findChild(recovery, "acceptButton")
        mouseClick(restore, restore.width / 2, restore.height / 2)
        tryCompare(recovery, "visible", false)
        compare(EditorState.recoveryAvailable, false)
        compare(EditorState.hasUnsavedChanges, true)
        compare(EditorState.projectName, "Harbour film")
        // A restored project has its layout: no chooser follows.
        wait(300)
        verify(!findChild(window, "layoutChooserDialog").visible)
    }

    // A shareable copy (success) and an export to nowhere (error), then the close prompt of a dirty
    // project whose autosave has been written; Don't Save closes and removes the recovery file.
    function test_2_quitWithoutSaving() {
        Toasts.clear()
        const copyPath = RealMode.temporaryPath("harbour-copy.ornik")
        verify(copyPath !== "")
        EditorState.packageProject(EditorState.fileUrl(copyPath))
        tryCompare(EditorState, "packaging", false, 20000)
        EditorState.exportProject("")
        const rows = []
        for (let i = 0; i < Toasts.model.count; ++i)
            rows.push(Toasts.model.get(i).severity + ": " + Toasts.model.get(i).message)
        verify(rows.indexOf("success: Shareable copy ready") >= 0, rows.join("; "))
        verify(rows.indexOf("error: Export failed. Check the save location and free space on your disk.") >= 0,
               rows.join("; "))

        EditorState.projectName = "Harbour film, second cut"
        verify(EditorState.hasUnsavedChanges)
        verify(RealMode.writeRecoveryFile(""))

        const prompt = findChild(window, "unsavedDialog")
        window.close()
        verify(window.visible)
        tryCompare(prompt, "opened", true)
        wait(250)
        const grab = grabImage(window.contentItem)
        grab.save(TestEnvironment.artifactPath("main-window-close-prompt.png"))

        const discard = findChild(prompt.contentItem, "discardButton")
        mouseClick(discard, discard.width / 2, discard.height / 2)
        compare(window.visible, false)
        compare(EditorState.hasUnsavedChanges, false)
        verify(!RealMode.recoveryFileExists(), "a recovery file is left")
    }
}
