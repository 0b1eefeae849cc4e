import QtQuick
import QtTest
import Ornik
import OrnikTest

// The number field: range hint, parsing, formatting, commits, the correction flash and the keys.
TestCase {
    id: testCase
    name: "ThemedNumberField"
    when: windowShown
    visible: true
    width: 480
    height: 320

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component { id: fieldComponent; ThemedNumberField { x: 40; y: 60; width: 120 } }
    Component { id: spyComponent; SignalSpy { signalName: "edited" } }
    Component {
        id: keyParentComponent
        Item {
            property int seen: 0
            property alias field: inner
            width: 200
            height: 60
            Keys.onPressed: (event) => {
                // Modifier keys of the chords below pass through.
                if (event.key < Qt.Key_Shift || event.key > Qt.Key_Alt)
                    ++seen
            }
            ThemedNumberField { id: inner; width: 120; value: 5 }
        }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
    }
    function cleanup() {
        mouseMove(testCase, 1, 1)
        start.forceActiveFocus()
    }

    function field(properties) {
        const f = createTemporaryObject(fieldComponent, testCase, properties || {})
        const spy = createTemporaryObject(spyComponent, testCase, { target: f })
        return { field: f, spy: spy }
    }
    function edits(spy) {
        const out = []
        for (let i = 0; i < spy.count; ++i)
            out.push(spy.signalArguments[i][0])
        return out
    }
    function fuzzyList(actual, expected) {
        compare(actual.length, expected.length, "edited " + JSON.stringify(actual) + ", expected " + JSON.stringify(expected))
        for (let i = 0; i < expected.length; ++i)
            fuzzyCompare(actual[i], expected[i], 1e-9)
    }
    function type(f, text) {
        f.forceActiveFocus()
        f.text = text
    }
    function leave() {
        start.forceActiveFocus()
    }

    function test_rangeHint_data() {
        return [
            { tag: "px", from: 16, to: 16384, decimals: 0, unit: "px", hint: "Allowed range: 16 – 16384 px" },
            { tag: "seconds", from: 0.05, to: 60, decimals: 2, unit: "s", hint: "Allowed range: 0.05 – 60.00 s" },
            { tag: "degrees", from: -360, to: 360, decimals: 0, unit: "°", hint: "Allowed range: -360 – 360 °" },
            { tag: "no unit", from: 3, to: 60, decimals: 0, unit: "", hint: "Allowed range: 3 – 60" },
            { tag: "unbounded", from: -1e9, to: 1e9, decimals: 3, unit: "px", hint: "" },
            { tag: "lower limit just inside", from: -1e9 + 1, to: 1e9, decimals: 0, unit: "", hint: "Allowed range: -999999999 – 1000000000" },
        ]
    }

    function test_rangeHint(row) {
        const f = field({ from: row.from, to: row.to, decimals: row.decimals, unit: row.unit }).field
        compare(f.rangeHint, row.hint)
        compare(f._bounded, row.hint !== "")
    }

    function test_format_data() {
        return [
            { tag: "2.5", decimals: 0, value: 2.5, text: "3" },
            { tag: "-2.5", decimals: 0, value: -2.5, text: "-2" },
            { tag: "-0.4", decimals: 0, value: -0.4, text: "0" },
            { tag: "0.125", decimals: 2, value: 0.125, text: "0.13" },
            { tag: "-0.125", decimals: 2, value: -0.125, text: "-0.13" },
            { tag: "60", decimals: 2, value: 60, text: "60.00" },
        ]
    }

    function test_format(row) {
        const f = field({ decimals: row.decimals }).field
        compare(f.format(row.value), row.text)
    }

    function test_parse_data() {
        return [
            { tag: "12abc", text: "12abc", value: 12 },
            { tag: "1,5", text: "1,5", value: 1 },
            { tag: "3e2", text: "3e2", value: 300 },
            { tag: ".5", text: ".5", value: 0.5, decimals: 1 },
            { tag: "leading blank", text: " 7", value: 7 },
            { tag: "empty", text: "", value: null },
            { tag: "abc", text: "abc", value: null },
            { tag: "lone sign", text: "-", value: null },
            { tag: "lone point", text: ".", value: null },
        ]
    }

    function test_parse(row) {
        const t = field({ value: 4, decimals: row.decimals || 0 })
        type(t.field, row.text)
        keyClick(Qt.Key_Return)
        if (row.value === null) {
            compare(t.field._flashMessage, "Enter a number")
            compare(labelOf(t.field).text, "Enter a number")
            compare(t.field.text, t.field.format(4))
            compare(t.field.value, 4)
            compare(t.spy.count, 0)
        } else {
            compare(t.field.value, row.value)
            compare(t.field._flashMessage, "")
            fuzzyList(edits(t.spy), [row.value])
        }
    }

    function labelOf(f) {
        return findChild(f, "errorLabel")
    }

    // Each row runs its steps on a new field, then compares value, text, the flash and the edits.
    function test_commits_data() {
        const px = { from: 16, to: 16384, unit: "px" }
        return [
            { tag: "clamped to the upper limit", props: Object.assign({ value: 100 }, px),
              steps: (f) => { type(f, "99999"); keyClick(Qt.Key_Return) },
              value: 16384, text: "16384", message: "Allowed range: 16 – 16384 px", edits: [16384] },
            { tag: "already at the limit", props: Object.assign({ value: 16384 }, px),
              steps: (f) => { type(f, "99999"); keyClick(Qt.Key_Return) },
              value: 16384, text: "16384", message: "Allowed range: 16 – 16384 px", edits: [] },
            { tag: "Up at the upper limit", props: Object.assign({ value: 16384 }, px),
              steps: (f) => { f.forceActiveFocus(); keyClick(Qt.Key_Up); keyClick(Qt.Key_Up) },
              value: 16384, text: "16384", message: "Allowed range: 16 – 16384 px", edits: [] },
            { tag: "0.4 over 0, then Up", props: { value: 0 },
              steps: (f, t) => {
                  type(f, "0.4"); keyClick(Qt.Key_Return)
                  compare(f.text, "0"); compare(t.spy.count, 0); compare(f._flashMessage, "")
                  keyClick(Qt.Key_Up)
              },
              value: 1.4, text: "1", message: "", edits: [1.4] },
            { tag: "2.6 from outside, focus in and out", props: { value: 2.6 },
              steps: (f) => { compare(f.text, "3"); f.forceActiveFocus(); leave() },
              value: 3, text: "3", message: "", edits: [] },
            { tag: "0.123 from outside, decimals 2", props: { value: 0.123, decimals: 2 },
              steps: (f) => { f.forceActiveFocus(); leave() },
              value: 0.12, text: "0.12", message: "", edits: [0.12] },
            { tag: "typed 0.123 with Enter, then leaving", props: { value: 1, decimals: 2 },
              steps: (f, t) => {
                  type(f, "0.123"); keyClick(Qt.Key_Enter)
                  compare(f.value, 0.123); compare(f.text, "0.12"); fuzzyList(edits(t.spy), [0.123])
                  verify(f.activeFocus)
                  leave()
              },
              value: 0.12, text: "0.12", message: "", edits: [0.123, 0.12] },
            { tag: "typed 0.123, leaving without Enter", props: { value: 1, decimals: 2 },
              steps: (f) => { type(f, "0.123"); leave() },
              value: 0.12, text: "0.12", message: "", edits: [0.123, 0.12] },
            { tag: "Shift+Down", props: { value: 1, from: 0.5, to: 4, step: 0.05, decimals: 2 },
              steps: (f) => { f.forceActiveFocus(); compare(f.text, "1.00"); keyClick(Qt.Key_Down, Qt.ShiftModifier) },
              value: 0.5, text: "0.50", message: "", edits: [0.5] },
            { tag: "unbounded 5e9", props: { value: 0 },
              steps: (f) => { type(f, "5e9"); keyClick(Qt.Key_Return) },
              value: 1e9, text: "1000000000", message: "Value clamped to 1000000000", edits: [1e9] },
            { tag: "inverted limits, typed", props: { value: 0, from: 10, to: 5 },
              steps: (f) => { type(f, "7"); keyClick(Qt.Key_Return) },
              value: 5, text: "5", message: "Allowed range: 10 – 5", edits: [5] },
            { tag: "inverted limits, stepped", props: { value: 5, from: 10, to: 5 },
              steps: (f) => { f.forceActiveFocus(); keyClick(Qt.Key_Down) },
              value: 5, text: "5", message: "Allowed range: 10 – 5", edits: [] },
            { tag: "value from outside while focused", props: { value: 3 },
              steps: (f) => {
                  type(f, "8")
                  f.value = 20
                  compare(f.text, "8")
                  leave()
              },
              value: 8, text: "8", message: "", edits: [8] },
        ]
    }

    function test_commits(row) {
        const t = field(row.props)
        row.steps(t.field, t)
        fuzzyCompare(t.field.value, row.value, 1e-9)
        compare(t.field.text, row.text)
        compare(t.field._flashMessage, row.message)
        compare(t.field.errorText, row.message)
        fuzzyList(edits(t.spy), row.edits)
    }

    function test_flashTiming() {
        const f = field({ from: 0, to: 10, value: 5 }).field
        f.forceActiveFocus()
        keyClick(Qt.Key_Up, Qt.ShiftModifier)
        compare(f._flashMessage, "Allowed range: 0 – 10")
        wait(1200)
        keyClick(Qt.Key_Up)
        const secondFlash = Date.now()
        compare(f._flashMessage, "Allowed range: 0 – 10")
        tryCompare(f, "_flashMessage", "", 4000)
        const shown = Date.now() - secondFlash
        verify(shown >= 2150, "the message cleared " + shown + " ms after the last flash")
        verify(!labelOf(f).visible)

        // A flash started by a focus loss stays on the unfocused field.
        type(f, "abc")
        leave()
        verify(!f.activeFocus)
        compare(f._flashMessage, "Enter a number")
        wait(1000)
        compare(f._flashMessage, "Enter a number")
        verify(labelOf(f).visible)
    }

    function test_rangeToolTip() {
        const f = field({ from: 0, to: 10, value: 5 }).field
        const tip = findChild(f, "rangeToolTip")
        mouseMove(f, 20, 10)
        verify(!tip.opened)
        tryCompare(tip, "opened", true, 1500)
        compare(tip.text, "Allowed range: 0 – 10")
        f.forceActiveFocus()
        keyClick(Qt.Key_Up, Qt.ShiftModifier)
        compare(tip.opened, false)
        tryCompare(f, "_flashMessage", "", 3000)
        verify(!tip.opened)
        tryCompare(tip, "opened", true, 1500)

        // Focus alone shows it; an unbounded field never has one.
        mouseMove(testCase, 1, 1)
        leave()
        tryCompare(tip, "opened", false, 1500)
        f.forceActiveFocus()
        tryCompare(tip, "opened", true, 1500)
        const unbounded = field({}).field
        const none = findChild(unbounded, "rangeToolTip")
        unbounded.forceActiveFocus()
        mouseMove(unbounded, 20, 10)
        wait(600)
        verify(!none.visible)
    }

    function test_arrowKeysAreConsumed() {
        const host = createTemporaryObject(keyParentComponent, testCase)
        host.field.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(host.field.value, 6)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(host.field.value, -4)
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(host.field.value, -4)
        keyClick(Qt.Key_Up, Qt.ControlModifier | Qt.ShiftModifier)
        compare(host.field.value, 6, "text " + host.field.text)
        compare(host.seen, 0)
        keyClick(Qt.Key_Escape)
        compare(host.seen, 1)
    }
}
