pragma Singleton
import QtQuick

// Requests to the window that shows an item: the program's main window offers functions such as
// openAddonManager, openSpeedCurve and configureAndAddAsset; a window that lacks one ignores the request.
QtObject {
    // Calls the function `name` of `item`'s window with the values of `args`; false when the item has
    // no window or its window no such function.
    function call(item: Item, name: string, args: var): bool {
        const window = item ? item.Window.window : null
        const target = window ? window[name] : undefined
        if (typeof target !== "function")
            return false
        target.apply(window, args)
        return true
    }
}
