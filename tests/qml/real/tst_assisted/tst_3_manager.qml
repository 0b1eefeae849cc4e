import QtQuick
import QtTest
import Ornik
import OrnikTest

// The add-on dialogs of the real window in a build without downloads: the add-on manager says so in one
// sentence, with no retry, and its AI engine panel lists the runtime found in the data folder (version
// and variant) and each model as missing with its folder; the missing add-ons dialog of a bundle that
// names two add-ons offers no install and says what the project lacks.
TestCase {
    id: tests
    name: "AssistedToolDialogs"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(2)
        Theme._userOverride = false
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        if (!EditorState.projectLayoutChosen) {
            const chooser = findChild(window, "layoutChooserDialog")
            tryCompare(chooser, "opened", true, 5000)
            chooser.reject()
            tryCompare(chooser, "visible", false)
        }
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function test_1_managerWithoutDownloads() {
        const manager = part(window, "addonManagerDialog")
        mouseClick(part(window.contentItem, "extrasButton"))
        tryCompare(manager, "opened", true)
        const content = manager.contentItem
        const empty = part(content, "emptyState")
        verify(empty.visible)
        compare(empty.title, "Downloads aren't available in this build.")
        compare(empty.hint, "")
        compare(empty.actionText, "")
        verify(!part(content, "statusLine").visible, "the sentence is said once")
        wait(300)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("addon-manager-no-downloads.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(manager, "visible", false)
    }

    function test_2_aiEnginePanel() {
        const manager = part(window, "addonManagerDialog")
        window.openAddonManager("onnxruntime")
        tryCompare(manager, "opened", true)
        const panel = part(manager.contentItem, "accelerationPanel")
        verify(panel.visible)
        verify(panel.runtimeReady)
        compare(part(panel, "accelerationHint").text,
                "Automatic picks the fastest option you have installed, and uses this computer if the graphics card can't help.")
        compare(part(panel, "runtimeLine").text,
                "AI engine: ONNX Runtime 1.27.0 (cpu) in " + RealMode.placementFolder("onnxruntime"))
        compare(part(panel, "modelLine_whisper-model").text, "Speech to subtitles: Whisper speech model not found. Place "
                + "encoder_model_fp16.onnx, decoder_model_fp16.onnx, decoder_with_past_model_fp16.onnx, vocab.json and "
                + "generation_config.json in " + RealMode.placementFolder("whisper-model")
                + ", or set ORNIK_WHISPER_MODEL_DIR to the folder that holds them.")
        for (const kind of ["sam2-model", "face-model", "denoise-model"])
            verify(part(panel, "modelLine_" + kind).text.indexOf(RealMode.placementFolder(kind)) > 0, kind)
        verify(part(manager.contentItem, "emptyState").visible)
        wait(300)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("addon-manager-ai-engine-no-downloads.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(manager, "visible", false)
    }

    function test_3_missingAddonsWithoutDownloads() {
        const missing = part(window, "missingAddonsDialog")
        const path = RealMode.temporaryPath("needs-packs.ornik")
        verify(RealMode.writeBundleNamingAddons(path, "Needs packs", [
            { id: "doodle.stickers", name: "Doodle stickers", version: "0.9", kinds: ["stickers"] },
            { id: "glitch.pack", name: "Glitch pack", version: "", kinds: ["effects", "transitions"] }
        ]))
        EditorState.loadProject(Qt.url("file://" + path))
        tryCompare(missing, "opened", true, 20000)
        const content = missing.contentItem
        for (const id of ["doodle.stickers", "glitch.pack"]) {
            const install = part(part(content, "missingAddon_" + id), "installButton")
            verify(install.visible && !install.enabled, id)
        }
        verify(!part(missing, "acceptButton").enabled, "Install all is greyed out")
        compare(part(content, "closingNote").text,
                "Downloads aren't available in this build, so they can't be installed here. "
                + "Without them this project lacks: stickers, effects, transitions.")
        wait(300)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("missing-addons-no-downloads.png"))
        // Return accepts nothing while Install all is greyed out.
        keyClick(Qt.Key_Return)
        wait(100)
        verify(missing.opened)
        missing.reject()
        tryCompare(missing, "visible", false)
    }
}
