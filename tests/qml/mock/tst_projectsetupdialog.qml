import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The project setup dialog on the mock controller: what it opens with, the aspect presets, the width,
// height and rate fields, Reset, and the order of Create; Cancel and Escape drop the add.
TestCase {
    id: testCase
    name: "ProjectSetupDialog"
    when: windowShown
    visible: true
    width: 800
    height: 640

    readonly property int desktopDark: 2

    Component {
        id: dialogComponent
        ProjectSetupDialog {}
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
        EditorState._suggestedSetup = ({ width: 1920, height: 1080, fps: 30, aspect: "16:9", name: "harbour.mp4",
                                         kind: "video" })
    }

    function openDialog(suggestion, runner) {
        if (suggestion !== undefined)
            EditorState._suggestedSetup = suggestion
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        d.openForAsset(4, runner || null)
        tryCompare(d, "opened", true)
        return d
    }

    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    function numberField(d, name) {
        return part(d, name).field
    }
    function selectedChips(d) {
        return d.aspectPresets.map(p => p.id).filter(id => findChild(d.contentItem, "aspectChip_" + id).selected)
    }
    function shown(d) {
        return [numberField(d, "widthField").text, numberField(d, "heightField").text, numberField(d, "fpsField").text]
    }
    function clickChip(d, id) {
        const chip = part(d, "aspectChip_" + id)
        mouseClick(chip, chip.width / 2, chip.height / 2)
    }
    // Types into a field and leaves it with Tab, which commits (Return would accept the dialog).
    function typeInto(field, text) {
        mouseClick(field, field.width / 2, field.height / 2)
        verify(field.activeFocus)
        field.selectAll()
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Tab)
        verify(!field.activeFocus)
    }

    function test_opensOnTheSuggestion_data() {
        return [
            { tag: "16:9 clip", suggestion: { width: 1920, height: 1080, fps: 30, aspect: "16:9", name: "harbour.mp4" },
              expected: [1920, 1080, 30, "16:9", "harbour.mp4"],
              intro: "First clip “harbour.mp4”. Choose the video size before it is placed." },
            { tag: "portrait clip", suggestion: { width: 1080, height: 1920, fps: 25, aspect: "9:16", name: "p.mov" },
              expected: [1080, 1920, 25, "9:16", "p.mov"],
              intro: "First clip “p.mov”. Choose the video size before it is placed." },
            { tag: "odd ratio", suggestion: { width: 720, height: 576, fps: 25, aspect: "source", name: "pal" },
              expected: [720, 576, 25, "source", "pal"],
              intro: "First clip “pal”. Choose the video size before it is placed." },
            { tag: "no size", suggestion: { width: 1280, height: 720, fps: 24, aspect: "custom", name: "still.png" },
              expected: [1280, 720, 24, "custom", "still.png"],
              intro: "First clip “still.png”. Choose the video size before it is placed." },
            { tag: "zeros and gaps", suggestion: { width: 0, height: 0, fps: 0, aspect: "" },
              expected: [1920, 1080, 30, "source", ""], intro: "Choose the video size before adding your first clip." },
            { tag: "empty map", suggestion: {},
              expected: [1920, 1080, 30, "source", ""], intro: "Choose the video size before adding your first clip." },
            { tag: "name as markup", suggestion: { width: 640, height: 480, fps: 30, aspect: "4:3", name: "<b>x</b>" },
              expected: [640, 480, 30, "4:3", "<b>x</b>"],
              intro: "First clip “<b>x</b>”. Choose the video size before it is placed." },
            // Past the largest project (7680 × 4320): scaled down whole, the aspect kept; the rate stops at 240.
            { tag: "48-megapixel portrait photo", suggestion: { width: 6000, height: 8000, fps: 1000, aspect: "source",
                                                                name: "photo.jpg" },
              expected: [3240, 4320, 240, "source", "photo.jpg"],
              intro: "First clip “photo.jpg”. Choose the video size before it is placed." },
            { tag: "panorama", suggestion: { width: 12000, height: 3000, fps: 30, aspect: "source", name: "pano.jpg" },
              expected: [7680, 1920, 30, "source", "pano.jpg"],
              intro: "First clip “pano.jpg”. Choose the video size before it is placed." },
        ]
    }

    function test_opensOnTheSuggestion(row) {
        const d = openDialog(row.suggestion)
        compare(d.assetIndex, 4)
        compare(EditorState._callsNamed("suggestedProjectSetupForAsset").map(c => c.args), [[4]])
        compare([d.outWidth, d.outHeight, d.outFps, d.aspectMode, d.sourceName], row.expected)
        compare(selectedChips(d), [row.expected[3]])
        compare(shown(d), [String(row.expected[0]), String(row.expected[1]), String(row.expected[2])])
        compare(part(d, "introLabel").text, row.intro)
        compare(part(d, "summaryLabel").text, "Video: %1×%2, %3 frames per second".arg(row.expected[0])
                .arg(row.expected[1]).arg(row.expected[2]))
        compare(d.title, "Set up your video")
        compare(findChild(d, "acceptButton").text, "Create")
        compare(findChild(d, "rejectButton").text, "Cancel")
        compare(d.width, Theme.dialogWidthMd)
        verify(findChild(d, "acceptButton").activeFocus, "Create has the focus")
        // No add and no change before the user answers.
        compare(EditorState._callsNamed("setProjectSetup").length, 0)
    }

    // The width is the anchor; the height follows each ratio, never below 16; Match clip asks again.
    function test_aspectPresets_data() {
        return [
            { tag: "16:9 rounds a half up", width: 1080, preset: "16:9", expected: [1080, 608] },
            { tag: "16:9 at the minimum", width: 16, preset: "16:9", expected: [16, 16] },
            { tag: "9:16", width: 1080, preset: "9:16", expected: [1080, 1920] },
            { tag: "4:3", width: 1440, preset: "4:3", expected: [1440, 1080] },
            { tag: "4:3 at the minimum", width: 17, preset: "4:3", expected: [17, 16] },
            { tag: "1:1 copies the width", width: 1234, preset: "1:1", expected: [1234, 1234] },
            { tag: "custom changes nothing", width: 1234, preset: "custom", expected: [1234, 999] },
            { tag: "match clip", width: 1234, preset: "source", expected: [1920, 1080] },
            // A height past 4320 lowers the width instead, so the project keeps the ratio.
            { tag: "9:16 from the widest", width: 7680, preset: "9:16", expected: [2430, 4320] },
            { tag: "9:16 just too wide", width: 2431, preset: "9:16", expected: [2430, 4320] },
            { tag: "4:3 from the widest", width: 7680, preset: "4:3", expected: [5760, 4320] },
            { tag: "1:1 from the widest", width: 7680, preset: "1:1", expected: [4320, 4320] },
            { tag: "16:9 from the widest", width: 7680, preset: "16:9", expected: [7680, 4320] },
        ]
    }

    function test_aspectPresets(row) {
        const d = openDialog()
        d.outWidth = row.width
        d.outHeight = 999
        EditorState._calls = []
        clickChip(d, row.preset)
        compare(d.aspectMode, row.preset)
        compare(selectedChips(d), [row.preset])
        compare([d.outWidth, d.outHeight], row.expected)
        compare(shown(d).slice(0, 2), [String(row.expected[0]), String(row.expected[1])])
        compare(d.outFps, 30)
        compare(EditorState._callsNamed("suggestedProjectSetupForAsset").map(c => c.args),
                row.preset === "source" ? [[4]] : [])
    }

    // Match clip keeps a side the suggestion has no size for.
    function test_matchClipKeepsMissingSides() {
        const d = openDialog()
        d.outWidth = 800
        d.outHeight = 600
        EditorState._suggestedSetup = ({ width: 0, fps: 50 })
        d.applyAspectPreset("source")
        compare([d.outWidth, d.outHeight, d.outFps, d.aspectMode], [800, 600, 30, "source"])
        EditorState._suggestedSetup = ({ width: 640, height: 0 })
        d.applyAspectPreset("source")
        compare([d.outWidth, d.outHeight], [640, 600])
    }

    // Under a ratio the height follows a typed width; under Match clip or Custom it stays and the
    // preset becomes Custom; a typed height always leaves the preset.
    function test_typedSizes() {
        const d = openDialog()
        clickChip(d, "9:16")
        compare([d.outWidth, d.outHeight], [1920, 3413])
        typeInto(numberField(d, "widthField"), "1080")
        compare([d.outWidth, d.outHeight, d.aspectMode], [1080, 1920, "9:16"])
        compare(shown(d).slice(0, 2), ["1080", "1920"])
        // Tab went on into the height field; leaving it untouched keeps the preset.
        verify(numberField(d, "heightField").activeFocus)
        keyClick(Qt.Key_Tab)
        compare([d.outWidth, d.outHeight, d.aspectMode], [1080, 1920, "9:16"])

        typeInto(numberField(d, "heightField"), "1000")
        compare([d.outWidth, d.outHeight, d.aspectMode], [1080, 1000, "custom"])
        typeInto(numberField(d, "widthField"), "720")
        compare([d.outWidth, d.outHeight, d.aspectMode], [720, 1000, "custom"])
        compare(selectedChips(d), ["custom"])

        clickChip(d, "source")
        compare([d.outWidth, d.outHeight], [1920, 1080])
        typeInto(numberField(d, "widthField"), "1000")
        compare([d.outWidth, d.outHeight, d.aspectMode], [1000, 1080, "custom"])

        // The fields stop at the largest project, and say so.
        typeInto(numberField(d, "widthField"), "99999")
        compare(d.outWidth, 7680)
        compare(numberField(d, "widthField").errorText, "Allowed range: 16 – 7680 px")
        typeInto(numberField(d, "heightField"), "1e999")
        compare(d.outHeight, 4320)
        compare(numberField(d, "heightField").errorText, "Allowed range: 16 – 4320 px")
        typeInto(numberField(d, "heightField"), "1080")
        typeInto(numberField(d, "fpsField"), "500")
        compare(d.outFps, 240)
        typeInto(numberField(d, "fpsField"), "0")
        compare(d.outFps, 1)
        compare(part(d, "summaryLabel").text, "Video: 7680×1080, 1 frames per second")
    }

    function test_fractionsAreCutTowardZero() {
        const d = openDialog()
        d.outWidth = 1920.6
        d.outHeight = 1080.9
        compare([d.outWidth, d.outHeight], [1920, 1080])
    }

    // Reset brings back the suggested size and Match clip but not the suggested rate.
    function test_resetKeepsTheRate() {
        const d = openDialog()
        typeInto(numberField(d, "fpsField"), "60")
        clickChip(d, "1:1")
        compare([d.outWidth, d.outHeight, d.outFps], [1920, 1920, 60])
        const reset = part(d, "resetButton")
        compare(reset.text, "Reset")
        compare(reset.tooltip, "Restore the size suggested by your first clip")
        mouseClick(reset, reset.width / 2, reset.height / 2)
        compare([d.outWidth, d.outHeight, d.outFps, d.aspectMode], [1920, 1080, 60, "source"])
        compare(shown(d), ["1920", "1080", "60"])
    }

    // Create applies the setup, marks the layout and only then adds; the add runs once.
    function test_createRunsTheAddLast_data() {
        return [
            { tag: "button", how: "button" },
            { tag: "Return", how: "return" },
            { tag: "Enter in a field", how: "enter" },
        ]
    }

    function test_createRunsTheAddLast(row) {
        let seen = null
        let runs = 0
        const d = openDialog(undefined, () => {
            ++runs
            seen = EditorState._calls.map(c => c.name).filter(n => n !== "suggestedProjectSetupForAsset")
        })
        clickChip(d, "9:16")
        if (row.how === "button") {
            const create = findChild(d, "acceptButton")
            mouseClick(create, create.width / 2, create.height / 2)
        } else if (row.how === "return") {
            keyClick(Qt.Key_Return)
        } else {
            // Typed but not yet committed: Enter commits it before Create reads it.
            const field = numberField(d, "widthField")
            mouseClick(field, field.width / 2, field.height / 2)
            field.selectAll()
            for (const ch of "1080")
                keyClick(ch)
            keyClick(Qt.Key_Enter)
        }
        tryCompare(d, "visible", false)
        compare(runs, 1)
        compare(seen, ["setProjectSetup", "markProjectLayoutChosen"])
        compare(EditorState._callsNamed("setProjectSetup")[0].args,
                row.how === "enter" ? [1080, 1920, 30] : [1920, 3413, 30])
        compare(d.pendingRunner, null)
        d.accept()
        compare(runs, 1, "the add ran twice")
    }

    function test_cancelDropsTheAdd_data() {
        return [
            { tag: "Cancel", how: "button" },
            { tag: "Escape", how: "escape" },
            { tag: "press outside", how: "outside" },
        ]
    }

    function test_cancelDropsTheAdd(row) {
        let runs = 0
        const d = openDialog(undefined, () => ++runs)
        clickChip(d, "1:1")
        if (row.how === "button") {
            const cancel = findChild(d, "rejectButton")
            mouseClick(cancel, cancel.width / 2, cancel.height / 2)
        } else if (row.how === "escape") {
            keyClick(Qt.Key_Escape)
        } else {
            mouseClick(testCase, 5, 5)
        }
        tryCompare(d, "visible", false)
        compare(runs, 0)
        compare(d.pendingRunner, null)
        compare(EditorState._callsNamed("setProjectSetup").length, 0)
        compare(EditorState._callsNamed("markProjectLayoutChosen").length, 0)

        // A new opening starts from a fresh suggestion.
        d.openForAsset(4, () => ++runs)
        tryCompare(d, "opened", true)
        compare([d.outWidth, d.outHeight, d.aspectMode], [1920, 1080, "16:9"])
        d.accept()
        compare(runs, 1)
    }

    function test_screenshot() {
        const d = openDialog()
        clickChip(d, "9:16")
        typeInto(numberField(d, "widthField"), "1080")
        tryCompare(d, "opacity", 1)
        // The chips' fills animate to their new colours.
        tryVerify(() => Qt.colorEqual(part(d, "aspectChip_9:16").background.color, Theme.primary)
                  && Qt.colorEqual(part(d, "aspectChip_16:9").background.color, Theme.panelAccent), 5000)
        const grab = grabImage(testCase)
        grab.save(TestEnvironment.artifactPath("project-setup-dialog.png"))
        verify(d.height < testCase.height, "the dialog fits: " + d.height)
    }
}
