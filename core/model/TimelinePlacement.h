#pragma once

#include "model/Project.h"
#include "model/TimelineOps.h"

#include <QList>
#include <QSet>
#include <QString>

// Where moved, nudged, started and trimmed clips come to rest: the timeline's bounds, groups that move
// as a whole, snapping by either edge, linked partners that must fit their own tracks, and the ripple
// that closes gaps. Stateless rules over a Project; they change only what they are handed.
namespace ornik {

// startUs kept within the timeline: at least 0, and early enough that the clip ends by kMaxTimelineUs.
TimeUs boundedStartUs(TimeUs startUs, TimeUs durationUs);

// The shift a group of clips takes when deltaUs is asked: limited so that the earliest start stops at
// 0 and the latest end at kMaxTimelineUs, so every clip moves by the same amount and the group keeps
// its spacing. Refs that name no clip are skipped; 0 when none is left.
TimeUs groupShiftUs(const Project& project, const QList<ClipRef>& clips, TimeUs deltaUs);

// Where the span [startUs, startUs + durationUs) comes to rest with snapping: each edge is snapped as
// snapTime does, and the edge that moved less lands on its target (the start on a tie); startUs itself
// when neither edge snaps or snapping is off. Never below 0.
// The edges of the clips in ignoredClipIds (those that move with the span) are no targets.
TimeUs snapSpanStart(const Project& project, TimeUs startUs, TimeUs durationUs, bool snapEnabled,
                     TimeUs playheadUs, const QList<TimeUs>& extraTargets, const QSet<QString>& ignoredClipIds = {});

// resolveClipStart for the clip at `ref` together with its linked partners: the snapped start, moved
// later until the clip fits its track and every partner fits its own track (each ignoring itself).
// The clip at `ref` must exist.
TimeUs resolveLinkedClipStart(const Project& project, const ClipRef& ref, TimeUs desiredStartUs, bool snapEnabled,
                              TimeUs playheadUs, const QList<TimeUs>& extraTargets);

// The shift of a move of `moving` by at least deltaUs after which every linked partner that follows a
// moving clip (and does not move itself) lands clear of the clips of its track. Clips that move, and
// partners of the clips a moving clip then overlaps on its own track (a crossfade has its sound
// overlap as well), are not in the way. deltaUs when nothing is in the way.
TimeUs partnersClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs);

// The shift later that clips just laid on their tracks (`laid`) take together, so that none of them on
// a track that takes transitions lies over another clip of that track for longer than a transition
// between the two may last (the shorter one's length less 50 ms): each one that would is taken past
// that clip's end, and the others keep their spacing to it. 0 when every one fits where it lies.
TimeUs laidClipsClearShiftUs(const Project& project, const QList<ClipRef>& laid);

// The shift of a move of `moving` by at least deltaUs after which none of them lies over a clip of its
// track that stays for longer than a transition between the two may last: such a clip is taken past
// that clip's end with the others (as laidClipsClearShiftUs does), and the partners then clear their
// tracks again (partnersClearShiftUs). deltaUs when every clip fits where it lands.
TimeUs movedClipsClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs);

// The part of a nudge of `moving` by deltaUs, from none to the whole of it, after which none of them
// lies over a clip of its track that stays for longer than a transition between the two may last, or
// for longer beyond it than before: the nudge stops there, as a group stops at 0.
TimeUs nudgeClearShiftUs(const Project& project, const QList<ClipRef>& moving, TimeUs deltaUs);

// Of the times from fromUs (where `fits` holds) towards toUs, the furthest at which `fits` holds, to
// within a microsecond; for a `fits` that holds up to some point and no further.
template <typename Fits>
TimeUs furthestFittingUs(TimeUs fromUs, TimeUs toUs, Fits fits)
{
    while (toUs - fromUs > 1 || fromUs - toUs > 1) {
        const TimeUs midUs = fromUs + (toUs - fromUs) / 2;
        (fits(midUs) ? fromUs : toUs) = midUs;
    }
    return fromUs;
}

// Ripple: every clip of the track other than clipIndex that starts after afterUs moves by deltaUs
// (each kept within the timeline). Returns the ids of the clips it moved.
QSet<QString> rippleShift(Track& track, int clipIndex, TimeUs afterUs, TimeUs deltaUs);

} // namespace ornik
