#pragma once

#include "model/Effect.h"
#include "render/FaceTrack.h"
#include "render/LayerEffect.h"

#include <QImage>
#include <QList>

namespace ornik {

// Applies a clip's video effects to a CPU picture, in list order: neighbouring GPU effects of packages run
// as one GPU effect chain, neighbouring FFmpeg effects (plain filter effects and "libav" catalog entries)
// as one libavfilter graph. Every filter text passes the filter-text guard before it joins a graph; a
// refused one is left out with a warning. The time echo, compositor entries and GPU entries without a
// valid pipeline are skipped. Runs on the caller's thread.
class EffectProcessor
{
public:
    // The picture after every applicable effect (already resolved at the frame's time); `faces` feeds
    // effects that require a face. The image itself when it is null or there are no effects. Never fails
    // visibly: a step that cannot run leaves the picture as it was. Graphs are built for this call alone
    // and every refusal is logged.
    static QImage applyEffects(
        const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs, const QList<ornik::FaceAnchors>& faces);

    // The same, with the FFmpeg graphs kept in the FilterGraphCache under `graphKey` (a clip's id) and
    // the run's place in the list, so that they are rebuilt only when the effects or the picture size
    // change, and a refusal is logged once.
    static QImage applyEffects(const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs,
        const QList<ornik::FaceAnchors>& faces, const QString& graphKey);

    // The same for effects already looked up (resolveLayerEffects, face uniforms applied), as a layer of
    // the scene carries them; graphs kept under `graphKey`. `renderScale` is the picture's pixels per pixel
    // of the project's frame: GPU effects get it as u_renderScale, FFmpeg lengths in pixels are scaled by it
    // (effectAtRenderScale).
    static QImage applyResolvedEffects(const QImage& image, const QList<ornik::LayerEffect>& effects, qint64 timeUs,
        const QString& graphKey, double renderScale = 1.0);

    // The effect runs as an FFmpeg filter here: a named effect with no catalog id or one the catalog does
    // not hold (its own filter), or a "libav" catalog entry.
    static bool isFfmpegEffect(const ornik::Effect& effect);

    // How many leading effects must run on the CPU picture so that every FFmpeg effect does, list order
    // kept: one past the last FFmpeg effect, 0 when there is none. The rest may run on the GPU layer.
    static qsizetype cpuEffectCount(const QList<ornik::Effect>& effects);
    static qsizetype cpuEffectCount(const QList<ornik::LayerEffect>& effects);

    // The picture through the graph text (one RGBA frame in at time 0, time base 1/30, at most one out),
    // where the graph may hold only the "in" source, the "out" sink, filters named in `allowedFilters` and
    // the conversions FFmpeg inserts. The picture itself on any failure; nothing is logged.
    static QImage runFilterGraph(const QImage& image, const QString& graphText, const QStringList& allowedFilters);
};

} // namespace ornik
