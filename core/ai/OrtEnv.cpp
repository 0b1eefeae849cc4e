/*
 * Creates the runtime environment through the bound table, throwing on failure.
 */
#include "ai/OrtEnv.h"

namespace ornik::ort {

Env::Env(int loggingLevel, const char* logId)
{
    check(api<capi::slot::CreateEnv>()(loggingLevel, logId, handle_.out()));
}

} // namespace ornik::ort
