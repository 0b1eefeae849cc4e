#pragma once

#include <memory>

struct AVBufferRef;
struct AVCodecContext;
struct AVFilterGraph;
struct AVFilterInOut;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;
struct AVTXContext;

namespace ornik {

// Owning pointers to FFmpeg objects, one deleter per kind, each calling FFmpeg's own free function.
// The deleters are defined out of line, so headers holding these pointers need no FFmpeg headers.
template <typename T>
struct FfmpegDeleter;

// Demuxer contexts from avformat_open_input (closed with avformat_close_input).
template <>
struct FfmpegDeleter<AVFormatContext>
{
    void operator()(AVFormatContext* context) const noexcept;
};

template <>
struct FfmpegDeleter<AVCodecContext>
{
    void operator()(AVCodecContext* context) const noexcept;
};

template <>
struct FfmpegDeleter<AVFrame>
{
    void operator()(AVFrame* frame) const noexcept;
};

template <>
struct FfmpegDeleter<AVPacket>
{
    void operator()(AVPacket* packet) const noexcept;
};

// A reference to a buffer (device contexts, frames contexts): releases this reference only.
template <>
struct FfmpegDeleter<AVBufferRef>
{
    void operator()(AVBufferRef* buffer) const noexcept;
};

// The graph frees the filter contexts it holds.
template <>
struct FfmpegDeleter<AVFilterGraph>
{
    void operator()(AVFilterGraph* graph) const noexcept;
};

// A chain of filter pad links (avfilter_graph_parse_ptr's inputs and outputs): frees the whole chain.
template <> struct FfmpegDeleter<AVFilterInOut>
{
    void operator()(AVFilterInOut* inOut) const noexcept;
};

template <>
struct FfmpegDeleter<SwsContext>
{
    void operator()(SwsContext* context) const noexcept;
};

template <>
struct FfmpegDeleter<SwrContext>
{
    void operator()(SwrContext* context) const noexcept;
};

template <> struct FfmpegDeleter<AVTXContext>
{
    void operator()(AVTXContext* context) const noexcept;
};

template <typename T>
using FfmpegPtr = std::unique_ptr<T, FfmpegDeleter<T>>;

// Muxer contexts from avformat_alloc_output_context2: closes the output file (unless the muxer has
// none) before freeing the context. Kept apart from FfmpegPtr<AVFormatContext>, which closes demuxers.
struct FfmpegOutputContextDeleter
{
    void operator()(AVFormatContext* context) const noexcept;
};
using FfmpegOutputContext = std::unique_ptr<AVFormatContext, FfmpegOutputContextDeleter>;

// Memory from av_malloc (freed with av_free).
struct FfmpegMemoryDeleter
{
    void operator()(void* memory) const noexcept;
};
template <typename T> using FfmpegMemory = std::unique_ptr<T, FfmpegMemoryDeleter>;

} // namespace ornik
