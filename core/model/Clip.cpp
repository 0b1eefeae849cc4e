#include "model/Clip.h"

#include <algorithm>
#include <cmath>

namespace ornik {

TimeUs Clip::timelineToSourceUs(TimeUs timelineUs) const
{
    const TimeUs local = std::max<TimeUs>(std::min(timelineUs - timelineStartUs, timelineDurationUs), 0);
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
