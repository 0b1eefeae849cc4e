import QtQml

// Mock of the add-on manager ("Addons"); calls are recorded in _calls.
QtObject {
    property var _calls: []
    function _record(name, args) {
        _calls = _calls.concat([{ name: name, args: args }])
    }

    property var _catalog: []
    readonly property var catalog: _catalog
    property string _status: ""
    readonly property string status: _status
    property bool _refreshing: false
    readonly property bool refreshing: _refreshing
    signal progressChanged(string id, real fraction, string phase)
    signal kindChanged(string kind)

    property var _installedKinds: []
    property bool _runtimeRestartRequired: false
    property bool _runtimeAvailable: false
    function runtimeAvailable() {
        _record("runtimeAvailable", [])
        return _runtimeAvailable
    }

    function refresh(force) { _record("refresh", [force === undefined ? false : force]) }
    function install(id) { _record("install", [id]) }
    function cancel(id) { _record("cancel", [id]) }
    function uninstall(id) { _record("uninstall", [id]) }
    function hasKind(kind) {
        _record("hasKind", [kind])
        return _installedKinds.indexOf(kind) >= 0
    }
    function firstAddonForKind(kind) {
        _record("firstAddonForKind", [kind])
        const row = _catalog.find(entry => (entry.kinds || []).indexOf(kind) >= 0)
        return row ? row.id : ""
    }
    function runtimeRestartRequired() {
        _record("runtimeRestartRequired", [])
        return _runtimeRestartRequired
    }
}
