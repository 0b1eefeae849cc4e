import QtQuick

// Shortcuts on the default action chords, bound in `context` (the main window binds them as window
// shortcuts), counting activations: a control test shows that a focused control or an open popup keeps
// its keys when the count stays 0.
Item {
    id: fixture

    property int context: Qt.WindowShortcut
    readonly property var sequences: ["Space", "Escape", "Delete", "S", "Ctrl+A"]
    property var _counts: ({})
    property int totalActivations: 0

    function activations(sequence) {
        return _counts[sequence] || 0
    }
    function reset() {
        _counts = ({})
        totalActivations = 0
    }
    function _activated(sequence) {
        const counts = Object.assign({}, _counts)
        counts[sequence] = (counts[sequence] || 0) + 1
        _counts = counts
        ++totalActivations
    }

    Shortcut { sequence: "Space"; context: fixture.context; onActivated: fixture._activated("Space") }
    Shortcut { sequence: "Escape"; context: fixture.context; onActivated: fixture._activated("Escape") }
    Shortcut { sequence: "Delete"; context: fixture.context; onActivated: fixture._activated("Delete") }
    Shortcut { sequence: "S"; context: fixture.context; onActivated: fixture._activated("S") }
    Shortcut { sequence: "Ctrl+A"; context: fixture.context; onActivated: fixture._activated("Ctrl+A") }
}
