#pragma once

#include <cstddef>
#include <cstdint>

// The part of ONNX Runtime's C interface this program uses, declared here from the runtime's documented
// layout (the runtime's own headers are not used): opaque handles, the few enumeration values we pass,
// the API base record, the CUDA options record and the function-table slots with their signatures.
// Linux x86-64, ordinary C calling convention. Slots are only ever appended in later runtime releases,
// so a slot keeps its index; `sinceApi` is the first API version whose table holds it.
namespace ornik::ort::capi {

struct OrtEnv;
struct OrtStatus;
struct OrtSessionOptions;
struct OrtSession;
struct OrtMemoryInfo;
struct OrtValue;
struct OrtAllocator;
struct OrtRunOptions;
struct OrtTensorTypeAndShapeInfo;
struct OrtArenaCfg;
struct OrtEpDevice;

// A generic function pointer: the table's element type. Each slot is cast to its own signature.
using AnyFn = void (*)();

// What OrtGetApiBase returns: two function pointers, 16 bytes.
struct ApiBase
{
    const AnyFn* (*getApi)(uint32_t version);
    const char* (*getVersionString)();
};
using GetApiBaseFn = const ApiBase* (*)();

// Values of the runtime's enumerations that this program passes (C enums are 4-byte ints).
enum LoggingLevel : int { kLoggingError = 3 };
enum AllocatorType : int { kArenaAllocator = 1 };
enum MemType : int { kMemTypeDefault = 0 };
enum ElementType : int {
    kElementFloat = 1,
    kElementUint8 = 2,
    kElementInt32 = 6,
    kElementInt64 = 7,
    kElementBool = 9,
    kElementFloat16 = 10,
};

// The CUDA provider's options record (64 bytes, the same in every release this program drives).
struct CudaProviderOptions
{
    int deviceId = 0;
    int cudnnConvAlgoSearch = 0;
    size_t gpuMemLimit = SIZE_MAX;
    int arenaExtendStrategy = 1;
    int doCopyInDefaultStream = 1;
    int hasUserComputeStream = 0;
    void* userComputeStream = nullptr;
    OrtArenaCfg* defaultMemoryArenaCfg = nullptr;
    int tunableOpEnable = 0;
    int tunableOpTuningEnable = 0;
    int tunableOpMaxTuningDurationMs = 0;
};
static_assert(sizeof(CudaProviderOptions) == 64, "CUDA options record layout");
static_assert(offsetof(CudaProviderOptions, userComputeStream) == 32, "CUDA options record layout");
static_assert(offsetof(CudaProviderOptions, tunableOpEnable) == 48, "CUDA options record layout");

// Slots a table bound at `apiVersion` offers: indices 0 .. count - 1. 0 for versions this program does
// not know (before 14, or 9 to 13).
constexpr int slotCount(int apiVersion)
{
    constexpr int early[] = { 0, 102, 119, 125, 127, 150, 158, 162, 170 };
    constexpr int later[] = { 239, 255, 266, 276, 280, 280, 285, 285, 318, 390, 415, 419, 419, 422, 424, 425 };
    if (apiVersion >= 1 && apiVersion <= 8)
        return early[apiVersion];
    if (apiVersion >= 14 && apiVersion <= 29)
        return later[apiVersion - 14];
    return 0;
}

// One slot: its index, the API version that introduced it and its signature.
template <int Index, int SinceApi, typename Fn> struct Slot
{
    static constexpr int index = Index;
    static constexpr int sinceApi = SinceApi;
    using Type = Fn;
};

using Status = OrtStatus*;

namespace slot {
// Errors
using CreateStatus = Slot<0, 1, OrtStatus* (*)(int code, const char* message)>;
using GetErrorCode = Slot<1, 1, int (*)(const OrtStatus*)>;
using GetErrorMessage = Slot<2, 1, const char* (*)(const OrtStatus*)>;
using ReleaseStatus = Slot<93, 1, void (*)(OrtStatus*)>;
// Environment
using CreateEnv = Slot<3, 1, Status (*)(int loggingLevel, const char* logId, OrtEnv** out)>;
using ReleaseEnv = Slot<92, 1, void (*)(OrtEnv*)>;
// Memory descriptions, allocator, arena
using CreateCpuMemoryInfo = Slot<69, 1, Status (*)(int allocatorType, int memType, OrtMemoryInfo** out)>;
using CreateMemoryInfo
    = Slot<68, 1, Status (*)(const char* name, int allocatorType, int deviceId, int memType, OrtMemoryInfo** out)>;
using ReleaseMemoryInfo = Slot<94, 1, void (*)(OrtMemoryInfo*)>;
using GetAllocatorWithDefaultOptions = Slot<78, 1, Status (*)(OrtAllocator** out)>;
using AllocatorFree = Slot<76, 1, Status (*)(OrtAllocator*, void* pointer)>;
using CreateArenaCfg = Slot<156, 6,
    Status (*)(size_t maxMemory, int extendStrategy, int initialChunk, int maxDeadBytes, OrtArenaCfg** out)>;
using ReleaseArenaCfg = Slot<157, 6, void (*)(OrtArenaCfg*)>;
using CreateAndRegisterAllocatorV2 = Slot<259, 16,
    Status (*)(OrtEnv*, const char* providerType, const OrtMemoryInfo*, const OrtArenaCfg*, const char* const* keys,
        const char* const* values, size_t count)>;
// Session options
using CreateSessionOptions = Slot<10, 1, Status (*)(OrtSessionOptions** out)>;
using ReleaseSessionOptions = Slot<100, 1, void (*)(OrtSessionOptions*)>;
using SetIntraOpNumThreads = Slot<24, 1, Status (*)(OrtSessionOptions*, int threads)>;
using SetSessionGraphOptimizationLevel = Slot<23, 1, Status (*)(OrtSessionOptions*, int level)>;
using AddSessionConfigEntry = Slot<130, 5, Status (*)(OrtSessionOptions*, const char* key, const char* value)>;
// Execution providers
using GetAvailableProviders = Slot<125, 4, Status (*)(char*** out, int* count)>;
using ReleaseAvailableProviders = Slot<126, 4, Status (*)(char** list, int count)>;
using AppendExecutionProviderCuda = Slot<152, 6, Status (*)(OrtSessionOptions*, const CudaProviderOptions*)>;
using AppendExecutionProvider = Slot<216, 12,
    Status (*)(OrtSessionOptions*, const char* name, const char* const* keys, const char* const* values, size_t count)>;
using RegisterExecutionProviderLibrary = Slot<301, 22, Status (*)(OrtEnv*, const char* name, const char* path)>;
using GetEpDevices = Slot<303, 22, Status (*)(const OrtEnv*, const OrtEpDevice* const** out, size_t* count)>;
using AppendExecutionProviderV2 = Slot<304, 22,
    Status (*)(OrtSessionOptions*, OrtEnv*, const OrtEpDevice* const* devices, size_t deviceCount,
        const char* const* keys, const char* const* values, size_t count)>;
using EpDeviceEpName = Slot<312, 22, const char* (*)(const OrtEpDevice*)>;
// Sessions
using CreateSession
    = Slot<7, 1, Status (*)(const OrtEnv*, const char* modelPath, const OrtSessionOptions*, OrtSession** out)>;
using ReleaseSession = Slot<95, 1, void (*)(OrtSession*)>;
using SessionGetInputCount = Slot<30, 1, Status (*)(const OrtSession*, size_t* out)>;
using SessionGetOutputCount = Slot<31, 1, Status (*)(const OrtSession*, size_t* out)>;
using SessionGetInputName = Slot<36, 1, Status (*)(const OrtSession*, size_t index, OrtAllocator*, char** out)>;
using SessionGetOutputName = Slot<37, 1, Status (*)(const OrtSession*, size_t index, OrtAllocator*, char** out)>;
using Run = Slot<9, 1,
    Status (*)(OrtSession*, const OrtRunOptions*, const char* const* inputNames, const OrtValue* const* inputs,
        size_t inputCount, const char* const* outputNames, size_t outputCount, OrtValue** outputs)>;
// Values and tensors
using CreateTensorWithDataAsOrtValue = Slot<49, 1,
    Status (*)(const OrtMemoryInfo*, void* data, size_t byteLength, const int64_t* shape, size_t dimensionCount,
        int elementType, OrtValue** out)>;
using ReleaseValue = Slot<96, 1, void (*)(OrtValue*)>;
using GetTensorMutableData = Slot<51, 1, Status (*)(OrtValue*, void** out)>;
using GetTensorTypeAndShape = Slot<65, 1, Status (*)(const OrtValue*, OrtTensorTypeAndShapeInfo** out)>;
using GetTensorElementType = Slot<60, 1, Status (*)(const OrtTensorTypeAndShapeInfo*, int* out)>;
using GetDimensionsCount = Slot<61, 1, Status (*)(const OrtTensorTypeAndShapeInfo*, size_t* out)>;
using GetDimensions = Slot<62, 1, Status (*)(const OrtTensorTypeAndShapeInfo*, int64_t* out, size_t length)>;
using GetTensorShapeElementCount = Slot<64, 1, Status (*)(const OrtTensorTypeAndShapeInfo*, size_t* out)>;
using ReleaseTensorTypeAndShapeInfo = Slot<99, 1, void (*)(OrtTensorTypeAndShapeInfo*)>;
} // namespace slot

// Every slot must lie inside the table of the version that introduced it.
template <typename S> constexpr bool slotInsideItsVersion()
{
    return S::index < slotCount(S::sinceApi < 14 && S::sinceApi > 8 ? 14 : S::sinceApi);
}
static_assert(slotInsideItsVersion<slot::AppendExecutionProvider>());
static_assert(slotInsideItsVersion<slot::CreateAndRegisterAllocatorV2>());
static_assert(slotInsideItsVersion<slot::EpDeviceEpName>());

} // namespace ornik::ort::capi
