pragma Singleton
import QtQml

// The one tooltip on screen: a tooltip that opens closes the one shown before it, and a popup or menu
// that opens closes the one shown (its owner's condition shows it again on the next change).
QtObject {
    // The ThemedToolTip on screen; null while none is.
    property var current: null

    function opened(tip) {
        if (current && current !== tip)
            current.close()
        current = tip
    }

    function closed(tip) {
        if (current === tip)
            current = null
    }

    function hideAll() {
        if (current)
            current.close()
        current = null
    }
}
