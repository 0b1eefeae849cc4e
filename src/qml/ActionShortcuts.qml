pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// The action table's keys in the window this item lies in, run by the program's main window (`host`,
// which offers _runAction and the rules of the keys). The main window and each of its tool windows
// hold one, so the keys work in whichever window of the program is active. Window context: an open
// modal or Escape-closing popup of that window takes the keys first, so the actions never reach the
// project behind a dialog or menu. While a text input has active focus, only the file commands' chords
// run; the rest (Space, letters, Escape, Delete, Ctrl+D, Alt+Left…) stay with it, until Return commits
// its edit: then the chords with Ctrl, Alt or Meta run (undo takes back the commit), and the field's
// edit ends as they run.
Item {
    id: keys

    // The main window; without its functions (a tool window shown on its own) no key is bound.
    property var host: null
    readonly property bool _live: host !== null && host !== undefined && typeof host._runAction === "function"
    // A text input of this window has active focus: its typing must not run single-key actions.
    readonly property bool typingFocus: KeyboardFocus.takesTyping(Window.activeFocusItem)
    readonly property bool _inHost: _live && Window.window === host

    width: 0
    height: 0

    // A field committed with Return hands the actions' Ctrl, Alt and Meta chords to the window.
    FieldCommitKeys {
        id: fieldCommitKeys
        window: keys.Window.window
        handedChords: keys._live ? (EditorState.actions || []).map(action => keys.host._bindableSequence(action.shortcut || ""))
                                                           .filter(chord => chord !== "" && !KeyboardFocus.isPlainSequence(chord))
                                 : []
    }

    // One zero-size host per action: a Shortcut is not an item. The table's change rebuilds every host,
    // so a rebound key works at once.
    Repeater {
        objectName: "shortcutHosts"
        model: keys._live ? EditorState.actions : []

        delegate: Item {
            id: action

            required property var modelData

            width: 0
            height: 0

            Shortcut {
                readonly property string chord: keys.host._bindableSequence(action.modelData.shortcut || "")

                sequence: chord
                context: Qt.WindowShortcut
                autoRepeat: keys.host._repeatsWhileHeld(action.modelData.id)
                // Escape leaves the main window's full-screen preview meanwhile; two live shortcuts on one
                // key would both stay silent.
                enabled: !(keys._inHost && keys.host.previewFullscreen && keys.host._isEscapeSequence(chord))
                         && !(keys.typingFocus && !KeyboardFocus.runsWhileTyping(action.modelData.id, chord)
                              && !(fieldCommitKeys.committed && !KeyboardFocus.isPlainSequence(chord)))
                onActivated: {
                    // A file command chorded from a text input ends its edit first (leaving a field
                    // commits it), so that a save holds what the field shows and a later Escape cannot
                    // take back what was saved.
                    if (keys.typingFocus)
                        keys.Window.activeFocusItem.focus = false
                    keys.host._runAction(action.modelData.id)
                }
            }
        }
    }

    // The timeline's tool keys (V and B unless an action took them) in a tool window: the timeline panel
    // binds them itself in the main window. A file dialog or a text input keeps them.
    Repeater {
        objectName: "toolKeyHosts"
        model: keys._live && !keys._inHost ? [{ id: "selectTool", tool: "" }, { id: "splitTool", tool: "split" }] : []

        delegate: Item {
            id: toolKey

            required property var modelData

            width: 0
            height: 0

            Shortcut {
                sequence: keys._toolChord(toolKey.modelData.id, EditorState.actions)
                context: Qt.WindowShortcut
                enabled: !FileDialogs.running && !keys.typingFocus
                onActivated: keys.host._setTimelineTool(toolKey.modelData.tool)
            }
        }
    }

    // Read again whenever the table changes, which is when a chord may have moved.
    function _toolChord(id, actions) {
        return actions ? EditorState.shortcutFor(id) : ""
    }
}
