pragma Singleton
import QtQuick

// The notification queue: one list model that every component posts to and the one ToastHost draws.
// Index 0 is the oldest entry. Ids count from 1 for the life of the engine and are never reused.
QtObject {
    id: toasts

    readonly property ListModel model: ListModel {}
    property int _nextId: 1
    property int _statusId: -1
    // Job key ("export") -> id of the card that shows the running job.
    property var _jobIds: ({})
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
        _dropStatus(status)
        return post(severity, message)
    }

    // Forgets the newest status notice, and removes it (or one of its repeats) while it reads `status`.
    function _dropStatus(status) {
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
    }

    // A job's one card: startJob posts its start in place of the status notice `status` and keeps it
    // until finishJob turns the same card into the outcome (a new card when the user dismissed it).
    function startJob(key, status, severity, message) {
        const id = replaceStatus(status, severity, message)
        // Stays while the job runs; a repeat of the same words counts on the card already there.
        const row = _rowOf(id)
        if (row >= 0)
            model.setProperty(row, "timeout", 0)
        _jobIds[key] = id
        return id
    }

    function finishJob(key, status, severity, message) {
        const id = _jobIds[key]
        delete _jobIds[key]
        const row = id !== undefined ? _rowOf(id) : -1
        if (row < 0 || !message || message.length === 0)
            return replaceStatus(status, severity, message)
        _dropStatus(status)
        model.set(_rowOf(id), {
            severity: severity,
            message: message,
            repeats: 1,
            timeout: severity === "error" ? 0 : defaultTimeout
        })
        return id
    }

    function _rowOf(toastId) {
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).toastId === toastId)
                return i
        }
        return -1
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
