/*
 * Applies a list of effects to a picture by grouping neighbours of the same kind. The public
 * overloads resolve the effects where needed and meet in applyInOrder(), which collects GPU
 * effects in one list and FFmpeg effects in another and runs the pending list before the other
 * kind is added. The picture is handed from group to group. A graph key sends the FFmpeg groups
 * through FilterGraphCache; without one, each group gets a graph that lives for that call only.
 */
#include "render/EffectProcessor.h"

#include "addons/EffectCatalog.h"
#include "render/CpuFilterGraph.h"
#include "render/FilterGraphCache.h"
#include "render/FilterPixelScale.h"
#include "render/GpuEffectExecutor.h"
#include "render/LayerEffect.h"

namespace ornik {

namespace {

// One batch through a graph built for this picture alone; every refusal is logged.
QImage runUncachedBatch(const QImage& current, const QList<ornik::Effect>& batch)
{
    QStringList texts;
    QStringList names;
    for (const ornik::Effect& effect : batch) {
        QString refusal;
        const QString text = ornik::checkedFilterTextForEffect(effect, &refusal);
        if (!refusal.isEmpty())
            qWarning("%s", qPrintable(refusal));
        if (text.isEmpty())
            continue;
        texts.append(text);
        // The filter's name is the text before the first '=': "gblur=sigma=5" allows "gblur", and
        // a text without '=' is taken whole.
        names.append(text.section(QLatin1Char('='), 0, 0));
    }
    if (texts.isEmpty())
        return current;
    // The closing format=rgba is itself a filter, so it must be allowed too. It is there because
    // CpuFilterGraph::run() accepts only RGBA output.
    names.append(QStringLiteral("format"));
    return EffectProcessor::runFilterGraph(
        current, QStringLiteral("[in] %1,format=rgba [out]").arg(texts.join(QLatin1Char(','))), names);
}

QImage applyInOrder(const QImage& image, const QList<ornik::LayerEffect>& effects, qint64 timeUs,
    const QString* graphKey, double renderScale = 1.0)
{
    if (image.isNull() || effects.isEmpty())
        return image;
    QImage current = image;
    QList<GpuEffectExecutor::ChainStep> chain;
    QList<ornik::Effect> batch;
    int batchIndex = 0;
    const auto runChain = [&] {
        if (chain.isEmpty())
            return;
        current = GpuEffectExecutor::instance().applyChain(chain, current, timeUs, renderScale);
        chain.clear();
    };
    const auto runBatch = [&] {
        if (batch.isEmpty())
            return;
        // The run's number keeps several graphs of one clip apart: for FFmpeg, GPU, FFmpeg under
        // key "a", the runs use "a#0" and "a#1".
        if (graphKey)
            current = FilterGraphCache::instance().apply(
                *graphKey + QLatin1Char('#') + QString::number(batchIndex), current, batch);
        else
            current = runUncachedBatch(current, batch);
        ++batchIndex;
        batch.clear();
    };
    for (const ornik::LayerEffect& effect : effects) {
        switch (effect.kind) {
        case ornik::LayerEffect::Kind::Gpu:
            runBatch();
            // The step holds a pointer to the entry's own definition, so the entry must stay alive
            // until runChain() has used it.
            chain.append({ effect.entry->id, &effect.entry->gpuDefinition, effect.parameters });
            break;
        case ornik::LayerEffect::Kind::Ffmpeg:
            runChain();
            batch.append(ornik::effectAtRenderScale(effect.effect, renderScale));
            break;
        // Ends neither group, so FFmpeg effects on both sides of a skipped one still share a
        // graph.
        case ornik::LayerEffect::Kind::Skipped:
            break;
        }
    }
    // At most one of the two lists is filled here, since adding to one first empties the other;
    // the order of these calls does not matter.
    runChain();
    runBatch();
    return current;
}

} // namespace

namespace {

QList<ornik::LayerEffect> resolvedWithFaces(const QList<ornik::Effect>& effects, const QList<ornik::FaceAnchors>& faces)
{
    QList<ornik::LayerEffect> resolved = ornik::resolveLayerEffects(effects);
    ornik::withFaces(&resolved, faces);
    return resolved;
}

} // namespace

QImage EffectProcessor::applyEffects(
    const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs, const QList<ornik::FaceAnchors>& faces)
{
    if (image.isNull() || effects.isEmpty())
        return image;
    return applyInOrder(image, resolvedWithFaces(effects, faces), timeUs, nullptr);
}

QImage EffectProcessor::applyEffects(const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs,
    const QList<ornik::FaceAnchors>& faces, const QString& graphKey)
{
    if (image.isNull() || effects.isEmpty())
        return image;
    return applyInOrder(image, resolvedWithFaces(effects, faces), timeUs, &graphKey);
}

QImage EffectProcessor::applyResolvedEffects(const QImage& image, const QList<ornik::LayerEffect>& effects,
    qint64 timeUs, const QString& graphKey, double renderScale)
{
    return applyInOrder(image, effects, timeUs, &graphKey, renderScale);
}

bool EffectProcessor::isFfmpegEffect(const ornik::Effect& effect)
{
    // constFirst() needs a non-empty list, so this relies on resolveLayerEffects() giving a result
    // for the single effect.
    return ornik::resolveLayerEffects({ effect }).constFirst().kind == ornik::LayerEffect::Kind::Ffmpeg;
}

qsizetype EffectProcessor::cpuEffectCount(const QList<ornik::Effect>& effects)
{
    return cpuEffectCount(ornik::resolveLayerEffects(effects));
}

qsizetype EffectProcessor::cpuEffectCount(const QList<ornik::LayerEffect>& effects)
{
    // Searches from the end: FFmpeg, GPU, FFmpeg, GPU gives 3, so the GPU effect in between is
    // counted as well, which keeps the order.
    for (qsizetype i = effects.size(); i > 0; --i) {
        if (effects.at(i - 1).kind == ornik::LayerEffect::Kind::Ffmpeg)
            return i;
    }
    return 0;
}

QImage EffectProcessor::runFilterGraph(const QImage& image, const QString& graphText, const QStringList& allowedFilters)
{
    if (image.isNull())
        return image;
    CpuFilterGraph graph;
    if (!graph.build(graphText, image.size(), allowedFilters))
        return image;
    // No success flag is needed: on failure run() returns the picture, and a graph still holding a
    // frame is destroyed here anyway.
    return graph.run(image, nullptr);
}

} // namespace ornik
