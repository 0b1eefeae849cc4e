#pragma once

#include "media/FfmpegPtr.h"
#include "media/VideoColour.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace ornik {

// A cached bilinear swscale converter between two pictures, each described by its size, pixel format
// and colour, so that every conversion in the system reads and writes YUV by one rule. It is
// rebuilt only when a description changes. Not thread-safe; owns its context.
class ColourScaler
{
public:
    struct Picture
    {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        VideoColour colour;

        bool operator==(const Picture&) const = default;
    };

    // The converter from `source` to `target`; null when swscale refuses them. Stays valid until the
    // next call with other descriptions, or reset(). With `threads` above 1, sws_scale_frame() runs the
    // conversion in that many slices at once (sws_scale() stays on the calling thread).
    SwsContext* prepare(const Picture& source, const Picture& target, int threads = 1);
    void reset();

private:
    FfmpegPtr<SwsContext> context_;
    Picture source_;
    Picture target_;
    int threads_ = 1;
};

} // namespace ornik
