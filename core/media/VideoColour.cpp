/*
 * Derives the matrix and range of a decoded frame from its tags, falling back on its height and
 * pixel format.
 */
#include "media/VideoColour.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace ornik {

namespace {

bool isJpegFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

} // namespace

VideoColour VideoColour::ofFrame(const AVFrame* frame)
{
    VideoColour colour;
    if (!frame)
        return colour;
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
        colour.matrix = frame->colorspace;
        break;
    case AVCOL_SPC_BT2020_CL:
        // The scaler has no constant-luminance form; the coefficients are the same.
        colour.matrix = AVCOL_SPC_BT2020_NCL;
        break;
    default:
        // Also reached by tagged matrices not listed above, such as RGB. A 1280 x 720 frame gets
        // BT.709, a 720 x 576 one SMPTE 170M.
        colour.matrix = frame->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        break;
    }
    // A JPEG pixel format is enough by itself, so such a frame counts as full range even when its
    // range is untagged.
    colour.fullRange = frame->color_range == AVCOL_RANGE_JPEG || isJpegFormat(frame->format);
    return colour;
}

} // namespace ornik
