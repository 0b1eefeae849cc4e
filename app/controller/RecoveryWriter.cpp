#include "controller/RecoveryWriter.h"
#include "controller/ProjectEnvelope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes all of `bytes` to `path` (created or truncated) and closes it; false on any short write or a
// failed close. POSIX calls so that every result is seen.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    return ::close(fd) == 0 && ok;
}

// Serialises `snapshot` and writes it to `temporary`; false when the file cannot be written in full.
bool writeTemporary(const RecoveryWriter::Snapshot& snapshot, const QString& temporary)
{
    QJsonObject object =
        projectEnvelope(snapshot.project, snapshot.playheadUs, snapshot.snapEnabled, snapshot.rippleEnabled);
    object.insert(QStringLiteral("__recovery"), QJsonObject{{QStringLiteral("originalPath"), snapshot.originalPath},
                                                            {QStringLiteral("projectName"), snapshot.projectName},
                                                            {QStringLiteral("savedAt"), snapshot.savedAt}});
    return writeWhole(temporary, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace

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
        QDir().mkpath(QFileInfo(path).path());
        // The previous copy stays until the new one is complete: written beside it, then renamed over it.
        const QString temporary = path + QStringLiteral(".tmp");
        const bool written = writeTemporary(job->snapshot, temporary);
        const std::lock_guard lock(mutex_);
        if (job->serial <= droppedUpTo_)
            QFile::remove(temporary);
        else if (written)
            std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
    }
}
