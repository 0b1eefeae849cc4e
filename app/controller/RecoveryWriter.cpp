#include "controller/RecoveryWriter.h"
#include "controller/ProjectEnvelope.h"
#include "fs/SyncFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The text of errno as the system gives it.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `bytes` to `path` (created or truncated), flushes it to disk and closes it; false with
// the reason on any short write, failed flush or failed close. POSIX calls so that every result is seen.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = systemReason(errno);
        return false;
    }
    qsizetype done = 0;
    int failure = 0;
    while (failure == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    // On disk before the rename, so that a power loss never leaves an empty copy under the file's name.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        *reason = systemReason(failure);
    return failure == 0;
}

// Serialises `snapshot` and writes it to `temporary`; false when the file cannot be written in full.
bool writeTemporary(const RecoveryWriter::Snapshot& snapshot, const QString& temporary, QString* reason)
{
    QJsonObject digests;
    for (auto it = snapshot.embeddedDigests.cbegin(); it != snapshot.embeddedDigests.cend(); ++it)
        digests.insert(it.key(), it.value());
    QJsonObject object =
        projectEnvelope(snapshot.project, snapshot.playheadUs, snapshot.snapEnabled, snapshot.rippleEnabled);
    object.insert(QStringLiteral("__recovery"),
                  QJsonObject{{QStringLiteral("originalPath"), snapshot.originalPath},
                              {QStringLiteral("projectName"), snapshot.projectName},
                              {QStringLiteral("savedAt"), snapshot.savedAt},
                              {QStringLiteral("embeddedSources"), QJsonArray::fromStringList(snapshot.embeddedSources)},
                              {QStringLiteral("embeddedDigests"), digests},
                              {QStringLiteral("originalFile"), RecoveryWriter::identityToJson(snapshot.originalFile)}});
    return writeWhole(temporary, QJsonDocument(object).toJson(QJsonDocument::Indented), reason);
}

} // namespace

QJsonObject RecoveryWriter::identityToJson(const ornik::fs::FileIdentity& identity)
{
    if (!identity.exists)
        return {};
    const auto text = [](auto number) { return QString::number(number); };
    return {{QStringLiteral("device"), text(qint64(identity.device))},
            {QStringLiteral("inode"), text(qint64(identity.inode))},
            {QStringLiteral("size"), text(qint64(identity.size))},
            {QStringLiteral("changedNs"), text(identity.changedNs)},
            {QStringLiteral("modifiedNs"), text(identity.modifiedNs)}};
}

ornik::fs::FileIdentity RecoveryWriter::identityFromJson(const QJsonObject& object)
{
    bool ok = true;
    const auto number = [&](const char* key) {
        bool read = false;
        const qint64 value = object.value(QLatin1String(key)).toString().toLongLong(&read);
        ok = ok && read;
        return value;
    };
    ornik::fs::FileIdentity identity{dev_t(number("device")), ino_t(number("inode")), off_t(number("size")),
                                     number("changedNs"), number("modifiedNs"), true};
    return ok ? identity : ornik::fs::FileIdentity{};
}

RecoveryWriter::~RecoveryWriter()
{
    waitForWrites();
}

void RecoveryWriter::write(Snapshot snapshot)
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = Job{++lastSerial_, std::move(snapshot)};
        if (running_)
            return; // the running worker takes it next
        running_ = true;
    }
    if (!worker_)
        worker_ = std::make_unique<ornik::WorkerThread>(QStringLiteral("RecoveryWriter"));
    if (!worker_->post([this] { drain(); }))
        drain(); // no thread to be had: write here rather than not at all
}

void RecoveryWriter::waitForWrites()
{
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !running_; });
    }
    worker_.reset();
}

void RecoveryWriter::remove(const QString& path)
{
    std::optional<Job> dropped;
    const std::lock_guard lock(mutex_);
    dropped.swap(pending_);
    droppedUpTo_ = lastSerial_;
    // Under the lock, so that a running write cannot rename its copy in after this.
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void RecoveryWriter::drain()
{
    for (;;) {
        std::optional<Job> job;
        {
            const std::lock_guard lock(mutex_);
            if (!pending_) {
                running_ = false;
                idle_.notify_all();
                return;
            }
            job.swap(pending_);
        }
        const QString& path = job->snapshot.path;
        const QString folder = QFileInfo(path).path();
        QDir().mkpath(folder);
        // The previous copy stays until the new one is complete: written beside it, then renamed over it.
        const QString temporary = path + QStringLiteral(".tmp");
        QString reason;
        bool written = writeTemporary(job->snapshot, temporary, &reason);
        bool reported = false;
        {
            const std::lock_guard lock(mutex_);
            if (job->serial <= droppedUpTo_) {
                QFile::remove(temporary);
            } else {
                reported = true;
                if (written
                    && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
                    reason = systemReason(errno);
                    written = false;
                }
                if (written)
                    ornik::fs::syncFolder(folder);
            }
        }
        if (reported && outcome_)
            outcome_(written, folder, reason);
    }
}
