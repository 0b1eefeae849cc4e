#pragma once

// Timeline rules of the controller that several of its area files use (timeline, clipboard, drags).

#include "model/TimelineOps.h"

#include <QList>
#include <QSet>
#include <QString>

namespace ornik {

// The pairs a selection command acts on: the selection list, else the primary pair when both its
// indices are 0 or more, else none.
QList<ClipRef> selectedPairs(const QList<ClipRef>& selection, int primaryTrack, int primaryClip);

// Every linked partner of `clip` whose id is not in skipIds takes the clip's timing: start, duration,
// source range, speed and its curve, reverse, fades. `clip` is a copy: writing the partners may move
// the list it came from.
void syncLinkedPartnersFrom(Project& project, const Clip& clip, const QSet<QString>& skipIds);

} // namespace ornik
