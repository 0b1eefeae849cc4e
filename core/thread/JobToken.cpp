/*
 * Turns reported progress into a stored fraction, listener calls and a keep-going answer.
 */
#include "thread/JobToken.h"

#include <algorithm>
#include <cmath>

namespace ornik {

bool JobToken::report(double fraction)
{
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // A first report of 0 equals the initial progress, so the listener stays silent.
    if (progress_.exchange(clamped, std::memory_order_acq_rel) != clamped && listener_)
        listener_(clamped);
    return !isCancelled();
}

bool JobToken::reportUnits(qint64 done, qint64 total)
{
    return report(total < 1 ? 0.0 : double(done) / double(total));
}

} // namespace ornik
