#pragma once

#include "ai/WhisperTranscriberImpl.h"

// The engine's private record, for the engine tests.
class WhisperTranscriberTestAccess
{
public:
    static ornik::WhisperTranscriber::Impl& impl() { return *ornik::WhisperTranscriber::instance().impl_; }
    // Makes the draws of sampled decoding repeatable.
    static void seedGenerator(uint32_t seed) { impl().random.seed(seed); }
};
