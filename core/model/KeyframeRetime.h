#pragma once

#include "model/Clip.h"
#include "model/KeyframeTrack.h"

#include <QMap>

#include <cmath>

namespace ornik {

// Re-times the keys of `source` from the timing of `oldClip` onto that of `newClip` into
// `destination`: clip-local time -> source offset through the old clip's speed curve (constant speed
// when inactive, rounded; speed 0 or less keeps the time) -> clip-local time through the new clip's
// curve, both over the old clip's source span. Every key field is copied; of keys landing on one time
// the later wins. The destination then holds only the re-timed keys, switched on. An empty source
// leaves the destination untouched.
template <typename T>
void remapKeyframeTrack(KeyframeTrack<T>& destination, const KeyframeTrack<T>& source, const Clip& oldClip,
                        const Clip& newClip)
{
    if (source.keyframes.isEmpty())
        return;
    const TimeUs span = oldClip.srcOutUs - oldClip.srcInUs;
    QMap<TimeUs, Keyframe<T>> remapped;
    for (auto it = source.keyframes.cbegin(); it != source.keyframes.cend(); ++it) {
        const TimeUs k = it.key();
        TimeUs sourceOffset = k;
        if (oldClip.speedCurve.isActive())
            sourceOffset = oldClip.speedCurve.sourceOffsetForTimelineOffset(k, span);
        else if (oldClip.speed > 0.0)
            sourceOffset = TimeUs(std::llround(double(k) * oldClip.speed));
        remapped.insert(newClip.speedCurve.timelineOffsetForSourceOffset(sourceOffset, span), it.value());
    }
    destination.keyframes = remapped;
    destination.enabled = true;
}

} // namespace ornik
