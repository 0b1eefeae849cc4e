/*
 * Collects session settings in one runtime handle, passing each call straight to the bound
 * function table. The setters return the object so calls can be chained, while the append calls
 * return nothing. Providers are given priority in the order they are appended, and the options
 * must be complete before a session is created from them.
 */
#include "ai/OrtSessionOptions.h"

#include "ai/OrtEnv.h"

namespace ornik::ort {

SessionOptions::SessionOptions()
{
    check(api<capi::slot::CreateSessionOptions>()(handle_.out()));
}

SessionOptions& SessionOptions::setIntraOpNumThreads(int threads)
{
    check(api<capi::slot::SetIntraOpNumThreads>()(handle_.get(), threads));
    return *this;
}

SessionOptions& SessionOptions::setGraphOptimizationLevel(int level)
{
    check(api<capi::slot::SetSessionGraphOptimizationLevel>()(handle_.get(), level));
    return *this;
}

SessionOptions& SessionOptions::addConfigEntry(const char* key, const char* value)
{
    check(api<capi::slot::AddSessionConfigEntry>()(handle_.get(), key, value));
    return *this;
}

void SessionOptions::appendCuda(const capi::CudaProviderOptions& options)
{
    check(api<capi::slot::AppendExecutionProviderCuda>()(handle_.get(), &options));
}

void SessionOptions::appendProvider(const char* name, const char* const* keys, const char* const* values, size_t count)
{
    check(api<capi::slot::AppendExecutionProvider>()(handle_.get(), name, keys, values, count));
}

// The trailing nulls and zero mean no provider options are passed.
void SessionOptions::appendDevices(Env& env, const capi::OrtEpDevice* const* devices, size_t count)
{
    check(api<capi::slot::AppendExecutionProviderV2>()(handle_.get(), env.get(), devices, count, nullptr, nullptr, 0));
}

} // namespace ornik::ort
