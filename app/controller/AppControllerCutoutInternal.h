#pragma once

// The masked copies a cut-out matte makes of a clip, shared by the cut-out's result step and the effect
// templates. GUI thread.

#include "model/Clip.h"
#include "model/Mask.h"
#include "model/TimeUs.h"

#include <QString>

// The mask that shows a clip through the cut-out matte at `mattePath`, whose frame 0 is the clip's
// source time `matteSrcOffsetUs`; every other field at its default.
ornik::Mask cutoutMatteMask(const QString& mattePath, ornik::TimeUs matteSrcOffsetUs);

// A copy of `clip` showing it through `mask` (with `invert` set as given): a new id, no link, the name
// (or "Clip") followed by `suffix`, its embedded sound muted so that the clip stays the one audible
// instance, and no effects or audio effects.
ornik::Clip deriveMaskedClip(const ornik::Clip& clip, const ornik::Mask& mask, bool invert, const QString& suffix);
