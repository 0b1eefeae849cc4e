import QtQuick
import QtTest
import Ornik
import OrnikTest

// The audio tab's effect rack on the mock controller, inside the audio tab, hosted in a window that
// records the main window's add-on manager calls: what shows per catalog and effect list, the cards and
// their parameter rows, and the calls of the remove button, the switch and the slider. Clip (1, 2) is
// selected.
TestCase {
    id: testCase
    name: "AudioEffectRack"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: hostComponent
        Window {
            property alias inspector: hostedInspector
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            function openDenoise(track, clip, durationSeconds) {}
            width: 360
            height: 900
            visible: true
            color: Theme.panelBackground
            AudioInspector { id: hostedInspector; x: 16; y: 16; width: 320 }
        }
    }

    SignalSpy {
        id: browseSpy
        signalName: "browseAudioEffectsRequested"
    }

    readonly property var catalog: [{ id: "hall", label: "Echo Hall" }]

    function param(key, label, min, max, value, isBoolean) {
        return { key: key, label: label, min: min, max: max, isBoolean: !!isBoolean, value: value }
    }

    // "Echo Hall" (icon "ear") with a mix and a switch, then "Muffle" without an icon.
    function twoEffects() {
        return [
            { id: "e1", label: "Echo Hall", icon: "ear", missing: false,
              params: [param("mix", "Mix", 0, 1, 0.5), param("sync", "Sync", 0, 1, 0, true)] },
            { id: "e2", label: "Muffle", icon: "", missing: false, params: [param("gain", "Gain", -60, 0, -12.345)] },
        ]
    }

    function init() {
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = { kind: "audio" }
        EditorState._audioAnswers.audioEffectCatalog = catalog
        EditorState._audioAnswers.denoiseAvailable = true
        Addons._runtimeAvailable = true
        Addons._installedKinds = ["whisper-model"]
        EditorState._calls = []
        browseSpy.clear()
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        TestEnvironment.holdWindowActive(host.contentItem)
        // The columns have placed their children.
        waitForRendering(host.contentItem)
        browseSpy.target = host.inspector
        return host
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function childrenNamed(item, name) {
        verify(waitForItemPolished(item))
        const found = []
        for (let i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === name)
                found.push(item.children[i])
        }
        return found.sort((a, b) => a.y - b.y)
    }

    function cards(inspector) {
        return childrenNamed(part(inspector, "audioEffectRack"), "audioEffectCard")
    }

    function rows(card) {
        return childrenNamed(card, "audioParamRow")
    }

    // The four combinations of an empty or filled catalog and effect list.
    function test_whatShows_data() {
        return [
            { tag: "no catalog, no effects", catalog: false, effects: false, install: true, empty: false },
            { tag: "no catalog, effects", catalog: false, effects: true, install: true, empty: false },
            { tag: "catalog, no effects", catalog: true, effects: false, install: false, empty: true },
            { tag: "catalog, effects", catalog: true, effects: true, install: false, empty: false },
        ]
    }

    function test_whatShows(data) {
        EditorState._audioAnswers.audioEffectCatalog = data.catalog ? catalog : []
        const effects = twoEffects()
        if (data.effects && !data.catalog) {
            for (const effect of effects) {
                effect.missing = true
                effect.params = []
            }
        }
        EditorState._selectedClipData = { kind: "video", audioEffects: data.effects ? effects : [] }
        const host = makeHost()
        const inspector = host.inspector
        verify(shown(inspector, "audioEffectsCaption"))
        compare(part(inspector, "audioEffectsCaption").text, "Audio effects")
        compare(shown(inspector, "noAudioEffectsText"), data.install)
        compare(shown(inspector, "installAudioEffectsButton"), data.install)
        compare(shown(inspector, "noAudioEffectsState"), data.empty)
        compare(cards(inspector).length, data.effects ? 2 : 0)
        // Between the noise section's separator and the subtitle controls' separator.
        const rack = part(inspector, "audioEffectRack")
        verify(rack.y > part(inspector, "denoiseSeparator").y)
        verify(part(inspector, "rackSeparator").y > rack.y + rack.height - 1)
        if (data.install) {
            compare(part(inspector, "noAudioEffectsText").text, "No audio effects installed. Get the Audio Effects pack from Extras.")
            const install = part(inspector, "installAudioEffectsButton")
            compare([install.text, install.variant, install.width], ["Install audio effects", "primary", rack.width])
            mouseClick(install)
            compare(host.calls, [{ name: "openAddonManager", args: ["audio-effects"] }])

            // Without downloads: the note alone, without the way to Extras.
            Addons._downloadsAvailable = false
            compare(part(inspector, "noAudioEffectsText").text, "No audio effects installed.")
            verify(!shown(inspector, "installAudioEffectsButton"))
            Addons._downloadsAvailable = true
        }
        if (data.effects && !data.catalog)
            compare(part(cards(inspector)[0], "audioEffectName").text, "Echo Hall (not installed)")
        if (data.empty) {
            const state = part(inspector, "noAudioEffectsState")
            compare([state.glyph, state.title, state.hint, state.actionText],
                    [Theme.icons.headphones, "No audio effects yet",
                     "Drag a preset from the Sounds library onto this clip, or click a preset card.", "Browse sounds"])
            mouseClick(part(state, "action"))
            compare(browseSpy.count, 1)
        }
    }

    // Another kind than audio or video with audio effects: the placeholder and the cards, nothing else
    // of the rack; nothing selected: no rack at all.
    function test_otherKinds() {
        EditorState._selectedClipData = { kind: "text", audioEffects: twoEffects() }
        const inspector = makeHost().inspector
        verify(shown(inspector, "noAudioPlaceholder"))
        verify(shown(inspector, "audioEffectRack"))
        compare(cards(inspector).length, 2)
        for (const name of ["audioEffectsCaption", "noAudioEffectsText", "installAudioEffectsButton", "noAudioEffectsState"])
            verify(!shown(inspector, name), name)
        verify(part(inspector, "audioEffectRack").y > part(inspector, "noAudioPlaceholder").y)
        EditorState._selectedClipData = {}
        verify(!shown(inspector, "audioEffectRack"))
        compare(cards(inspector).length, 0)
    }

    // Cards in the clip's order with their icon, name and rows; the readouts' decimals follow the range.
    function test_cards() {
        const effects = twoEffects()
        effects.push({ id: "e3", label: "Tilt", params: [param("tilt", "Tilt", 0, 9.99, 3), param("dry", "Dry", 0, 1, true, true)] })
        EditorState._selectedClipData = { kind: "audio", audioEffects: effects }
        const host = makeHost()
        const shownCards = cards(host.inspector)
        compare(shownCards.length, 3)
        compare(shownCards.map(card => part(card, "audioEffectName").text), ["Echo Hall", "Muffle", "Tilt"])
        compare(shownCards.map(card => part(card, "audioEffectIcon").glyph), ["ear", "audio-lines", "audio-lines"])
        const remove = part(shownCards[0], "removeAudioEffectButton")
        compare([remove.glyph, remove.variant, remove.buttonSize, remove.iconSize, remove.tooltip],
                [Theme.icons.x, "ghost", 22, 12, "Remove audio effect"])

        const echo = rows(shownCards[0])
        compare(echo.length, 2)
        compare(part(echo[0], "audioParamLabel").text, "Mix")
        compare(part(echo[0], "audioParamValue").text, "0.50")
        verify(shown(echo[0], "audioParamSlider"))
        verify(!shown(echo[0], "audioParamSwitch"))
        compare(part(echo[1], "audioParamValue").text, "Off")
        compare(part(echo[1], "audioParamSwitch").checked, false)
        verify(!shown(echo[1], "audioParamSlider"))
        compare(part(rows(shownCards[1])[0], "audioParamValue").text, "-12.3")
        const slider = part(rows(shownCards[1])[0], "audioParamSlider")
        compare([slider.from, slider.to], [-60, 0])
        compare(part(rows(shownCards[2])[0], "audioParamValue").text, "3.00")
        compare(part(rows(shownCards[2])[1], "audioParamValue").text, "On", "a default given as a bool")
        waitForRendering(host.contentItem)
        grabImage(host.contentItem).save(TestEnvironment.artifactPath("audio-effect-rack-mock-cards.png"))
    }

    // A card without "params", and an effect whose package is missing: the header alone.
    function test_headerOnly() {
        EditorState._selectedClipData = { kind: "audio", audioEffects: [{ label: "Bare" }, { label: "Gone", missing: true, params: [] }] }
        const shownCards = cards(makeHost().inspector)
        compare(shownCards.length, 2)
        compare(rows(shownCards[0]).length, 0)
        compare(rows(shownCards[1]).length, 0)
        compare(part(shownCards[1], "audioEffectName").text, "Gone (not installed)")
        mouseClick(part(shownCards[1], "removeAudioEffectButton"))
        compare(edits("removeAudioEffect"), [[1, 2, 1]])
    }

    // Removing the first of two sends index 0; after the edit the former second card is first and
    // sends index 0 itself.
    function test_removeFirst() {
        EditorState._selectedClipData = { kind: "audio", audioEffects: twoEffects() }
        const inspector = makeHost().inspector
        mouseClick(part(cards(inspector)[0], "removeAudioEffectButton"))
        compare(edits("removeAudioEffect"), [[1, 2, 0]])
        EditorState._selectedClipData = { kind: "audio", audioEffects: [twoEffects()[1]] }
        const left = cards(inspector)
        compare(left.length, 1)
        compare(part(left[0], "audioEffectName").text, "Muffle")
        mouseClick(part(left[0], "removeAudioEffectButton"))
        compare(edits("removeAudioEffect"), [[1, 2, 0], [1, 2, 0]])
    }

    function test_switch() {
        EditorState._selectedClipData = { kind: "audio", audioEffects: twoEffects() }
        const row = rows(cards(makeHost().inspector)[0])[1]
        mouseClick(part(row, "audioParamSwitch"))
        compare(edits("setAudioEffectParam"), [[1, 2, 0, "sync", 1]])
    }

    // A press and release without a move is still one bracket; a drag writes live values through the
    // preview setter, and the card and its slider live through a re-announcement mid-drag.
    function test_slider() {
        EditorState._selectedClipData = { kind: "audio", audioEffects: twoEffects() }
        const inspector = makeHost().inspector
        let slider = part(rows(cards(inspector)[1])[0], "audioParamSlider")
        mouseClick(slider, slider.width * 0.8, slider.height / 2)
        compare(edits("beginPreviewDrag"), [["Edit audio effect"]])
        compare(edits("commitPreviewDrag").length, 1)

        EditorState._calls = []
        slider = part(rows(cards(inspector)[0])[0], "audioParamSlider")
        const value = part(rows(cards(inspector)[0])[0], "audioParamValue")
        mousePress(slider, slider.width / 2, slider.height / 2)
        mouseMove(slider, slider.width * 0.6, slider.height / 2)
        const moved = twoEffects()
        moved[0].params[0].value = 0.6
        EditorState._selectedClipData = { kind: "audio", audioEffects: moved }
        mouseMove(slider, slider.width * 0.9, slider.height / 2)
        verify(Number(value.text) > 0.8, "the value text follows the handle: " + value.text)
        mouseRelease(slider, slider.width * 0.9, slider.height / 2)
        compare(part(rows(cards(inspector)[0])[0], "audioParamSlider"), slider, "the same slider")
        compare(edits("beginPreviewDrag"), [["Edit audio effect"]])
        compare(edits("commitPreviewDrag").length, 1)
        const writes = edits("previewSetAudioEffectParam")
        verify(writes.length >= 2)
        compare(writes[0].slice(0, 4), [1, 2, 0, "mix"])
        // Released, the handle rests on the stored value again.
        compare(slider.value, 0.6)
        compare(value.text, "0.60")
    }
}
