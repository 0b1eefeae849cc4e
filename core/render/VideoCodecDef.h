#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace ornik {

// One row of the video codec table.
struct VideoCodecDef
{
    const char* id;
    const char* label;
    const char* const* encoders; // FFmpeg encoder names to try in order, null-terminated
    AVPixelFormat pixelFormat;
    int rateMode; // 0: constant rate factor or bitrate, 1: bitrate only, 2: quality fixed by the encoder
    bool supportsPreset;
    const char* const* presets; // null-terminated, or null
    const char* defaultPreset;  // or null
    int defaultCrf;
    const char* container;
    // Narrowest picture that FFmpeg's decoder reads back from this encoder's stream; 0 for any.
    int minWidth = 0;
};

} // namespace ornik
