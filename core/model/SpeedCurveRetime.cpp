/*
 * Turns a clip's constant speed into a curve, applies a curve to a copy of a clip, and takes a
 * curve off again. The result of startingSpeedCurve can be edited and handed to retimedClipCopy,
 * which changes only the copy; removeSpeedCurve alters the clip it is given.
 */
#include "model/SpeedCurveRetime.h"

#include "model/KeyframeRetime.h"

#include <algorithm>
#include <cmath>

namespace ornik {

SpeedCurve startingSpeedCurve(const Clip& clip)
{
    if (clip.speedCurve.isActive())
        return clip.speedCurve;
    return SpeedCurve::flat(clip.speed > 0.0 ? clip.speed : 1.0);
}

Clip retimedClipCopy(const Clip& target, const SpeedCurve& curve, const QString& newId)
{
    Clip copy = target;
    copy.id = newId;
    copy.speedCurve = curve;
    copy.linkId.clear();
    copy.suppressEmbeddedAudio = false;
    copy.name = (target.name.isEmpty() ? QStringLiteral("Clip") : target.name) + QStringLiteral(" (retimed)");
    if (!curve.isActive())
        return copy;

    copy.timelineDurationUs = std::max<TimeUs>(1, curve.retimedDurationUs(target.srcOutUs - target.srcInUs));
    KeyframeTrack<double> Clip::*const properties[] = {&Clip::opacity, &Clip::x,        &Clip::y,     &Clip::width,
                                                       &Clip::height,  &Clip::rotation, &Clip::volume};
    // Keys are read from the target and written to the copy, which by now holds its curve and new
    // duration, because the remap is given both clips to convert between their times.
    for (KeyframeTrack<double> Clip::*property : properties)
        remapKeyframeTrack(copy.*property, target.*property, target, copy);
    const qsizetype shared = std::min(copy.effects.size(), target.effects.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const QMap<QString, KeyframeTrack<double>>& keys = target.effects.at(i).paramKeyframes;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            remapKeyframeTrack(copy.effects[i].paramKeyframes[it.key()], it.value(), target, copy);
    }
    return copy;
}

bool removeSpeedCurve(Clip& clip)
{
    if (!clip.speedCurve.isActive())
        return false;
    clip.speedCurve.clear();
    const double span = double(clip.srcOutUs - clip.srcInUs);
    // A source span of 10 s at speed 2.0 gives 5000000 µs.
    const TimeUs duration = TimeUs(std::llround(clip.speed > 0.0 ? span / clip.speed : span));
    clip.timelineDurationUs = std::max<TimeUs>(1, duration);
    return true;
}

} // namespace ornik
