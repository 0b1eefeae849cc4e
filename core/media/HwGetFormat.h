#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodecContext;

namespace ornik {

// Format negotiation of the VAAPI decoder (its get_format callback). The wanted format is the int
// behind the context's opaque pointer (-1 without context or pointer): it when listed, else the
// first listed format that is not a hardware one, else the first; -1 for an empty list. `formats`
// ends with AV_PIX_FMT_NONE.
AVPixelFormat hwGetFormat(AVCodecContext* context, const AVPixelFormat* formats);

} // namespace ornik
