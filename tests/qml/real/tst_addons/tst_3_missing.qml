import QtQuick
import QtTest
import Ornik
import OrnikTest

// The missing add-ons dialog on the real controller and add-on manager: a bundle that names an add-on
// of the service and one the service does not list is opened, the controller reports both, and the
// listed one is installed from its card.
TestCase {
    id: testCase
    name: "MissingAddonsReal"
    when: windowShown
    visible: true
    width: 800
    height: 600

    MissingAddonsDialog {
        id: dialog
    }

    Connections {
        target: EditorState
        function onMissingAddons(addons) { dialog.openFor(addons) }
    }

    function card(id) {
        const item = findChild(dialog.contentItem, "missingAddon_" + id)
        verify(item, id)
        return item
    }
    function cardPart(id, name) {
        const item = findChild(card(id), name)
        verify(item, id + "/" + name)
        return item
    }

    function test_installsAMissingAddon() {
        TestEnvironment.holdWindowActive(testCase)
        const path = RealMode.temporaryPath("needs-addons.ornik")
        verify(RealMode.writeBundleNamingAddons(path, "Needs add-ons", [
            { id: "store.stickers", name: "Doodle stickers", version: "0.9", kinds: ["stickers"] },
            { id: "nowhere.pack", name: "", version: "", kinds: ["effects"] }
        ]))
        EditorState.loadProject(Qt.url("file://" + path))
        tryCompare(dialog, "opened", true, 20000)
        compare(EditorState.lastMessage, "Project loaded")
        compare(dialog.addons.map(addon => addon.id), ["store.stickers", "nowhere.pack"])
        compare([cardPart("store.stickers", "nameLabel").text, cardPart("store.stickers", "statusLabel").text],
                ["Doodle stickers", "store.stickers · used version 0.9"])
        compare(cardPart("nowhere.pack", "nameLabel").text, "nowhere.pack")
        verify(cardPart("store.stickers", "installButton").visible)
        tryVerify(() => cardPart("store.stickers", "installButton").enabled, 20000, "listed once the index is in")
        grabImage(testCase).save(TestEnvironment.artifactPath("missing-addons-real.png"))

        mouseClick(cardPart("store.stickers", "installButton"))
        tryVerify(() => cardPart("store.stickers", "successMark").visible, 30000)
        verify(!cardPart("store.stickers", "installButton").visible)
        verify(!cardPart("store.stickers", "progressRing").visible)
        compare(cardPart("store.stickers", "statusLabel").text, "Installing… 0%")
        verify(RealMode.fileExists(RealMode.addonFolder("store.stickers")))
        // The add-on the service does not list cannot be installed from here: its button is greyed out,
        // its line says why, and it never counts as installed.
        verify(cardPart("nowhere.pack", "installButton").visible)
        verify(!cardPart("nowhere.pack", "installButton").enabled)
        compare(cardPart("nowhere.pack", "statusLabel").text, "nowhere.pack · not in the download store")
        wait(200)
        grabImage(testCase).save(TestEnvironment.artifactPath("missing-addons-real-installed.png"))
        dialog.reject()
        tryCompare(dialog, "visible", false)
    }
}
