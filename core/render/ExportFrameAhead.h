#pragma once

#include "model/TimeUs.h"
#include "render/ExportSource.h"
#include "thread/WorkerThread.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace ornik {

// Composes the next export frame while the export thread converts and encodes the current one: one
// frame at a time on its own thread ("OrnikExportCompose"), at most one waiting to be taken, so memory
// stays at two frames whatever the length of the export.
//
// Threads: request() and take() on the export thread only; the source's videoFrameAt() runs on the
// compose thread. The destructor waits for a frame being composed and drops the rest; the source must
// outlive this object.
class ExportFrameAhead
{
public:
    explicit ExportFrameAhead(ExportSource& source);
    ~ExportFrameAhead();
    ExportFrameAhead(const ExportFrameAhead&) = delete;
    ExportFrameAhead& operator=(const ExportFrameAhead&) = delete;

    // Starts composing the frame at `timeUs`; the frame requested before it must have been taken. When
    // the compose thread cannot take the task, the frame is composed at once on the calling thread.
    void request(ornik::TimeUs timeUs);
    // Waits for the requested frame and hands it over. Empty (null image, no NV12) when nothing was
    // requested.
    ExportFrame take();

private:
    ExportSource& source_;
    WorkerThread thread_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable ready_;
    bool pending_ = false;          // a frame was requested and not yet taken
    std::optional<ExportFrame> done_; // the composed frame, until taken
};

} // namespace ornik
