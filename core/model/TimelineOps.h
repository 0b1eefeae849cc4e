#pragma once

#include "model/Project.h"

#include <QList>
#include <QSet>
#include <QString>

// The timeline rules every edit uses: track choice, clip lengths, snapping, placement without overlap,
// layout rebasing, new tracks, and split, merge and linked clips. Stateless; refusal is reported
// through results only.
namespace ornik {

// Position of a clip in a project.
struct ClipRef
{
    int trackIndex = 0; // 0 = top
    int clipIndex = 0;

    bool operator==(const ClipRef&) const = default;
};

TrackType trackTypeForClipType(ClipType type);
// Topmost track of the clip type's track type that accepts it, or -1.
int defaultTrackForClipType(const Project& project, ClipType type);
// Default length of a new clip from a library asset: 5 s for none, images and unknown lengths.
TimeUs clipDurationForAsset(const MediaAsset* asset);
// Length of the source material behind a clip.
TimeUs sourceDurationForClip(const Project& project, const Clip& clip);
// t snapped to the nearest of 0, the playhead, every clip edge and the extra targets (strictly within
// 150 ms; the first in that order wins a tie); never negative.
TimeUs snapTime(const Project& project, TimeUs t, bool snapEnabled, TimeUs playheadUs,
                const QList<TimeUs>& extraTargets);
// The same without the edges of the clips in ignoredClipIds: those that move with the edge being
// placed, which would otherwise hold it where it is.
TimeUs snapTime(const Project& project, TimeUs t, bool snapEnabled, TimeUs playheadUs,
                const QList<TimeUs>& extraTargets, const QSet<QString>& ignoredClipIds);
// The snapped start, moved later past every clip of the track it would overlap (the clip at
// ignoreClipIndex excepted) until it fits.
TimeUs resolveClipStart(const Project& project, const Track& track, int ignoreClipIndex, TimeUs desiredStartUs,
                        TimeUs durationUs, bool snapEnabled, TimeUs playheadUs, const QList<TimeUs>& extraTargets);
// After a picture size change or crop: seeds empty width/height tracks with the old size and shifts
// x/y by (dx, dy). Audio clips and audio tracks are left alone.
void rebaseClipLayout(Project& project, int oldWidth, int oldHeight, double dx, double dy);
int insertTrackAboveForClipType(Project& project, int index, ClipType type);
int insertTrackAtTopForClipType(Project& project, ClipType type);
int ensureTrackForClipType(Project& project, ClipType type, bool atTop);

// b continues a seamlessly: same source, speed and direction, adjacent in time and in source.
bool clipsCanMerge(const Clip& a, const Clip& b);
// One clip covering a and b (meaningful only when clipsCanMerge(a, b)).
Clip mergeClips(const Clip& a, const Clip& b);
// Copies the partner's timing (place, source range, speed, direction, fades) onto clip.
void syncLinkedTiming(Clip& clip, const Clip& partner);
// After splitting a linked clip: a new link id for the right half, returned for its partners' right
// halves; "" when left is not linked.
QString assignSplitLinkIds(Clip& left, Clip& right);
// Every other clip of the project sharing the clip's link id, track by track from the top.
QList<ClipRef> linkedPartners(const Project& project, const Clip& clip);
// Every linked partner of `clip` whose id is not in skipIds takes the clip's timing (syncLinkedTiming).
// `clip` is a copy: writing the partners may move the list it came from.
void syncLinkedPartnersFrom(Project& project, const Clip& clip, const QSet<QString>& skipIds);
// Cuts clip at a clip-local offset: clip keeps the left part, right receives the rest. False, with
// nothing changed, when either part would be shorter than 100 ms or the cut misses the source span.
bool splitClipAtOffset(Clip& clip, Clip& right, TimeUs offsetUs);

} // namespace ornik
