pragma Singleton
import QtQuick

// The notification queue: one list model that every component posts to and the one ToastHost draws.
// Index 0 is the oldest entry. Ids count from 1 for the life of the engine and are never reused.
QtObject {
    id: toasts

    readonly property ListModel model: ListModel {}
    property int _nextId: 1
    property int _statusId: -1
    readonly property int defaultTimeout: 5000
    readonly property int maxVisible: 4

    // Appends an entry, or counts a repeat when the newest entry has the same message and severity.
    // Returns the id of the entry that shows the message, -1 for an empty or missing message. A
    // timeout of 0 or less stays until dismissed; without one, errors stay and the rest expire.
    function post(severity, message, timeout) {
        if (!message || message.length === 0)
            return -1
        const count = model.count
        if (count > 0) {
            const newest = model.get(count - 1)
            if (newest.message === message && newest.severity === severity) {
                model.setProperty(count - 1, "repeats", newest.repeats + 1)
                return newest.toastId
            }
        }
        const id = _nextId
        ++_nextId
        model.append({
            toastId: id,
            severity: severity,
            message: message,
            repeats: 1,
            timeout: timeout !== undefined ? timeout : (severity === "error" ? 0 : defaultTimeout)
        })
        while (model.count > maxVisible)
            model.remove(0)
        return id
    }

    // The controller's status line: its newest notice is remembered so that the notice a job posts for
    // the same moment can take its place.
    function postStatus(severity, message) {
        _statusId = post(severity, message)
        return _statusId
    }

    // Posts `message` in place of the newest status notice when that one still reads `status`: a job's
    // start or outcome is one notice, not its status line and its own words.
    function replaceStatus(status, severity, message) {
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i)
            if (row.toastId !== _statusId)
                continue
            if (row.message === status) {
                if (row.repeats > 1)
                    model.setProperty(i, "repeats", row.repeats - 1)
                else
                    model.remove(i)
            }
            break
        }
        _statusId = -1
        return post(severity, message)
    }

    function info(message, timeout) { return post("info", message, timeout) }
    function success(message, timeout) { return post("success", message, timeout) }
    function warning(message, timeout) { return post("warning", message, timeout) }
    function error(message, timeout) { return post("error", message, timeout) }

    // Removes the first entry with that id; an unknown id changes nothing.
    function dismiss(toastId) {
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).toastId === toastId) {
                model.remove(i)
                return
            }
        }
    }

    function clear() {
        model.clear()
    }
}
