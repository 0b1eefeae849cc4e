#pragma once

#include "thread/JobToken.h"

#include <QString>

#include <memory>
#include <optional>

class AppController;

// One background tool of the controller (speech-to-subtitles, cut-out, face detection, noise removal,
// export, packaging, save) as QML reads it: whether a run is under way, its progress (0 to 1) and its
// status text; with the cancel token of the run and the serial of the project the run was started for.
// The notify signals are the controller's own, so the QML properties keep their names and meaning.
//
// Threads: GUI thread. A worker holds a copy of its Run and reads only its token.
class ToolJob
{
public:
    using Notify = void (AppController::*)();
    // The controller's notify signals of the tool; `status` is null for a tool without a status text.
    struct Notifiers
    {
        Notify running = nullptr;
        Notify progress = nullptr;
        Notify status = nullptr;
    };

    // One run: its own cancel token and the project serial it belongs to. Copyable; any thread may
    // read a copy.
    class Run
    {
    public:
        bool cancelled() const { return token_->isCancelled(); }
        quint64 projectSerial() const { return projectSerial_; }

    private:
        friend class ToolJob;
        Run(std::shared_ptr<ornik::JobToken> token, quint64 projectSerial)
            : token_(std::move(token))
            , projectSerial_(projectSerial)
        {
        }

        std::shared_ptr<ornik::JobToken> token_; // never null
        quint64 projectSerial_ = 0;
    };

    // `owner` outlives the job (the job is its member).
    ToolJob(AppController& owner, Notifiers notify)
        : owner_(owner)
        , notify_(notify)
    {
    }
    ToolJob(const ToolJob&) = delete;
    ToolJob& operator=(const ToolJob&) = delete;

    bool running() const { return running_; }
    double progress() const { return progress_; }
    const QString& status() const { return status_; }

    // A run for the project of `projectSerial` with a fresh cancel token: progress 0, status `status`
    // and running true, then their signals in that order, each even when its value is unchanged.
    Run start(quint64 projectSerial, const QString& status = QString());
    // True while `run` is the one under way: started last and not yet finished.
    bool isCurrent(const Run& run) const { return running_ && run.token_ == token_; }
    // Cancels the run under way; nothing when idle, so a cancel never reaches a later run.
    void cancel();
    // progress = `fraction`, signalled; status = `text`, signalled, when `text` is not empty and differs.
    void setProgress(double fraction, const QString& text = QString());
    // Ends the run: running false, progress and status set when given; then the signals of the values
    // given (progress, status) and running's, each even when unchanged.
    void finish(std::optional<double> progress = std::nullopt, const std::optional<QString>& status = std::nullopt);

private:
    void emitSignal(Notify signal) const;

    AppController& owner_;
    const Notifiers notify_;
    bool running_ = false;
    double progress_ = 0.0;
    QString status_;
    std::shared_ptr<ornik::JobToken> token_; // the last run's; null before the first
};
