import QtQuick
import Ornik

// Asks for the video size before the first picture is added to an unconfigured project. For now a
// plain frame over the prefilled values: Create applies them, marks the layout chosen and runs the add.
ThemedDialog {
    id: control

    property int assetIndex: -1
    property int setupWidth: 1920
    property int setupHeight: 1080
    property int setupFps: 30
    property string aspectMode: "source"
    property string sourceName: ""
    // The add to run after Create; dropped on cancel.
    property var _runner: null

    function openForAsset(index, runner) {
        const suggestion = EditorState.suggestedProjectSetupForAsset(index) || {}
        assetIndex = index
        _runner = runner
        setupWidth = suggestion.width || 1920
        setupHeight = suggestion.height || 1080
        setupFps = suggestion.fps || 30
        aspectMode = suggestion.aspectMode || "source"
        sourceName = suggestion.sourceName || ""
        open()
    }

    title: qsTr("Set up your video")
    acceptText: qsTr("Create")

    onAccepted: {
        const runner = _runner
        _runner = null
        EditorState.setProjectSetup(setupWidth, setupHeight, setupFps)
        EditorState.markProjectLayoutChosen()
        if (typeof runner === "function")
            runner()
    }
    onRejected: _runner = null
}
