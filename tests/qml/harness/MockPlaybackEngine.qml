import QtQml

// Mock of the playback engine behind EditorState.playback; calls are recorded in _calls.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property int _previewTextureId: 0
    readonly property int previewTextureId: _previewTextureId
    property size _previewTextureSize: Qt.size(-1, -1)
    readonly property size previewTextureSize: _previewTextureSize
    property bool _hasFrame: false
    readonly property bool hasFrame: _hasFrame
    // Emitted once the public values hold the new frame, as the engine does.
    signal currentFrameChanged()
    onPreviewTextureIdChanged: currentFrameChanged()
    onHasFrameChanged: currentFrameChanged()
    property bool _playing: false
    readonly property bool playing: _playing
    property string previewQuality: "full"
    property string playbackMode: "fast"

    function play() { _record("play", []) }
    function pause() { _record("pause", []) }
    function refreshFrame() { _record("refreshFrame", []) }
    function setPreviewRenderSize(width, height) { _record("setPreviewRenderSize", [width, height]) }
}
