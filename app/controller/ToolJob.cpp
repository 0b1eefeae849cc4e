/*
 * Holds the state of one tool run and reports changes by calling the owner's signals through
 * member pointers, of which a null one is skipped.
 */
#include "controller/ToolJob.h"

#include "controller/AppController.h"

ToolJob::Run ToolJob::start(quint64 projectSerial, const QString& status)
{
    // A new token for each run, so a cancel of an earlier run does not carry over.
    token_ = std::make_shared<ornik::JobToken>();
    progress_ = 0.0;
    if (notify_.status)
        status_ = status;
    running_ = true;
    // Signals follow once all fields are set, so a slot reading them sees the new run.
    emitSignal(notify_.progress);
    emitSignal(notify_.status);
    emitSignal(notify_.running);
    return Run(token_, projectSerial);
}

void ToolJob::cancel()
{
    // The test also keeps a cancel before the first start() away from the token.
    if (running_)
        token_->cancel();
}

void ToolJob::setProgress(double fraction, const QString& text)
{
    progress_ = fraction;
    emitSignal(notify_.progress);
    if (notify_.status && !text.isEmpty() && text != status_) {
        status_ = text;
        emitSignal(notify_.status);
    }
}

void ToolJob::finish(std::optional<double> progress, const std::optional<QString>& status)
{
    running_ = false;
    if (progress)
        progress_ = *progress;
    const bool hasStatus = status && notify_.status;
    if (hasStatus)
        status_ = *status;
    if (progress)
        emitSignal(notify_.progress);
    if (hasStatus)
        emitSignal(notify_.status);
    // Running is announced last, after the final progress and status.
    emitSignal(notify_.running);
}

void ToolJob::emitSignal(Notify signal) const
{
    if (signal)
        (owner_.*signal)();
}
