#include "model/TimelineTrim.h"

#include "model/ClipTiming.h"
#include "model/TimelinePlacement.h"
#include "model/TimelineTransitions.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

bool isClipAt(const Project& project, const ClipRef& ref)
{
    return ref.trackIndex >= 0 && ref.trackIndex < project.tracks.size() && ref.clipIndex >= 0
        && ref.clipIndex < project.tracks.at(ref.trackIndex).clips.size();
}

// The edge trim on `clip`, with the source length the project gives it; false when it is refused.
bool trimEdge(const Project& project, Clip& clip, ClipEdge edge, TimeUs atUs)
{
    const TimeUs sourceUs = sourceDurationForClip(project, clip);
    if (edge == ClipEdge::Start)
        return trimStartEdge(clip, atUs, sourceUs);
    trimEndEdge(clip, atUs, sourceUs);
    return true;
}

// The edge trim of `clip` on `track` towards atUs, as far as it goes without the clip lying over
// another clip of the track for longer than a transition between the two may last, or for longer
// beyond it than before; false when the edge cannot move towards atUs at all.
bool trimEdgeWithinTransitions(const Project& project, const Track& track, Clip& clip, ClipEdge edge, TimeUs atUs)
{
    const Clip original = clip;
    const TimeUs allowedUs = overlapPastTransitionUs(track, original);
    const auto trimmedTo = [&](TimeUs us, Clip& out) {
        out = original;
        return trimEdge(project, out, edge, us) && overlapPastTransitionUs(track, out) <= allowedUs;
    };
    // A trim the clip's own timing refuses stays refused.
    if (!trimEdge(project, clip, edge, atUs)) {
        clip = original;
        return false;
    }
    if (overlapPastTransitionUs(track, clip) <= allowedUs)
        return true;
    // The furthest whole microsecond towards atUs that fits.
    Clip probe;
    const TimeUs fitUs = furthestFittingUs(edge == ClipEdge::Start ? original.timelineStartUs : original.timelineEndUs(),
                                           atUs, [&](TimeUs us) { return trimmedTo(us, probe); });
    if (!trimmedTo(fitUs, clip) || (clip.timelineStartUs == original.timelineStartUs
                                    && clip.timelineDurationUs == original.timelineDurationUs)) {
        clip = original;
        return false;
    }
    return true;
}

// Of the change that `changed` makes to `original` on `track` when given a share from 0 (none) to 1
// (all of it): the largest share after which the clip lies over no other clip of the track for longer
// than a transition between the two may last, or no longer beyond it than before.
template <typename Change>
double shareWithinTransitions(const Track& track, const Clip& original, Change changed)
{
    const TimeUs allowedUs = overlapPastTransitionUs(track, original);
    if (overlapPastTransitionUs(track, changed(1.0)) <= allowedUs)
        return 1.0;
    double fits = 0.0;
    double past = 1.0;
    for (int step = 0; step < 48; ++step) {
        const double mid = (fits + past) / 2;
        (overlapPastTransitionUs(track, changed(mid)) <= allowedUs ? fits : past) = mid;
    }
    return fits;
}

TimeUs sharedUs(TimeUs fromUs, TimeUs toUs, double share)
{
    return fromUs + TimeUs(std::llround(share * double(toUs - fromUs)));
}

// Partners of the clips of track trackIndex with these ids take their timing; the clips themselves are
// skipped as partners.
void syncPartnersOfIds(Project& project, int trackIndex, const QSet<QString>& ids)
{
    for (const Clip& clip : std::as_const(project.tracks.at(trackIndex).clips)) {
        if (ids.contains(clip.id))
            syncLinkedPartnersFrom(project, Clip(clip), ids);
    }
}

// With ripple on, the later clips of the clip's track move by the change of its end from oldEndUs, and
// their partners follow.
void rippleAfterEndChange(Project& project, bool ripple, const ClipRef& ref, TimeUs oldEndUs)
{
    if (!ripple)
        return;
    const Clip& clip = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
    const QSet<QString> moved = rippleShift(project.tracks[ref.trackIndex], ref.clipIndex, clip.timelineStartUs,
                                            clip.timelineEndUs() - oldEndUs);
    syncPartnersOfIds(project, ref.trackIndex, moved);
}

} // namespace

bool trimClipEdge(Project& project, const ClipRef& ref, ClipEdge edge, TimeUs atUs)
{
    Clip trimmed = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
    if (!trimEdgeWithinTransitions(project, project.tracks.at(ref.trackIndex), trimmed, edge, atUs))
        return false;
    project.tracks[ref.trackIndex].clips[ref.clipIndex] = trimmed;
    syncLinkedPartnersFrom(project, trimmed, {});
    syncOverlapTransitions(project);
    return true;
}

bool rippleTrimClipEdge(Project& project, const Project& origin, const ClipRef& ref, ClipEdge edge, TimeUs atUs)
{
    const int t = ref.trackIndex;
    const QString id = project.tracks.at(t).clips.at(ref.clipIndex).id;
    const bool fromOrigin = isClipAt(origin, ref) && origin.tracks.at(t).clips.at(ref.clipIndex).id == id;
    const Track baseTrack = fromOrigin ? origin.tracks.at(t) : project.tracks.at(t);
    const Clip& original = baseTrack.clips.at(ref.clipIndex);
    Clip trimmed = original;
    // Back at the start it began from, the trim undoes itself.
    const bool backAtStart = edge == ClipEdge::Start && atUs == original.timelineStartUs;
    if (!backAtStart && !trimEdge(project, trimmed, edge, atUs))
        return false;
    trimmed.timelineStartUs = original.timelineStartUs;
    const TimeUs deltaUs = trimmed.timelineEndUs() - original.timelineEndUs();
    Track& track = project.tracks[t];
    track.clips[ref.clipIndex] = trimmed;
    QSet<QString> moved;
    for (const Clip& later : baseTrack.clips) {
        if (later.id == id || later.timelineStartUs <= original.timelineStartUs)
            continue;
        const auto live = std::find_if(track.clips.begin(), track.clips.end(),
                                       [&](const Clip& clip) { return clip.id == later.id; });
        if (live == track.clips.end())
            continue;
        live->timelineStartUs = boundedStartUs(later.timelineStartUs + deltaUs, live->timelineDurationUs);
        moved.insert(later.id);
    }
    syncLinkedPartnersFrom(project, trimmed, {});
    syncPartnersOfIds(project, t, moved);
    syncOverlapTransitions(project);
    return true;
}

void applyClipSourceTrim(Project& project, const ClipRef& ref, TimeUs inUs, TimeUs outUs, bool ripple)
{
    const TimeUs sourceUs = sourceDurationForClip(project, project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex));
    const Clip original = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
    // The end moves: no further over the next clip than a crossfade may last (with ripple it moves on).
    const auto trimmedBy = [&](double share) {
        Clip trimmed = original;
        applySourceTrim(trimmed, sharedUs(original.srcInUs, inUs, share), sharedUs(original.srcOutUs, outUs, share),
                        sourceUs);
        return trimmed;
    };
    const double share = ripple ? 1.0 : shareWithinTransitions(project.tracks.at(ref.trackIndex), original, trimmedBy);
    Clip& clip = project.tracks[ref.trackIndex].clips[ref.clipIndex];
    const TimeUs oldEndUs = clip.timelineEndUs();
    clip = trimmedBy(share);
    syncLinkedPartnersFrom(project, Clip(clip), {});
    rippleAfterEndChange(project, ripple, ref, oldEndUs);
}

void applyClipDuration(Project& project, const ClipRef& ref, TimeUs durationUs, bool ripple)
{
    const TimeUs sourceUs = sourceDurationForClip(project, project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex));
    const Clip original = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
    const auto lastingBy = [&](double share) {
        Clip lasting = original;
        applyDuration(lasting, sharedUs(original.timelineDurationUs, durationUs, share), sourceUs);
        return lasting;
    };
    const double share = ripple ? 1.0 : shareWithinTransitions(project.tracks.at(ref.trackIndex), original, lastingBy);
    Clip& clip = project.tracks[ref.trackIndex].clips[ref.clipIndex];
    const TimeUs oldEndUs = clip.timelineEndUs();
    clip = lastingBy(share);
    syncLinkedPartnersFrom(project, Clip(clip), {});
    rippleAfterEndChange(project, ripple, ref, oldEndUs);
}

void applyClipStart(Project& project, const ClipRef& ref, TimeUs wantedUs, bool snapEnabled, TimeUs playheadUs,
                    const QList<TimeUs>& extraTargets, bool ripple)
{
    const Clip& current = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
    // Below 0 every answer is 0: starting there keeps the snap distances small.
    const TimeUs newStartUs = boundedStartUs(
        resolveLinkedClipStart(project, ref, std::max<TimeUs>(0, wantedUs), snapEnabled, playheadUs, extraTargets),
        current.timelineDurationUs);
    const TimeUs oldStartUs = current.timelineStartUs;
    project.tracks[ref.trackIndex].clips[ref.clipIndex].timelineStartUs = newStartUs;
    if (ripple) {
        const QSet<QString> moved =
            rippleShift(project.tracks[ref.trackIndex], ref.clipIndex, oldStartUs, newStartUs - oldStartUs);
        syncPartnersOfIds(project, ref.trackIndex, moved);
    }
    syncLinkedPartnersFrom(project, Clip(project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex)), {});
}

} // namespace ornik
