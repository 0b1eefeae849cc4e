import QtQuick
import QtTest
import Ornik
import OrnikTest

// The "Extras" dialog on the real add-on manager and a loopback add-on service: the fetched catalogue
// by category, a signed package installed with its progress and removed again, a download cancelled,
// a failed one offering Retry, and the AI engine panel on the real acceleration options.
TestCase {
    id: testCase
    name: "AddonManagerReal"
    when: windowShown
    visible: true
    width: 900
    height: 760

    property var reports: []
    // The status texts of the row of `watchedId` in `watchedDialog`, sampled after each report.
    property var watchedDialog: null
    property string watchedId: ""
    property var seen: []

    function sampleStatus() {
        const row = watchedDialog ? findChild(part(watchedDialog, "addonList"), "addonRow_" + watchedId) : null
        const label = row ? findChild(row, "statusLabel") : null
        if (label)
            seen = seen.concat([label.text])
    }

    Connections {
        target: Addons
        function onProgressChanged(id, fraction, phase) {
            testCase.reports = testCase.reports.concat([id + " " + phase + " " + fraction])
            // Once the dialog has taken the report too, before the transfer's next step arrives.
            Qt.callLater(testCase.sampleStatus)
        }
    }

    Component {
        id: dialogComponent
        AddonManagerDialog {}
    }

    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    function rowPart(d, id, name) {
        let item = null
        tryVerify(() => (item = findChild(part(d, "addonList"), "addonRow_" + id)) !== null, 10000, id)
        const child = findChild(item, name)
        verify(child, id + "/" + name)
        return child
    }
    function stateOf(id) {
        const row = Addons.catalog.find(entry => entry.id === id)
        return row ? row.state : ""
    }
    function shoot(name) {
        wait(200)
        grabImage(testCase).save(TestEnvironment.artifactPath(name))
    }

    function test_1_categoriesOfTheFetchedIndex() {
        TestEnvironment.holdWindowActive(testCase)
        // The manager fetches the index itself when it is made; the highlight needs the catalogue.
        tryVerify(() => !Addons.refreshing && Addons.catalog.length === 5, 20000)
        const d = createTemporaryObject(dialogComponent, testCase)
        d.openForKind("stickers")
        tryCompare(d, "opened", true)
        compare(d.kindFilter, "stickers")
        tryVerify(() => !Addons.refreshing, 20000)
        compare(Addons.status, "")
        compare(d.highlightId, "store.stickers")
        tryCompare(part(d, "addonList"), "count", 1, 5000)
        compare(rowPart(d, "store.stickers", "installButton").text, "Install")
        verify(/^\d+ KB download · 1 items · CC0$/.test(rowPart(d, "store.stickers", "statusLabel").text),
               rowPart(d, "store.stickers", "statusLabel").text)

        const counts = { "all": 5, "effects": 1, "transitions": 1, "audio-effects": 0, "fonts": 0, "stickers": 1,
                         "whisper-model": 1, "onnxruntime": 1 }
        for (const id of Object.keys(counts)) {
            mouseClick(part(d, "categoryChip_" + id))
            tryCompare(part(d, "addonList"), "count", counts[id], 5000)
            compare(part(d, "accelerationPanel").visible, id === "onnxruntime")
            compare(part(d, "emptyState").visible, counts[id] === 0)
            shoot("addon-manager-" + id + ".png")
        }
        compare(RealMode.addonStoreRequests("/v1/index") >= 1, true)
    }

    function test_2_installAndRemove() {
        TestEnvironment.holdWindowActive(testCase)
        const d = createTemporaryObject(dialogComponent, testCase)
        d.openForKind("stickers")
        tryCompare(d, "opened", true)
        tryVerify(() => !Addons.refreshing, 20000)
        reports = []
        seen = []
        watchedDialog = d
        watchedId = "store.stickers"
        mouseClick(rowPart(d, "store.stickers", "installButton"))
        tryVerify(() => stateOf("store.stickers") === "installed", 30000)
        const remove = rowPart(d, "store.stickers", "removeButton")
        tryCompare(remove, "visible", true, 5000)
        verify(!rowPart(d, "store.stickers", "installButton").visible)
        verify(RealMode.fileExists(RealMode.addonFolder("store.stickers")))
        compare(reports[reports.length - 1], "store.stickers Installing 0")
        verify(reports.indexOf("store.stickers Downloading 1") >= 0, JSON.stringify(reports))
        verify(seen.indexOf("Installing… 0%") >= 0, JSON.stringify(seen))
        shoot("addon-manager-installed.png")

        mouseClick(remove)
        const confirm = part(d, "confirmRemoval")
        tryCompare(confirm, "opened", true)
        compare(confirm.contentItem.text,
                "“Doodle stickers” and its downloaded data will be deleted. You can install it again later.")
        shoot("addon-manager-confirm-removal.png")
        mouseClick(findChild(confirm.footer, "acceptButton"))
        tryVerify(() => stateOf("store.stickers") === "available", 10000)
        tryCompare(rowPart(d, "store.stickers", "installButton"), "visible", true, 5000)
        verify(!RealMode.fileExists(RealMode.addonFolder("store.stickers")))
        watchedDialog = null
    }

    function test_3_cancelAndFailure() {
        TestEnvironment.holdWindowActive(testCase)
        const d = createTemporaryObject(dialogComponent, testCase)
        d.open()
        tryCompare(d, "opened", true)
        tryVerify(() => !Addons.refreshing, 20000)
        mouseClick(part(d, "categoryChip_effects"))

        // A download that never answers: the ring spins with "Starting…" until it is cancelled.
        mouseClick(rowPart(d, "store.slow", "installButton"))
        tryVerify(() => stateOf("store.slow") === "downloading", 10000)
        tryCompare(rowPart(d, "store.slow", "cancelButton"), "visible", true, 5000)
        verify(rowPart(d, "store.slow", "progressRing").visible)
        verify(rowPart(d, "store.slow", "progressRing").indeterminate)
        compare(findChild(rowPart(d, "store.slow", "progressRing"), "progressToolTip").text, "Starting…")
        shoot("addon-manager-downloading.png")
        mouseClick(rowPart(d, "store.slow", "cancelButton"))
        tryVerify(() => stateOf("store.slow") === "available", 10000)
        tryCompare(rowPart(d, "store.slow", "installButton"), "text", "Install", 5000)
        compare(Addons.status, "")

        // A package the service no longer has: a plain sentence on the row and in the status line (Qt's
        // text with the address stays in the log), and Retry.
        mouseClick(part(d, "categoryChip_transitions"))
        mouseClick(rowPart(d, "store.gone", "installButton"))
        tryVerify(() => stateOf("store.gone") === "failed", 10000)
        const retry = rowPart(d, "store.gone", "installButton")
        tryCompare(retry, "text", "Retry", 5000)
        const error = Addons.catalog.find(entry => entry.id === "store.gone").error
        compare(error, "Download failed. Check your connection and try again.")
        compare(rowPart(d, "store.gone", "statusLabel").text, error)
        compare(rowPart(d, "store.gone", "statusLabel").color, Theme.destructive)
        tryCompare(part(d, "statusLine"), "text", error, 5000)
        shoot("addon-manager-failed.png")
    }

    function test_4_aiEnginePanel() {
        TestEnvironment.holdWindowActive(testCase)
        const d = createTemporaryObject(dialogComponent, testCase)
        d.openForKind("onnxruntime")
        tryCompare(d, "opened", true)
        tryVerify(() => !Addons.refreshing, 20000)
        compare(d.highlightId, "store.ort")
        const panel = part(d, "accelerationPanel")
        verify(panel.visible)
        const box = findChild(panel, "accelerationBox")
        const hint = findChild(panel, "accelerationHint")
        const labels = () => panel.options.map(option => option.label)
        compare(labels(), ["Automatic (recommended)", "This computer"])
        compare(box.currentIndex, 0)
        compare(hint.text, "Install an AI Engine below to unlock auto captions, subject cutout, funny face effects, and noise removal.")
        verify(!findChild(panel, "restartNotice").visible)

        // Picking "This computer" stores it through the real service, and the box follows.
        pick(box, 1)
        compare(Addons.acceleration(), "cpu")
        compare(box.currentIndex, 1)
        compare(box.displayText, "This computer")

        // A runtime installed while none is bound: its row comes, the hint explains the automatic choice.
        mouseClick(rowPart(d, "store.ort", "installButton"))
        tryVerify(() => stateOf("store.ort") === "installed", 30000)
        tryCompare(panel, "runtimeReady", true, 5000)
        compare(labels(), ["Automatic (recommended)", "This computer", "NVIDIA graphics (faster)"])
        compare(box.currentIndex, 1)
        compare(hint.text, "Automatic picks the fastest option you have installed, and uses this computer if the graphics card can't help.")
        verify(!findChild(panel, "restartNotice").visible)
        pick(box, 2)
        compare(Addons.acceleration(), "cuda")
        compare(box.displayText, "NVIDIA graphics (faster)")
        verify(!findChild(panel, "restartNotice").visible)
        shoot("addon-manager-ai-engine.png")

        // The add-on of the stored choice removed: its row goes, the box shows automatic, the setting stays.
        mouseClick(rowPart(d, "store.ort", "removeButton"))
        const confirm = part(d, "confirmRemoval")
        tryCompare(confirm, "opened", true)
        mouseClick(findChild(confirm.footer, "acceptButton"))
        tryCompare(panel, "runtimeReady", false, 10000)
        compare(labels(), ["Automatic (recommended)", "This computer"])
        compare(box.currentIndex, 0)
        compare(Addons.acceleration(), "cuda")
        Addons.setAcceleration("auto")
    }

    // Picks row `index` of the combo box in its open list.
    function pick(box, index) {
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const list = findChild(box.popup.contentItem, "comboList") || box.popup.contentItem
        tryVerify(() => list.itemAtIndex(index) !== null, 5000)
        mouseClick(list.itemAtIndex(index))
        tryCompare(box.popup, "visible", false)
    }
}
