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
    // Model folders, placement sentences and the AI status: a model of _installedKinds is present.
    property bool _downloadsAvailable: true
    readonly property bool downloadsAvailable: _downloadsAvailable
    function modelPresent(kind) {
        _record("modelPresent", [kind])
        return _installedKinds.indexOf(kind) >= 0
    }
    function placementHint(kind) {
        _record("placementHint", [kind])
        return "Place " + kind + " in /data/" + kind
    }
    function aiStatus() {
        _record("aiStatus", [])
        return {
            runtime: { present: _runtimeAvailable, version: _runtimeAvailable ? "1.27.0" : "", variant: "cpu",
                       folder: "/data/onnxruntime", hint: _runtimeAvailable ? "" : placementHint("onnxruntime") },
            models: ["whisper-model", "sam2-model", "face-model", "denoise-model"].map(kind => ({
                kind: kind, present: _installedKinds.indexOf(kind) >= 0, folder: "/data/" + kind,
                hint: _installedKinds.indexOf(kind) >= 0 ? "" : "Place " + kind + " in /data/" + kind }))
        }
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

    // The acceleration choice: _choice.value is the stored setting and _choice.pinned, when not empty,
    // stands for ORNIK_ORT_EP; neither notifies, as the service's sources do not. acceleration() records
    // nothing, since the AI engine panel calls it from a binding. setAcceleration follows the service:
    // an equal value changes nothing; another is stored, sets the restart flag when _restartOnSwitchTo
    // names it, and emits kindChanged("onnxruntime").
    property var _accelerationOptions: [
        { value: "auto", label: "Automatic (recommended)", available: true },
        { value: "cpu", label: "This computer", available: true }
    ]
    readonly property var _choice: ({ value: "auto", pinned: "" })
    property var _restartOnSwitchTo: []
    function accelerationOptions() {
        _record("accelerationOptions", [])
        return _accelerationOptions.map(option => Object.assign({}, option))
    }
    function acceleration() { return _choice.pinned !== "" ? _choice.pinned : _choice.value }
    function setAcceleration(variant) {
        _record("setAcceleration", [variant])
        if (variant === acceleration())
            return
        _choice.value = String(variant).trim().toLowerCase()
        if (_restartOnSwitchTo.indexOf(_choice.value) >= 0)
            _runtimeRestartRequired = true
        kindChanged("onnxruntime")
    }
}
