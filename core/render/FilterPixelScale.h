#pragma once

#include "model/Effect.h"

namespace ornik {

// An FFmpeg effect with its lengths in pixels (kernel sizes, blur radii) turned from pixels of the
// project's frame into pixels of a picture drawn at `renderScale`, so that a reduced preview render
// filters as the full-size export does. Known filters only: unsharp matrix sizes (odd, 3 to 23),
// smartblur radii (0.1 to 5), gblur sigmas, avgblur sizes (at least 1) and numeric boxblur radii (at
// least 0); an unsharp matrix held at 3 where it should be smaller has its amount cut by the ratio of
// the two sizes. The values are written into the effect's parameters, so they take the usual
// filter-text path and guard. For a package's filter-graph template the same lengths follow the scale
// where a parameter fills such an option whole ("sigma={{radius}}"). The effect unchanged at scale 1,
// for a scale that is not a positive number, and for every other filter.
ornik::Effect effectAtRenderScale(const ornik::Effect& effect, double renderScale);

} // namespace ornik
