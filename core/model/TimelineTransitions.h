#pragma once

#include "model/Project.h"

#include <QSet>

// Transitions between neighbouring clips of a track: the automatic crossfades over overlaps, and the
// durations a transition may take. Stateless rules over a Project or a Track; they change only what
// they are handed.
namespace ornik {

// Shortest transition a command gives.
inline constexpr TimeUs kShortestTransitionUs = 100000;
// Shortest overlap that gets an automatic crossfade.
inline constexpr TimeUs kShortestCrossfadeOverlapUs = 50000;

// Video and shape tracks take transitions; the others take none.
bool trackTakesTransitions(TrackType type);

// Automatic crossfades on video and shape tracks: neighbours in (start, id) order that overlap by at
// least 50 ms get a "crossfade" of the overlap, or their existing transition takes the overlap as its
// duration; then transitions whose clips are gone or no longer eligible are removed. Other tracks are
// left untouched.
void syncOverlapTransitions(Project& project);

// A transition between two clips asked to last wantedUs: at least 100 ms and at most what the clips
// can overlap, the shorter one's length less 50 ms (100 ms when even that is shorter).
TimeUs fittedTransitionUs(const Clip& left, const Clip& right, TimeUs wantedUs);

// How much longer clips `a` and `b` (in either order) overlap than a transition between them may last
// (fittedTransitionUs); 0 when they do not overlap or the overlap fits.
TimeUs pairPastTransitionUs(const Clip& a, const Clip& b);

// How much longer `clip`, lying on `track`, overlaps the other clips of the track than a transition
// between the two may last (pairPastTransitionUs), summed over those clips; clips with an id in skipIds
// and the clip's own id are left out. 0 on a track that takes no transitions.
TimeUs overlapPastTransitionUs(const Track& track, const Clip& clip, const QSet<QString>& skipIds = {});

// The duration of a transition added from left to right: their overlap when they overlap, else
// wantedUs fitted to the clips.
TimeUs addedTransitionUs(const Clip& left, const Clip& right, TimeUs wantedUs);

// Before `transition` goes: when both its clips are on the track and overlap, the right clip starts at
// the left one's end (its partners stay). Nothing otherwise.
void separateTransitionClips(Track& track, const Transition& transition);

// After clip `headId` was cut and `tail` holds its end, on this track: its outgoing transitions whose
// right clip now follows the tail and no longer the head leave from the tail, keeping kind, parameters
// and duration.
void handTransitionsToTail(Track& track, const QString& headId, const Clip& tail);

// During a live gesture that started from `origin`: each transition of origin that the project lost,
// whose two clips are on the same track again and may be joined, comes back with its id, kind,
// parameters and place in the list, instead of any crossfade since added between the same clips; then
// the crossfades are synced. A transition of origin whose clips now overlap by less than an automatic
// crossfade's shortest overlap lasts as long as it did in origin (fitted to the clips). Tracks are matched by index and type.
void restoreTransitionsFrom(Project& project, const Project& origin);

// Transition `index` of the track asked to last askedUs (at least 100 ms). When its clips are on the
// track and overlap, the duration is fitted to them and the right clip moves so that the overlap
// equals it; when they are apart it is fitted without moving them; with a clip missing it is the
// asked duration. index must name a transition of the track.
void setTransitionDurationUs(Track& track, int index, TimeUs askedUs);

} // namespace ornik
