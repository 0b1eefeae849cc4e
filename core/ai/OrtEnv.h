#pragma once

#include "ai/OrtHandle.h"

namespace ornik::ort {

// The runtime's environment (thread pools, logging, registered provider libraries). Throws `Exception`
// when the runtime refuses to create it.
class Env
{
public:
    Env(int loggingLevel, const char* logId);

    capi::OrtEnv* get() const { return handle_.get(); }

private:
    OrtHandle<capi::OrtEnv, capi::slot::ReleaseEnv> handle_;
};

} // namespace ornik::ort
