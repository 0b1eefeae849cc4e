#pragma once

#include "fs/FileIdentity.h"
#include "model/Project.h"
#include "model/TimeUs.h"
#include "thread/WorkerThread.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Writes the recovery copy off the GUI thread. The caller hands over a snapshot (a copy of the project
// and the few values of the envelope and of "__recovery"); a worker thread serialises it, writes it
// beside the recovery file under ".tmp" and renames it over the file.
//
// Ordering: one write runs at a time and each takes the newest snapshot handed over, so a later copy
// is never replaced by an earlier one; a snapshot superseded before its write began is skipped.
// remove() deletes the file and drops every snapshot handed over before it: a write already running
// then leaves no file behind (its rename is skipped), so a clean save leaves no stale copy.
//
// The worker is made by the first write and ended by waitForWrites(), which returns with no worker
// thread left (so a process may fork safely afterwards).
//
// Threads: every public function on the owner's (GUI) thread; the worker touches only the snapshot it
// took and the fields guarded by mutex_.
class RecoveryWriter
{
public:
    struct Snapshot
    {
        QString path;         // the recovery file
        ornik::Project project; // a copy of its own
        ornik::TimeUs playheadUs = 0;
        bool snapEnabled = false;
        bool rippleEnabled = false;
        QString originalPath; // "__recovery" facts
        QString projectName;
        QString savedAt;
        QStringList embeddedSources; // media a save keeps inside the bundle
        QHash<QString, QString> embeddedDigests; // of those, path -> SHA-256 (hex) recorded for it
        ornik::fs::FileIdentity originalFile; // the original as the window last read or wrote it
    };

    // "__recovery"."originalFile": the identity's numbers as decimal texts; an empty identity for an
    // object that does not hold them all.
    static QJsonObject identityToJson(const ornik::fs::FileIdentity& identity);
    static ornik::fs::FileIdentity identityFromJson(const QJsonObject& object);

    RecoveryWriter() = default;
    // Finishes the write running and the one waiting, so that a copy handed over at quit reaches disk.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Called on the worker after each write that was not dropped: whether the copy reached its file and,
    // when not, the system's reason. Set before the first write.
    using Outcome = std::function<void(bool ok, const QString& folder, const QString& reason)>;
    void setOutcome(Outcome outcome) { outcome_ = std::move(outcome); }

    // Queues `snapshot` in place of any snapshot not yet begun and returns at once.
    void write(Snapshot snapshot);
    // Blocks until every snapshot handed over is written (or skipped) and the worker has ended.
    void waitForWrites();
    // Drops the snapshots handed over so far and removes the file at `path` when it exists. Does not
    // wait for a running write: that write removes its ".tmp" instead of renaming it.
    void remove(const QString& path);

private:
    struct Job
    {
        std::uint64_t serial = 0;
        Snapshot snapshot;
    };

    void drain(); // worker thread

    Outcome outcome_; // set before the first write, read by the worker

    // Owner thread only: made by write(), ended by waitForWrites().
    std::unique_ptr<ornik::WorkerThread> worker_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable idle_;
    std::optional<Job> pending_;
    std::uint64_t lastSerial_ = 0;    // of the newest snapshot handed over
    std::uint64_t droppedUpTo_ = 0;   // snapshots up to this serial must not reach the file
    bool running_ = false;            // a worker is draining pending_
};
