/*
 * Loads a model into a session handle, asks it for its inputs and outputs, and runs it. Names and
 * counts come from the runtime at each call, nothing is cached, and run wraps the raw output
 * handles in owning values.
 */
#include "ai/OrtSession.h"

#include "ai/OrtEnv.h"
#include "ai/OrtSessionOptions.h"

namespace ornik::ort {

Session::Session(const Env& env, const char* modelPath, const SessionOptions& options)
{
    check(api<capi::slot::CreateSession>()(env.get(), modelPath, options.get(), handle_.out()));
}

size_t Session::inputCount() const
{
    size_t count = 0;
    check(api<capi::slot::SessionGetInputCount>()(handle_.get(), &count));
    return count;
}

size_t Session::outputCount() const
{
    size_t count = 0;
    check(api<capi::slot::SessionGetOutputCount>()(handle_.get(), &count));
    return count;
}

// The runtime allocates the text with its default allocator, so it is copied first and then freed
// through that same allocator. A null text gives an empty name.
std::string Session::name(bool input, size_t index) const
{
    capi::OrtAllocator* allocator = nullptr;
    check(api<capi::slot::GetAllocatorWithDefaultOptions>()(&allocator));
    char* text = nullptr;
    if (input)
        check(api<capi::slot::SessionGetInputName>()(handle_.get(), index, allocator, &text));
    else
        check(api<capi::slot::SessionGetOutputName>()(handle_.get(), index, allocator, &text));
    std::string result = text ? text : "";
    check(api<capi::slot::AllocatorFree>()(allocator, text));
    return result;
}

std::vector<Value> Session::run(const char* const* inputNames, const Value* inputs, size_t inputCount,
    const char* const* outputNames, size_t outputCount)
{
    std::vector<const capi::OrtValue*> inputHandles(inputCount);
    for (size_t i = 0; i < inputCount; ++i)
        inputHandles[i] = inputs[i].get();
    // Null entries ask the runtime to allocate the outputs itself.
    std::vector<capi::OrtValue*> outputHandles(outputCount, nullptr);
    capi::OrtStatus* status = api<capi::slot::Run>()(handle_.get(), nullptr, inputNames, inputHandles.data(),
        inputCount, outputNames, outputCount, outputHandles.data());
    // Take every output the runtime wrote, also on failure, so none is leaked.
    std::vector<Value> outputs;
    outputs.reserve(outputCount);
    for (capi::OrtValue* handle : outputHandles)
        outputs.emplace_back(handle);
    // Checked only now: if it throws, the outputs vector releases whatever handles it took.
    check(status);
    return outputs;
}

} // namespace ornik::ort
