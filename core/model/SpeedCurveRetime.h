#pragma once

#include "model/Clip.h"
#include "model/SpeedCurve.h"

#include <QString>

// Rules of custom speed on one clip: the curve an edit starts from, the retimed copy a curve makes and
// the removal of a curve. Stateless.
namespace ornik {

// The clip's own curve when it is active, else a flat curve at its constant speed (1.0 when that is 0
// or less). Always active.
SpeedCurve startingSpeedCurve(const Clip& clip);

// A copy of `target` retimed by `curve`, with the id `newId`, no link, embedded audio not suppressed and
// the name "<name> (retimed)" ("Clip (retimed)" for an empty name); same start. An active curve sets
// the duration to its retimed source span (at least 1 µs) and moves every key of the seven property
// tracks and of the effects' parameter tracks to the time that shows the same source moment. An
// inactive curve leaves the clip on its constant speed, so duration and keys stay as they are. Audio
// effects are copied unchanged.
Clip retimedClipCopy(const Clip& target, const SpeedCurve& curve, const QString& newId);

// Removes an active curve; the duration becomes the source span at the constant speed (the span itself
// for a speed of 0 or less), at least 1 µs. False, with the clip untouched, when the curve is inactive.
bool removeSpeedCurve(Clip& clip);

} // namespace ornik
