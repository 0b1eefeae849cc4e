import QtQuick
import Ornik

// The library panel.
PanelFrame {
    id: panel

    readonly property var _tabIds: ["media", "sounds", "text", "stickers", "shapes", "effects", "templates",
        "transitions", "settings", "shortcuts"]
    property string _activeTabId: "media"

    // Selects the tab with that id; an unknown id leaves the active tab.
    function showTab(tabId) {
        if (_tabIds.indexOf(tabId) >= 0)
            _activeTabId = tabId
    }

    // Adds the library asset at that row at the playhead, through the window's set-up step when there is one.
    function addAssetToTimeline(assetIndex) {
        const runner = () => EditorState.addClipFromAsset(assetIndex)
        const win = Window.window
        if (win && typeof win.configureAndAddAsset === "function")
            win.configureAndAddAsset(assetIndex, runner)
        else
            runner()
    }
}
