#include "controller/AppController.h"
#include "controller/ProjectEnvelope.h"
#include "controller/ProjectMediaFiles.h"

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
    if (packagingJob_.running())
        return;
    if (saveJob_.running()) {
        setLastMessage(QStringLiteral("Already saving"), MessageKind::Warning);
        return;
    }
    if (isProjectMediaFile(project_, path)) {
        setLastMessage(mediaFileRefusal(), MessageKind::Error);
        return;
    }
    project_.modifiedAt = QDateTime::currentDateTimeUtc();
    const ToolJob::Run run = packagingJob_.start(projectSerial_);

    bundle::WriteRequest request = buildWriteRequest(true);
    request.document = projectEnvelope(project_, playheadUs_, snapEnabled_, rippleEnabled_);
    // Only a change made after this point keeps the project dirty once the copy is written.
    const quint64 changesAtRequest = changeCount_;
    // `cancelled`: the write stopped because its progress report was refused on a cancel.
    const auto finish = [this, path, request, changesAtRequest, run](bool ok, const QString& error, bool cancelled) {
        packagingJob_.finish(ok ? std::optional<double>(1.0) : std::nullopt);
        if (!ok) {
            setLastMessage(error, cancelled ? MessageKind::Info : MessageKind::Error);
            emit packageFinished(false, error);
            return;
        }
        const QString done = QStringLiteral("Shareable copy ready");
        // The copy holds the project of its start: a project opened or made meanwhile keeps its own
        // file, so a later save cannot write it over the copy.
        if (run.projectSerial() != projectSerial_) {
            setLastMessage(done, MessageKind::Success);
            emit packageFinished(true, done);
            return;
        }
        rememberEmbeddedSources(request.media);
        setCurrentProjectPath(path);
        setProjectFileIdentity(fs::FileIdentity::of(path));
        addRecentProject(path);
        if (changeCount_ == changesAtRequest) {
            setDirty(false);
            deleteRecoveryFile();
        }
        emit projectMetadataChanged();
        setLastMessage(done, MessageKind::Success);
        emit packageFinished(true, done);
    };

    // Pool thread: the job has its own copy of the request; it reads only the run's cancel token and
    // hands progress and the outcome back by queued calls.
    startPoolJob([this, path, request, run, finish] {
        bool refused = false;
        const bundle::Progress progress = [this, run, &refused](qint64 done, qint64 total) {
            if (run.cancelled()) {
                refused = true;
                return false;
            }
            const double fraction = total > 0 ? double(done) / double(total) : 0.0;
            ornik::queueOnObject(this, [this, run, fraction] {
                if (packagingJob_.isCurrent(run))
                    packagingJob_.setProgress(fraction);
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
    packagingJob_.cancel();
}
