import QtQuick
import QtTest
import Ornik
import OrnikTest

// The add-on dialogs in the main window on the real services: the header's Extras button opens the
// manager as it was left, a feature's request opens it on its category, and opening a bundle that names
// a missing add-on brings up the missing add-ons dialog.
TestCase {
    id: tests
    name: "AddonDialogsInMainWindow"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null

    function initTestCase() {
        TestEnvironment.setDesktopScheme(2)
        Theme._userOverride = false
        verify(!EditorState.recoveryAvailable)
        window = mainComponent.createObject(tests)
        verify(window)
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        // The first-launch layout chooser opens only for a project without a layout; it is put off here.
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

    function test_1_managerFromTheHeader() {
        const manager = findChild(window, "addonManagerDialog")
        window.openAddonManager("whisper-model")
        tryCompare(manager, "opened", true)
        compare([manager.kindFilter, manager.highlightId], ["whisper-model", "store.models"])
        manager.reject()
        tryCompare(manager, "visible", false)

        mouseClick(findChild(window.contentItem, "extrasButton"))
        tryCompare(manager, "opened", true)
        compare([manager.kindFilter, manager.highlightId], ["whisper-model", "store.models"])
        tryVerify(() => !Addons.refreshing, 20000)
        tryCompare(findChild(manager.contentItem, "addonList"), "count", 1, 5000)
        wait(200)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("addon-manager-main-window.png"))
        keyClick(Qt.Key_Escape)
        tryCompare(manager, "visible", false)
    }

    function test_2_missingAddonsOnOpeningABundle() {
        const missing = findChild(window, "missingAddonsDialog")
        const path = RealMode.temporaryPath("needs-models.ornik")
        verify(RealMode.writeBundleNamingAddons(path, "Needs models",
                                                [{ id: "store.models", name: "Captions model", version: "1.0.0",
                                                   kinds: ["whisper-model"] }]))
        EditorState.loadProject(Qt.url("file://" + path))
        tryCompare(missing, "opened", true, 20000)
        compare(missing.addons.map(addon => addon.id), ["store.models"])
        // Return is "Install all": the add-on installs after the dialog has closed.
        keyClick(Qt.Key_Return)
        tryCompare(missing, "visible", false)
        tryVerify(() => (Addons.catalog.find(row => row.id === "store.models") || {}).state === "installed", 30000)
        verify(RealMode.fileExists(RealMode.addonFolder("store.models")))
    }
}
