#pragma once

#include "model/Project.h"
#include "model/TimelineOps.h"

#include <QList>

// Trims and timing of one clip in its project: the live edge trims of a drag, with or without closing
// the gap, and the source trim, duration and start that the inspector sets. Each applies the clip's own
// timing rule (ClipTiming.h) with the source length the project gives, lets the linked partners follow
// and, with ripple, moves the later clips of the track. Stateless; they change only the project they
// are handed. Every ref must name a clip of that project.
namespace ornik {

enum class ClipEdge { Start, End };

// A live edge trim: the start edge to atUs (trimStartEdge, which may refuse) or the end edge towards
// atUs (trimEndEdge), stopping where the clip would lie over another clip of its track for longer
// than a transition between the two may last; the partners follow and the crossfades are synced.
// False, with the project untouched, when the trim is refused or cannot move the edge.
bool trimClipEdge(Project& project, const ClipRef& ref, ClipEdge edge, TimeUs atUs);

// The same trim closing the gap, measured from `origin` (the project the gesture started from; the
// live project itself outside a gesture): the clip as origin holds it is trimmed, keeps its start, and
// every later clip of the track takes its origin place moved by the change of the clip's end (a clip
// no longer on the track is skipped). A start trim back at the origin start gives the origin clip
// back. The partners of the clip and of the moved clips follow, then the crossfades. False, with the
// project untouched, when the trim is refused. Where origin holds another clip at ref, the live clip
// and track are the origin.
bool rippleTrimClipEdge(Project& project, const Project& origin, const ClipRef& ref, ClipEdge edge, TimeUs atUs);

// The clip's source range set to [inUs, outUs] (applySourceTrim); its partners follow; with ripple the
// later clips of its track move by the change of its end, their partners with them. Without ripple
// the change goes only as far as leaves the clip over no other clip of its track for longer than a
// transition between the two may last.
void applyClipSourceTrim(Project& project, const ClipRef& ref, TimeUs inUs, TimeUs outUs, bool ripple);

// The clip's duration set to durationUs (applyDuration); partners, ripple and the limit as
// applyClipSourceTrim.
void applyClipDuration(Project& project, const ClipRef& ref, TimeUs durationUs, bool ripple);

// The clip starts where resolveLinkedClipStart puts wantedUs (from 0 at the least; clear of the clips
// of its track and its partners' tracks, kept within the timeline). With ripple every later clip of
// the track (starting after the old start) moves by the same amount, their partners with them; then
// the clip's partners follow it.
void applyClipStart(Project& project, const ClipRef& ref, TimeUs wantedUs, bool snapEnabled, TimeUs playheadUs,
                    const QList<TimeUs>& extraTargets, bool ripple);

} // namespace ornik
