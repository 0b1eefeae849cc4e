#include "render/EffectProcessor.h"

#include "addons/EffectCatalog.h"
#include "render/CpuFilterGraph.h"
#include "render/FilterGraphCache.h"
#include "render/GpuEffectExecutor.h"

namespace {

enum class EffectKind { Gpu, Ffmpeg, Skipped };

const QString kTimeEchoId = QStringLiteral("time_echo");

EffectKind classify(const ornik::Effect& effect, const ornik::EffectPresetEntry** entry)
{
    *entry = nullptr;
    // Without a catalog entry the effect's own filter; without a name there is none.
    const ornik::EffectPresetEntry* found
        = effect.catalogId.isEmpty() ? nullptr : ornik::effectDefForId(effect.catalogId);
    if (!found)
        return effect.name.isEmpty() ? EffectKind::Skipped : EffectKind::Ffmpeg;
    if (found->id == kTimeEchoId || found->compositorOnly)
        return EffectKind::Skipped;
    if (found->isGpu) {
        if (!found->gpuDefinition.valid)
            return EffectKind::Skipped;
        *entry = found;
        return EffectKind::Gpu;
    }
    return EffectKind::Ffmpeg;
}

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
        names.append(text.section(QLatin1Char('='), 0, 0));
    }
    if (texts.isEmpty())
        return current;
    names.append(QStringLiteral("format"));
    return EffectProcessor::runFilterGraph(
        current, QStringLiteral("[in] %1,format=rgba [out]").arg(texts.join(QLatin1Char(','))), names);
}

QImage applyInOrder(const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs,
    const QList<ornik::FaceAnchors>& faces, const QString* graphKey)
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
        current = GpuEffectExecutor::instance().applyChain(chain, current, timeUs);
        chain.clear();
    };
    const auto runBatch = [&] {
        if (batch.isEmpty())
            return;
        if (graphKey)
            current = FilterGraphCache::instance().apply(
                *graphKey + QLatin1Char('#') + QString::number(batchIndex), current, batch);
        else
            current = runUncachedBatch(current, batch);
        ++batchIndex;
        batch.clear();
    };
    for (const ornik::Effect& effect : effects) {
        const ornik::EffectPresetEntry* entry = nullptr;
        switch (classify(effect, &entry)) {
        case EffectKind::Gpu: {
            runBatch();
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
    runBatch();
    return current;
}

} // namespace

QImage EffectProcessor::applyEffects(
    const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs, const QList<ornik::FaceAnchors>& faces)
{
    return applyInOrder(image, effects, timeUs, faces, nullptr);
}

QImage EffectProcessor::applyEffects(const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs,
    const QList<ornik::FaceAnchors>& faces, const QString& graphKey)
{
    return applyInOrder(image, effects, timeUs, faces, &graphKey);
}

bool EffectProcessor::isFfmpegEffect(const ornik::Effect& effect)
{
    const ornik::EffectPresetEntry* entry = nullptr;
    return classify(effect, &entry) == EffectKind::Ffmpeg;
}

qsizetype EffectProcessor::cpuEffectCount(const QList<ornik::Effect>& effects)
{
    for (qsizetype i = effects.size(); i > 0; --i) {
        if (isFfmpegEffect(effects.at(i - 1)))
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
    return graph.run(image, nullptr);
}
