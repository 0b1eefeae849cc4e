import QtQuick
import QtTest
import Ornik
import OrnikTest

// The AI engine panel on the mock add-on service: the one-shot reads on creation, the refresh on the
// two engine kinds only, the current row by the stored choice, picks that store or change nothing, and
// the texts for each runtime and restart state.
TestCase {
    id: testCase
    name: "AccelerationPanel"
    when: windowShown
    visible: true
    width: 500
    height: 400

    readonly property string autoText: "Automatic picks the fastest option you have installed, and uses this computer if the graphics card can't help."
    readonly property string installText: "Install an AI Engine below to unlock auto captions, subject cutout, funny face effects, and noise removal."
    readonly property string placeText: "Auto captions, subject cutout, funny face effects, and noise removal need an AI engine and their models, which don't come with Ornik. Place them where the lines below say."
    readonly property var baseOptions: [
        { value: "auto", label: "Automatic (recommended)", available: true },
        { value: "cpu", label: "This computer", available: true }
    ]
    readonly property var cudaOption: ({ value: "cuda", label: "NVIDIA graphics (faster)", available: true })
    readonly property var webgpuOption: ({ value: "webgpu", label: "Graphics card (faster)", available: true })

    Component {
        id: panelComponent
        // Over a list of engine add-ons, as in the dialog's "AI engine" category.
        AccelerationPanel { width: 400; engineRowsListed: true }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        Addons._calls = []
        Addons._accelerationOptions = baseOptions
        Addons._choice.value = "auto"
        Addons._choice.pinned = ""
        Addons._runtimeAvailable = false
        Addons._runtimeRestartRequired = false
        Addons._restartOnSwitchTo = []
    }

    function makePanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        return panel
    }
    function box(panel) { return findChild(panel, "accelerationBox") }
    function labels(panel) { return panel.options.map(option => option.label) }
    function reads() {
        return Addons._calls.filter(call => ["accelerationOptions", "runtimeAvailable", "runtimeRestartRequired"]
                                            .indexOf(call.name) >= 0).length
    }
    // Picks row `index` as a user does, in the open list, which keeps the binding of the current row.
    function pick(panel, index) {
        const combo = box(panel)
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        const list = findChild(combo.popup.contentItem, "comboList") || combo.popup.contentItem
        tryVerify(() => list.itemAtIndex(index) !== null, 5000)
        mouseClick(list.itemAtIndex(index))
        tryCompare(combo.popup, "visible", false)
    }

    function test_noRuntimeInstalled() {
        const panel = makePanel()
        compare(reads(), 3)
        compare(labels(panel), ["Automatic (recommended)", "This computer"])
        compare(box(panel).currentIndex, 0)
        compare(box(panel).displayText, "Automatic (recommended)")
        compare(box(panel).width, 260)
        compare(findChild(panel, "accelerationHint").text, installText)
        verify(!findChild(panel, "restartNotice").visible)
    }

    function test_statesOfTheTexts_data() {
        return [
            { tag: "no runtime", ready: false, restart: false, hint: installText },
            { tag: "no runtime, no engine rows", ready: false, restart: false, listed: false, hint: placeText },
            { tag: "runtime", ready: true, restart: false, hint: autoText },
            { tag: "restart", ready: true, restart: true, hint: autoText },
        ]
    }

    function test_statesOfTheTexts(row) {
        Addons._runtimeAvailable = row.ready
        Addons._runtimeRestartRequired = row.restart
        const panel = makePanel()
        if (row.listed === false)
            panel.engineRowsListed = false
        compare(findChild(panel, "accelerationHint").text, row.hint)
        compare(findChild(panel, "restartNotice").visible, row.restart)
        compare(findChild(panel, "restartNotice").text, "Restart Ornik for this to take effect.")
        compare(findChild(panel, "restartNotice").color, Theme.destructive)
    }

    // What is on disk: the runtime's line, or where it goes, and one line per model, found or where it goes.
    function test_piecesOnDisk() {
        Addons._runtimeAvailable = true
        Addons._installedKinds = ["face-model"]
        const panel = makePanel()
        compare(findChild(panel, "runtimeLine").text, "AI engine: ONNX Runtime 1.27.0 (cpu) in /data/onnxruntime")
        compare(findChild(panel, "modelLine_whisper-model").text,
                "Speech to subtitles: Place whisper-model in /data/whisper-model")
        compare(findChild(panel, "modelLine_face-model").text, "Face tracking: found in /data/face-model")
        Addons._runtimeAvailable = false
        Addons._installedKinds = []
        Addons.kindChanged("face-model")
        compare(findChild(panel, "runtimeLine").text, "Place onnxruntime in /data/onnxruntime")
        compare(findChild(panel, "modelLine_face-model").text, "Face tracking: Place face-model in /data/face-model")
    }

    function test_refreshOnEngineKindsOnly() {
        const panel = makePanel()
        const before = reads()
        Addons._accelerationOptions = baseOptions.concat([cudaOption])
        Addons._runtimeAvailable = true
        Addons.kindChanged("fonts")
        compare(reads(), before)
        compare(labels(panel), ["Automatic (recommended)", "This computer"])
        compare(findChild(panel, "accelerationHint").text, installText)

        // A runtime installed: its row comes, the hint explains the automatic choice.
        Addons.kindChanged("onnxruntime")
        compare(reads(), before + 3)
        compare(labels(panel), ["Automatic (recommended)", "This computer", "NVIDIA graphics (faster)"])
        compare(findChild(panel, "accelerationHint").text, autoText)
        verify(!findChild(panel, "restartNotice").visible)

        // A provider while a runtime is bound: the restart notice shows too. Hidden, the panel follows.
        panel.visible = false
        Addons._accelerationOptions = baseOptions.concat([cudaOption, webgpuOption])
        Addons._runtimeRestartRequired = true
        Addons.kindChanged("onnxruntime-ep")
        panel.visible = true
        compare(labels(panel).length, 4)
        verify(findChild(panel, "restartNotice").visible)
    }

    function test_currentRowFollowsTheStoredChoice() {
        Addons._accelerationOptions = baseOptions.concat([cudaOption])
        Addons._choice.value = "cuda"
        const panel = makePanel()
        compare(box(panel).currentIndex, 2)

        // The add-on of the stored choice removed: row 0, the setting unchanged.
        Addons._accelerationOptions = baseOptions
        Addons.kindChanged("onnxruntime")
        compare(box(panel).currentIndex, 0)
        compare(Addons._choice.value, "cuda")
        compare(Addons._calls.filter(call => call.name === "setAcceleration").length, 0)

        // Picking "Automatic" while it shows only for want of a match stores "auto".
        pick(panel, 0)
        compare(Addons._calls.filter(call => call.name === "setAcceleration").map(call => call.args), [["auto"]])
        compare(Addons._choice.value, "auto")
        compare(box(panel).currentIndex, 0)
    }

    function test_picks() {
        Addons._accelerationOptions = baseOptions.concat([cudaOption, webgpuOption])
        Addons._runtimeAvailable = true
        Addons._restartOnSwitchTo = ["cuda"]
        const panel = makePanel()
        const options = panel.options

        // The row of the current choice: nothing stored, nothing re-read.
        const before = reads()
        pick(panel, 0)
        compare(Addons._choice.value, "auto")
        compare(reads(), before)
        verify(panel.options === options)

        // A provider value that is no runtime's: stored, no restart notice.
        pick(panel, 3)
        compare(Addons._choice.value, "webgpu")
        compare(reads(), before + 3)
        compare(box(panel).currentIndex, 3)
        verify(!findChild(panel, "restartNotice").visible)

        // Another runtime's value while one is bound: the notice shows and stays.
        pick(panel, 2)
        compare(box(panel).currentIndex, 2)
        verify(findChild(panel, "restartNotice").visible)
        pick(panel, 0)
        compare(Addons._choice.value, "auto")
        compare(box(panel).currentIndex, 0)
        verify(findChild(panel, "restartNotice").visible)
    }

    function test_environmentChoiceWins() {
        // ORNIK_ORT_EP set to "cuda": acceleration() keeps answering it whatever is stored.
        Addons._accelerationOptions = baseOptions.concat([cudaOption])
        Addons._choice.value = "cuda"
        const panel = makePanel()
        compare(box(panel).currentIndex, 2)
        Addons._choice.pinned = "cuda"
        pick(panel, 1)
        compare(Addons._calls.filter(call => call.name === "setAcceleration").map(call => call.args), [["cpu"]])
        compare(box(panel).currentIndex, 2)
        Addons._choice.pinned = ""
    }
}
