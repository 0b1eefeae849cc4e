// A stand-in ONNX Runtime library for the binding tests, configured through the environment when
// OrtGetApiBase is first called:
//   ORNIK_STANDIN_REAL      the real runtime library to forward to (none: every API version is refused)
//   ORNIK_STANDIN_MAX_API   the newest API version answered (default 27); older ones down to 1 too
//   ORNIK_STANDIN_VERSION   the version string reported (default: the real runtime's, else "0.0.0")
//   ORNIK_STANDIN_FAKE_EPS  plug-in providers faked over the device entries: "variant=EpName,...";
//                           a trailing '!' makes the device vanish after the registration has seen it
// The table copies the real entries below the slot count of the answered version; every entry at or past
// it is a trap that aborts the process, naming the slot.
#include "ai/OrtCApi.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace ornik::ort::capi;

namespace {

constexpr int kTableSize = 440;

int g_maxApi = 27;
std::string g_version = "0.0.0";
const AnyFn* g_realTable = nullptr;
std::array<AnyFn, kTableSize> g_table {};
std::once_flag g_setUp;

template <int Index> void trap()
{
    std::fprintf(stderr, "ort stand-in: entry %d called beyond API %d\n", Index, g_maxApi);
    std::abort();
}

template <size_t... Index> std::array<AnyFn, sizeof...(Index)> traps(std::index_sequence<Index...>)
{
    return { { &trap<int(Index)>... } };
}

// --- Fake plug-in devices ---

struct FakeDevice
{
    std::string variant;
    std::string name;
    bool vanishing = false;
    bool registered = false;
    int listings = 0;
};

std::vector<FakeDevice> g_fakes; // sized once at set-up: device pointers point into it
std::vector<const OrtEpDevice*> g_listed;
std::string g_appended;

template <typename S> typename S::Type real()
{
    return reinterpret_cast<typename S::Type>(g_realTable[S::index]);
}

const FakeDevice* asFake(const OrtEpDevice* device)
{
    for (const FakeDevice& fake : g_fakes) {
        if (reinterpret_cast<const OrtEpDevice*>(&fake) == device)
            return &fake;
    }
    return nullptr;
}

OrtStatus* fakeRegister(OrtEnv* env, const char* name, const char* path)
{
    for (FakeDevice& fake : g_fakes) {
        if (fake.variant == name) {
            fake.registered = true;
            return nullptr;
        }
    }
    return real<slot::RegisterExecutionProviderLibrary>()(env, name, path);
}

OrtStatus* fakeGetDevices(const OrtEnv* env, const OrtEpDevice* const** out, size_t* count)
{
    const OrtEpDevice* const* devices = nullptr;
    size_t realCount = 0;
    if (OrtStatus* status = real<slot::GetEpDevices>()(env, &devices, &realCount))
        return status;
    g_listed.assign(devices, devices + realCount);
    for (FakeDevice& fake : g_fakes) {
        if (fake.registered && !(fake.vanishing && fake.listings++ >= 1))
            g_listed.push_back(reinterpret_cast<const OrtEpDevice*>(&fake));
    }
    *out = g_listed.data();
    *count = g_listed.size();
    return nullptr;
}

const char* fakeDeviceName(const OrtEpDevice* device)
{
    if (const FakeDevice* fake = asFake(device))
        return fake->name.c_str();
    return real<slot::EpDeviceEpName>()(device);
}

OrtStatus* fakeAppendV2(OrtSessionOptions* options, OrtEnv* env, const OrtEpDevice* const* devices, size_t deviceCount,
    const char* const* keys, const char* const* values, size_t count)
{
    std::string names;
    for (size_t i = 0; i < deviceCount; ++i) {
        if (const FakeDevice* fake = asFake(devices[i]))
            names += (names.empty() ? "" : ",") + fake->name;
    }
    if (names.empty())
        return real<slot::AppendExecutionProviderV2>()(options, env, devices, deviceCount, keys, values, count);
    g_appended += (g_appended.empty() ? "" : ";") + names;
    return nullptr;
}

void parseFakes(const char* spec)
{
    std::string rest = spec ? spec : "";
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const size_t equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        FakeDevice fake;
        fake.variant = item.substr(0, equals);
        fake.name = item.substr(equals + 1);
        fake.vanishing = !fake.name.empty() && fake.name.back() == '!';
        if (fake.vanishing)
            fake.name.pop_back();
        g_fakes.push_back(fake);
    }
}

template <typename S> void override(typename S::Type fn, int count)
{
    if (S::index < count)
        g_table[S::index] = reinterpret_cast<AnyFn>(fn);
}

void setUp()
{
    if (const char* maxApi = std::getenv("ORNIK_STANDIN_MAX_API"))
        g_maxApi = std::atoi(maxApi);
    g_table = traps(std::make_index_sequence<kTableSize>());
    const char* realPath = std::getenv("ORNIK_STANDIN_REAL");
    void* handle = realPath ? dlopen(realPath, RTLD_NOW) : nullptr;
    auto getApiBase = handle ? reinterpret_cast<GetApiBaseFn>(dlsym(handle, "OrtGetApiBase")) : nullptr;
    if (getApiBase) {
        const ApiBase* realBase = getApiBase();
        g_version = realBase->getVersionString();
        g_realTable = realBase->getApi(uint32_t(std::min(g_maxApi, 27)));
    }
    const int count = std::min(slotCount(g_maxApi), kTableSize);
    if (g_realTable)
        std::copy(g_realTable, g_realTable + count, g_table.begin());
    if (const char* version = std::getenv("ORNIK_STANDIN_VERSION"))
        g_version = version;
    parseFakes(std::getenv("ORNIK_STANDIN_FAKE_EPS"));
    if (!g_fakes.empty()) {
        override<slot::RegisterExecutionProviderLibrary>(&fakeRegister, count);
        override<slot::GetEpDevices>(&fakeGetDevices, count);
        override<slot::EpDeviceEpName>(&fakeDeviceName, count);
        override<slot::AppendExecutionProviderV2>(&fakeAppendV2, count);
    }
}

const AnyFn* standInGetApi(uint32_t version)
{
    if (version == 0 || int(version) > g_maxApi || !g_realTable)
        return nullptr;
    return g_table.data();
}

const char* standInVersion()
{
    return g_version.c_str();
}

const ApiBase g_base { &standInGetApi, &standInVersion };

} // namespace

extern "C" {

__attribute__((visibility("default"))) const ApiBase* OrtGetApiBase()
{
    std::call_once(g_setUp, &setUp);
    return &g_base;
}

// The fake devices appended to session options so far: one entry per append, ';'-separated.
__attribute__((visibility("default"))) const char* ornikStandInAppended()
{
    return g_appended.c_str();
}

} // extern "C"
