import QtQuick
import QtTest
import Ornik
import OrnikTest

// The shortcut capture field against the mock controller's recorded setShortcut calls.
TestCase {
    id: testCase
    name: "ShortcutCaptureField"
    when: windowShown
    visible: true
    width: 480
    height: 240

    readonly property int desktopDark: 2

    Item {
        id: start
        activeFocusOnTab: true
        width: 1
        height: 1
    }

    Component {
        id: hostComponent
        Item {
            property alias field: field
            property alias other: other
            property int seen: 0
            width: 400
            height: 100
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_K)
                    ++seen
            }
            ShortcutCaptureField { id: field; x: 20; y: 20; actionId: "save"; shortcut: "Ctrl+S" }
            ShortcutCaptureField { id: other; x: 160; y: 20; actionId: "undo" }
        }
    }
    Component { id: fixtureComponent; ShortcutFixture {} }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
    }
    function cleanup() {
        start.forceActiveFocus()
    }
    function host() {
        return createTemporaryObject(hostComponent, testCase)
    }
    function stored() {
        return EditorState._callsNamed("setShortcut").map(call => call.args)
    }
    function textOf(field) {
        return findChild(field, "chordText")
    }
    function arm(field) {
        mouseClick(field)
        verify(field.capturing)
    }

    function test_look() {
        const h = host()
        const f = h.field
        const text = textOf(f)
        compare(Qt.size(f.width, f.height), Qt.size(120, 26))
        compare(f.radius, 5.6)
        compare(f.border.width, 1)
        compare(text.text, "Ctrl+S")
        verify(Qt.colorEqual(text.color, Theme.panelForeground))
        verify(Qt.colorEqual(f.color, Theme.panelAccent))
        verify(Qt.colorEqual(f.border.color, Theme.panelBorder))
        compare(text.font.family, "monospace")
        compare(text.font.pixelSize, 11)
        compare(Qt.rect(text.x, text.y, text.width, text.height), Qt.rect(4, 4, 112, 18))
        compare(findChild(f, "pointerArea").cursorShape, Qt.PointingHandCursor)
        compare(textOf(h.other).text, "Click to set")

        arm(f)
        compare(text.text, "Press keys\u2026")
        verify(Qt.colorEqual(text.color, Theme.primary), "colour did not change at once")
        verify(Qt.colorEqual(f.color, Theme.panelSecondaryBg))
        verify(Qt.colorEqual(f.border.color, Theme.primary))

        f.capturing = false
        f.shortcut = "Ctrl+Alt+Shift+Meta+PageDown"
        verify(text.truncated)
    }

    function test_chords_data() {
        return [
            { tag: "Ctrl, Shift, K", presses: [[Qt.Key_Control, Qt.ControlModifier], [Qt.Key_Shift, Qt.ControlModifier | Qt.ShiftModifier],
                                               [Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier]], chord: "Ctrl+Shift+K" },
            { tag: "Shift+A", presses: [[Qt.Key_A, Qt.ShiftModifier]], chord: "Shift+A" },
            { tag: "A", presses: [[Qt.Key_A, Qt.NoModifier]], chord: "A" },
            { tag: "F5", presses: [[Qt.Key_F5, Qt.NoModifier]], chord: "F5" },
            { tag: "Shift+F12", presses: [[Qt.Key_F12, Qt.ShiftModifier]], chord: "Shift+F12" },
            { tag: "keypad 5", presses: [[Qt.Key_5, Qt.KeypadModifier]], chord: "5" },
            { tag: "keypad Enter", presses: [[Qt.Key_Enter, Qt.KeypadModifier]], chord: "Enter" },
            { tag: "Return", presses: [[Qt.Key_Return, Qt.NoModifier]], chord: "Return" },
            { tag: "Tab", presses: [[Qt.Key_Tab, Qt.NoModifier]], chord: "Tab" },
            { tag: "Space", presses: [[Qt.Key_Space, Qt.NoModifier]], chord: "Space" },
            { tag: "Alt+Left", presses: [[Qt.Key_Left, Qt.AltModifier]], chord: "Alt+Left" },
            { tag: "PageUp", presses: [[Qt.Key_PageUp, Qt.NoModifier]], chord: "PageUp" },
            { tag: "Meta first, then Ctrl and L", presses: [[Qt.Key_Meta, Qt.MetaModifier], [Qt.Key_Control, Qt.MetaModifier | Qt.ControlModifier],
                                                            [Qt.Key_L, Qt.MetaModifier | Qt.ControlModifier]], chord: "Ctrl+Meta+L" },
            { tag: "Ctrl first, then Meta and L", presses: [[Qt.Key_Control, Qt.ControlModifier], [Qt.Key_Meta, Qt.MetaModifier | Qt.ControlModifier],
                                                            [Qt.Key_L, Qt.MetaModifier | Qt.ControlModifier]], chord: "Ctrl+Meta+L" },
        ]
    }

    function test_chords(row) {
        const f = host().field
        arm(f)
        for (let i = 0; i < row.presses.length; ++i) {
            keyPress(row.presses[i][0], row.presses[i][1])
            if (i < row.presses.length - 1) {
                verify(f.capturing, "a lone modifier disarmed the field")
                compare(stored(), [])
            }
        }
        for (let i = row.presses.length - 1; i >= 0; --i)
            keyRelease(row.presses[i][0], row.presses[i][1])
        compare(stored(), [["save", row.chord]])
        verify(!f.capturing)
    }

    function test_cancelAndClear_data() {
        return [
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, calls: [], armed: false },
            { tag: "Shift+Escape", key: Qt.Key_Escape, modifiers: Qt.ShiftModifier, calls: [], armed: false },
            { tag: "Backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, calls: [["save", ""]], armed: false },
            { tag: "Delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, calls: [["save", ""]], armed: false },
            { tag: "Ctrl+Backspace", key: Qt.Key_Backspace, modifiers: Qt.ControlModifier, calls: [["save", ""]], armed: false },
            { tag: "Shift+Delete", key: Qt.Key_Delete, modifiers: Qt.ShiftModifier, calls: [["save", ""]], armed: false },
            { tag: "comma", key: Qt.Key_Comma, modifiers: Qt.NoModifier, calls: [], armed: true },
            { tag: "Caps Lock", key: Qt.Key_CapsLock, modifiers: Qt.NoModifier, calls: [], armed: true },
            { tag: "F13", key: Qt.Key_F13, modifiers: Qt.NoModifier, calls: [], armed: true },
        ]
    }

    function test_cancelAndClear(row) {
        const f = host().field
        arm(f)
        keyClick(row.key, row.modifiers)
        compare(stored(), row.calls)
        compare(f.capturing, row.armed)
    }

    function test_armingAndFocus() {
        const h = host()
        arm(h.field)
        mouseClick(h.field)
        verify(h.field.capturing)
        compare(stored(), [])

        // Arming another field disarms the first, storing nothing.
        arm(h.other)
        verify(!h.field.capturing)
        compare(stored(), [])

        // Losing the focus disarms.
        start.forceActiveFocus()
        verify(!h.other.capturing)
        compare(stored(), [])

        // Resting: presses on the focused field reach the parent.
        arm(h.field)
        keyClick(Qt.Key_Escape)
        verify(findChild(h.field, "captureFocus").activeFocus)
        keyClick(Qt.Key_K)
        compare(h.seen, 1)
        compare(stored(), [])

        // An empty action id still disarms and goes out with it.
        h.field.actionId = ""
        arm(h.field)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        verify(!h.field.capturing)
        compare(stored(), [["", "Ctrl+K"]])
    }

    function test_actionShortcutsWaitWhileArmed_data() {
        return [
            { tag: "window", context: Qt.WindowShortcut },
            { tag: "application", context: Qt.ApplicationShortcut },
        ]
    }

    function test_actionShortcutsWaitWhileArmed(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: row.context })
        const f = host().field
        const presses = [
            { key: Qt.Key_Escape, modifiers: Qt.NoModifier, calls: [] },
            { key: Qt.Key_Delete, modifiers: Qt.NoModifier, calls: [["save", ""]] },
            { key: Qt.Key_Space, modifiers: Qt.NoModifier, calls: [["save", "Space"]] },
            { key: Qt.Key_S, modifiers: Qt.NoModifier, calls: [["save", "S"]] },
            { key: Qt.Key_A, modifiers: Qt.ControlModifier, calls: [["save", "Ctrl+A"]] },
        ]
        for (const press of presses) {
            EditorState._calls = []
            arm(f)
            keyClick(press.key, press.modifiers)
            verify(!f.capturing)
            compare(stored(), press.calls)
        }
        compare(fixture.totalActivations, 0)

        // Resting, with the focus still in the field: every chord runs at once, as if the field were
        // not there, and nothing is stored.
        EditorState._calls = []
        const focus = findChild(f, "captureFocus")
        verify(focus.activeFocus)
        for (const press of presses)
            keyClick(press.key, press.modifiers)
        compare(fixture.totalActivations, 5)
        compare(stored(), [])
    }

    function test_zz_screenshot() {
        const h = host()
        const empty = h.other
        arm(h.field)
        const resting = createTemporaryObject(hostComponent, testCase, { y: 60 }).field
        resting.shortcut = "Ctrl+Shift+Z"
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("shortcut-capture-fields.png"))
        compare(textOf(empty).text, "Click to set")
    }
}
