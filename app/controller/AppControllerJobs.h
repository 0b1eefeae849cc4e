#pragma once

// The frame of the controller's model-driven background jobs (speech-to-subtitles, cut-out, face
// detection, noise removal): the launch checks and reset, the queued progress and finish posts and the
// first steps of the finish. Each job's own file adds its worker and its result step.

#include "controller/AppController.h"
#include "controller/BackgroundJobs.h"
#include "controller/ToolJob.h"

#include "model/Clip.h"
#include "model/TimelineOps.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

// The texts of a job's launch.
struct JobLaunchTexts
{
    QString busy;        // while the job runs
    QString kind;        // the clip is not of a kind the job takes
    QString noMedia;     // empty path or source range
    QString firstStatus; // the status after the reset
    QString start;       // the message after the reset; empty sets none
};

// A worker's side of one run: the run's cancel token and its posts to the controller, and the identity
// of the project the run was started for. Copyable; the controller and its jobs outlive every run (its
// destructor waits for its workers). Thread: the worker's.
class JobChannel
{
public:
    JobChannel(AppController* controller, ToolJob* job, ToolJob::Run run, BackgroundJobs::Poster poster)
        : controller_(controller)
        , job_(job)
        , run_(std::move(run))
        , poster_(std::move(poster))
    {
    }

    bool cancelled() const { return run_.cancelled(); }
    // Queues progress = fraction and, when `text` is not empty and differs, status = text; while the
    // run is the job's current one.
    void progress(double fraction, const QString& text) const;
    // Queues the run's one finish call; `finish` gets the controller on its thread. When the project was
    // replaced meanwhile (new, opened, restored), the result is dropped instead: the job ends with no
    // message and no finished signal, and `discard` removes what the run wrote.
    void finish(std::function<void(AppController&)> finish, std::function<void()> discard = {}) const;

private:
    AppController* controller_;
    ToolJob* job_;
    ToolJob::Run run_;
    BackgroundJobs::Poster poster_;
};

// The shared steps, on the job of each tool. GUI thread.
class AppControllerJobs
{
public:
    // Launch steps 1 to 4: the busy refusal (before any argument test), bad indices (silent), the clip's
    // kind and its media. The copied clip, or nothing when refused.
    static std::optional<ornik::Clip> checkLaunch(AppController& c, const ToolJob& job, int trackIndex, int clipIndex,
                                                  std::initializer_list<ornik::ClipType> accepted,
                                                  const JobLaunchTexts& texts);
    // Launch steps 5 to 7: playback stops; a new run of the job for the live project (progress 0,
    // status the first status and running true, each signalled even when unchanged); then the start
    // message.
    static ToolJob::Run resetForLaunch(AppController& c, ToolJob& job, const JobLaunchTexts& texts);
    // Starts the worker of `run` on the controller's pool workers with the run's channel.
    static void startWorker(AppController& c, ToolJob& job, const ToolJob::Run& run,
                            std::function<void(const JobChannel&)> work);
    // Finish steps 1 to 3: progress 1 or 0; status `successStatus` or the message; running false; each
    // signalled. The job's result step follows.
    static void applyFinish(ToolJob& job, bool ok, const QString& message,
                            const QString& successStatus = QStringLiteral("Done"));
    // Identity of the live project: changes whenever the project is replaced, never by an edit.
    static quint64 projectSerial(const AppController& c);
    // The first clip whose id is `clipId` (exact), searching the tracks in order and each track's clips
    // in order; nothing when there is none. For result steps that find their clip again.
    static std::optional<ornik::ClipRef> findClipById(const AppController& c, const QString& clipId);
    // Cancels the run of every tool that can be cancelled (the controller is going away).
    static void cancelAll(AppController& c);
};
