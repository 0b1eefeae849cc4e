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
        compare([cardPart("nowhere.pack", "nameLabel").text, cardPart("nowhere.pack", "statusLabel").text],
                ["nowhere.pack", "nowhere.pack"])
        verify(cardPart("store.stickers", "installButton").visible)
        grabImage(testCase).save(TestEnvironment.artifactPath("missing-addons-real.png"))

        mouseClick(cardPart("store.stickers", "installButton"))
        tryVerify(() => cardPart("store.stickers", "successMark").visible, 30000)
        verify(!cardPart("store.stickers", "installButton").visible)
        verify(!cardPart("store.stickers", "progressRing").visible)
        compare(cardPart("store.stickers", "statusLabel").text, "Installing… 0%")
        verify(RealMode.fileExists(RealMode.addonFolder("store.stickers")))
        // The add-on the service does not list keeps its button and never counts as installed.
        verify(cardPart("nowhere.pack", "installButton").visible)
        wait(200)
        grabImage(testCase).save(TestEnvironment.artifactPath("missing-addons-real-installed.png"))
        dialog.reject()
        tryCompare(dialog, "visible", false)
    }
}
