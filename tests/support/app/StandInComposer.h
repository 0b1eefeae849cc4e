#pragma once

// A composite stand-in for tests that run the playback engine without OpenGL. Header only; include it
// from tests that link ornik_app.

#include "preview/CompositorWorker.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

// A composite stand-in: records the requested times and answers with a texture the test chooses; it can
// hold a composite in flight until released.
class StandInComposer
{
public:
    CompositorWorker::ComposeFunction function()
    {
        return [this](const std::shared_ptr<const ornik::Project>&, ornik::TimeUs timeUs,
                      const ornik::FrameCompositor::RenderOptions& options) {
            std::unique_lock lock(mutex);
            if (holdAt >= 0 && int(times.size()) >= holdAt)
                holding = true;
            released.wait(lock, [this] { return !holding; });
            times.push_back(timeUs);
            lastOptions = options;
            return result;
        };
    }
    void hold()
    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            holding = false;
            holdAt = -1;
        }
        released.notify_all();
    }
    std::vector<ornik::TimeUs> takeTimes()
    {
        std::lock_guard lock(mutex);
        return std::exchange(times, {});
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return int(times.size());
    }
    // Holds every composite once `count` have been recorded.
    void holdAfter(int count)
    {
        std::lock_guard lock(mutex);
        holdAt = count;
    }
    ornik::FrameCompositor::RenderOptions lastRenderOptions()
    {
        std::lock_guard lock(mutex);
        return lastOptions;
    }
    void setResult(ornik::GpuFrameTexture texture)
    {
        std::lock_guard lock(mutex);
        result = texture;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    int holdAt = -1;
    std::vector<ornik::TimeUs> times;
    ornik::FrameCompositor::RenderOptions lastOptions;
    ornik::GpuFrameTexture result{7, QSize(64, 36)};
};
