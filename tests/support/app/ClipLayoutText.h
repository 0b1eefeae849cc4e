#pragma once

// Clip layout tracks as short text, so that a test compares a whole box in one line. Header only.

#include "model/Clip.h"

#include <QString>
#include <QStringList>

// "time:value" per key, in time order, then " off" when the track is switched off.
inline QString keyframeText(const ornik::KeyframeTrack<double>& track)
{
    QStringList parts;
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it)
        parts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value().value);
    return parts.join(QLatin1Char(',')) + (track.enabled ? QString() : QStringLiteral(" off"));
}

// The x, y, width and height tracks as "x | y | width | height".
inline QString layoutText(const ornik::Clip& clip)
{
    return QStringList{keyframeText(clip.x), keyframeText(clip.y), keyframeText(clip.width),
                       keyframeText(clip.height)}
        .join(QStringLiteral(" | "));
}
