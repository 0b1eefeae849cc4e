/*
 * Implements the deleters behind the owning FFmpeg pointers. Many FFmpeg free functions take the
 * address of a pointer and null it; here that is the by-value parameter, which is enough because
 * unique_ptr has already let go of its own copy. unique_ptr skips the deleter for null, so none of
 * them checks.
 */
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace ornik {

void FfmpegDeleter<AVFormatContext>::operator()(AVFormatContext* context) const noexcept
{
    // Closes the input's I/O as well as freeing the context.
    avformat_close_input(&context);
}

void FfmpegDeleter<AVCodecContext>::operator()(AVCodecContext* context) const noexcept
{
    avcodec_free_context(&context);
}

void FfmpegDeleter<AVFrame>::operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }

void FfmpegDeleter<AVPacket>::operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }

void FfmpegDeleter<AVBufferRef>::operator()(AVBufferRef* buffer) const noexcept { av_buffer_unref(&buffer); }

void FfmpegDeleter<AVFilterGraph>::operator()(AVFilterGraph* graph) const noexcept { avfilter_graph_free(&graph); }

void FfmpegDeleter<AVFilterInOut>::operator()(AVFilterInOut* inOut) const noexcept
{
    avfilter_inout_free(&inOut);
}

void FfmpegDeleter<SwsContext>::operator()(SwsContext* context) const noexcept { sws_freeContext(context); }

void FfmpegDeleter<SwrContext>::operator()(SwrContext* context) const noexcept { swr_free(&context); }

void FfmpegDeleter<AVTXContext>::operator()(AVTXContext* context) const noexcept
{
    av_tx_uninit(&context);
}

void FfmpegOutputContextDeleter::operator()(AVFormatContext* context) const noexcept
{
    // The flag test matches the one made when opening: a muxer without a file has no `pb` to
    // close. Closing comes first, because `pb` is reached through the context that the next call
    // frees.
    if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

void FfmpegMemoryDeleter::operator()(void* memory) const noexcept
{
    av_free(memory);
}

} // namespace ornik
