#pragma once

#include "model/TimeUs.h"
#include "render/ExportSource.h"
#include "thread/WorkerThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace ornik {

// Composes export frames ahead of the export thread, which converts and encodes them: the frames
// asked for are composed one at a time, in order, on a thread of their own ("OrnikExportCompose"), and
// wait there until taken. The export thread bounds how many frames are asked for and not yet taken,
// so memory stays at that many frames whatever the length of the export, while a frame that takes
// long to compose (a clip's first picture after its decoder opens, two clips in a transition) is
// covered by the frames composed before it.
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

    // Starts composing the frame at `timeUs` after those asked for before it. When the compose thread
    // cannot take the task, the frame is composed at once on the calling thread.
    void request(ornik::TimeUs timeUs);
    // Waits for the oldest frame asked for and not yet taken and hands it over. Empty (null image, no
    // NV12) when there is none.
    ExportFrame take();

private:
    ExportSource& source_;
    WorkerThread thread_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable ready_;
    int pending_ = 0;               // frames asked for and not yet taken
    std::deque<ExportFrame> done_;  // composed frames in the order asked for, until taken
};

} // namespace ornik
