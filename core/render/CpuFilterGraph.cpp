/*
 * Runs a picture through a libavfilter graph on the CPU. build() assembles the graph in a local
 * owner, checks which filters it contains and only then stores it with its two end points. run()
 * copies a picture in, pulls one frame out and copies that into a new image, so build() must have
 * succeeded first and the picture must have the size given to it.
 */
#include "render/CpuFilterGraph.h"

#include "media/FfmpegFilterChain.h"

#include <QSet>

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace ornik {

namespace {

// Each filter of a configured graph is the source, the sink, one of the allowed filters or a conversion
// that FFmpeg inserted.
bool holdsOnlyAllowedFilters(const AVFilterGraph* graph, const AVFilterContext* source, const AVFilterContext* sink,
    const QSet<QString>& allowed)
{
    for (unsigned i = 0; i < graph->nb_filters; ++i) {
        const AVFilterContext* filter = graph->filters[i];
        if (filter == source || filter == sink)
            continue;
        const QString name = QString::fromLatin1(filter->filter->name);
        // libavfilter gives a scaler it inserts itself an instance name such as "auto_scale_0". A
        // scale filter under another instance name must be in the allowed list like the rest.
        const bool inserted
            = name == QLatin1String("scale") && filter->name && std::strncmp(filter->name, "auto_", 5) == 0;
        if (!inserted && !allowed.contains(name))
            return false;
    }
    return true;
}

} // namespace

bool CpuFilterGraph::build(const QString& graphText, QSize pictureSize, const QStringList& allowedFilters)
{
    // The old graph goes first, together with the raw pointers into it, so a failed rebuild leaves
    // isValid() false instead of keeping a graph for the earlier size.
    graph_.reset();
    source_ = nullptr;
    sink_ = nullptr;
    size_ = pictureSize;
    if (pictureSize.width() < 1 || pictureSize.height() < 1)
        return false;
    FfmpegPtr<AVFilterGraph> graph(avfilter_graph_alloc());
    const AVFilter* bufferFilter = avfilter_get_by_name("buffer");
    const AVFilter* sinkFilter = avfilter_get_by_name("buffersink");
    if (!graph || !bufferFilter || !sinkFilter)
        return false;

    const QByteArray sourceArgs = QStringLiteral("video_size=%1x%2:pix_fmt=rgba:time_base=1/30:pixel_aspect=1/1")
                                      .arg(pictureSize.width())
                                      .arg(pictureSize.height())
                                      .toLatin1();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    if (avfilter_graph_create_filter(&source, bufferFilter, "in", sourceArgs.constData(), nullptr, graph.get()) < 0
        || avfilter_graph_create_filter(&sink, sinkFilter, "out", nullptr, nullptr, graph.get()) < 0)
        return false;
    if (!linkFilterChain(graph.get(), source, sink, graphText.toUtf8().constData()))
        return false;
    const QSet<QString> allowed(allowedFilters.cbegin(), allowedFilters.cend());
    // Checked while the graph is still local: a refusal frees it on return and the members stay
    // empty.
    if (!holdsOnlyAllowedFilters(graph.get(), source, sink, allowed))
        return false;
    graph_ = std::move(graph);
    source_ = source;
    sink_ = sink;
    return true;
}

QImage CpuFilterGraph::run(const QImage& picture, bool* ok)
{
    if (ok)
        *ok = false;
    // The buffer source is configured for exactly size_, so a picture of another size is turned
    // away before it reaches the graph.
    if (!graph_ || picture.size() != size_)
        return picture;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    FfmpegPtr<AVFrame> in(av_frame_alloc());
    if (!in)
        return picture;
    in->format = AV_PIX_FMT_RGBA;
    in->width = rgba.width();
    in->height = rgba.height();
    if (av_frame_get_buffer(in.get(), 32) < 0)
        return picture;
    const size_t rowBytes = size_t(rgba.width()) * 4;
    // Copied row by row because the strides may differ: a row 101 pixels wide holds 404 bytes,
    // while the frame's stride is padded to a multiple of 32, at least 416.
    for (int row = 0; row < rgba.height(); ++row)
        std::memcpy(in->data[0] + qsizetype(row) * in->linesize[0], rgba.constScanLine(row), rowBytes);
    in->pts = 0;
    // KEEP_REF makes the source take its own reference, so `in` still owns its frame and releases
    // it on return.
    if (av_buffersrc_add_frame_flags(source_, in.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return picture;

    FfmpegPtr<AVFrame> out(av_frame_alloc());
    if (!out || av_buffersink_get_frame(sink_, out.get()) < 0)
        return picture;
    if (ok)
        *ok = true;
    if (out->width <= 0 || out->height <= 0)
        return {};
    // The copy below assumes four bytes per pixel, so a frame in another format counts as a
    // failure and takes back the success set above.
    if (out->format != AV_PIX_FMT_RGBA) {
        if (ok)
            *ok = false;
        return picture;
    }
    QImage result(out->width, out->height, QImage::Format_RGBA8888);
    if (result.isNull())
        return picture;
    const size_t outRowBytes = size_t(out->width) * 4;
    for (int row = 0; row < out->height; ++row)
        std::memcpy(result.scanLine(row), out->data[0] + qsizetype(row) * out->linesize[0], outRowBytes);
    return result;
}

} // namespace ornik
