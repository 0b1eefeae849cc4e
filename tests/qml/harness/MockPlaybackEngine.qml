import QtQml

// Mock of the playback engine behind EditorState.playback; calls are recorded in _calls.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property int _previewTextureId: 0
    readonly property int previewTextureId: _previewTextureId
    property bool _hasFrame: false
    readonly property bool hasFrame: _hasFrame
    signal currentFrameChanged()
    on_PreviewTextureIdChanged: currentFrameChanged()
    on_HasFrameChanged: currentFrameChanged()
    property bool _playing: false
    readonly property bool playing: _playing
    property string previewQuality: "full"
    property string playbackMode: "fast"

    function play() { _record("play", []) }
    function pause() { _record("pause", []) }
    function refreshFrame() { _record("refreshFrame", []) }
    function setPreviewRenderSize(width, height) { _record("setPreviewRenderSize", [width, height]) }
}
