/*
 * Opens a VAAPI decoder for clips heavy enough to gain from one, and brings its surfaces back as
 * frames in system memory or as images. tryOpenHardwareDecoder installs hwGetFormat before the
 * codec opens; later hwFrameToSoftware sends surfaces through a filter graph that ensureHwScaler
 * builds and keeps while the size and surface pool stay the same. A failing scaler costs only the
 * GPU scaling, since whole surfaces are then downloaded. A failed device or codec open sets
 * hwDisabled, which turns further attempts away, and fallbackFromHardwareDecoder sets it too when
 * it moves a running reader to software decoding.
 */
#include "media/ClipReader.h"
#include "media/HwGetFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <QByteArray>
#include <QtGlobal>

namespace ornik {

// The VAAPI path: decoding on the GPU, scaling there to the decode size, and copying only the
// scaled surfaces to system memory. Nothing here is logged; every failure is a boolean answer.

AVPixelFormat hwGetFormat(AVCodecContext* context, const AVPixelFormat* formats)
{
    if (!formats || *formats == AV_PIX_FMT_NONE)
        return AV_PIX_FMT_NONE;
    // -1 equals AV_PIX_FMT_NONE, which ends the list, so without an opaque pointer the first loop
    // matches nothing and a software format is preferred.
    const int wanted = context && context->opaque ? *static_cast<const int*>(context->opaque) : -1;
    for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format) {
        if (*format == wanted)
            return *format;
    }
    // The wanted format was not offered, so the first one without the hardware flag is taken and
    // the codec can go on decoding on the processor.
    for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        if (!descriptor || !(descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL))
            return *format;
    }
    return formats[0];
}

bool ClipReader::hardwareDecodeIsWorthIt(int width, int height, qint64 codecBitRate, qint64 containerBitRate,
                                         int frameRateNum, int frameRateDen)
{
    // 3840x2160 is 8294400 pixels and passes on size alone, while 1920x1080 with 2073600 goes on
    // to the bit rate test. The casts keep the product from overflowing int.
    if (qint64(width) * qint64(height) > 8294399)
        return true;
    const qint64 bitRate = codecBitRate > 0 ? codecBitRate : containerBitRate;
    // An unknown bit rate, like an unknown frame rate below, decides for the GPU, because no size
    // per frame can be computed.
    if (bitRate <= 0)
        return true;
    if (frameRateNum <= 0 || frameRateDen <= 0)
        return true;
    const double framesPerSecond = double(frameRateNum) / double(frameRateDen);
    // The measure is kilobits per frame: 8000000 bits per second at 25 frames gives 320 and
    // chooses the GPU, 5000000 gives 200 and does not.
    return double(bitRate) / framesPerSecond / 1000.0 >= 250.0;
}

bool ClipReader::hardwareDecodeIsWorthIt() const
{
    if (!formatContext || videoStreamIndex < 0)
        return false;
    const AVStream* stream = formatContext->streams[videoStreamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    return hardwareDecodeIsWorthIt(parameters->width, parameters->height, parameters->bit_rate,
                                   formatContext->bit_rate, stream->avg_frame_rate.num, stream->avg_frame_rate.den);
}

bool ClipReader::tryOpenHardwareDecoder()
{
    // Repeated calls are cheap: true while the hardware decoder is running, false once it has been
    // disabled.
    if (!formatContext || videoStreamIndex < 0 || hwActive || hwDisabled)
        return hwActive;
    // Only the presence of the variables counts, not their value. ORNIK_NO_VAAPI wins when both
    // are set, and ORNIK_FORCE_VAAPI skips just the worth test, not the steps below that can still
    // fail.
    if (qEnvironmentVariableIsSet("ORNIK_NO_VAAPI")
        || (!qEnvironmentVariableIsSet("ORNIK_FORCE_VAAPI") && !hardwareDecodeIsWorthIt())) {
        hwDisabled = true;
        return false;
    }

    const AVStream* stream = formatContext->streams[videoStreamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    bool found = false;
    for (int i = 0;; ++i) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(decoder, i);
        if (!config)
            break;
        if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->device_type == AV_HWDEVICE_TYPE_VAAPI) {
            hwPixelFormat = config->pix_fmt;
            found = true;
            break;
        }
    }
    if (!found && hwPixelFormat == -1)
        return false;

    // Counted before the call, so failed attempts are included.
    ++hwDeviceCreateAttempts;
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) < 0 || !device) {
        av_buffer_unref(&device);
        hwDeviceContext.reset();
        hwPixelFormat = -1;
        hwDisabled = true;
        return false;
    }
    hwDeviceContext.reset(device);

    FfmpegPtr<AVCodecContext> context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
        hwDeviceContext.reset();
        hwPixelFormat = -1;
        return false;
    }
    context->pkt_timebase = stream->time_base;
    context->hw_device_ctx = av_buffer_ref(hwDeviceContext.get());
    // The codec context keeps this address, not the value, so the member has to stay in place for
    // as long as the context may call hwGetFormat.
    context->opaque = &hwPixelFormat;
    context->get_format = hwGetFormat;
    // Two decoded frames stay referenced between reads, the kept frame and the last answered one:
    // two surfaces more.
    context->extra_hw_frames = 2;
    if (!context->hw_device_ctx || avcodec_open2(context.get(), decoder, nullptr) < 0) {
        context.reset();
        hwDeviceContext.reset();
        hwPixelFormat = -1;
        hwDisabled = true;
        return false;
    }
    // The member is replaced only after every step has succeeded; the failure returns above leave
    // the earlier videoCodecContext as it was.
    videoCodecContext = std::move(context);
    videoPacketsSent = 0;
    hwActive = true;
    return true;
}

bool ClipReader::ensureHwScaler(const AVFrame* frame, int width, int height)
{
    if (hwScalerDisabled || !frame || !frame->hw_frames_ctx)
        return false;
    // The data pointers are compared because frames of one pool hold separate AVBufferRef objects
    // for the same context. The reference kept in hwScalerFramesContext stops that address from
    // being reused by another pool.
    if (hwScalerGraph && QSize(width, height) == hwScalerSize && hwScalerFramesContext
        && hwScalerFramesContext->data == frame->hw_frames_ctx->data)
        return true;

    teardownHwScaler();
    const auto fail = [this] {
        teardownHwScaler();
        hwScalerDisabled = true;
        return false;
    };
    hwScalerGraph.reset(avfilter_graph_alloc());
    hwScaledFrame.reset(av_frame_alloc());
    hwDownloadFrame.reset(av_frame_alloc());
    const AVFilter* bufferFilter = avfilter_get_by_name("buffer");
    const AVFilter* sinkFilter = avfilter_get_by_name("buffersink");
    const AVFilter* scaleFilter = avfilter_get_by_name("scale_vaapi");
    if (!hwScalerGraph || !hwScaledFrame || !hwDownloadFrame || !bufferFilter || !sinkFilter || !scaleFilter)
        return fail();

    AVFilterGraph* graph = hwScalerGraph.get();
    // Allocated but not yet initialised: the hardware frames context must reach the source through
    // its parameters before avfilter_init_str runs.
    hwScalerSource = avfilter_graph_alloc_filter(graph, bufferFilter, "in");
    if (!hwScalerSource)
        return fail();
    AVBufferSrcParameters* parameters = av_buffersrc_parameters_alloc();
    if (!parameters)
        return fail();
    parameters->format = frame->format;
    parameters->time_base = formatContext->streams[videoStreamIndex]->time_base;
    parameters->width = frame->width;
    parameters->height = frame->height;
    parameters->hw_frames_ctx = frame->hw_frames_ctx; // referenced anew by the source
    const int set = av_buffersrc_parameters_set(hwScalerSource, parameters);
    // Frees the parameter struct alone; the frames context in it was borrowed from the frame and
    // still belongs there.
    av_free(parameters);
    if (set < 0 || avfilter_init_str(hwScalerSource, nullptr) < 0)
        return fail();

    AVFilterContext* scale = nullptr;
    const QByteArray options = "w=" + QByteArray::number(width) + ":h=" + QByteArray::number(height);
    if (avfilter_graph_create_filter(&scale, scaleFilter, "vpp", options.constData(), nullptr, graph) < 0
        || avfilter_graph_create_filter(&hwScalerSink, sinkFilter, "out", nullptr, nullptr, graph) < 0)
        return fail();
    if (avfilter_link(hwScalerSource, 0, scale, 0) < 0 || avfilter_link(scale, 0, hwScalerSink, 0) < 0
        || avfilter_graph_config(graph, nullptr) < 0)
        return fail();

    hwScalerFramesContext.reset(av_buffer_ref(frame->hw_frames_ctx));
    if (!hwScalerFramesContext)
        return fail();
    hwScalerSize = QSize(width, height);
    return true;
}

void ClipReader::teardownHwScaler()
{
    // Freeing the graph frees its filters, so the raw source and sink pointers are cleared with
    // it. hwScalerDisabled is not touched, which lets a rebuild for a new size start from here.
    hwScalerGraph.reset();
    hwScalerSource = nullptr;
    hwScalerSink = nullptr;
    hwScalerFramesContext.reset();
    hwScaledFrame.reset();
    hwDownloadFrame.reset();
    hwScalerSize = QSize(0, 0);
}

// The answer belongs to the reader and is overwritten by the next call, so callers must not free
// or keep it. Its size is the requested one after GPU scaling, otherwise that of the whole
// surface, so callers have to read it from the frame.
AVFrame* ClipReader::hwFrameToSoftware(const AVFrame* frame, int width, int height)
{
    if (!frame)
        return nullptr;
    if (ensureHwScaler(frame, width, height)) {
        av_frame_unref(hwScaledFrame.get());
        av_frame_unref(hwDownloadFrame.get());
        // With the keep-reference flag the source only takes a new reference to the frame.
        if (av_buffersrc_add_frame_flags(hwScalerSource, const_cast<AVFrame*>(frame), AV_BUFFERSRC_FLAG_KEEP_REF) >= 0
            && av_buffersink_get_frame(hwScalerSink, hwScaledFrame.get()) >= 0
            && av_hwframe_transfer_data(hwDownloadFrame.get(), hwScaledFrame.get(), 0) >= 0) {
            // Gives the scaled surface back to its pool at once, as the pixels are now in system
            // memory.
            av_frame_unref(hwScaledFrame.get());
            return hwDownloadFrame.get();
        }
        // One failure ends GPU scaling for later frames too; this frame still goes through the
        // plain download below.
        hwScalerDisabled = true;
        teardownHwScaler();
    }

    // Without the GPU scaler: the whole surface, scaled later on the processor.
    if (!hwDownloadFrame) {
        // Needed after a scaler failure as well, because teardownHwScaler releases this frame
        // along with the graph.
        hwDownloadFrame.reset(av_frame_alloc());
        if (!hwDownloadFrame)
            return nullptr;
    }
    av_frame_unref(hwDownloadFrame.get());
    if (av_hwframe_transfer_data(hwDownloadFrame.get(), frame, 0) < 0) {
        av_frame_unref(hwDownloadFrame.get());
        return nullptr;
    }
    return hwDownloadFrame.get();
}

bool ClipReader::transferHwFrameToImage(const AVFrame* frame, QImage& out, int width, int height)
{
    const AVFrame* copy = hwFrameToSoftware(frame, width, height);
    if (!copy || width <= 0 || height <= 0 || isHardwareFrame(copy))
        return false;
    // The copy in system memory carries no colour tags: they are read from the surface.
    return convertSoftwareFrame(copy, VideoColour::ofFrame(frame), out, width, height);
}

bool ClipReader::fallbackFromHardwareDecoder()
{
    // A device left without an active decoder is torn down too. With hwDisabled set,
    // tryOpenHardwareDecoder refuses to bring the hardware back.
    if (hwActive || hwDeviceContext) {
        teardownVideoDecoder();
        hwDisabled = true;
    }
    return openSoftwareVideoDecoder();
}

} // namespace ornik
