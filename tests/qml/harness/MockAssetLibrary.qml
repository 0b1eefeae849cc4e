import QtQml
import QtQml.Models

// Mock of the asset library: _assets holds the rows (maps with "id", "name", "kind", ...), mirrored
// into the model's rows with the real library's roles; calls are recorded in _calls. importUrls
// appends a row for each URL listed in _readableUrls (compared as text) that no row has as its path
// yet, and reports the outcome with importFinished after it has returned, as the real library does
// once it has read the new files.
ListModel {
    id: library

    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property var _assets: []
    property var _readableUrls: []
    // URL text -> reason: files importUrls refuses (importRefused), as the real library refuses pictures.
    property var _refusedUrls: ({})

    function _row(asset) {
        return {
            id: asset.id || "",
            name: asset.name || "",
            kind: asset.kind || "video",
            duration: asset.duration || "",
            durationSeconds: asset.durationSeconds || 0,
            path: asset.path || "",
            thumbnailPath: asset.thumbnailPath || "",
            filmstripPath: asset.filmstripPath || ""
        }
    }
    on_AssetsChanged: {
        clear()
        for (const asset of _assets)
            append(_row(asset))
    }

    signal importFinished(int importId, int requested, int added, int known)
    signal importRefused(int importId, var refusals)
    property int _nextImportId: 1

    function importUrls(urls) {
        _record("importUrls", [urls])
        const added = []
        const refused = []
        let known = 0
        for (const url of urls) {
            const text = url.toString()
            if (_assets.concat(added).some(asset => asset.path === text)) {
                ++known
                continue
            }
            if (_refusedUrls[text] !== undefined) {
                refused.push(text.substring(text.lastIndexOf("/") + 1) + ": " + _refusedUrls[text])
                continue
            }
            if (_readableUrls.indexOf(text) < 0)
                continue
            const name = text.substring(text.lastIndexOf("/") + 1)
            added.push({ id: "imported-" + (_assets.length + added.length), name: name, path: text })
        }
        if (added.length > 0)
            _assets = _assets.concat(added)
        const importId = _nextImportId++
        Qt.callLater(() => {
            if (refused.length > 0)
                library.importRefused(importId, refused)
            library.importFinished(importId, urls.length, added.length, known)
        })
        return importId
    }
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
    function ensureAllMedia() { _record("ensureAllMedia", []) }
    function sortByName() { _record("sortByName", []) }
    function sortByKind() { _record("sortByKind", []) }
}
