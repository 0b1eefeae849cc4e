/*
 * Keeps a clip's timeline start and duration in step with its source in and out points while it is
 * trimmed, resized, sped up or faded. An edit converts timeline time to source time through the
 * constant speed or an active speed curve, then clamps or refuses before storing both sides. A
 * reversed clip plays its source backwards, so its timeline start belongs to the out point and its
 * end to the in point.
 */
#include "model/ClipTiming.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

TimeUs roundUs(double value)
{
    return TimeUs(std::llround(value));
}

// Source length that timeline time `durationUs` plays at the clip's speed (a still clip: at most 300 s).
TimeUs stillSourceSpan(const Clip& clip, TimeUs durationUs)
{
    const TimeUs span = clip.speed > 0.0 ? roundUs(double(durationUs) * clip.speed) : durationUs;
    return std::min(kMaximumStillClipUs, span);
}

// Source left on the side the clip grows into: before the out point of a reversed clip, after the in
// point of a forward one.
TimeUs availableSource(const Clip& clip, TimeUs sourceDurationUs)
{
    if (clip.reverse)
        return clip.srcOutUs;
    return std::max<TimeUs>(0, sourceDurationUs - clip.srcInUs);
}

// Must run after both source points are final, since the curve's duration comes from their
// distance. Without an active curve the duration stays as it was.
void retimeOnCurve(Clip& clip)
{
    if (clip.speedCurve.isActive())
        clip.timelineDurationUs = std::max<TimeUs>(1, clip.speedCurve.retimedDurationUs(clip.srcOutUs - clip.srcInUs));
}

bool extendMediaStart(Clip& clip, TimeUs extensionUs, TimeUs sourceDurationUs)
{
    // The added part lies outside the range the curve covers, so the speed at the curve's edge
    // stands for it. At constant speed 2, growing by 500,000 us needs 1,000,000 us of source; a
    // forward clip with its in point at 800,000 is refused.
    const TimeUs need = trimSourceDelta(clip, extensionUs, true, clip.reverse);
    if (clip.reverse) {
        if (clip.srcOutUs + need > sourceDurationUs)
            return false;
        clip.srcOutUs += need;
    } else {
        if (clip.srcInUs < need)
            return false;
        clip.srcInUs -= need;
    }
    return true;
}

bool shortenMediaStart(Clip& clip, TimeUs cutUs)
{
    if (clip.timelineDurationUs - cutUs < kMinimumClipUs)
        return false;
    const TimeUs used = trimSourceDelta(clip, cutUs, false, false);
    // A tiny cut can round to no source at all: 1 us at speed 0.25 gives 0.
    if (used < 1)
        return false;
    if (clip.reverse) {
        if (clip.srcInUs + used + kMinimumClipUs >= clip.srcOutUs)
            return false;
        clip.srcOutUs -= used;
    } else {
        if (clip.srcInUs + used >= clip.srcOutUs - (kMinimumClipUs - 1))
            return false;
        clip.srcInUs += used;
    }
    return true;
}

} // namespace

bool isMediaClip(const Clip& clip)
{
    return clip.type == ClipType::Video || clip.type == ClipType::Audio;
}

double effectiveClipSpeed(const Clip& clip)
{
    return clip.speed > 0.0 ? clip.speed : 1.0;
}

TimeUs trimSourceDelta(const Clip& clip, TimeUs timelineDelta, bool edgeSpeed, bool atEnd)
{
    if (!clip.speedCurve.isActive())
        return clip.speed > 0.0 ? roundUs(double(timelineDelta) * clip.speed) : timelineDelta;
    if (edgeSpeed)
        return roundUs(double(timelineDelta) * clip.speedCurve.speedAt(atEnd ? 1.0 : 0.0));
    return clip.speedCurve.sourceOffsetForTimelineOffset(timelineDelta, clip.srcOutUs - clip.srcInUs);
}

void applySourceTrim(Clip& clip, TimeUs inUs, TimeUs outUs, TimeUs sourceDurationUs)
{
    const TimeUs in = std::max<TimeUs>(0, std::min(inUs, sourceDurationUs - kMinimumClipUs));
    // Builds on the clamped in point, so it must come second. In a 5,000,000 us source, an in
    // point of 4,980,000 becomes 4,900,000 and the out point 5,000,000.
    const TimeUs out = std::max(std::min(outUs, sourceDurationUs), in + kMinimumClipUs);
    clip.srcInUs = in;
    clip.srcOutUs = out;
    if (clip.speedCurve.isActive())
        retimeOnCurve(clip);
    else
        clip.timelineDurationUs = std::max(kMinimumClipUs, roundUs(double(out - in) / effectiveClipSpeed(clip)));
}

void applyDuration(Clip& clip, TimeUs durationUs, TimeUs sourceDurationUs)
{
    if (!isMediaClip(clip)) {
        clip.srcInUs = 0;
        clip.timelineDurationUs = std::max(kMinimumClipUs, std::min(durationUs, kMaximumStillClipUs));
        clip.srcOutUs = stillSourceSpan(clip, clip.timelineDurationUs);
        return;
    }
    const double speed = effectiveClipSpeed(clip);
    const TimeUs maxDurationUs = roundUs(double(availableSource(clip, sourceDurationUs)) / speed);
    clip.timelineDurationUs = std::max(kMinimumClipUs, std::min(maxDurationUs, durationUs));
    const TimeUs span = clip.speed > 0.0 ? roundUs(double(clip.timelineDurationUs) * clip.speed)
                                         : clip.timelineDurationUs;
    // One source point stays fixed and the other follows. Forward from 1 s in a 5 s source at
    // speed 2, a request for 3 s is cut to 2 s, which uses 4 s of source and puts the out point at
    // 5 s.
    if (clip.reverse)
        clip.srcInUs = std::max<TimeUs>(0, clip.srcOutUs - span);
    else
        clip.srcOutUs = std::min(sourceDurationUs, clip.srcInUs + span);
}

bool trimStartEdge(Clip& clip, TimeUs startUs, TimeUs sourceDurationUs)
{
    if (startUs == clip.timelineStartUs)
        return false;
    // > 0 shortens, < 0 extends. Every refusal comes before the first write.
    const TimeUs shiftUs = startUs - clip.timelineStartUs;
    if (isMediaClip(clip)) {
        const bool accepted = shiftUs < 0 ? extendMediaStart(clip, -shiftUs, sourceDurationUs)
                                          : shortenMediaStart(clip, shiftUs);
        if (!accepted)
            return false;
        clip.timelineStartUs = startUs;
        clip.timelineDurationUs -= shiftUs;
        // With an active curve, the duration set above gives way to the one the curve yields for
        // the trimmed range.
        retimeOnCurve(clip);
    } else {
        const TimeUs newDurationUs = clip.timelineDurationUs - shiftUs;
        // Each limit is tested just in the direction that approaches it, so a still clip of 400 s
        // can still be shortened to 390 s.
        if ((shiftUs < 0 && newDurationUs > kMaximumStillClipUs) || (shiftUs > 0 && newDurationUs < kMinimumClipUs))
            return false;
        clip.timelineStartUs = startUs;
        clip.timelineDurationUs = newDurationUs;
        // Cue times count from the clip start, so they move against it: with the start 500,000 us
        // later, a cue at 2,000,000 becomes 1,500,000.
        for (SubtitleCue& cue : clip.subtitleCues) {
            cue.startUs -= shiftUs;
            cue.endUs -= shiftUs;
        }
        clip.srcInUs = 0;
        clip.srcOutUs = stillSourceSpan(clip, newDurationUs);
    }
    return true;
}

void trimEndEdge(Clip& clip, TimeUs endUs, TimeUs sourceDurationUs)
{
    const double speed = effectiveClipSpeed(clip);
    TimeUs durationUs = endUs - clip.timelineStartUs;
    if (isMediaClip(clip)) {
        const TimeUs maxDurationUs = roundUs(double(availableSource(clip, sourceDurationUs)) / speed);
        durationUs = std::max(kMinimumClipUs, std::min(durationUs, maxDurationUs));
    } else {
        durationUs = std::min(std::max(durationUs, kMinimumClipUs), kMaximumStillClipUs);
    }
    clip.timelineDurationUs = durationUs;
    // The curve is read over the old source range, so this comes before either source point is
    // written.
    const TimeUs offsetUs = clip.speedCurve.isActive()
        ? clip.speedCurve.sourceOffsetForTimelineOffset(durationUs, clip.srcOutUs - clip.srcInUs)
        : roundUs(double(durationUs) * speed);
    if (clip.reverse) {
        clip.srcInUs = std::max<TimeUs>(0, clip.srcOutUs - offsetUs);
    } else {
        const TimeUs limitUs = isMediaClip(clip) ? sourceDurationUs : kMaximumStillClipUs;
        clip.srcOutUs = std::min(limitUs, clip.srcInUs + offsetUs);
    }
    retimeOnCurve(clip);
}

double clampedClipSpeed(double speed)
{
    // Comparisons with NaN are false, so the clamp below would let it through.
    if (std::isnan(speed))
        return kMinimumClipSpeed;
    return speed > kMaximumClipSpeed ? kMaximumClipSpeed : std::max(speed, kMinimumClipSpeed);
}

void applyConstantSpeed(Clip& clip, double speed, TimeUs sourceDurationUs)
{
    clip.speed = clampedClipSpeed(speed);
    // Source needed to keep the present duration. A 4 s clip from in point 0 of a 6 s source at
    // speed 2 wants 8 s, gets 6 s and ends up 3 s long.
    const TimeUs span = roundUs(double(clip.timelineDurationUs) * clip.speed);
    clip.srcOutUs = std::min(sourceDurationUs, clip.srcInUs + span);
    clip.timelineDurationUs = std::max<TimeUs>(1, roundUs(double(clip.srcOutUs - clip.srcInUs) / clip.speed));
}

bool applyFades(Clip& clip, TimeUs fadeInUs, TimeUs fadeOutUs)
{
    const TimeUs in = std::max<TimeUs>(0, fadeInUs);
    const TimeUs out = std::max<TimeUs>(0, fadeOutUs);
    const TimeUs durationUs = clip.timelineDurationUs;
    const TimeUs newIn = in < durationUs ? in : durationUs;
    // Fade-in has priority and fade-out gets the rest: in a 1,000,000 us clip, 700,000 and 500,000
    // become 700,000 and 300,000.
    const TimeUs newOut = in < durationUs ? std::min(out, durationUs - in) : 0;
    if (newIn == clip.fadeInUs && newOut == clip.fadeOutUs)
        return false;
    // Read before the fade fields are overwritten. A curve chosen later survives further fade
    // edits as long as one fade remains.
    const bool hadNoFade = clip.fadeInUs < 1 && clip.fadeOutUs < 1;
    if (clip.type == ClipType::Audio && hadNoFade && (newIn > 0 || newOut > 0))
        clip.fadeCurve = FadeCurve::EqualPower;
    clip.fadeInUs = newIn;
    clip.fadeOutUs = newOut;
    return true;
}

} // namespace ornik
