import QtQuick
import Ornik

// The library's "sounds" tab: the audio-effect browser, filling it.
Item {
    AudioEffectBrowser {
        objectName: "audioEffectBrowser"
        anchors.fill: parent
    }
}
