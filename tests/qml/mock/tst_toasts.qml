import QtQuick
import QtTest
import Ornik

// The notification queue on its own: ids, collapsing, trimming, dismissal and default display times.
TestCase {
    id: testCase
    name: "Toasts"

    readonly property ListModel queue: Toasts.model

    function entry(i) {
        return queue.get(i)
    }

    function messages() {
        const list = []
        for (let i = 0; i < queue.count; ++i)
            list.push(entry(i).message)
        return list
    }

    // Runs first, on the engine's fresh singleton.
    function test_0_idsStartAtOneAndSurviveClear() {
        compare(queue.count, 0)
        compare(Toasts.post("info", "first"), 1)
        Toasts.clear()
        compare(queue.count, 0)
        compare(Toasts._nextId, 2)
        compare(Toasts.post("info", "again"), 2)
        Toasts.clear()
    }

    function init() {
        Toasts.clear()
    }

    function test_emptyMessagesAreRefused_data() {
        return [
            { tag: "empty", call: () => Toasts.post("info", "") },
            { tag: "null", call: () => Toasts.post("info", null) },
            { tag: "missing", call: () => Toasts.info() },
            { tag: "error, undefined", call: () => Toasts.error(undefined, 100) },
        ]
    }

    function test_emptyMessagesAreRefused(row) {
        Toasts.post("warning", "before")
        const nextId = Toasts._nextId
        compare(row.call(), -1)
        compare(Toasts._nextId, nextId)
        compare(messages(), ["before"])
        compare(entry(0).repeats, 1)
    }

    function test_sameMessageAndSeverityCollapseIntoTheNewest() {
        const id = Toasts.warning("Turn on Auto keyframes to move this")
        compare(Toasts.warning("Turn on Auto keyframes to move this"), id)
        compare(Toasts.post("warning", "Turn on Auto keyframes to move this", 100), id)
        compare(queue.count, 1)
        compare(entry(0).repeats, 3)
        compare(entry(0).timeout, 5000)   // fixed when the entry was made
        compare(entry(0).toastId, id)
    }

    function test_otherSeverityOrAnInterruptionMakesANewEntry_data() {
        return [
            { tag: "other severity", posts: [["info", "Saved"], ["success", "Saved"]], count: 2 },
            { tag: "different message between", posts: [["info", "Saved"], ["info", "Loaded"], ["info", "Saved"]], count: 3 },
            { tag: "equal only in letter case", posts: [["info", "saved"], ["info", "Saved"]], count: 2 },
        ]
    }

    function test_otherSeverityOrAnInterruptionMakesANewEntry(row) {
        const ids = row.posts.map(post => Toasts.post(post[0], post[1]))
        compare(queue.count, row.count)
        compare(new Set(ids).size, row.count)
        for (let i = 0; i < queue.count; ++i)
            compare(entry(i).repeats, 1)
    }

    function test_aDismissedMessageComesBackWithANewId() {
        const id = Toasts.info("Export complete")
        Toasts.dismiss(id)
        const again = Toasts.info("Export complete")
        verify(again > id)
        compare(entry(0).repeats, 1)
    }

    function test_fifthEntryDropsTheOldestEvenAnError() {
        Toasts.error("cannot write x.ornik")
        for (const text of ["b", "c", "d", "e"])
            Toasts.info(text)
        compare(messages(), ["b", "c", "d", "e"])
    }

    // A job's own notice takes the place of the status notice only while that is the newest status and
    // still reads the job's status; a repeated status loses one count.
    function test_replaceStatus_data() {
        return [
            { tag: "newest status", steps: () => Toasts.postStatus("info", "Exporting..."),
              status: "Exporting...", expected: [["Export started…", 1]] },
            { tag: "other text", steps: () => Toasts.postStatus("info", "Project saved"),
              status: "Exporting...", expected: [["Project saved", 1], ["Export started…", 1]] },
            { tag: "not a status", steps: () => Toasts.info("Exporting..."),
              status: "Exporting...", expected: [["Exporting...", 1], ["Export started…", 1]] },
            { tag: "repeated", steps: () => { Toasts.postStatus("info", "Exporting..."); Toasts.postStatus("info", "Exporting...") },
              status: "Exporting...", expected: [["Exporting...", 1], ["Export started…", 1]] },
            { tag: "dismissed", steps: () => Toasts.dismiss(Toasts.postStatus("info", "Exporting...")),
              status: "Exporting...", expected: [["Export started…", 1]] },
        ]
    }

    function test_replaceStatus(row) {
        row.steps()
        verify(Toasts.replaceStatus(row.status, "info", "Export started…") > 0)
        const rows = []
        for (let i = 0; i < queue.count; ++i)
            rows.push([entry(i).message, entry(i).repeats])
        compare(rows, row.expected)
        Toasts.info("Later")
        Toasts.replaceStatus("Exporting...", "info", "Once more")
        compare(messages().slice(-2), ["Later", "Once more"], "a replaced status is not replaced twice")
    }

    // A job is one card from its start to its outcome: the status lines around it take no card of their
    // own, and the outcome replaces the start in place; a start the user dismissed gives a new card.
    function test_jobIsOneCard_data() {
        return [
            { tag: "finished", severity: "success", outcome: "Export finished.", timeout: Toasts.defaultTimeout },
            { tag: "failed", severity: "error", outcome: "Export failed.", timeout: 0 },
            { tag: "dismissed meanwhile", severity: "success", outcome: "Export finished.", dismiss: true,
              timeout: Toasts.defaultTimeout },
        ]
    }

    function test_jobIsOneCard(row) {
        Toasts.postStatus("info", "Exporting...")
        const started = Toasts.startJob("export", "Exporting...", "info", "Export started…")
        compare(messages(), ["Export started…"])
        compare(entry(0).timeout, 0, "the start stays while the job runs")
        Toasts.info("Clip added")
        if (row.dismiss)
            Toasts.dismiss(started)
        Toasts.postStatus("success", "Export finished")
        const ended = Toasts.finishJob("export", "Export finished", row.severity, row.outcome)
        compare(messages(), row.dismiss ? ["Clip added", row.outcome] : [row.outcome, "Clip added"])
        const card = entry(row.dismiss ? 1 : 0)
        compare([card.severity, card.repeats, card.timeout], [row.severity, 1, row.timeout])
        compare(ended === started, !row.dismiss)
    }

    function test_dismissRemovesOnlyThatEntry() {
        const a = Toasts.info("a")
        const b = Toasts.error("b")
        Toasts.info("c")
        Toasts.dismiss(999)
        Toasts.dismiss(String(b))   // strict: a string id matches nothing
        compare(messages(), ["a", "b", "c"])
        Toasts.dismiss(b)
        compare(messages(), ["a", "c"])
        Toasts.dismiss(a)
        Toasts.dismiss(a)
        compare(messages(), ["c"])
    }

    function test_defaultTimeouts_data() {
        return [
            { tag: "error", severity: "error", timeout: undefined, expected: 0 },
            { tag: "warning", severity: "warning", timeout: undefined, expected: 5000 },
            { tag: "success", severity: "success", timeout: undefined, expected: 5000 },
            { tag: "info", severity: "info", timeout: undefined, expected: 5000 },
            { tag: "bogus", severity: "bogus", timeout: undefined, expected: 5000 },
            { tag: "Error is not error", severity: "Error", timeout: undefined, expected: 5000 },
            { tag: "explicit 0 on info", severity: "info", timeout: 0, expected: 0 },
            { tag: "negative on info", severity: "info", timeout: -500, expected: -500 },
            { tag: "explicit on error", severity: "error", timeout: 3000, expected: 3000 },
        ]
    }

    function test_defaultTimeouts(row) {
        Toasts.post(row.severity, "message", row.timeout)
        compare(entry(0).severity, row.severity)
        compare(entry(0).timeout, row.expected)
    }
}
