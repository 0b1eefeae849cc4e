import QtQuick
import QtTest
import Ornik
import OrnikTest

// The missing add-ons dialog on the mock add-on service: one card per missing add-on with its name and
// id and version line, exactly one of the install button, the ring and the success mark, progress kept
// per id since the last openFor, and Install all, Return and Skip.
TestCase {
    id: testCase
    name: "MissingAddonsDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2
    readonly property var missing: [
        { id: "glow.pack", name: "Glow pack", version: "1.2", kinds: ["effects"] },
        { id: "fonts.pack", name: "fonts.pack", version: "", kinds: ["fonts"] }
    ]

    Component {
        id: dialogComponent
        MissingAddonsDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        Addons._calls = []
        Addons._catalog = []
    }

    function openDialog(list) {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        d.openFor(list)
        tryCompare(d, "opened", true)
        return d
    }
    function card(d, id) {
        const item = findChild(d.contentItem, "missingAddon_" + id)
        verify(item, id)
        return item
    }
    function cardPart(d, id, name) {
        const item = findChild(card(d, id), name)
        verify(item, id + "/" + name)
        return item
    }
    // Which of the three actions shows.
    function action(d, id) {
        const shown = ["installButton", "progressRing", "successMark"].filter(name => cardPart(d, id, name).visible)
        compare(shown.length, 1, id + ": " + shown)
        return shown[0]
    }
    function installs() {
        return Addons._calls.filter(call => call.name === "install").map(call => call.args[0])
    }

    function test_cards() {
        const d = openDialog(missing)
        compare([d.title, d.acceptText, d.rejectText, d.width], ["Extra packs needed", "Install all", "Skip", 420])
        compare(Addons._calls.filter(call => call.name === "refresh").map(call => call.args), [[false]])
        compare(findChild(d.contentItem, "explanation").text,
                "This project was saved with extra packs you don't have. It has opened, but anything they provide will not show until they are installed.")
        compare(findChild(d.contentItem, "closingNote").text, "Reopen the project once they finish installing.")
        compare([cardPart(d, "glow.pack", "nameLabel").text, cardPart(d, "glow.pack", "statusLabel").text],
                ["Glow pack", "glow.pack · used version 1.2"])
        // No recorded name (the controller gave the id) and no version: the id alone, no separator.
        compare([cardPart(d, "fonts.pack", "nameLabel").text, cardPart(d, "fonts.pack", "statusLabel").text],
                ["fonts.pack", "fonts.pack"])
        compare([action(d, "glow.pack"), action(d, "fonts.pack")], ["installButton", "installButton"])
        verify(card(d, "glow.pack").y < card(d, "fonts.pack").y)
        compare(card(d, "glow.pack").width, d.contentItem.width)

        mouseClick(cardPart(d, "glow.pack", "installButton"))
        compare(installs(), ["glow.pack"])
        verify(d.visible)
        grabImage(testCase).save(TestEnvironment.artifactPath("missing-addons-mock.png"))
    }

    function test_progressAndInstalled() {
        // Reports before openFor are forgotten; for an unlisted id nothing shows.
        const d = createTemporaryObject(dialogComponent, testCase)
        Addons.progressChanged("glow.pack", 0.5, "Downloading")
        d.openFor(missing)
        tryCompare(d, "opened", true)
        compare(action(d, "glow.pack"), "installButton")
        Addons.progressChanged("elsewhere", 0.5, "Downloading")
        compare([action(d, "glow.pack"), action(d, "fonts.pack")], ["installButton", "installButton"])

        // Started from the add-on manager: the row switches to the ring.
        Addons.progressChanged("glow.pack", 0, "Downloading")
        compare(action(d, "glow.pack"), "progressRing")
        verify(cardPart(d, "glow.pack", "progressRing").indeterminate)
        compare(cardPart(d, "glow.pack", "statusLabel").text, "Downloading… 0%")
        Addons.progressChanged("glow.pack", 1, "Downloading")
        verify(!cardPart(d, "glow.pack", "progressRing").indeterminate)
        tryCompare(cardPart(d, "glow.pack", "progressRing"), "value", 1, 5000)
        compare(cardPart(d, "glow.pack", "statusLabel").text, "Downloading… 100%")
        Addons.progressChanged("glow.pack", 0, "Installing")
        compare(cardPart(d, "glow.pack", "statusLabel").text, "Installing… 0%")

        // Installed by id, whatever the version: the mark, the last progress text stays.
        Addons._catalog = [{ id: "glow.pack", installedVersion: "" }, { id: "other", installedVersion: "1.0" }]
        compare(action(d, "glow.pack"), "progressRing")
        Addons._catalog = [{ id: "glow.pack", installedVersion: "0.1" }]
        compare(action(d, "glow.pack"), "successMark")
        compare(cardPart(d, "glow.pack", "successMark").iconColor, Theme.primary)
        compare(cardPart(d, "glow.pack", "statusLabel").text, "Installing… 0%")
        compare(action(d, "fonts.pack"), "installButton")

        // A second openFor rebuilds the rows and forgets the progress.
        d.openFor([missing[1]])
        verify(findChild(d.contentItem, "missingAddon_glow.pack") === null)
        compare(d.transfers, ({}))
        Addons.progressChanged("fonts.pack", 0.25, "Downloading")
        compare(cardPart(d, "fonts.pack", "statusLabel").text, "Downloading… 25%")
        compare(Addons._calls.filter(call => call.name === "refresh").length, 2)
    }

    function test_installAll_data() {
        return [
            { tag: "button", how: "button", list: missing, expected: ["glow.pack", "fonts.pack"] },
            { tag: "return", how: "return", list: missing, expected: ["glow.pack", "fonts.pack"] },
            { tag: "empty list", how: "button", list: [], expected: [] },
        ]
    }

    function test_installAll(row) {
        Addons._catalog = [{ id: "fonts.pack", installedVersion: "1.0" }]
        const d = openDialog(row.list)
        verify(findChild(d.footer, "acceptButton").activeFocus)
        if (row.how === "button")
            mouseClick(findChild(d.footer, "acceptButton"))
        else
            keyClick(Qt.Key_Return)
        compare(installs(), row.expected)
        tryCompare(d, "visible", false)
    }

    // Fourteen packs scroll in a list of capped height: the dialog stays within the window and the wheel
    // reaches the last card.
    function test_manyPacksScroll() {
        const many = []
        for (let i = 0; i < 14; ++i)
            many.push({ id: "pack" + i, name: "Pack " + i, version: "1.0", kinds: ["effects"] })
        const d = openDialog(many)
        const list = findChild(d.contentItem, "packList")
        verify(list)
        compare(list.height, 360)
        verify(list.contentHeight > list.height)
        verify(d.y + d.height <= testCase.height, "the dialog fits the window")
        for (let step = 0; step < 30; ++step)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
        tryCompare(list, "contentY", list.contentHeight - list.height)
        const last = card(d, "pack13")
        const bottom = last.mapToItem(list, 0, last.height).y
        verify(bottom <= list.height + 0.5, "the last card shows")
    }

    function test_skip() {
        const d = openDialog(missing)
        keyClick(Qt.Key_Escape)
        tryCompare(d, "visible", false)
        compare(installs(), [])
        d.openFor(missing)
        tryCompare(d, "opened", true)
        mouseClick(findChild(d.footer, "rejectButton"))
        tryCompare(d, "visible", false)
        compare(installs(), [])
    }
}
