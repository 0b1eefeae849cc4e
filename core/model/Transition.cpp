/*
 * Works out from the clips' current times where a transition lies on its track, and how picture
 * and sound progress through it. Ids are looked up by a linear scan on each call, so nothing needs
 * refreshing after a clip moves. The bounds that activeTransitionAt hands out are what
 * transitionProgress takes, and its result suits transitionAudioGains.
 */
#include "model/Transition.h"

#include "model/Track.h"

#include <algorithm>
#include <cmath>

namespace ornik {

const Clip* clipById(const Track& track, const QString& id)
{
    for (const Clip& clip : track.clips) {
        if (clip.id == id)
            return &clip;
    }
    return nullptr;
}

bool clipsEligibleForTransition(const Clip& a, const Clip& b)
{
    if (b.timelineStartUs < a.timelineStartUs)
        return false;
    // Negative while the clips overlap, so an overlap of any depth passes.
    return b.timelineStartUs - a.timelineEndUs() <= 1000;
}

bool clipsPhysicallyOverlap(const Clip& a, const Clip& b)
{
    return a.timelineStartUs <= b.timelineStartUs && b.timelineStartUs < a.timelineEndUs();
}

TimeUs physicalOverlapDurationUs(const Clip& a, const Clip& b)
{
    // Runs to a's end even when b ends sooner: a over 0-5 s and b over 1-2 s give 4 s.
    return clipsPhysicallyOverlap(a, b) ? a.timelineEndUs() - b.timelineStartUs : 0;
}

TimeUs transitionCenterUs(const Track& track, const Transition& t)
{
    const Clip* a = clipById(track, t.fromClipId);
    if (!a)
        return 0;
    const Clip* b = clipById(track, t.toClipId);
    if (b && clipsPhysicallyOverlap(*a, *b))
        return b->timelineStartUs + physicalOverlapDurationUs(*a, *b) / 2;
    return a->timelineEndUs();
}

bool transitionWindow(const Track& track, const Transition& t, TimeUs& startUs, TimeUs& endUs)
{
    const Clip* a = clipById(track, t.fromClipId);
    const Clip* b = clipById(track, t.toClipId);
    if (!a || !b)
        return false;
    if (clipsPhysicallyOverlap(*a, *b)) {
        startUs = b->timelineStartUs;
        endUs = a->timelineEndUs();
        return true;
    }
    if (t.durationUs <= 0)
        return false;
    // Halving drops an odd microsecond: 500,001 gives a window 500,000 long.
    const TimeUs half = t.durationUs / 2;
    startUs = a->timelineEndUs() - half;
    endUs = a->timelineEndUs() + half;
    return true;
}

double transitionProgress(TimeUs tUs, TimeUs startUs, TimeUs endUs)
{
    if (endUs <= startUs)
        return 0.0;
    return std::clamp(double(tUs - startUs) / double(endUs - startUs), 0.0, 1.0);
}

const Transition* activeTransitionAt(const Track& track, TimeUs tUs, TimeUs& startUs, TimeUs& endUs)
{
    for (const Transition& t : track.transitions) {
        TimeUs start = 0;
        TimeUs end = 0;
        // The end is excluded, so where two windows touch only the later one matches.
        if (transitionWindow(track, t, start, end) && start <= tUs && tUs < end) {
            startUs = start;
            endUs = end;
            return &t;
        }
    }
    return nullptr;
}

std::pair<double, double> transitionAudioGains(const QString& audioCurve, double progress)
{
    // NaN is caught first because std::clamp would pass it through.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (audioCurve == QLatin1String("hold"))
        return {1.0, 1.0};
    // One clip is silent before the other rises: 0.25 gives {0.5, 0}, 0.75 gives {0, 0.5}.
    if (audioCurve == QLatin1String("dip"))
        return p < 0.5 ? std::pair{1.0 - 2.0 * p, 0.0} : std::pair{0.0, 2.0 * (p - 0.5)};
    return {1.0 - p, p};
}

} // namespace ornik
