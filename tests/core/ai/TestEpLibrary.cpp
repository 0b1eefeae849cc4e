// A plug-in execution provider library that offers no factory: the runtime registers it and gains no
// device. It has no OrtGetApiBase, so it also stands for a library that is not a runtime.
#include <cstddef>

extern "C" {

__attribute__((visibility("default"))) void* CreateEpFactories(const char* /*registrationName*/,
    const void* /*apiBase*/, const void* /*logger*/, void** /*factories*/, size_t /*capacity*/, size_t* count)
{
    *count = 0;
    return nullptr;
}

__attribute__((visibility("default"))) void* ReleaseEpFactory(void* /*factory*/)
{
    return nullptr;
}

} // extern "C"
