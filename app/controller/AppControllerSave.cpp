#include "controller/AppController.h"
#include "controller/ProjectEnvelope.h"
#include "controller/ProjectMediaFiles.h"

#include "project/ProjectBundle.h"
#include "thread/QueuedCall.h"

#include <QDateTime>
#include <QFileInfo>

using namespace ornik;

namespace {

// The name a project has until the user gives it one.
bool hasNoTitle(const Project& project)
{
    return project.projectName.trimmed().isEmpty() || project.projectName == Project().projectName;
}

} // namespace

void AppController::saveProject(const QUrl& url)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("That save location isn\u2019t valid"), MessageKind::Error);
        return;
    }
    if (packagingJob_.running()) {
        setLastMessage(QStringLiteral("Already saving"), MessageKind::Warning);
        return;
    }
    if (saveJob_.running()) {
        // Taken when the running save ends, with the project as it is then.
        queuedSaveUrl_ = url;
        return;
    }
    if (isProjectMediaFile(project_, path)) {
        const QString refused = mediaFileRefusal();
        setLastMessage(refused, MessageKind::Error);
        emit saveFinished(false, refused);
        return;
    }
    if (path == currentProjectPath_ && !mayReplaceProjectFile()) {
        const QString refused = QStringLiteral("\u201c%1\u201d was saved by another window since this one opened it. "
                                               "Save again to replace that work with this window\u2019s, or save a "
                                               "shareable copy to keep both.")
                                    .arg(QFileInfo(path).fileName());
        setLastMessage(refused, MessageKind::Error);
        emit saveFinished(false, refused);
        return;
    }
    startSave(path);
}

bool AppController::mayReplaceProjectFile()
{
    const fs::FileIdentity onDisk = fs::FileIdentity::of(currentProjectPath_);
    // Gone (deleted or renamed away) or as this window left it: nothing of another window's is lost.
    if (!onDisk.exists || onDisk == projectFileIdentity_ || onDisk == replaceConsent_)
        return true;
    replaceConsent_ = onDisk;
    return false;
}

void AppController::startSave(const QString& path)
{
    // A project first saved without a title of its own is named after its file: in the file at once,
    // in the window once the file is written, so a failed save leaves the name as it was.
    QString nameOnSuccess;
    if (currentProjectPath_.isEmpty() && hasNoTitle(project_)) {
        const QString baseName = QFileInfo(path).completeBaseName();
        if (!baseName.isEmpty() && baseName != project_.projectName)
            nameOnSuccess = baseName;
    }
    project_.modifiedAt = QDateTime::currentDateTimeUtc();
    // The snapshot: everything the worker writes is copied here, on the GUI thread; the document is
    // made from the copy on the worker, since for a large project that is most of the work.
    const QString keptName = project_.projectName;
    if (!nameOnSuccess.isEmpty())
        project_.projectName = nameOnSuccess;
    bundle::WriteRequest request = buildWriteRequest(false);
    Project snapshot = project_.detachedCopy();
    project_.projectName = keptName;
    auto outcome = std::make_shared<SaveOutcome>();
    activeSave_ = ActiveSave{path, request.media, changeCount_, projectSerial_, nameOnSuccess, outcome};
    const ToolJob::Run run = saveJob_.start(projectSerial_);

    // Pool thread: writes its own copy of the request through a save file and hands progress and the
    // outcome back by queued calls. No cancel: a save started is finished, also at quit.
    startPoolJob([this, path, request = std::move(request), snapshot = std::move(snapshot), playheadUs = playheadUs_,
                  snapEnabled = snapEnabled_, rippleEnabled = rippleEnabled_, outcome, run]() mutable {
        request.document = projectEnvelope(snapshot, playheadUs, snapEnabled, rippleEnabled);
        const bundle::Progress progress = [this, run](qint64 done, qint64 total) {
            const double fraction = total > 0 ? double(done) / double(total) : 0.0;
            ornik::queueOnObject(this, [this, run, fraction] {
                // Not once the save is finished (also by the wait at quit, before this post).
                if (saveJob_.isCurrent(run) && fraction != saveJob_.progress())
                    saveJob_.setProgress(fraction);
            });
            return true;
        };
        QString error;
        const bool ok = bundle::write(path, request, progress, &error);
        outcome->set(ok, error);
        ornik::queueOnObject(this, [this, outcome] { finishSave(outcome); });
    });
}

void AppController::finishSave(const std::shared_ptr<SaveOutcome>& outcome)
{
    // Already finished by the wait at quit, or a stale call.
    if (!activeSave_ || activeSave_->outcome != outcome)
        return;
    // `saving` ends with the step, after its message.
    const ActiveSave save = *std::exchange(activeSave_, std::nullopt);
    if (outcome->ok() && save.projectSerial != projectSerial_) {
        // Another project was made, opened or restored meanwhile: the file is written, the open project is
        // not it. An open still under way or refused has replaced nothing.
        const QString done = QStringLiteral("Project saved");
        setLastMessage(done, MessageKind::Success);
        saveJob_.finish();
        emit saveFinished(true, done);
    } else if (outcome->ok()) {
        // Unless the user named the project while the file was written.
        if (!save.nameOnSuccess.isEmpty() && hasNoTitle(project_) && save.nameOnSuccess != project_.projectName) {
            project_.projectName = save.nameOnSuccess;
            emit projectNameChanged();
        }
        rememberEmbeddedSources(save.media);
        setCurrentProjectPath(save.path);
        setProjectFileIdentity(fs::FileIdentity::of(save.path));
        addRecentProject(save.path);
        // Edits made while the file was written are not in it.
        if (changeCount_ == save.changesAtSnapshot) {
            setDirty(false);
            deleteRecoveryFile();
        }
        saveJob_.setProgress(1.0);
        emit projectMetadataChanged();
        const QString done = QStringLiteral("Project saved");
        setLastMessage(done, MessageKind::Success);
        saveJob_.finish();
        emit saveFinished(true, done);
    } else {
        // The file at the path is as it was: the writer commits only a complete bundle.
        const QString error = outcome->error();
        setLastMessage(error, MessageKind::Error);
        saveJob_.finish();
        emit saveFinished(false, error);
    }
    if (queuedSaveUrl_)
        saveProject(*std::exchange(queuedSaveUrl_, std::nullopt));
}

void AppController::waitForSaves()
{
    // The finish step of each save runs here; one asked for meanwhile starts and is waited for too.
    while (activeSave_) {
        const std::shared_ptr<SaveOutcome> outcome = activeSave_->outcome;
        outcome->wait();
        finishSave(outcome);
    }
}
