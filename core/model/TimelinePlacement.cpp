/*
 * Works out how far clips may move and where they land, answering with start times and shifts for
 * the caller to apply; rippleShift alone writes, to the track it is handed. Refs passed in are
 * checked with isClipRef before clipOf reads them, except in resolveLinkedClipStart, which needs a
 * valid one. The clearing functions share one scheme: scan, push a common shift later past
 * whatever is in the way, and scan again until a round changes nothing. movedClipsClearShiftUs
 * combines two of them, running laidClipsClearShiftUs on a shifted copy and then
 * partnersClearShiftUs.
 */
#include "model/TimelinePlacement.h"

#include "model/TimelineTransitions.h"
#include "model/Transition.h"

#include <algorithm>
#include <limits>

namespace ornik {

namespace {

bool isClipRef(const Project& project, const ClipRef& ref)
{
    return ref.trackIndex >= 0 && ref.trackIndex < project.tracks.size() && ref.clipIndex >= 0
        && ref.clipIndex < project.tracks.at(ref.trackIndex).clips.size();
}

const Clip& clipOf(const Project& project, const ClipRef& ref)
{
    // Both at() calls need indices in range, so ref must have passed isClipRef first. The
    // reference holds while the track and clip lists stay unchanged.
    return project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
}

bool spansOverlap(TimeUs aStart, TimeUs aEnd, TimeUs bStart, TimeUs bEnd)
{
    // Ends are exclusive, so spans that merely touch do not overlap: 0 to 5 against 5 to 8 fails
    // on 5 < 5. A clip pushed exactly to another's end is therefore clear of it.
    return aStart < bEnd && bStart < aEnd;
}

TimeUs distanceUs(TimeUs a, TimeUs b)
{
    return a > b ? a - b : b - a;
}

// The ids of the clips at `refs` that exist.
QSet<QString> idsOf(const Project& project, const QList<ClipRef>& refs)
{
    QSet<QString> ids;
    for (const ClipRef& ref : refs) {
        if (isClipRef(project, ref))
            ids.insert(clipOf(project, ref).id);
    }
    return ids;
}

// The project with the clips at `refs` moved by deltaUs.
Project shiftedProject(const Project& project, const QList<ClipRef>& refs, TimeUs deltaUs)
{
    // Writes go to this copy, so the caller's project keeps its starts. A ref listed twice would
    // be shifted twice.
    Project shifted = project;
    for (const ClipRef& ref : refs) {
        if (isClipRef(shifted, ref))
            shifted.tracks[ref.trackIndex].clips[ref.clipIndex].timelineStartUs += deltaUs;
    }
    return shifted;
}

// How much longer the clips at `refs`, moved by deltaUs, overlap the clips that stay than transitions
// between them may last.
TimeUs movedPastTransitionUs(const Project& project, const QList<ClipRef>& refs, const QSet<QString>& ids,
                             TimeUs deltaUs)
{
    TimeUs pastUs = 0;
    for (const ClipRef& ref : refs) {
        if (!isClipRef(project, ref))
            continue;
        // The moved copy is measured against the track as it stands; ids keeps the other moving
        // clips out of the sum, since they travel along.
        Clip moved = clipOf(project, ref);
        moved.timelineStartUs += deltaUs;
        pastUs += overlapPastTransitionUs(project.tracks.at(ref.trackIndex), moved, ids);
    }
    return pastUs;
}

} // namespace

TimeUs boundedStartUs(TimeUs startUs, TimeUs durationUs)
{
    // Clamping the duration first keeps the latest start at 0 or above, as std::clamp needs for
    // its upper bound. With a limit of 100, a span of 30 asked to start at 90 starts at 70, and a
    // span of 150 starts at 0.
    const TimeUs latestUs = std::max<TimeUs>(0, kMaxTimelineUs - std::clamp<TimeUs>(durationUs, 0, kMaxTimelineUs));
    return std::clamp<TimeUs>(startUs, 0, latestUs);
}

TimeUs groupShiftUs(const Project& project, const QList<ClipRef>& clips, TimeUs deltaUs)
{
    TimeUs earliestStartUs = std::numeric_limits<TimeUs>::max();
    TimeUs latestEndUs = std::numeric_limits<TimeUs>::min();
    for (const ClipRef& ref : clips) {
        if (!isClipRef(project, ref))
            continue;
        const Clip& clip = clipOf(project, ref);
        earliestStartUs = std::min(earliestStartUs, clip.timelineStartUs);
        latestEndUs = std::max(latestEndUs, clip.timelineEndUs());
    }
    // The seeds are still crossed, so no ref named a clip. Going on would overflow when the seed
    // of latestEndUs is subtracted below.
    if (earliestStartUs > latestEndUs)
        return 0;
    // A group already past a bound may still stay where it is.
    const TimeUs lowestUs = std::min<TimeUs>(0, -earliestStartUs);
    // The range includes 0, so its bounds are in order and a zero shift passes. With the earliest
    // start at 2 s, a shift of -5 s becomes -2 s.
    const TimeUs highestUs = std::max<TimeUs>(0, kMaxTimelineUs - latestEndUs);
    return std::clamp(deltaUs, lowestUs, highestUs);
}

TimeUs snapSpanStart(const Project& project, TimeUs startUs, TimeUs durationUs, bool snapEnabled,
                     TimeUs playheadUs, const QList<TimeUs>& extraTargets, const QSet<QString>& ignoredClipIds)
{
    const TimeUs start = std::max<TimeUs>(0, startUs);
    if (!snapEnabled)
        return start;
    const TimeUs end = start + std::max<TimeUs>(0, durationUs);
    const TimeUs left = snapTime(project, start, true, playheadUs, extraTargets, ignoredClipIds);
    const TimeUs right = snapTime(project, end, true, playheadUs, extraTargets, ignoredClipIds);
    // An edge counts as snapped when snapTime changed it.
    const bool leftSnapped = left != start;
    const bool rightSnapped = right != end;
    // With start 100 and end 300 snapping to 104 and 298, the end moved less (2 against 4), so the
    // span starts at 298 - 200 = 98.
    if (leftSnapped && (!rightSnapped || distanceUs(left, start) <= distanceUs(right, end)))
        return left;
    if (rightSnapped)
        return std::max<TimeUs>(0, right - (end - start));
    return start;
}

TimeUs resolveLinkedClipStart(const Project& project, const ClipRef& ref, TimeUs desiredStartUs, bool snapEnabled,
                              TimeUs playheadUs, const QList<TimeUs>& extraTargets)
{
    const Clip& clip = clipOf(project, ref);
    const Track& track = project.tracks.at(ref.trackIndex);
    const TimeUs durationUs = clip.timelineDurationUs;
    // Snapping applies to this first placement alone. The later calls pass false, so a start moved
    // to suit a partner is not pulled back to a snap target.
    TimeUs startUs = resolveClipStart(project, track, ref.clipIndex, desiredStartUs, durationUs, snapEnabled,
                                      playheadUs, extraTargets);
    const QList<ClipRef> partners = linkedPartners(project, clip);
    // Each round only moves later, past a clip end: it ends within the number of clips.
    for (qsizetype round = 0; round <= partners.size() * 64 + 64; ++round) {
        const TimeUs roundStartUs = startUs;
        for (const ClipRef& partner : partners)
            startUs = resolveClipStart(project, project.tracks.at(partner.trackIndex), partner.clipIndex, startUs,
                                       durationUs, false, playheadUs, extraTargets);
        // A pass over the partners that changes nothing ends the search: the start already fitted
        // the clip's own track before the pass.
        if (startUs == roundStartUs)
            break;
        // Making room for a partner may have put the clip over a neighbour on its own track, so
        // that is checked again before the next pass.
        startUs = resolveClipStart(project, track, ref.clipIndex, startUs, durationUs, false, playheadUs, extraTargets);
    }
    return startUs;
}

TimeUs partnersClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs)
{
    QSet<QString> movingIds;
    QList<ClipRef> movers;
    for (const ClipRef& ref : moving) {
        if (isClipRef(project, ref)) {
            movingIds.insert(clipOf(project, ref).id);
            movers.append(ref);
        }
    }
    // One shift serves all movers, which keeps their spacing; it grows as obstacles are found.
    TimeUs shiftUs = deltaUs;
    qsizetype clipCount = 0;
    for (const Track& track : project.tracks)
        clipCount += track.clips.size();
    // Each round only moves later, past a clip end: it ends within the number of clips.
    for (qsizetype round = 0; round <= clipCount + 1; ++round) {
        bool inTheWay = false;
        for (const ClipRef& ref : std::as_const(movers)) {
            const Clip& mover = clipOf(project, ref);
            if (mover.linkId.isEmpty())
                continue;
            const TimeUs startUs = mover.timelineStartUs + shiftUs;
            const TimeUs endUs = startUs + mover.timelineDurationUs;
            // Links of the staying clips that this mover overlaps at the current shift. If picture
            // lies over picture in a crossfade, the sound linked to the one may lie over the sound
            // linked to the other.
            QSet<QString> overlappedLinks;
            for (const Clip& other : project.tracks.at(ref.trackIndex).clips) {
                if (!movingIds.contains(other.id) && !other.linkId.isEmpty()
                    && spansOverlap(startUs, endUs, other.timelineStartUs, other.timelineEndUs()))
                    overlappedLinks.insert(other.linkId);
            }
            for (const ClipRef& partnerRef : linkedPartners(project, mover)) {
                const Clip& partner = clipOf(project, partnerRef);
                if (movingIds.contains(partner.id))
                    continue;
                for (const Clip& other : project.tracks.at(partnerRef.trackIndex).clips) {
                    if (other.id == partner.id || movingIds.contains(other.id) || other.linkId == mover.linkId
                        || (!other.linkId.isEmpty() && overlappedLinks.contains(other.linkId)))
                        continue;
                    // The partner is tested at the mover's start and length, not at its own. The
                    // start is read anew for each clip because shiftUs may have grown in this
                    // loop.
                    const TimeUs partnerStartUs = mover.timelineStartUs + shiftUs;
                    if (spansOverlap(partnerStartUs, partnerStartUs + mover.timelineDurationUs,
                                     other.timelineStartUs, other.timelineEndUs())) {
                        // Puts the partner's start at the other clip's end: with a partner at 15
                        // to 25 and another clip at 12 to 20, the shift grows by 5 and the partner
                        // starts at 20.
                        shiftUs += other.timelineEndUs() - partnerStartUs;
                        inTheWay = true;
                    }
                }
            }
        }
        // A shift raised for one mover also moves those checked earlier, so the result stands
        // after a full round without a push.
        if (!inTheWay)
            break;
    }
    return shiftUs;
}

TimeUs laidClipsClearShiftUs(const Project& project, const QList<ClipRef>& laid)
{
    const QSet<QString> laidIds = idsOf(project, laid);
    qsizetype otherCount = 0;
    for (const Track& track : project.tracks)
        otherCount += track.clips.size();
    TimeUs shiftUs = 0;
    // Each round takes one clip past a clip end, so it ends within the number of pairs.
    for (qsizetype round = 0; round <= laid.size() * otherCount; ++round) {
        bool moved = false;
        for (const ClipRef& ref : laid) {
            if (!isClipRef(project, ref) || !trackTakesTransitions(project.tracks.at(ref.trackIndex).type))
                continue;
            // A copy follows shiftUs through this scan, so each further clip is compared with the
            // position reached so far.
            Clip placed = clipOf(project, ref);
            placed.timelineStartUs += shiftUs;
            for (const Clip& other : project.tracks.at(ref.trackIndex).clips) {
                if (!laidIds.contains(other.id) && pairPastTransitionUs(placed, other) > 0) {
                    // Clears the whole overlap, not just the part beyond the limit: a clip at 3 s
                    // pushed by one ending at 7 s shifts by 4 s.
                    shiftUs += other.timelineEndUs() - placed.timelineStartUs;
                    placed.timelineStartUs = other.timelineEndUs();
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
    return shiftUs;
}

TimeUs movedClipsClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs)
{
    TimeUs shiftUs = deltaUs;
    qsizetype clipCount = 0;
    for (const Track& track : project.tracks)
        clipCount += track.clips.size();
    // Each round only moves later, past a clip end: it ends within the number of clips.
    for (qsizetype round = 0; round <= clipCount + 1; ++round) {
        // The clips must be examined where they would land, so a shifted copy is passed. The
        // result is an extra shift on top of shiftUs, and 0 in the first round returns deltaUs
        // unchanged.
        const TimeUs pastUs = laidClipsClearShiftUs(shiftedProject(project, moving, shiftUs), moving);
        if (pastUs == 0)
            break;
        // Clearing the partners may push further and land a moving clip on another neighbour,
        // hence the next round.
        shiftUs = partnersClearShiftUs(project, moving, shiftUs + pastUs);
    }
    return shiftUs;
}

TimeUs nudgeClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs)
{
    const QSet<QString> ids = idsOf(project, moving);
    // The excess present before the nudge is tolerated, so a shift of 0 fits, which
    // furthestFittingUs needs of its starting point.
    const TimeUs allowedUs = movedPastTransitionUs(project, moving, ids, 0);
    // If shifts up to 5 fit and 8 is asked, the bisection tries 4 (fits), 6 (does not) and 5
    // (fits), and returns 5. Negative nudges narrow in the same way.
    const auto fits = [&](TimeUs shiftUs) { return movedPastTransitionUs(project, moving, ids, shiftUs) <= allowedUs; };
    // Else the furthest whole microsecond that fits, from where the clips lie.
    return fits(deltaUs) ? deltaUs : furthestFittingUs(0, deltaUs, fits);
}

QSet<QString> rippleShift(Track& track, int clipIndex, TimeUs afterUs, TimeUs deltaUs)
{
    QSet<QString> moved;
    if (deltaUs == 0)
        return moved;
    for (qsizetype i = 0; i < track.clips.size(); ++i) {
        // The comparison is strict in the other direction: a clip starting exactly at afterUs
        // stays. Starts change but the list is not reordered, so clipIndex keeps naming the same
        // clip.
        if (i == clipIndex || track.clips.at(i).timelineStartUs <= afterUs)
            continue;
        Clip& clip = track.clips[i];
        // Each clip is bounded by itself, so spacing can shrink at a bound: with a shift of -5 s,
        // clips at 3 s and 7 s land at 0 and 2 s.
        clip.timelineStartUs = boundedStartUs(clip.timelineStartUs + deltaUs, clip.timelineDurationUs);
        moved.insert(clip.id);
    }
    return moved;
}

} // namespace ornik
