#pragma once

#include "model/TimeUs.h"

namespace ornik {

// Time of the project frame nearest to `t`: frame k lies at k x 1,000,000 / fps microseconds, rounded
// to the nearest microsecond, as the exporter samples it. A frame rate below 1 counts as 1; a time
// whose frame would leave the 64-bit range is returned unchanged.
TimeUs nearestFrameTimeUs(TimeUs t, int fps);

} // namespace ornik
