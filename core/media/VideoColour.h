#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;

namespace ornik {

// The YUV matrix and value range a picture is coded in. RGB pictures are full range; their matrix
// names the YUV side they are converted from or to.
struct VideoColour
{
    AVColorSpace matrix = AVCOL_SPC_BT709; // one the scaler has coefficients for
    bool fullRange = false;

    // The colour of a decoded frame as players read it: its tagged matrix, else BT.709 for
    // pictures at least 720 lines high and BT.601 below; its tagged range, else limited (the
    // JPEG pixel formats are full range).
    static VideoColour ofFrame(const AVFrame* frame);

    // The form of NV12 frames and of exports: BT.709, limited range.
    static constexpr VideoColour bt709Limited() { return VideoColour{AVCOL_SPC_BT709, false}; }

    bool operator==(const VideoColour&) const = default;
};

} // namespace ornik
