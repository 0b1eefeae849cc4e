import QtQuick
import Ornik

// The preview panel. The window performs the full-screen switch that the panel requests.
PanelFrame {
    property bool previewFullscreen: false

    signal fullscreenRequested()
}
