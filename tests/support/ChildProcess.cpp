/*
 * Starts a child and collects its result; a failed start returns a default ChildResult with
 * `started` false.
 */
#include "ChildProcess.h"

#include "RunningChild.h"

namespace ChildProcess {

ChildResult run(const QString& program, const QStringList& args, int timeoutMs, Channels channels)
{
    RunningChild child;
    if (!child.start(program, args, channels))
        return ChildResult();
    return child.finish(timeoutMs);
}

} // namespace ChildProcess
