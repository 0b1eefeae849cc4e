import QtQml

// Mock of the update checker ("Updates"); calls are recorded in _calls.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property bool _supported: true
    readonly property bool supported: _supported
    property bool enabled: true
    property bool _checking: false
    readonly property bool checking: _checking
    property string _latestVersion: ""
    readonly property string latestVersion: _latestVersion
    property string _skippedVersion: ""
    readonly property bool updateAvailable: _latestVersion !== "" && _latestVersion !== _skippedVersion
    readonly property string currentVersion: "0.1.1"
    property string _releaseNotes: ""
    readonly property string releaseNotes: _releaseNotes
    property string _releaseUrl: ""
    readonly property string releaseUrl: _releaseUrl
    signal resultChanged()
    on_LatestVersionChanged: resultChanged()
    on_SkippedVersionChanged: resultChanged()
    on_ReleaseNotesChanged: resultChanged()
    on_ReleaseUrlChanged: resultChanged()
    property string _status: ""
    readonly property string status: _status

    function checkNow() { _record("checkNow", []) }
    // As the checker: the latest version becomes the skipped one, so updateAvailable turns false.
    function skipVersion() {
        _record("skipVersion", [])
        if (_latestVersion !== "")
            _skippedVersion = _latestVersion
    }
    function openDownloadPage() { _record("openDownloadPage", []) }
}
