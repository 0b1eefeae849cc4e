#include "media/ColourScaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace ornik {

namespace {

// The JPEG pixel formats are their plain twins with full range, which is given separately.
AVPixelFormat withoutJpegRange(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

} // namespace

SwsContext* ColourScaler::prepare(const Picture& source, const Picture& target, int threads)
{
    threads = std::max(1, threads);
    if (context_ && source == source_ && target == target_ && threads == threads_)
        return context_.get();
    reset();
    if (source.width < 1 || source.height < 1 || target.width < 1 || target.height < 1)
        return nullptr;

    FfmpegPtr<SwsContext> context(sws_alloc_context());
    if (!context)
        return nullptr;
    SwsContext* sws = context.get();
    // The ranges are known before initialisation, so no unscaled shortcut that ignores them is chosen.
    av_opt_set_int(sws, "srcw", source.width, 0);
    av_opt_set_int(sws, "srch", source.height, 0);
    av_opt_set_int(sws, "src_format", withoutJpegRange(source.format), 0);
    av_opt_set_int(sws, "src_range", source.colour.fullRange ? 1 : 0, 0);
    av_opt_set_int(sws, "dstw", target.width, 0);
    av_opt_set_int(sws, "dsth", target.height, 0);
    av_opt_set_int(sws, "dst_format", withoutJpegRange(target.format), 0);
    av_opt_set_int(sws, "dst_range", target.colour.fullRange ? 1 : 0, 0);
    av_opt_set_int(sws, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(sws, "threads", threads, 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0)
        return nullptr;
    // YUV to YUV with differing matrices goes through RGB inside the scaler. A refusal leaves the
    // scaler's default coefficients, which is the best left to do, so the answer is not checked.
    sws_setColorspaceDetails(sws, sws_getCoefficients(source.colour.matrix), source.colour.fullRange ? 1 : 0,
                             sws_getCoefficients(target.colour.matrix), target.colour.fullRange ? 1 : 0, 0, 1 << 16,
                             1 << 16);
    context_ = std::move(context);
    source_ = source;
    target_ = target;
    threads_ = threads;
    return context_.get();
}

void ColourScaler::reset()
{
    context_.reset();
    source_ = Picture();
    target_ = Picture();
    threads_ = 1;
}

} // namespace ornik
