import QtQml

// Mock of the file dialogs: nothing blocks; each call answers the matching "_" result, which tests set.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property bool running: false

    property url _openFileResult: ""
    property var _openFilesResult: []
    property url _saveFileResult: ""

    function openFile(title, nameFilters) {
        _record("openFile", [title, nameFilters])
        return _openFileResult
    }
    function openFiles(title, nameFilters) {
        _record("openFiles", [title, nameFilters])
        return _openFilesResult
    }
    function saveFile(title, nameFilters, defaultSuffix) {
        _record("saveFile", [title, nameFilters, defaultSuffix === undefined ? "" : defaultSuffix])
        return _saveFileResult
    }
}
