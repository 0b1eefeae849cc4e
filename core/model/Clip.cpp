#include "model/Clip.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

double fadeShape(FadeCurve curve, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    switch (curve) {
    case FadeCurve::EqualPower:
        return std::sin(x * M_PI / 2.0);
    case FadeCurve::Smooth:
        return x * x * (3.0 - 2.0 * x);
    default:
        return x;
    }
}

} // namespace

double Clip::fadeGainAt(TimeUs timelineUs) const
{
    if (fadeInUs <= 0 && fadeOutUs <= 0)
        return 1.0;
    const TimeUs duration = std::max<TimeUs>(0, timelineDurationUs);
    const TimeUs local = std::clamp<TimeUs>(timelineUs - timelineStartUs, 0, duration);
    const TimeUs left = timelineDurationUs - local;
    const double in = fadeInUs > 0 && local < fadeInUs ? double(local) / double(fadeInUs) : 1.0;
    const double out = fadeOutUs > 0 && left < fadeOutUs ? double(left) / double(fadeOutUs) : 1.0;
    return fadeShape(fadeCurve, in) * fadeShape(fadeCurve, out);
}

TimeUs Clip::timelineToSourceUs(TimeUs timelineUs) const
{
    // Clamped before subtracting, so that times far outside the clip cannot overflow: the distance
    // past the start is taken unsigned, where it always fits. A constant speed carries the source at most
    // the timeline's length past srcInUs (a speed of 1e308 has no 64-bit offset).
    TimeUs local = 0;
    if (timelineUs > timelineStartUs && timelineDurationUs > 0) {
        const quint64 pastStart = quint64(timelineUs) - quint64(timelineStartUs);
        local = TimeUs(std::min(pastStart, quint64(timelineDurationUs)));
    }
    const TimeUs span = srcOutUs - srcInUs;
    TimeUs sourceOffset;
    if (speedCurve.isActive())
        sourceOffset = speedCurve.sourceOffsetForTimelineOffset(local, span);
    else if (speed > 0.0)
        sourceOffset = std::llround(std::min(double(local) * speed, double(kMaxTimelineUs)));
    else
        sourceOffset = local;

    if (!reverse)
        return srcInUs + sourceOffset;
    if (srcOutUs > srcInUs)
        return srcOutUs - std::min(sourceOffset, span);
    return srcInUs;
}

} // namespace ornik
