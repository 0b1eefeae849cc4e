/*
 * Converts interleaved stereo floats into the sample layout an encoder frame expects, with one
 * branch for each format that supports() accepts.
 */
#include "render/ExportAudioFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>

namespace ornik {

bool ExportAudioFrame::supports(AVSampleFormat format)
{
    return format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_S16
        || format == AV_SAMPLE_FMT_S16P;
}

bool ExportAudioFrame::fill(AVFrame* frame, AVSampleFormat format, const float* interleaved, int frames)
{
    switch (format) {
    case AV_SAMPLE_FMT_FLT:
        // Both channels go over in one copy: 1,024 frames are 8,192 bytes. No branch checks the
        // room in the frame, so the caller must have allocated at least `frames` samples.
        std::memcpy(frame->data[0], interleaved, sizeof(float) * 2 * size_t(frames));
        return true;
    case AV_SAMPLE_FMT_FLTP: {
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = interleaved[2 * i];
            right[i] = interleaved[2 * i + 1];
        }
        return true;
    }
    case AV_SAMPLE_FMT_S16: {
        auto* out = reinterpret_cast<std::int16_t*>(frame->data[0]);
        // Left and right stay interleaved, hence twice `frames` values; 0.5 becomes 16,383.
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = toS16(interleaved[i]);
        return true;
    }
    case AV_SAMPLE_FMT_S16P: {
        auto* left = reinterpret_cast<std::int16_t*>(frame->data[0]);
        auto* right = reinterpret_cast<std::int16_t*>(frame->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = toS16(interleaved[2 * i]);
            right[i] = toS16(interleaved[2 * i + 1]);
        }
        return true;
    }
    // Returns before anything is written. A format added to supports() needs its own case here.
    default:
        return false;
    }
}

} // namespace ornik
