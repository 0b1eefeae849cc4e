#pragma once

#include "ai/OrtHandle.h"
#include "ai/OrtValue.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ornik::ort {

class Env;
class SessionOptions;

// One loaded model. Every call throws `Exception` when the runtime refuses it. A session may be run
// from several threads at once (the runtime allows it); it must be released before its environment.
class Session
{
public:
    Session(const Env& env, const char* modelPath, const SessionOptions& options);

    size_t inputCount() const;
    size_t outputCount() const;
    // The name of input (`input` true) or output `index`.
    std::string name(bool input, size_t index) const;

    // Runs the model on `inputCount` named inputs and returns the `outputCount` named outputs, in order.
    std::vector<Value> run(const char* const* inputNames, const Value* inputs, size_t inputCount,
        const char* const* outputNames, size_t outputCount);

    capi::OrtSession* get() const { return handle_.get(); }

private:
    OrtHandle<capi::OrtSession, capi::slot::ReleaseSession> handle_;
};

} // namespace ornik::ort
