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
        ++pending_;
    }
    const auto compose = [this, timeUs] {
        ExportFrame frame = source_.videoFrameAt(timeUs);
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(frame));
        ready_.notify_all();
    };
    // Without a compose thread the frame is composed here instead; the queue keeps the order, as the
    // thread refuses every task once it refuses one.
    if (!thread_.post(compose))
        compose();
}

ExportFrame ExportFrameAhead::take()
{
    std::unique_lock lock(mutex_);
    if (pending_ == 0)
        return {};
    ready_.wait(lock, [this] { return !done_.empty(); });
    --pending_;
    ExportFrame frame = std::move(done_.front());
    done_.pop_front();
    return frame;
}

} // namespace ornik
