#include "controller/AppControllerJobs.h"

#include <algorithm>

using ornik::Clip;
using ornik::ClipType;

// The controller's members of one job.
struct AppControllerJobs::Members
{
    bool AppController::*running;
    double AppController::*progress;
    QString AppController::*status;
    std::atomic<int> AppController::*cancel;
    void (AppController::*runningChanged)();
    void (AppController::*progressChanged)();
    void (AppController::*statusChanged)();
};

const AppControllerJobs::Members& AppControllerJobs::members(ControllerJob job)
{
    using C = AppController;
    static const Members table[] = {
        {&C::subtitleGenerating_, &C::subtitleGenProgress_, &C::subtitleGenStatus_, &C::subtitleCancelRequested_,
         &C::subtitleGeneratingChanged, &C::subtitleGenProgressChanged, &C::subtitleGenStatusChanged},
        {&C::segmenting_, &C::segmentProgress_, &C::segmentStatus_, &C::segmentCancelRequested_,
         &C::segmentingChanged, &C::segmentProgressChanged, &C::segmentStatusChanged},
        {&C::faceDetecting_, &C::faceDetectProgress_, &C::faceDetectStatus_, &C::faceCancelRequested_,
         &C::faceDetectingChanged, &C::faceDetectProgressChanged, &C::faceDetectStatusChanged},
        {&C::denoising_, &C::denoiseProgress_, &C::denoiseStatus_, &C::denoiseCancelRequested_,
         &C::denoisingChanged, &C::denoiseProgressChanged, &C::denoiseStatusChanged},
    };
    return table[int(job)];
}

void JobChannel::progress(double fraction, const QString& text) const
{
    poster_.post([c = controller_, job = job_, fraction, text] {
        AppControllerJobs::applyProgress(*c, job, fraction, text);
    });
}

void JobChannel::finish(std::function<void(AppController&)> finish, std::function<void()> discard) const
{
    poster_.post([c = controller_, job = job_, serial = projectSerial_, finish = std::move(finish),
                  discard = std::move(discard)] {
        if (AppControllerJobs::projectSerial(*c) == serial) {
            finish(*c);
            return;
        }
        AppControllerJobs::dropStaleFinish(*c, job);
        if (discard)
            discard();
    });
}

std::optional<Clip> AppControllerJobs::checkLaunch(AppController& c, ControllerJob job, int trackIndex,
                                                   int clipIndex, std::initializer_list<ClipType> accepted,
                                                   const JobLaunchTexts& texts)
{
    const Members& m = members(job);
    if (c.*m.running) {
        c.setLastMessage(texts.busy, MessageKind::Info);
        return std::nullopt;
    }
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

void AppControllerJobs::resetForLaunch(AppController& c, ControllerJob job, const JobLaunchTexts& texts)
{
    const Members& m = members(job);
    c.setPlaying(false);
    (c.*m.cancel).store(0, std::memory_order_relaxed);
    c.*m.progress = 0.0;
    (c.*m.progressChanged)();
    c.*m.status = texts.firstStatus;
    (c.*m.statusChanged)();
    c.*m.running = true;
    (c.*m.runningChanged)();
    if (!texts.start.isEmpty())
        c.setLastMessage(texts.start, MessageKind::Info);
}

void AppControllerJobs::startWorker(AppController& c, ControllerJob job, std::function<void(const JobChannel&)> work)
{
    AppController* controller = &c;
    const std::atomic<int>* cancel = &(c.*members(job).cancel);
    const quint64 serial = c.projectSerial_;
    c.jobs_.start([controller, job, cancel, serial, work = std::move(work)](const BackgroundJobs::Poster& poster) {
        work(JobChannel(controller, job, cancel, poster, serial));
    });
}

void AppControllerJobs::requestCancel(AppController& c, ControllerJob job)
{
    const Members& m = members(job);
    if (c.*m.running)
        (c.*m.cancel).store(1, std::memory_order_relaxed);
}

void AppControllerJobs::applyProgress(AppController& c, ControllerJob job, double fraction, const QString& text)
{
    const Members& m = members(job);
    c.*m.progress = fraction;
    (c.*m.progressChanged)();
    if (!text.isEmpty() && text != c.*m.status) {
        c.*m.status = text;
        (c.*m.statusChanged)();
    }
}

void AppControllerJobs::applyFinish(AppController& c, ControllerJob job, bool ok, const QString& message,
                                    const QString& successStatus)
{
    const Members& m = members(job);
    c.*m.running = false;
    (c.*m.runningChanged)();
    c.*m.progress = ok ? 1.0 : 0.0;
    (c.*m.progressChanged)();
    c.*m.status = ok ? successStatus : message;
    (c.*m.statusChanged)();
}

quint64 AppControllerJobs::projectSerial(const AppController& c)
{
    return c.projectSerial_;
}

void AppControllerJobs::dropStaleFinish(AppController& c, ControllerJob job)
{
    const Members& m = members(job);
    c.*m.running = false;
    (c.*m.runningChanged)();
    c.*m.progress = 0.0;
    (c.*m.progressChanged)();
    (c.*m.status).clear();
    (c.*m.statusChanged)();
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
    for (ControllerJob job : {ControllerJob::Subtitles, ControllerJob::Segment, ControllerJob::FaceDetect,
                              ControllerJob::Denoise})
        (c.*members(job).cancel).store(1, std::memory_order_relaxed);
    c.exportJob_.cancel();
    c.packageCancelRequested_.store(1, std::memory_order_relaxed);
}

void AppController::setJobEngines(JobEngines engines)
{
    jobEngines_ = std::move(engines);
}
