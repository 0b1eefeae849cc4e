#pragma once

#include "ai/OrtHandle.h"

#include <cstddef>

namespace ornik::ort {

class Env;

// Options a session is created with: threads, optimisation, configuration entries and the execution
// providers appended to it. Every call throws `Exception` when the runtime refuses it.
class SessionOptions
{
public:
    SessionOptions();

    SessionOptions& setIntraOpNumThreads(int threads);
    // GraphOptimizationLevel: 0 disables all, 1 basic, 2 extended, 99 all.
    SessionOptions& setGraphOptimizationLevel(int level);
    SessionOptions& addConfigEntry(const char* key, const char* value);

    void appendCuda(const capi::CudaProviderOptions& options);
    // A built-in provider by name ("OpenVINO") with `count` key/value options.
    void appendProvider(const char* name, const char* const* keys, const char* const* values, size_t count);
    // A plug-in provider's devices (owned by `env`), without options.
    void appendDevices(Env& env, const capi::OrtEpDevice* const* devices, size_t count);

    capi::OrtSessionOptions* get() const { return handle_.get(); }

private:
    OrtHandle<capi::OrtSessionOptions, capi::slot::ReleaseSessionOptions> handle_;
};

} // namespace ornik::ort
