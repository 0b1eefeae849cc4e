#pragma once

#include "model/KeyframeTrack.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

// One visual or audio effect of a clip: its catalog entry, name, static parameters and per-parameter
// animation (clip-relative time). A plain value; both maps are implicitly shared.
struct Effect
{
    QString name; // FFmpeg filter name of a video effect, display name of an audio effect
    QMap<QString, QVariant> parameters;
    QMap<QString, KeyframeTrack<double>> paramKeyframes; // a key may be animated without a static value
    QString catalogId; // empty for an effect not made from the catalog

    bool operator==(const Effect&) const = default;

    // The animated value when the parameter's track has keys, else the static value (invalid when absent).
    QVariant valueAt(const QString& key, TimeUs t) const;
    // A copy with every animated parameter's value at t written into `parameters`.
    Effect resolvedAt(TimeUs t) const;
    // "name=key=value:key=value" from the static parameters, in key order. A name or key that is not a
    // plain filter identifier gives "" or leaves the pair out; values are escaped for both levels of
    // FFmpeg's filter-graph syntax, so project data cannot add filters or options.
    QString filterGraphString() const;
};

// Unshares every map, value and track of the effect, so a copy can be handed to another thread.
void detachEffect(Effect& effect);

} // namespace ornik
