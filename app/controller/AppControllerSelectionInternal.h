#pragma once

// Selection and transition rules that the controller's area files share (selection, track views,
// transition commands); declared here so that tests reach them.

#include "model/Project.h"
#include "model/TimelineOps.h"

#include <QList>
#include <QVariantMap>

namespace ornik {

// The clip itself first, then every linked partner not listed yet; empty when (trackIndex, clipIndex)
// names no clip of the project.
QList<ClipRef> selectionWithLinkedPartners(const Project& project, int trackIndex, int clipIndex);

// Index of the clip that may follow clip `clipIndex` of the track in a transition: among the other
// clips eligible after it, the one with the smallest start, the lower index on equal starts. -1 when
// there is none or the index is out of range.
int transitionNeighbourIndex(const Track& track, int clipIndex);

// The QML view of one transition of `track`: ids, kind, catalog label, window in seconds, whether its
// clips overlap, and one entry per parameter of its catalog definition. Built anew on every call.
QVariantMap transitionToMap(const Track& track, const Transition& transition);

} // namespace ornik
