#include "render/EffectProcessor.h"

#include "addons/EffectCatalog.h"
#include "addons/FilterTextGuard.h"
#include "media/FfmpegFilterChain.h"
#include "media/FfmpegPtr.h"
#include "render/GpuEffectExecutor.h"

#include <QSet>

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace {

enum class EffectKind { Gpu, Ffmpeg, Skipped };

EffectKind classify(const ornik::Effect& effect, const ornik::EffectPresetEntry** entry)
{
    *entry = nullptr;
    if (effect.catalogId.isEmpty())
        return EffectKind::Ffmpeg;
    const ornik::EffectPresetEntry* found = ornik::effectDefForId(effect.catalogId);
    if (!found)
        return EffectKind::Ffmpeg;
    if (found->isGpu && found->gpuDefinition.valid && found->id != QLatin1String("time_echo")) {
        *entry = found;
        return EffectKind::Gpu;
    }
    return EffectKind::Skipped;
}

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
        const bool inserted = name == QLatin1String("scale") && filter->name
            && std::strncmp(filter->name, "auto_", 5) == 0;
        if (!inserted && !allowed.contains(name))
            return false;
    }
    return true;
}

QImage runFfmpegBatch(const QImage& current, QList<ornik::Effect>* batch)
{
    QStringList texts;
    QStringList names;
    for (const ornik::Effect& effect : std::as_const(*batch)) {
        const QString text = ornik::buildFilterGraphForEffect(effect, nullptr);
        QString name;
        // The text comes from the project: checked again before it joins the graph.
        if (text.isEmpty() || !ornik::FilterTextGuard::isProjectFilterText(text, &name))
            continue;
        texts.append(text);
        names.append(name);
    }
    batch->clear();
    if (texts.isEmpty())
        return current;
    names.append(QStringLiteral("format"));
    return EffectProcessor::runFilterGraph(
        current, QStringLiteral("[in] %1,format=rgba [out]").arg(texts.join(QLatin1Char(','))), names);
}

} // namespace

QImage EffectProcessor::applyEffects(
    const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs, const QList<ornik::FaceAnchors>& faces)
{
    if (image.isNull() || effects.isEmpty())
        return image;
    QImage current = image;
    QList<GpuEffectExecutor::ChainStep> chain;
    QList<ornik::Effect> batch;
    const auto runChain = [&] {
        if (chain.isEmpty())
            return;
        current = GpuEffectExecutor::instance().applyChain(chain, current, timeUs);
        chain.clear();
    };
    for (const ornik::Effect& effect : effects) {
        const ornik::EffectPresetEntry* entry = nullptr;
        switch (classify(effect, &entry)) {
        case EffectKind::Gpu: {
            if (!batch.isEmpty())
                current = runFfmpegBatch(current, &batch);
            QMap<QString, QVariant> parameters = ornik::resolvedEffectParameters(effect, *entry);
            if (entry->requiresFace)
                ornik::applyFaceUniforms(&parameters, faces);
            chain.append({ entry->id, &entry->gpuDefinition, parameters });
            break;
        }
        case EffectKind::Ffmpeg:
            runChain();
            batch.append(effect);
            break;
        case EffectKind::Skipped:
            break;
        }
    }
    runChain();
    if (!batch.isEmpty())
        current = runFfmpegBatch(current, &batch);
    return current;
}

QImage EffectProcessor::runFilterGraph(const QImage& image, const QString& graphText, const QStringList& allowedFilters)
{
    if (image.isNull())
        return image;
    FfmpegPtr<AVFilterGraph> graph(avfilter_graph_alloc());
    const AVFilter* bufferFilter = avfilter_get_by_name("buffer");
    const AVFilter* sinkFilter = avfilter_get_by_name("buffersink");
    if (!graph || !bufferFilter || !sinkFilter)
        return image;

    const QByteArray sourceArgs = QStringLiteral("video_size=%1x%2:pix_fmt=rgba:time_base=1/30:pixel_aspect=1/1")
                                      .arg(image.width())
                                      .arg(image.height())
                                      .toLatin1();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    if (avfilter_graph_create_filter(&source, bufferFilter, "in", sourceArgs.constData(), nullptr, graph.get()) < 0
        || avfilter_graph_create_filter(&sink, sinkFilter, "out", nullptr, nullptr, graph.get()) < 0)
        return image;

    if (!linkFilterChain(graph.get(), source, sink, graphText.toUtf8().constData()))
        return image;
    const QSet<QString> allowed(allowedFilters.cbegin(), allowedFilters.cend());
    if (!holdsOnlyAllowedFilters(graph.get(), source, sink, allowed))
        return image;

    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    FfmpegPtr<AVFrame> in(av_frame_alloc());
    if (!in)
        return image;
    in->format = AV_PIX_FMT_RGBA;
    in->width = rgba.width();
    in->height = rgba.height();
    if (av_frame_get_buffer(in.get(), 32) < 0)
        return image;
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    for (int row = 0; row < rgba.height(); ++row)
        std::memcpy(in->data[0] + qsizetype(row) * in->linesize[0], rgba.constScanLine(row), size_t(rowBytes));
    in->pts = 0;
    if (av_buffersrc_add_frame_flags(source, in.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return image;

    FfmpegPtr<AVFrame> out(av_frame_alloc());
    if (!out || av_buffersink_get_frame(sink, out.get()) < 0)
        return image;
    if (out->width <= 0 || out->height <= 0)
        return {};
    if (out->format != AV_PIX_FMT_RGBA)
        return image;
    QImage result(out->width, out->height, QImage::Format_RGBA8888);
    if (result.isNull())
        return image;
    const size_t outRowBytes = size_t(out->width) * 4;
    for (int row = 0; row < out->height; ++row)
        std::memcpy(result.scanLine(row), out->data[0] + qsizetype(row) * out->linesize[0], outRowBytes);
    return result;
}
