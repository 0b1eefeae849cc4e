/*
 * Creates the runtime's memory descriptions through the bound function table; a refused call
 * throws, so callers never receive a half-made object.
 */
#include "ai/OrtMemoryInfo.h"

namespace ornik::ort {

MemoryInfo::MemoryInfo(const char* name, int allocatorType, int deviceId, int memType)
{
    check(api<capi::slot::CreateMemoryInfo>()(name, allocatorType, deviceId, memType, handle_.out()));
}

MemoryInfo MemoryInfo::cpu(int allocatorType, int memType)
{
    MemoryInfo info;
    check(api<capi::slot::CreateCpuMemoryInfo>()(allocatorType, memType, info.handle_.out()));
    return info;
}

} // namespace ornik::ort
