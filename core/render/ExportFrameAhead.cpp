#include "render/ExportFrameAhead.h"

namespace ornik {

ExportFrameAhead::ExportFrameAhead(ExportSource& source)
    : source_(source), thread_(QStringLiteral("OrnikExportCompose"))
{
}

ExportFrameAhead::~ExportFrameAhead()
{
    thread_.stop();
}

void ExportFrameAhead::request(ornik::TimeUs timeUs)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        done_.reset();
    }
    const bool posted = thread_.post([this, timeUs] {
        ExportFrame frame = source_.videoFrameAt(timeUs);
        std::lock_guard lock(mutex_);
        done_ = std::move(frame);
        ready_.notify_all();
    });
    if (!posted) {
        // No compose thread: the frame is composed here instead.
        ExportFrame frame = source_.videoFrameAt(timeUs);
        std::lock_guard lock(mutex_);
        done_ = std::move(frame);
    }
}

ExportFrame ExportFrameAhead::take()
{
    std::unique_lock lock(mutex_);
    if (!pending_)
        return {};
    ready_.wait(lock, [this] { return done_.has_value(); });
    pending_ = false;
    ExportFrame frame = std::move(*done_);
    done_.reset();
    return frame;
}

} // namespace ornik
