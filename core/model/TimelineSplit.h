#pragma once

#include "model/Project.h"

#include <QString>

// Cutting clips of a project at a timeline time, linked groups together. The cut of one clip is
// splitClipAtOffset (TimelineOps.h); these rules choose the clips, give each right half a new id and
// link the right halves of a group to each other. Stateless.
namespace ornik {

// Cuts every partner of `clip` (its left half, already cut) that strictly contains t, inserting each
// right half directly after its partner. The right halves take `linkId`, or a link id of their own
// from assignSplitLinkIds when it is empty. Nothing for an unlinked clip; a refused cut keeps that
// partner whole.
void splitLinkedPartnerAt(Project& project, const Clip& clip, TimeUs t, const QString& linkId);

// Cuts clip (trackIndex, clipIndex) at timeline time t with its linked partners; the right half goes
// directly after it. False, with the project untouched, for bad indices, a t not strictly inside the
// clip or a refused cut.
bool splitClipAtTime(Project& project, int trackIndex, int clipIndex, TimeUs t);

// Cuts every clip that strictly contains t, from the top track down and by list index, each linked
// group once. Returns the number of groups (or single clips) cut.
int splitClipsAtTime(Project& project, TimeUs t);

} // namespace ornik
