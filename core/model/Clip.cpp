#include "model/Clip.h"

#include <algorithm>
#include <cmath>

namespace ornik {

TimeUs Clip::timelineToSourceUs(TimeUs timelineUs) const
{
    // Clamped before subtracting, so that times far outside the clip cannot overflow: the distance
    // past the start is taken unsigned, where it always fits.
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
        sourceOffset = std::llround(double(local) * speed);
    else
        sourceOffset = local;

    if (!reverse)
        return srcInUs + sourceOffset;
    if (srcOutUs > srcInUs)
        return srcOutUs - std::min(sourceOffset, span);
    return srcInUs;
}

} // namespace ornik
