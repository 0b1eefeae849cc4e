#pragma once

#include "render/FaceTrack.h"

#include <QList>

namespace ornik {

// Smooths scanned face slots over a window of five frames (i - 2 to i + 2). For each slot index and
// each frame where that slot is valid, the points, rx, ry and the eye radius become the mean over the
// frames of the window whose slot is valid in the unsmoothed input, and the angle becomes the circular
// mean (atan2 of the summed sines and cosines); the valid flag and `presence` stay as detected. A slot
// with no valid neighbour keeps its values. Two frames or fewer are left as they are.
void smoothFaceTrackFrames(QList<FaceTrackFrame>& frames);

} // namespace ornik
