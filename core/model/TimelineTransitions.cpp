/*
 * Keeps the transitions of a track in step with how its clips overlap, and measures how much of an
 * overlap is more than a transition can cover. Transitions name their clips by id, so the
 * functions look the clips up in the track when they run and handle a missing one.
 * syncOverlapTransitions creates, sizes and drops entries on tracks that take transitions, while
 * fittedTransitionUs supplies the length limit that measuring, restoring and editing share.
 * restoreTransitionsFrom puts lost entries back and then runs the sync, so that overlaps have the
 * last word on durations.
 */
#include "model/TimelineTransitions.h"

#include "model/ModelId.h"
#include "model/Transition.h"

#include <algorithm>
#include <numeric>

namespace ornik {

namespace {

// An overlapped transition stays this much shorter than the shorter of its clips.
constexpr TimeUs kTransitionClipMarginUs = 50000;

// Indices of the track's clips by start, then id.
QList<int> clipsInStartOrder(const Track& track)
{
    // Indices are sorted and the clip list keeps its order. The id decides between equal starts,
    // so the same clips give the same pairs each time.
    QList<int> order(track.clips.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&track](int a, int b) {
        const Clip& ca = track.clips.at(a);
        const Clip& cb = track.clips.at(b);
        if (ca.timelineStartUs != cb.timelineStartUs)
            return ca.timelineStartUs < cb.timelineStartUs;
        return ca.id < cb.id;
    });
    return order;
}

void syncTrackTransitions(Track& track)
{
    const QList<int> order = clipsInStartOrder(track);
    // Pairs are neighbours in start order, the earlier one being the left clip. A track with fewer
    // than two clips skips the loop.
    for (int i = 0; i + 1 < order.size(); ++i) {
        const Clip& a = track.clips.at(order.at(i));
        const Clip& b = track.clips.at(order.at(i + 1));
        if (!clipsPhysicallyOverlap(a, b))
            continue;
        const TimeUs overlapUs = physicalOverlapDurationUs(a, b);
        // Too short an overlap to size a crossfade: an existing transition keeps its duration and
        // none is added.
        if (overlapUs < kShortestCrossfadeOverlapUs)
            continue;
        auto existing = std::find_if(track.transitions.begin(), track.transitions.end(), [&](const Transition& t) {
            return t.fromClipId == a.id && t.toClipId == b.id;
        });
        // Updating in place keeps the transition's id and its other settings.
        if (existing != track.transitions.end()) {
            existing->durationUs = overlapUs;
            continue;
        }
        Transition added;
        added.id = newModelId();
        added.fromClipId = a.id;
        added.toClipId = b.id;
        added.durationUs = overlapUs;
        track.transitions.append(added);
    }
    // Runs backwards because removeAt moves the later entries down. It covers every transition of
    // the track, including those between clips that are not neighbours.
    for (qsizetype i = track.transitions.size() - 1; i >= 0; --i) {
        const Transition& t = track.transitions.at(i);
        const Clip* from = clipById(track, t.fromClipId);
        const Clip* to = clipById(track, t.toClipId);
        if (!from || !to || !clipsEligibleForTransition(*from, *to))
            track.transitions.removeAt(i);
    }
}

int clipIndexById(const Track& track, const QString& id)
{
    for (int i = 0; i < track.clips.size(); ++i) {
        if (track.clips.at(i).id == id)
            return i;
    }
    return -1;
}

// Clip indices of both clips of `transition` when both are on the track and the right one starts
// inside the left one.
bool overlappingClipsOf(const Track& track, const Transition& transition, int& leftIndex, int& rightIndex)
{
    // Gives indices rather than pointers because callers go on to write through track.clips. Both
    // are set even when the result is false, and may then be -1.
    leftIndex = clipIndexById(track, transition.fromClipId);
    rightIndex = clipIndexById(track, transition.toClipId);
    return leftIndex >= 0 && rightIndex >= 0
        && clipsPhysicallyOverlap(track.clips.at(leftIndex), track.clips.at(rightIndex));
}

} // namespace

bool trackTakesTransitions(TrackType type)
{
    return type == TrackType::Video || type == TrackType::Shape;
}

void syncOverlapTransitions(Project& project)
{
    // The type is read through at() first, so tracks that take no transitions are not opened for
    // writing.
    for (qsizetype i = 0; i < project.tracks.size(); ++i) {
        if (trackTakesTransitions(project.tracks.at(i).type))
            syncTrackTransitions(project.tracks[i]);
    }
}

TimeUs fittedTransitionUs(const Clip& left, const Clip& right, TimeUs wantedUs)
{
    // Clips of 2 s and 3 s allow at most 1.95 s, so a wanted 5 s becomes 1.95 s.
    const TimeUs limitUs = std::min(left.timelineDurationUs, right.timelineDurationUs) - kTransitionClipMarginUs;
    // Very short clips can make the limit negative (40 ms gives -10 ms). Returning here also keeps
    // std::clamp from getting an upper bound below its lower one.
    if (limitUs <= kShortestTransitionUs)
        return kShortestTransitionUs;
    return std::clamp(wantedUs, kShortestTransitionUs, limitUs);
}

TimeUs pairPastTransitionUs(const Clip& a, const Clip& b)
{
    // The pair may come in either order; on equal starts a counts as the left clip.
    const bool aFirst = a.timelineStartUs <= b.timelineStartUs;
    const Clip& left = aFirst ? a : b;
    const Clip& right = aFirst ? b : a;
    const TimeUs overlapUs = physicalOverlapDurationUs(left, right);
    // Asking for the whole overlap returns as much of it as a transition can cover. For an overlap
    // below kShortestTransitionUs the fitted length is the larger one, and the max turns the
    // negative difference into 0.
    return overlapUs > 0 ? std::max<TimeUs>(0, overlapUs - fittedTransitionUs(left, right, overlapUs)) : 0;
}

TimeUs overlapPastTransitionUs(const Track& track, const Clip& clip, const QSet<QString>& skipIds)
{
    if (!trackTakesTransitions(track.type))
        return 0;
    TimeUs pastUs = 0;
    for (const Clip& other : track.clips) {
        // Compared by id because clip may be a moved copy of one on this track, which must not be
        // measured against its own old position.
        if (other.id != clip.id && !skipIds.contains(other.id))
            pastUs += pairPastTransitionUs(clip, other);
    }
    return pastUs;
}

TimeUs addedTransitionUs(const Clip& left, const Clip& right, TimeUs wantedUs)
{
    const TimeUs overlapUs = physicalOverlapDurationUs(left, right);
    // An overlap already there sets the duration, and wantedUs counts only when there is none.
    return overlapUs >= 1 ? overlapUs : fittedTransitionUs(left, right, wantedUs);
}

void separateTransitionClips(Track& track, const Transition& transition)
{
    int leftIndex = -1;
    int rightIndex = -1;
    if (overlappingClipsOf(track, transition, leftIndex, rightIndex)) {
        // Only the right clip moves, and it keeps its length: with the left at 0 to 4 s and the
        // right at 3 to 7 s, the right ends up at 4 to 8 s.
        const TimeUs leftEndUs = track.clips.at(leftIndex).timelineEndUs();
        track.clips[rightIndex].timelineStartUs = leftEndUs;
    }
}

void handTransitionsToTail(Track& track, const QString& headId, const Clip& tail)
{
    // The head is read from the track, so the shortened clip must be stored there before this
    // call; the uncut one could still look eligible and keep the transition.
    const Clip* head = clipById(track, headId);
    for (Transition& transition : track.transitions) {
        if (transition.fromClipId != headId)
            continue;
        const Clip* to = clipById(track, transition.toClipId);
        // Handed over when the head can no longer carry it and the tail can; otherwise it stays as
        // it is. Transitions leading into the head are not touched, since only fromClipId is
        // compared.
        if (to && (!head || !clipsEligibleForTransition(*head, *to)) && clipsEligibleForTransition(tail, *to))
            transition.fromClipId = tail.id;
    }
}

void restoreTransitionsFrom(Project& project, const Project& origin)
{
    bool restored = false;
    // Tracks are paired by index, and a pair whose types differ is skipped below.
    const qsizetype trackCount = std::min(project.tracks.size(), origin.tracks.size());
    for (qsizetype i = 0; i < trackCount; ++i) {
        const Track& before = origin.tracks.at(i);
        if (!trackTakesTransitions(before.type) || project.tracks.at(i).type != before.type)
            continue;
        for (qsizetype k = 0; k < before.transitions.size(); ++k) {
            const Transition& lost = before.transitions.at(k);
            const Track& now = project.tracks.at(i);
            const bool present = std::any_of(now.transitions.cbegin(), now.transitions.cend(),
                                              [&lost](const Transition& t) { return t.id == lost.id; });
            // A transition still present leaves from null, which leaves to null as well, so the
            // one test of to covers all three cases.
            const Clip* from = present ? nullptr : clipById(now, lost.fromClipId);
            const Clip* to = from ? clipById(now, lost.toClipId) : nullptr;
            if (!to || !clipsEligibleForTransition(*from, *to))
                continue;
            QList<Transition>& transitions = project.tracks[i].transitions;
            // Another transition may have been made for the same two clips meanwhile. It gives way
            // to the earlier one, so the pair does not end up with two.
            transitions.removeIf([&lost](const Transition& t) {
                return t.fromClipId == lost.fromClipId && t.toClipId == lost.toClipId;
            });
            // Going through k in ascending order puts entries back near their old places; min
            // keeps the position valid when the list is now shorter.
            transitions.insert(std::min(k, transitions.size()), lost);
            restored = true;
        }
        // One whose clips no longer overlap enough for the crossfade sync to size it lasts as it did
        // before the gesture, not as the overlap happened to be at the last step that sized it.
        for (Transition& kept : project.tracks[i].transitions) {
            // Matched by id, so a transition that origin did not have keeps its current duration.
            const auto old = std::find_if(before.transitions.cbegin(), before.transitions.cend(),
                                          [&kept](const Transition& t) { return t.id == kept.id; });
            const Clip* from = clipById(project.tracks.at(i), kept.fromClipId);
            const Clip* to = clipById(project.tracks.at(i), kept.toClipId);
            if (old != before.transitions.cend() && from && to
                && physicalOverlapDurationUs(*from, *to) < kShortestCrossfadeOverlapUs)
                kept.durationUs = fittedTransitionUs(*from, *to, old->durationUs);
        }
    }
    // A restored entry carries its old duration; the sync sets it to the present overlap where
    // that is long enough.
    if (restored)
        syncOverlapTransitions(project);
}

void setTransitionDurationUs(Track& track, int index, TimeUs askedUs)
{
    const TimeUs wantedUs = std::max(kShortestTransitionUs, askedUs);
    // index must name a transition of this track. The reference survives the write to the clips
    // below, which are a separate list.
    Transition& transition = track.transitions[index];
    int leftIndex = -1;
    int rightIndex = -1;
    if (overlappingClipsOf(track, transition, leftIndex, rightIndex)) {
        const Clip& left = track.clips.at(leftIndex);
        // Taken before the clip list is written, since that write may detach the list that left
        // refers to.
        const TimeUs leftEndUs = left.timelineEndUs();
        const TimeUs durationUs = fittedTransitionUs(left, track.clips.at(rightIndex), wantedUs);
        // The overlap is made to match the duration by moving the right clip: with the left ending
        // at 10 s and 2 s granted, the right starts at 8 s. Its length is unchanged, so its end
        // moves too.
        track.clips[rightIndex].timelineStartUs = leftEndUs - durationUs;
        transition.durationUs = durationUs;
    } else if (const Clip* from = clipById(track, transition.fromClipId), *to = clipById(track, transition.toClipId);
               from && to) {
        // Without an overlap no clip moves; the duration is just fitted to the lengths of both.
        transition.durationUs = fittedTransitionUs(*from, *to, wantedUs);
    } else {
        // With a clip missing there is no length to fit to, so the lower limit alone applies.
        transition.durationUs = wantedUs;
    }
}

} // namespace ornik
