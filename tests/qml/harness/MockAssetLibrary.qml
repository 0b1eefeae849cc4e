import QtQml

// Mock of the asset library: _assets holds the rows (maps with "id", "name", "kind", ...); calls are
// recorded in _calls.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property var _assets: []
    readonly property int count: _assets.length

    function importUrls(urls) { _record("importUrls", [urls]) }
    function assetAt(index) {
        _record("assetAt", [index])
        return index >= 0 && index < _assets.length ? _assets[index] : ({})
    }
    function assetIdAt(index) {
        _record("assetIdAt", [index])
        return index >= 0 && index < _assets.length ? (_assets[index].id || "") : ""
    }
    function indexOfId(assetId) {
        _record("indexOfId", [assetId])
        return _assets.findIndex(asset => asset.id === assetId)
    }
    function ensureMedia(index) { _record("ensureMedia", [index]) }
    function sortByName() { _record("sortByName", []) }
    function sortByKind() { _record("sortByKind", []) }
}
