pragma Singleton
import QtQml

// Which item takes the user's typing, for the rules that keep typed keys in their field: the window's
// shortcuts stand down while one has active focus, and a click elsewhere takes it away.
// Every TextInput and TextEdit that can be edited counts (so every field built on the themed text
// controls, and on the toolkit's own, obeys without further work); another item that takes typing
// declares `takesTyping: true`.
QtObject {
    function takesTyping(item) {
        if (!item)
            return false
        if (item.takesTyping === true)
            return true
        return item.cursorPosition !== undefined && item.selectByMouse !== undefined && item.readOnly === false
    }

    // Whether a key sequence text has a chord without Ctrl, Alt or Meta (Space, letters, Escape, Delete,
    // Shift+letter…): the chords typing in a field would otherwise run.
    function isPlainSequence(keys) {
        const chords = String(keys || "").split(",")
        for (const chord of chords) {
            const text = chord.trim()
            if (text !== "" && !/(^|\+)\s*(ctrl|control|alt|meta)\s*\+/i.test(text))
                return true
        }
        return false
    }

    // Whether an action's chord runs while a text input has active focus: only the file commands, which
    // leave the project's clips and the field alone, and only on a chord with Ctrl, Alt or Meta. Every
    // other chord (Ctrl+D, Alt+Left…) stays with the field, as a typed key does.
    function runsWhileTyping(actionId, keys) {
        return (actionId === "newProject" || actionId === "open" || actionId === "save") && !isPlainSequence(keys)
    }

    // Whether a focused control takes a plain Space (to press it) ahead of the window's shortcut on Space
    // (play/pause): only while the keyboard or the program gave it the focus. A control focused by a
    // click, or given the focus back as a popup or another window closed, leaves Space to the window.
    // An item without a focus reason is reached by Tab alone.
    function keepsSpace(control, event) {
        if (event.key !== Qt.Key_Space || event.modifiers !== Qt.NoModifier)
            return false
        const reason = control.focusReason
        return reason === undefined || reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason
               || reason === Qt.ShortcutFocusReason || reason === Qt.OtherFocusReason
    }

    // Whether a scene point lies inside `item`.
    function contains(item, scenePoint) {
        if (!item)
            return false
        const p = item.mapFromItem(null, scenePoint.x, scenePoint.y)
        return p.x >= 0 && p.y >= 0 && p.x < item.width && p.y < item.height
    }
}
