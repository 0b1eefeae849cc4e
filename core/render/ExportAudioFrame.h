#pragma once

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>

struct AVFrame;

namespace ornik {

// Writing mixed audio into encoder frames.
class ExportAudioFrame
{
public:
    // Whether fill() writes `format`: float or 16-bit, interleaved or planar.
    static bool supports(AVSampleFormat format);

    // Writes `frames` interleaved stereo floats into the writable `frame` in `format` (planar: left to
    // plane 0, right to plane 1). False for a format supports() refuses.
    static bool fill(AVFrame* frame, AVSampleFormat format, const float* interleaved, int frames);

    // Above 1.0: 32,767; above -1.0: value x 32,767 truncated toward zero; anything else (NaN too): -32,767.
    static std::int16_t toS16(float sample)
    {
        if (sample > 1.0f)
            return 32767;
        if (sample > -1.0f)
            return std::int16_t(sample * 32767.0f);
        return -32767;
    }
};

} // namespace ornik
