import QtQuick
import Ornik

// A text field holding a committed number, `value`, within `from` .. `to`. Up and Down step it (Shift:
// ten steps); typed text is committed on Return, Enter or focus loss. A correction is never silent: the
// field shows it as its error for 2200 ms. `edited` reports the user's changes, clamped, unrounded.
// Number texts use "." in every locale.
ThemedTextField {
    id: control

    property real value: 0
    property real from: -1e9
    property real to: 1e9
    property real step: 1
    property int decimals: 0
    property string unit: ""

    // The default limits stand for no limit at all.
    readonly property bool _bounded: from > -1e9 || to < 1e9
    readonly property string rangeHint: _bounded
        ? qsTr("Allowed range: %1 – %2%3").arg(format(from)).arg(format(to)).arg(unit !== "" ? " " + unit : "")
        : ""
    property string _flashMessage: ""

    signal edited(real value)

    // Fixed point with `decimals` digits, a half away from zero; whole numbers round a half upwards.
    function format(v) {
        if (decimals > 0) {
            const scale = Math.pow(10, decimals)
            return (Math.sign(v) * Math.round(Math.abs(v) * scale) / scale).toFixed(decimals)
        }
        const whole = Math.floor(v + 0.5)
        return whole === 0 ? "0" : String(whole)
    }

    // The lower limit first: with inverted limits every number becomes `to`.
    function clamp(v) {
        return Math.min(to, Math.max(from, v))
    }

    function applyValue(v) {
        const c = clamp(v)
        if (Math.abs(c - v) > 1e-9)
            _flash(rangeHint !== "" ? rangeHint : qsTr("Value clamped to %1").arg(format(c)))
        const changed = decimals === 0 ? Math.floor(c + 0.5) !== Math.floor(value + 0.5)
                                       : Math.abs(c - value) > 1e-9
        value = c
        text = format(c)
        if (changed)
            edited(c)
    }

    // Reads the longest number at the start of the text (after white space) and ignores the rest.
    function parseAndCommit() {
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/.exec(text)
        if (!match) {
            _flash(qsTr("Enter a number"))
            text = format(value)
            return
        }
        applyValue(Number(match[1]))
    }

    function _flash(message) {
        _flashMessage = message
        flashTimer.restart()
    }

    errorText: _flashMessage
    inputMethodHints: Qt.ImhFormattedNumbersOnly

    Component.onCompleted: text = format(value)
    // The user's typing is never wiped by a refresh; the next commit decides.
    onValueChanged: {
        if (!activeFocus)
            text = format(value)
    }
    onEditingFinished: parseAndCommit()
    onActiveFocusChanged: {
        if (!activeFocus)
            parseAndCommit()
    }

    // Up and Down are always consumed; without Shift, any other modifier makes the press do nothing.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down)
            return
        event.accepted = true
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        let steps = 1
        if (modifiers & Qt.ShiftModifier)
            steps = 10
        else if (modifiers !== Qt.NoModifier)
            return
        applyValue(value + (event.key === Qt.Key_Up ? steps : -steps) * step)
    }

    Timer {
        id: flashTimer
        interval: 2200
        onTriggered: control._flashMessage = ""
    }

    ThemedToolTip {
        objectName: "rangeToolTip"
        text: control.rangeHint
        visible: control.rangeHint !== "" && control._flashMessage === "" && (control.hovered || control.activeFocus)
    }
}
