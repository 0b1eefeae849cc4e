import QtQuick
import QtTest
import Ornik
import OrnikTest

// The "Extras" dialog on the mock add-on service: the category for a requested kind and its highlight,
// the kind filter, sizes, the buttons and texts of each state, progress reports that update rows in
// place, the removal confirmation, the details dialog, the status line, skeleton rows and the two empty
// states, and where the AI engine panel sits.
TestCase {
    id: testCase
    name: "AddonManagerDialog"
    when: windowShown
    visible: true
    width: 900
    height: 760

    readonly property int desktopDark: 2

    function entry(id, fields) {
        return Object.assign({ id: id, name: id, description: "", details: "", author: "", license: "",
                               kind: "", kinds: [], version: "1.0.0", installedVersion: "", downloadSize: 0,
                               installedSize: 0, items: 0, state: "available", error: "", platform: "" }, fields)
    }

    readonly property var catalog: [
        entry("inter-fonts", { name: "Inter fonts", kind: "fonts", kinds: ["fonts"], downloadSize: 12000000,
                               items: 340, license: "OFL" }),
        entry("sticker-pack", { name: "Stickers", kind: "stickers", kinds: [] }),
        entry("fx-and-wipes", { name: "FX and wipes", kinds: ["effects", "transitions"] }),
        entry("templates", { name: "Templates", kinds: ["effect-templates"] }),
        entry("emoji", { name: "Emoji", kinds: ["emoji-font"] }),
        entry("whisper", { name: "Captions model", kinds: ["whisper-model"] }),
        entry("denoise", { name: "Denoise model", kinds: ["denoise-model"] }),
        entry("ort-cuda", { name: "AI engine (NVIDIA)", kinds: ["onnxruntime"] })
    ]

    Component {
        id: dialogComponent
        AddonManagerDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        Addons._calls = []
        Addons._catalog = catalog
        Addons._status = ""
        Addons._refreshing = false
        Addons._runtimeAvailable = false
        Addons._runtimeRestartRequired = false
        Addons._choice.value = "auto"
        Addons._choice.pinned = ""
    }

    function cleanup() {
        Addons._catalog = []
    }

    function makeDialog() {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        return d
    }
    function openDialog(d) {
        d.open()
        tryCompare(d, "opened", true)
    }
    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    // The row items of the list, in catalogue order, once they are placed.
    function listedIds(d) {
        const list = part(d, "addonList")
        const ids = []
        const items = list.contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item.row !== undefined && item.visible)
                ids.push({ id: item.row.id, y: item.y })
        }
        return ids.sort((a, b) => a.y - b.y).map(row => row.id)
    }
    function rowItem(d, id) {
        const item = findChild(part(d, "addonList"), "addonRow_" + id)
        verify(item, id)
        return item
    }
    function rowPart(d, id, name) {
        const item = findChild(rowItem(d, id), name)
        verify(item, id + "/" + name)
        return item
    }
    function visibleButtons(d, id) {
        return ["progressRing", "cancelButton", "installButton", "removeButton"]
            .filter(name => rowPart(d, id, name).visible)
            .map(name => name === "installButton" ? rowPart(d, id, name).text : name)
    }
    function calls(name) {
        return Addons._calls.filter(call => call.name === name).map(call => call.args)
    }

    function test_openForKind_data() {
        const models = ["whisper-model", "denoise-model", "sam2-model", "face-model"]
        return [
            { tag: "denoise", kind: "denoise-model", filter: "whisper-model", kinds: models, highlight: "denoise",
              listed: ["whisper", "denoise"] },
            { tag: "engine provider", kind: "onnxruntime-ep", filter: "onnxruntime", kinds: ["onnxruntime", "onnxruntime-ep"],
              highlight: "", listed: ["ort-cuda"] },
            { tag: "templates", kind: "effect-templates", filter: "effects", kinds: ["effects"], highlight: "templates",
              listed: ["fx-and-wipes"] },
            { tag: "transitions", kind: "transitions", filter: "transitions", kinds: ["transitions"], highlight: "fx-and-wipes",
              listed: ["fx-and-wipes"] },
            { tag: "stickers by kind alone", kind: "stickers", filter: "stickers", kinds: ["stickers"], highlight: "",
              listed: ["sticker-pack"] },
            { tag: "no category", kind: "emoji-font", filter: "all", kinds: [], highlight: "emoji",
              listed: catalog.map(row => row.id) },
            { tag: "nobody provides it", kind: "no-such-kind", filter: "all", kinds: [], highlight: "",
              listed: catalog.map(row => row.id) },
        ]
    }

    function test_openForKind(row) {
        const d = makeDialog()
        d.highlightId = "stale"
        d.openForKind(row.kind)
        tryCompare(d, "opened", true)
        compare(d.kindFilter, row.filter)
        compare(d.kindFilterKinds, row.kinds)
        compare(d.highlightId, row.highlight)
        compare(calls("firstAddonForKind"), [[row.kind]])
        compare(calls("refresh"), [[true]])
        tryCompare(part(d, "addonList"), "count", row.listed.length, 5000)
        compare(d.rows.map(entry => entry.id), row.listed)
        compare(listedIds(d), row.listed.slice(0, listedIds(d).length))
        compare(part(d, "accelerationPanel").visible, row.filter === "onnxruntime")
        for (const id of row.listed)
            compare(rowItem(d, id).border.color, id === row.highlight ? Theme.primary : Theme.panelSecondaryBorder, id)
    }

    function test_chipsKeepHighlightAndSurviveReopening() {
        const d = makeDialog()
        d.openForKind("fonts")
        tryCompare(d, "opened", true)
        compare(d.highlightId, "inter-fonts")
        const stickers = part(d, "categoryChip_stickers")
        mouseClick(stickers)
        compare(d.kindFilter, "stickers")
        compare(d.kindFilterKinds, ["stickers"])
        compare(d.highlightId, "inter-fonts")
        verify(stickers.selected)
        verify(!part(d, "categoryChip_fonts").selected)
        mouseClick(part(d, "categoryChip_fonts"))
        d.close()
        tryCompare(d, "visible", false)
        openDialog(d)
        compare([d.kindFilter, d.highlightId], ["fonts", "inter-fonts"])
        compare(calls("refresh"), [[true], [true]])
        compare(calls("firstAddonForKind").length, 1)
        const chipItems = part(d, "categoryChips").children
        const chipTexts = []
        for (let i = 0; i < chipItems.length; ++i) {
            if (chipItems[i].text !== undefined)
                chipTexts.push(chipItems[i].text)
        }
        compare(chipTexts,
                ["All", "Effects", "Transitions", "Audio FX", "Fonts", "Stickers", "AI tools", "AI engine"])
    }

    function test_formatSize_data() {
        return [
            { tag: "absent", bytes: 0, text: "1 KB" },
            { tag: "small", bytes: 400, text: "1 KB" },
            { tag: "kilobytes up to a thousand", bytes: 999500, text: "1000 KB" },
            { tag: "megabytes half up", bytes: 2500000, text: "3 MB" },
            { tag: "just under a gigabyte", bytes: 999999999, text: "1000 MB" },
            { tag: "one gigabyte", bytes: 1000000000, text: "1.0 GB" },
            { tag: "gigabytes one decimal", bytes: 1250000000, text: "1.3 GB" },
        ]
    }

    function test_formatSize(row) {
        compare(makeDialog().formatSize(row.bytes), row.text)
    }

    function test_rowsByState_data() {
        return [
            { tag: "available", fields: { state: "available" }, buttons: ["Install"], version: "1.0.0",
              status: "12 MB download · 340 items · OFL" },
            { tag: "downloading", fields: { state: "downloading" }, buttons: ["progressRing", "cancelButton"],
              version: "1.0.0", status: "12 MB download · 340 items · OFL" },
            { tag: "installing", fields: { state: "installing" }, buttons: ["progressRing", "cancelButton"],
              version: "1.0.0", status: "12 MB download · 340 items · OFL" },
            { tag: "failed", fields: { state: "failed", error: "Network unreachable" }, buttons: ["Retry"],
              version: "1.0.0", status: "Network unreachable", failed: true },
            { tag: "failed update", fields: { state: "failed", error: "Bad signature", installedVersion: "0.9.0" },
              buttons: ["Retry", "removeButton"], version: "1.0.0", status: "Bad signature", failed: true },
            { tag: "update", fields: { state: "update-available", installedVersion: "1.0.0", version: "1.1.0" },
              buttons: ["Update", "removeButton"], version: "1.0.0 → 1.1.0", status: "12 MB download · 340 items · OFL" },
            { tag: "installed", fields: { state: "installed", installedVersion: "1.0.0" }, buttons: ["removeButton"],
              version: "1.0.0", status: "12 MB download · 340 items · OFL" },
        ]
    }

    function test_rowsByState(row) {
        Addons._catalog = [Object.assign({}, catalog[0], row.fields)]
        const d = makeDialog()
        openDialog(d)
        tryVerify(() => findChild(part(d, "addonList"), "addonRow_inter-fonts") !== null, 5000)
        compare(visibleButtons(d, "inter-fonts"), row.buttons)
        compare(rowPart(d, "inter-fonts", "versionLabel").text, row.version)
        const status = rowPart(d, "inter-fonts", "statusLabel")
        compare(status.text, row.status)
        compare(status.color, row.failed ? Theme.destructive : Theme.mutedForeground)
        const install = rowPart(d, "inter-fonts", "installButton")
        if (install.visible) {
            mouseClick(install)
            compare(calls("install"), [["inter-fonts"]])
        }
        const cancel = rowPart(d, "inter-fonts", "cancelButton")
        if (cancel.visible) {
            mouseClick(cancel)
            compare(calls("cancel"), [["inter-fonts"]])
        }
    }

    function test_progressUpdatesRowsInPlace() {
        Addons._catalog = [Object.assign({}, catalog[0], { state: "downloading" })]
        const d = makeDialog()
        // Reports before the dialog opens are kept.
        Addons.progressChanged("other", 0.5, "Downloading")
        openDialog(d)
        tryVerify(() => findChild(part(d, "addonList"), "addonRow_inter-fonts") !== null, 5000)
        const row = rowItem(d, "inter-fonts")
        const ring = rowPart(d, "inter-fonts", "progressRing")
        const status = rowPart(d, "inter-fonts", "statusLabel")
        // Downloading before its first report: the size line, a spinning ring, "Starting…".
        compare(status.text, "12 MB download · 340 items · OFL")
        verify(ring.indeterminate)
        compare(findChild(ring, "progressToolTip").text, "Starting…")

        Addons.progressChanged("inter-fonts", 0.42, "Downloading")
        compare(status.text, "Downloading… 42%")
        verify(!ring.indeterminate)
        tryCompare(ring, "value", 0.42, 5000)
        compare(findChild(ring, "progressToolTip").text, "Downloading… 42%")
        compare(rowItem(d, "inter-fonts"), row, "a progress report rebuilt the list")

        Addons._catalog = [Object.assign({}, catalog[0], { state: "installing" })]
        Addons.progressChanged("inter-fonts", 0, "Installing")
        tryVerify(() => findChild(part(d, "addonList"), "addonRow_inter-fonts") !== null, 5000)
        compare(rowPart(d, "inter-fonts", "statusLabel").text, "Installing… 0%")
        verify(rowPart(d, "inter-fonts", "progressRing").indeterminate)
        compare(Object.keys(d.transfers).sort(), ["inter-fonts", "other"])

        // Installed: the report stays in the map but the row shows its size line again; a second
        // download first shows the last report, until its own first one arrives.
        Addons._catalog = [Object.assign({}, catalog[0], { state: "installed", installedVersion: "1.0.0" })]
        tryCompare(rowPart(d, "inter-fonts", "statusLabel"), "text", "12 MB download · 340 items · OFL")
        Addons._catalog = [Object.assign({}, catalog[0], { state: "downloading", installedVersion: "1.0.0" })]
        tryCompare(rowPart(d, "inter-fonts", "statusLabel"), "text", "Installing… 0%")
        Addons.progressChanged("inter-fonts", 0.1, "Downloading")
        compare(rowPart(d, "inter-fonts", "statusLabel").text, "Downloading… 10%")
    }

    function test_removalConfirmation() {
        Addons._catalog = [Object.assign({}, catalog[0], { state: "installed", installedVersion: "1.0.0" })]
        const d = makeDialog()
        openDialog(d)
        tryVerify(() => findChild(part(d, "addonList"), "addonRow_inter-fonts") !== null, 5000)
        const confirm = part(d, "confirmRemoval")
        compare(rowPart(d, "inter-fonts", "removeButton").tooltip, "Delete this pack's downloaded data")

        mouseClick(rowPart(d, "inter-fonts", "removeButton"))
        tryCompare(confirm, "opened", true)
        compare([d.pendingRemovalId, d.pendingRemovalName], ["inter-fonts", "Inter fonts"])
        compare(confirm.title, "Remove this pack?")
        compare(confirm.contentItem.text,
                "“Inter fonts” and its downloaded data will be deleted. You can install it again later.")
        compare(findChild(confirm.footer, "acceptButton").variant, "destructive")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        wait(0)
        verify(confirm.visible, "Return committed the removal")
        compare(calls("uninstall"), [])
        keyClick(Qt.Key_Escape)
        tryCompare(confirm, "visible", false)
        compare(d.pendingRemovalId, "")
        compare(d.pendingRemovalName, "Inter fonts")
        compare(calls("uninstall"), [])
        verify(d.visible, "Escape closed the manager too")

        mouseClick(rowPart(d, "inter-fonts", "removeButton"))
        tryCompare(confirm, "opened", true)
        mouseClick(findChild(confirm.footer, "acceptButton"))
        compare(calls("uninstall"), [["inter-fonts"]])
        compare(d.pendingRemovalId, "")
        tryCompare(confirm, "visible", false)
    }

    function test_details() {
        const longName = "A very long add-on name that cannot possibly fit in the title line of one row of this list"
        Addons._catalog = [
            entry("full", { name: "Full", details: "Runs on the CPU.", author: "Ornik", license: "MIT", platform: "linux-x64" }),
            entry("bare", { name: longName, details: "Only notes.", version: "10.20.30" }),
            entry("plain", { name: "Plain" })
        ]
        const d = makeDialog()
        openDialog(d)
        tryVerify(() => listedIds(d).length === 3, 5000)
        verify(!rowPart(d, "plain", "infoButton").visible)
        compare(rowPart(d, "full", "infoButton").tooltip, "Technical details")

        // A long name elides; the details button and the version stay inside the row.
        const name = rowPart(d, "bare", "nameLabel")
        verify(name.truncated)
        const version = rowPart(d, "bare", "versionLabel")
        const right = version.mapToItem(rowItem(d, "bare"), version.width, 0).x
        verify(right <= rowPart(d, "bare", "installButton").mapToItem(rowItem(d, "bare"), 0, 0).x, right)

        const details = part(d, "detailsDialog")
        mouseClick(rowPart(d, "full", "infoButton"))
        tryCompare(details, "opened", true)
        compare([details.title, d.detailsBody, d.detailsMeta],
                ["Full", "Runs on the CPU.", "full · Ornik · MIT · linux-x64"])
        verify(findChild(details.contentItem, "detailsMeta").visible)
        details.close()
        tryCompare(details, "visible", false)
        mouseClick(rowPart(d, "bare", "infoButton"))
        tryCompare(details, "opened", true)
        compare(d.detailsMeta, "bare")
        details.close()
        tryCompare(details, "visible", false)
    }

    function test_statusSkeletonAndEmptyStates() {
        const d = makeDialog()
        openDialog(d)
        const status = part(d, "statusLine")
        const skeleton = part(d, "skeletonRows")
        const empty = part(d, "emptyState")
        const list = part(d, "addonList")
        const chips = part(d, "categoryChips")
        tryCompare(list, "count", catalog.length, 5000)
        verify(!status.visible)
        compare(list.y, chips.y + chips.height + 12)

        // Refreshing with rows: the rows stay, no skeleton.
        Addons._refreshing = true
        verify(status.visible)
        compare(status.text, "Checking for extras…")
        compare(status.color, Theme.mutedForeground)
        compare(list.y, status.y + status.height + 12)
        verify(!skeleton.visible)
        verify(!empty.visible)
        compare(list.count, catalog.length)

        // Refreshing, no rows: four skeleton rows, no empty state.
        mouseClick(part(d, "categoryChip_audio-effects"))
        verify(skeleton.visible)
        let skeletons = 0
        for (let i = 0; i < skeleton.children.length; ++i)
            skeletons += skeleton.children[i].height === 72 ? 1 : 0
        compare(skeletons, 4)
        verify(!empty.visible)

        // Not refreshing, nothing in the category.
        Addons._refreshing = false
        verify(!skeleton.visible)
        verify(empty.visible)
        compare([empty.glyph, empty.title, empty.hint, empty.actionText],
                [Theme.icons.puzzle, "Nothing in this category", "Pick another category above.", ""])

        // A failed index request: the status line reports it; an empty category offers Retry.
        Addons._status = "Couldn’t reach the download store: Connection refused"
        verify(status.visible)
        compare(status.color, Theme.destructive)
        compare(status.text, "Couldn’t reach the download store: Connection refused")
        compare([empty.glyph, empty.title, empty.hint, empty.actionText],
                [Theme.icons.warning, "Can't reach the download store", "Check your connection and try again.", "Retry"])
        Addons._calls = []
        empty.actionTriggered()
        compare(calls("refresh"), [[true]])
        mouseClick(part(d, "categoryChip_all"))
        verify(!empty.visible)
        compare(list.count, catalog.length)
        Addons._status = ""
    }

    function test_enginePanelPlacement() {
        const d = makeDialog()
        openDialog(d)
        const panel = part(d, "accelerationPanel")
        const list = part(d, "addonList")
        const chips = part(d, "categoryChips")
        const status = part(d, "statusLine")
        verify(!panel.visible)
        mouseClick(part(d, "categoryChip_onnxruntime"))
        verify(panel.visible)
        compare(panel.y, chips.y + chips.height + 12)
        compare(list.y, panel.y + panel.height + 12)
        compare(panel.width, d.contentItem.width)
        Addons._status = "The download store returned something this version can’t read."
        compare(panel.y, status.y + status.height + 12)
        compare(list.y, panel.y + panel.height + 12)
        Addons._status = ""
        mouseClick(part(d, "categoryChip_fonts"))
        verify(!panel.visible)
        compare(list.y, chips.y + chips.height + 12)
    }

    function test_screenshots() {
        Addons._catalog = [
            entry("inter-fonts", { name: "Inter fonts", description: "The interface family in nine weights.",
                                   kinds: ["fonts"], downloadSize: 12000000, items: 340, license: "OFL",
                                   details: "Variable and static faces." }),
            entry("glow", { name: "Glow effects", description: "Soft bloom and light leaks.", kinds: ["effects"],
                            state: "downloading", downloadSize: 48000000 }),
            entry("wipes", { name: "Wipes", description: "Directional wipes.", kinds: ["transitions"],
                             state: "update-available", installedVersion: "1.0.0", version: "1.1.0" }),
            entry("stickers", { name: "Sticker pack", description: "Hand-drawn stickers.", kinds: ["stickers"],
                                state: "failed", error: "Couldn’t verify the package signature" }),
            entry("ort-cpu", { name: "AI engine", description: "Runs AI features on this computer.",
                               kinds: ["onnxruntime"], state: "installed", installedVersion: "1.22.0", version: "1.22.0" })
        ]
        const d = makeDialog()
        d.openForKind("fonts")
        tryCompare(d, "opened", true)
        mouseClick(part(d, "categoryChip_all"))
        Addons.progressChanged("glow", 0.37, "Downloading")
        tryVerify(() => listedIds(d).length === 5, 5000)
        wait(300)
        grabImage(testCase).save(TestEnvironment.artifactPath("addon-manager-mock-all.png"))
    }
}
