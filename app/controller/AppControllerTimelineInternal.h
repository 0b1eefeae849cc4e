#pragma once

// Timeline rules of the controller that several of its area files use (timeline, clipboard, drags).

#include "model/TimelineOps.h"

#include <QList>
#include <QString>

namespace ornik {

// The pairs a selection command acts on: the selection list, else the primary pair when both its
// indices are 0 or more, else none.
QList<ClipRef> selectedPairs(const QList<ClipRef>& selection, int primaryTrack, int primaryClip);

} // namespace ornik
