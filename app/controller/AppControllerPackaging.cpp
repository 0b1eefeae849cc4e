#include "controller/AppController.h"

#include "project/ProjectBundle.h"
#include "thread/QueuedCall.h"

#include <QDateTime>

using namespace ornik;

void AppController::packageProject(const QUrl& url)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("That save location isn\u2019t valid"), MessageKind::Error);
        return;
    }
    if (packaging_)
        return;
    if (saving_) {
        setLastMessage(QStringLiteral("Already saving"), MessageKind::Warning);
        return;
    }
    project_.modifiedAt = QDateTime::currentDateTimeUtc();
    packageProgress_ = 0.0;
    packageCancelRequested_ = 0;
    packaging_ = true;
    emit packagingChanged();
    emit packageProgressChanged();

    const bundle::WriteRequest request = buildWriteRequest(true);
    // Only a change made after this point keeps the project dirty once the copy is written.
    const quint64 changesAtRequest = changeCount_;
    // `cancelled`: the write stopped because its progress report was refused on a cancel.
    const auto finish = [this, path, request, changesAtRequest](bool ok, const QString& error, bool cancelled) {
        packaging_ = false;
        emit packagingChanged();
        if (!ok) {
            setLastMessage(error, cancelled ? MessageKind::Info : MessageKind::Error);
            emit packageFinished(false, error);
            return;
        }
        rememberEmbeddedSources(request.media);
        packageProgress_ = 1.0;
        emit packageProgressChanged();
        setCurrentProjectPath(path);
        addRecentProject(path);
        if (changeCount_ == changesAtRequest) {
            setDirty(false);
            deleteRecoveryFile();
        }
        emit projectMetadataChanged();
        const QString done = QStringLiteral("Shareable copy ready");
        setLastMessage(done, MessageKind::Success);
        emit packageFinished(true, done);
    };

    // Pool thread: the job has its own copy of the request; it reads only the cancel flag and hands
    // progress and the outcome back by queued calls.
    startPoolJob([this, path, request, finish] {
        bool refused = false;
        const bundle::Progress progress = [this, &refused](qint64 done, qint64 total) {
            if (packageCancelRequested_.load() != 0) {
                refused = true;
                return false;
            }
            const double fraction = total > 0 ? double(done) / double(total) : 0.0;
            ornik::queueOnObject(this, [this, fraction] {
                packageProgress_ = fraction;
                emit packageProgressChanged();
            });
            return true;
        };
        QString error;
        const bool ok = bundle::write(path, request, progress, &error);
        const bool cancelled = !ok && refused;
        ornik::queueOnObject(this, [finish, ok, error, cancelled] { finish(ok, error, cancelled); });
    });
}

void AppController::cancelPackage()
{
    packageCancelRequested_ = 1;
}
