#pragma once

namespace ornik {

// One row of the audio codec table.
struct AudioCodecDef
{
    const char* id;
    const char* label;
    const char* const* encoders; // null-terminated
    bool lossless;
    const char* container;
};

} // namespace ornik
