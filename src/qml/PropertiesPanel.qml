import QtQuick
import Ornik

// The inspector panel.
PanelFrame {
    property string _currentTabId: "general"
    readonly property string currentTabId: _currentTabId

    signal browseEffectsRequested()
    signal browseAudioEffectsRequested()
}
