import QtQuick
import Ornik

// The editor of one action's shortcut. A left click arms it; the next key press that makes a chord is
// stored for `actionId` through EditorState.setShortcut. Escape cancels, Backspace and Delete store
// the empty chord, losing the focus disarms. The field never writes `shortcut`: the caller passes the
// stored chord back. Chord text: the held modifiers in the order Ctrl, Alt, Shift, Meta, then the
// key's name, joined by "+".
Rectangle {
    id: root

    property string actionId: ""
    property string shortcut: ""
    property bool capturing: false

    // A stored chord that another action held: the id of that action, which is now without a key.
    signal chordTaken(string fromActionId)

    // The key's name in chord text, or "" for a key that has none.
    function keyName(key) {
        switch (key) {
        case Qt.Key_Escape: return "Escape"
        case Qt.Key_Tab: return "Tab"
        case Qt.Key_Backspace: return "Backspace"
        case Qt.Key_Return: return "Return"
        case Qt.Key_Enter: return "Enter"
        case Qt.Key_Insert: return "Insert"
        case Qt.Key_Delete: return "Delete"
        case Qt.Key_Home: return "Home"
        case Qt.Key_End: return "End"
        case Qt.Key_Left: return "Left"
        case Qt.Key_Up: return "Up"
        case Qt.Key_Right: return "Right"
        case Qt.Key_Down: return "Down"
        case Qt.Key_PageUp: return "PageUp"
        case Qt.Key_PageDown: return "PageDown"
        case Qt.Key_Shift: return "Shift"
        case Qt.Key_Control: return "Control"
        case Qt.Key_Meta: return "Meta"
        case Qt.Key_Alt: return "Alt"
        case Qt.Key_Space: return "Space"
        default: break
        }
        if (key >= Qt.Key_F1 && key <= Qt.Key_F12)
            return "F" + (key - Qt.Key_F1 + 1)
        if ((key >= Qt.Key_0 && key <= Qt.Key_9) || (key >= Qt.Key_A && key <= Qt.Key_Z))
            return String.fromCharCode(key)
        return ""
    }

    // The chord of a key press, or "" for an unnamed key or a modifier pressed on its own. The keypad
    // and group-switch modifiers are ignored.
    function chordFromEvent(event) {
        const name = keyName(event.key)
        if (name === "" || name === "Shift" || name === "Control" || name === "Alt" || name === "Meta")
            return ""
        const parts = []
        if (event.modifiers & Qt.ControlModifier)
            parts.push("Ctrl")
        if (event.modifiers & Qt.AltModifier)
            parts.push("Alt")
        if (event.modifiers & Qt.ShiftModifier)
            parts.push("Shift")
        if (event.modifiers & Qt.MetaModifier)
            parts.push("Meta")
        parts.push(name)
        return parts.join("+")
    }

    function _store(keys) {
        const holder = keys !== "" ? EditorState.actionForShortcut(keys) : ""
        capturing = false
        // Told first: the store rebuilds the caller's rows.
        if (holder !== "" && holder !== actionId)
            chordTaken(holder)
        EditorState.setShortcut(actionId, keys)
    }

    // The width that shows the stored chord (or the empty text) whole.
    readonly property real valueWidth: Math.ceil(valueMetrics.advanceWidth) + 2 * Theme.spacingSm + 2 * Theme.borderWidth

    TextMetrics {
        id: valueMetrics
        font: chordText.font
        text: root.shortcut !== "" ? root.shortcut : qsTr("Click to set")
    }

    implicitWidth: 120
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight
    radius: Theme.radiusSm
    border.width: Theme.borderWidth
    color: capturing ? Theme.panelSecondaryBg : Theme.panelAccent
    border.color: capturing ? Theme.primary : Theme.panelBorder

    Text {
        id: chordText
        objectName: "chordText"
        anchors.fill: parent
        anchors.margins: Theme.spacingSm
        text: root.capturing ? qsTr("Press keys…") : root.shortcut !== "" ? root.shortcut : qsTr("Click to set")
        color: root.capturing ? Theme.primary : Theme.panelForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    MouseArea {
        objectName: "pointerArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (root.capturing)
                return
            root.capturing = true
            captureFocus.forceActiveFocus()
        }
    }

    // Holds the focus while armed; keeps the focus after capture ends, until something takes it.
    Item {
        id: captureFocus
        objectName: "captureFocus"
        // Keys pressed while armed are the chord, never a window shortcut (KeyboardFocus); resting, the
        // field is passed by as if it were not there.
        readonly property bool takesTyping: root.capturing

        anchors.fill: parent

        onActiveFocusChanged: {
            if (!activeFocus && root.capturing)
                root.capturing = false
        }

        // While armed every press reaches the handler first: the window's action shortcuts would
        // otherwise run on Escape, Delete, Space and the other chords the user wants to store.
        Keys.onShortcutOverride: (event) => {
            if (root.capturing)
                event.accepted = true
        }

        Keys.onPressed: (event) => {
            event.accepted = false
            if (!root.capturing)
                return
            if (event.key === Qt.Key_Escape) {
                root.capturing = false
                event.accepted = true
                return
            }
            if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete) {
                root._store("")
                event.accepted = true
                return
            }
            const chord = root.chordFromEvent(event)
            if (chord === "")
                return
            root._store(chord)
            event.accepted = true
        }
    }
}
