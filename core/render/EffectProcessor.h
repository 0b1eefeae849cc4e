#pragma once

#include "model/Effect.h"
#include "render/FaceTrack.h"

#include <QImage>
#include <QList>

// Applies a clip's video effects to a CPU picture, in list order: neighbouring GPU effects of packages run
// as one GPU effect chain, neighbouring plain FFmpeg filter effects as one libavfilter graph. The time echo,
// FFmpeg-kind catalog entries, GPU entries without a valid pipeline and filter text that is not allowed
// are skipped. Runs on the caller's thread; no state survives a call.
class EffectProcessor
{
public:
    // The picture after every applicable effect (already resolved at the frame's time); `faces` feeds
    // effects that require a face. The image itself when it is null or there are no effects. Never fails
    // visibly: a step that cannot run leaves the picture as it was.
    static QImage applyEffects(
        const QImage& image, const QList<ornik::Effect>& effects, qint64 timeUs, const QList<ornik::FaceAnchors>& faces);

    // The picture through the graph text (one RGBA frame in at time 0, time base 1/30, at most one out),
    // where the graph may hold only the "in" source, the "out" sink, filters named in `allowedFilters` and
    // the conversions FFmpeg inserts. The picture itself on any failure; nothing is logged.
    static QImage runFilterGraph(const QImage& image, const QString& graphText, const QStringList& allowedFilters);
};
