/*
 * Shared launch, reporting and finish steps for the tool jobs that work on a clip. A launch goes
 * through checkLaunch, resetForLaunch and startWorker in that order; the worker then talks to the
 * controller only through its JobChannel, whose calls are posted. Two marks guard late calls: the
 * run tells whether a job has been started anew, the project serial whether the project was
 * replaced.
 */
#include "controller/AppControllerJobs.h"

#include <algorithm>

using ornik::Clip;
using ornik::ClipType;

void JobChannel::progress(double fraction, const QString& text) const
{
    // Everything is captured by value, as the channel may be gone when the posted call runs.
    poster_.post([job = job_, run = run_, fraction, text] {
        if (job->isCurrent(run))
            job->setProgress(fraction, text);
    });
}

void JobChannel::finish(std::function<void(AppController&)> finish, std::function<void()> discard) const
{
    poster_.post([c = controller_, job = job_, run = run_, finish = std::move(finish), discard = std::move(discard)] {
        // Compared when the call runs, not when it is posted, so a project replaced in between is
        // noticed.
        if (AppControllerJobs::projectSerial(*c) == run.projectSerial()) {
            finish(*c);
            return;
        }
        // A result for a replaced project: running false, progress 0, status empty, each signalled.
        if (job->isCurrent(run))
            job->finish(0.0, QString());
        // Runs even if the job has moved on to a newer run, since the old result may still own a
        // file.
        if (discard)
            discard();
    });
}

std::optional<Clip> AppControllerJobs::checkLaunch(AppController& c, const ToolJob& job, int trackIndex,
                                                   int clipIndex, std::initializer_list<ClipType> accepted,
                                                   const JobLaunchTexts& texts)
{
    if (job.running()) {
        c.setLastMessage(texts.busy, MessageKind::Info);
        return std::nullopt;
    }
    // A bad index is refused without a message, unlike the other refusals.
    if (!c.isValidClipIndex(trackIndex, clipIndex))
        return std::nullopt;
    const Clip clip = c.project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (std::find(accepted.begin(), accepted.end(), clip.type) == accepted.end()) {
        c.setLastMessage(texts.kind, MessageKind::Info);
        return std::nullopt;
    }
    if (clip.path.isEmpty() || clip.srcInUs >= clip.srcOutUs) {
        c.setLastMessage(texts.noMedia, MessageKind::Info);
        return std::nullopt;
    }
    return clip;
}

ToolJob::Run AppControllerJobs::resetForLaunch(AppController& c, ToolJob& job, const JobLaunchTexts& texts)
{
    c.setPlaying(false);
    // From here on checkLaunch answers busy for this job, so a worker must follow and finish it.
    const ToolJob::Run run = job.start(c.projectSerial_, texts.firstStatus);
    if (!texts.start.isEmpty())
        c.setLastMessage(texts.start, MessageKind::Info);
    return run;
}

void AppControllerJobs::startWorker(AppController& c, ToolJob& job, const ToolJob::Run& run,
                                    std::function<void(const JobChannel&)> work)
{
    // The controller and the job are held as plain pointers and must outlive the worker.
    c.jobs_.start([controller = &c, job = &job, run, work = std::move(work)](const BackgroundJobs::Poster& poster) {
        work(JobChannel(controller, job, run, poster));
    });
}

void AppControllerJobs::applyFinish(ToolJob& job, bool ok, const QString& message, const QString& successStatus)
{
    // Progress ends at 1 with the success status, or at 0 with the failure message as status.
    job.finish(ok ? 1.0 : 0.0, ok ? successStatus : message);
}

quint64 AppControllerJobs::projectSerial(const AppController& c)
{
    return c.projectSerial_;
}

std::optional<ornik::ClipRef> AppControllerJobs::findClipById(const AppController& c, const QString& clipId)
{
    const ornik::Project& project = c.project_;
    for (int t = 0; t < project.tracks.size(); ++t) {
        const QList<Clip>& clips = project.tracks[t].clips;
        for (int k = 0; k < clips.size(); ++k) {
            if (clips[k].id == clipId)
                return ornik::ClipRef{t, k};
        }
    }
    return std::nullopt;
}

void AppControllerJobs::cancelAll(AppController& c)
{
    // Only requests the cancel; it doesn't wait for the workers to stop.
    for (ToolJob* job : {&c.speechJob_, &c.cutoutJob_, &c.faceJob_, &c.noiseRemovalJob_, &c.exportJob_,
                         &c.packagingJob_})
        job->cancel();
}

void AppController::setJobEngines(JobEngines engines)
{
    // Affects later launches: a face scan under way keeps the copy it captured.
    jobEngines_ = std::move(engines);
}
