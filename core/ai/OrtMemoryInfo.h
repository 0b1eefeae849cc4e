#pragma once

#include "ai/OrtHandle.h"

namespace ornik::ort {

// A description of where tensor memory lives (device, allocator kind). Throws `Exception` on failure.
class MemoryInfo
{
public:
    // Memory named `name` ("Cuda", ...) on device `deviceId`.
    MemoryInfo(const char* name, int allocatorType, int deviceId, int memType);
    // CPU memory.
    static MemoryInfo cpu(int allocatorType, int memType);

    const capi::OrtMemoryInfo* get() const { return handle_.get(); }

private:
    MemoryInfo() = default;

    OrtHandle<capi::OrtMemoryInfo, capi::slot::ReleaseMemoryInfo> handle_;
};

} // namespace ornik::ort
