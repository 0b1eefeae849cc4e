/*
 * Picks one ONNX Runtime folder on disk, binds its function table for the rest of the process and
 * decides which execution provider sessions get. Control runs in a fixed order: ensureLoaded scans
 * and binds under the mutex, env then creates the environment and registers the plug-in providers,
 * and appendRequestedProvider consults that registration to fill session options. The list of
 * registered plug-ins is read without a lock, so it is meaningful only once env has returned. The
 * preference is read anew at each use, whereas the bound runtime and the registered plug-ins stay
 * fixed.
 */
#include "ai/OrtRuntime.h"

#include "addons/GpuPackageParse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtDebug>

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <set>

namespace ornik::ort {

namespace {

// One runtime folder found on disk.
struct Candidate
{
    QString folder; // as it came from the search path list
    // The library file itself, found in the folder's lib directory or directly in the folder.
    QString library;
    QString variant; // lower case, never empty
    QString ortVersion; // as written in runtime.json, may be empty
};

const char* const kNoRuntime = "No ONNX Runtime installed. Install one from the Addon Manager, or point "
                               "ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime release.";
// A runtime hands out tables for its own API version and earlier ones, and null for versions it
// does not know, so bindLocked searches this range from the top down.
constexpr int kNewestApi = 27;
constexpr int kOldestApi = 22;

// Loader state. g_mutex guards the binding and the four fields after it; g_state moves once, from 0
// (not tried) to 1 (loaded) or 2 (failed).
std::mutex g_mutex;
int g_state = 0;
// Kept after a failed first attempt so that later callers get the same text; stays empty after a
// success.
QString g_error;
QString g_variant;
QString g_version;
// Written during the binding, read without a lock by code that runs only after it.
int g_apiVersion = 0;
// Written once while env() is being made; read afterwards by callers that went through env().
QList<PluginEp> g_registeredEps;

// Tries the unversioned name first. QFileInfo::exists follows links, so a link whose target is
// gone counts as absent and the next name is tried. Empty when neither exists.
QString findLibrary(const QString& dir)
{
    for (const char* name : { "libonnxruntime.so", "libonnxruntime.so.1" }) {
        const QString path = QDir(dir).filePath(QLatin1String(name));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The top-level object of a JSON file; empty when the file cannot be read or holds no object.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Keeps the order of the search path list, which matters because ensureLoaded takes the first
// entry by default. Folders without a library are dropped. A missing or unreadable runtime.json is
// not fatal: readJson then yields an empty object and both texts come out empty.
QList<Candidate> candidates()
{
    QList<Candidate> found;
    const QStringList folders = GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_ONNXRUNTIME_DIR"), QLatin1String(kRuntimeKind), QLatin1String(kRuntimeKind));
    for (const QString& folder : folders) {
        QString library = findLibrary(QDir(folder).filePath(QStringLiteral("lib")));
        if (library.isEmpty())
            library = findLibrary(folder);
        if (library.isEmpty())
            continue;
        const QJsonObject description = readJson(QDir(folder).filePath(QStringLiteral("runtime.json")));
        Candidate candidate { folder, library,
            description.value(QLatin1String("variant")).toString().trimmed().toLower(),
            description.value(QLatin1String("ortVersion")).toString() };
        // Without a stated variant the files decide: a libonnxruntime_providers_cuda.so beside the
        // library makes it "cuda", otherwise it is "cpu". The result is lower case like the
        // preference it is compared with.
        if (candidate.variant.isEmpty()) {
            const QStringList cudaProviders = QFileInfo(library).dir().entryList(
                { QStringLiteral("*onnxruntime_providers_cuda*") }, QDir::Files, QDir::Unsorted);
            candidate.variant = cudaProviders.isEmpty() ? QStringLiteral("cpu") : QStringLiteral("cuda");
        }
        found.append(candidate);
    }
    return found;
}

// Binds `chosen` (g_mutex held): loads the library, negotiates the API and installs its table. False
// with the user-facing text in *error.
bool bindLocked(const Candidate& chosen, QString* error)
{
    // The handle is kept for the rest of the process, also when the library turns out unusable.
    void* handle = dlopen(chosen.library.toLocal8Bit().constData(), RTLD_NOW);
    // RTLD_NOW resolves every function at load time, so a library with unresolved symbols fails
    // here and not in some later call.
    if (!handle) {
        // dlerror clears its text when read and may return null, so it is called once and the
        // pointer tested.
        const char* loaderText = dlerror();
        *error = QStringLiteral("Cannot load %1 (%2)")
                     .arg(chosen.library, loaderText ? QString::fromLocal8Bit(loaderText) : QString());
        return false;
    }
    // A library that lacks this entry point gives null, so a wrong file under the right name ends
    // in an error text instead of a call through a null pointer.
    auto getApiBase = reinterpret_cast<capi::GetApiBaseFn>(dlsym(handle, "OrtGetApiBase"));
    const capi::ApiBase* base = getApiBase ? getApiBase() : nullptr;
    if (!base) {
        *error = QStringLiteral("%1 is not an ONNX Runtime library").arg(chosen.library);
        return false;
    }
    const capi::AnyFn* table = nullptr;
    int version = kNewestApi;
    // Starts at 27 and stops at the first version that yields a table. If that is 24, the loop's
    // own step still runs and leaves 23, hence the correction further down.
    for (; version >= kOldestApi && !table; --version)
        table = base->getApi(uint32_t(version));
    // Read from the base, not from the table, so the text is also available for the message about
    // a runtime that is too old.
    const QString runtimeVersion = QString::fromUtf8(base->getVersionString());
    if (!table) {
        *error = QStringLiteral("%1 is ONNX Runtime %2, which is older than this build of Ornik can drive. Update "
                                "it from the Addon Manager.")
                     .arg(chosen.library, runtimeVersion);
        return false;
    }
    ++version; // the loop stepped past the accepted version
    // Written while the mutex is held. A thread that got true from ensureLoaded has passed through
    // the same mutex, so it may read this without locking.
    g_apiVersion = version;
    OrtApiTable::install(table, version);
    g_variant = chosen.variant;
    // The version in runtime.json wins; the library's own answer is the fallback.
    g_version = chosen.ortVersion.isEmpty() ? runtimeVersion : chosen.ortVersion;
    qInfo().noquote() << QStringLiteral("[ort] loaded %1 runtime %2 (OrtApi %3) from %4")
                             .arg(g_variant, g_version, QString::number(version), chosen.folder);
    return true;
}

// --- Plug-in providers ---

std::vector<const capi::OrtEpDevice*> epDevices(const Env& env)
{
    // The array and the devices belong to the runtime; only the pointers are copied out.
    const capi::OrtEpDevice* const* devices = nullptr;
    size_t count = 0;
    check(api<capi::slot::GetEpDevices>()(env.get(), &devices, &count));
    return std::vector<const capi::OrtEpDevice*>(devices, devices + count);
}

QString epDeviceName(const capi::OrtEpDevice* device)
{
    const char* name = api<capi::slot::EpDeviceEpName>()(device);
    return name ? QString::fromUtf8(name) : QString();
}

// A set, because one provider may offer several devices under the same name and registerPluginEps
// compares distinct names only.
std::set<QString> epDeviceNames(const Env& env)
{
    std::set<QString> names;
    for (const capi::OrtEpDevice* device : epDevices(env))
        names.insert(epDeviceName(device));
    return names;
}

// Registers the installed plug-in providers with the new environment. Listing the devices may throw,
// which ends the environment's creation; registration faults only log.
QList<PluginEp> registerPluginEps(Env& env)
{
    QList<PluginEp> registered;
    // Plug-ins are used from OrtApi 23 upwards. With 22 the list stays empty, so
    // pluginEpNameForVariant finds nothing and the device entries of the table are not called.
    if (g_apiVersion <= 22)
        return registered;
    // A copy, since its name is filled in below before it joins the registered list.
    for (PluginEp ep : installedPluginEps()) {
        if (g_apiVersion < ep.minApiVersion) {
            qWarning().noquote() << QStringLiteral(
                "[ort] the %1 provider needs OrtApi %2 but the loaded runtime provides %3; skipping it.")
                                        .arg(ep.variant, QString::number(ep.minApiVersion),
                                            QString::number(g_apiVersion));
            continue;
        }
        // The execution provider's name is not in ep.json, so it is learnt by comparison. If the
        // devices were named {A} before registration and {A, B} after it, removing the earlier
        // names leaves B.
        const std::set<QString> before = epDeviceNames(env);
        try {
            // The temporary UTF-8 texts live until the end of this whole expression, so their
            // pointers stay valid during the call. The variant serves as the registration name.
            check(api<capi::slot::RegisterExecutionProviderLibrary>()(
                env.get(), ep.variant.toUtf8().constData(), ep.library.toUtf8().constData()));
        } catch (const Exception& e) {
            qWarning().noquote()
                << QStringLiteral("[ort] the %1 provider could not be registered (%2).").arg(ep.variant, e.message());
            continue;
        }
        std::set<QString> added = epDeviceNames(env);
        for (const QString& name : before)
            added.erase(name);
        // Also reached when the provider's devices carry a name that was listed before. The entry
        // is left out of the result, although its library remains registered with the environment.
        if (added.empty()) {
            qWarning().noquote() << QStringLiteral(
                "[ort] the %1 provider registered but offers no device here; ignoring it.")
                                        .arg(ep.variant);
            continue;
        }
        // With several new names, the first in the set's sort order is taken.
        ep.name = *added.begin();
        registered.append(ep);
        qInfo().noquote() << QStringLiteral("[ort] registered execution provider %1 (%2).").arg(ep.variant, ep.name);
    }
    return registered;
}

Env* makeEnv()
{
    // The unique_ptr frees the environment if listing the devices throws; ownership is given up
    // only after the provider list is stored.
    auto env = std::make_unique<Env>(capi::kLoggingError, "ornik");
    g_registeredEps = registerPluginEps(*env);
    return env.release();
}

// The provider the preference asks for: "" for none.
QString requestedVariant()
{
    const QString preference = preferredVariant();
    if (preference == QLatin1String("cpu"))
        return {};
    // An explicit choice is passed on as it stands; appendVariant logs and turns down a name it
    // does not know.
    if (variantExplicit())
        return preference;
    // Automatic choice: a plug-in that registered and brought a device goes before built-in CUDA,
    // and the first one in search order wins.
    const QList<PluginEp> registered = registeredPluginEps();
    if (!registered.isEmpty())
        return registered.first().variant;
    char** providers = nullptr;
    int count = 0;
    check(api<capi::slot::GetAvailableProviders>()(&providers, &count));
    bool hasCuda = false;
    // The names belong to the runtime, so they are compared before the array is handed back.
    for (int i = 0; i < count; ++i)
        hasCuda = hasCuda || qstrcmp(providers[i], "CUDAExecutionProvider") == 0;
    check(api<capi::slot::ReleaseAvailableProviders>()(providers, count));
    return hasCuda ? QStringLiteral("cuda") : QString();
}

// Adds the CUDA provider; with `shareCudaArena` its sessions take memory from one arena of `env`.
void appendCuda(SessionOptions& options, Env& env, bool shareCudaArena)
{
    options.appendCuda(capi::CudaProviderOptions {});
    if (!shareCudaArena)
        return;
    // Only after the provider was added: on a runtime without CUDA this registration ends the process.
    const MemoryInfo cudaMemory("Cuda", capi::kArenaAllocator, 0, capi::kMemTypeDefault);
    // Needed only while the allocator is being registered; the handle releases these settings when
    // the function ends.
    OrtHandle<capi::OrtArenaCfg, capi::slot::ReleaseArenaCfg> arena;
    check(api<capi::slot::CreateArenaCfg>()(0, 1, -1, -1, arena.out()));
    check(api<capi::slot::CreateAndRegisterAllocatorV2>()(
        env.get(), "CUDAExecutionProvider", cudaMemory.get(), arena.get(), nullptr, nullptr, 0));
    // Makes the session use allocators registered with the environment. Without this entry it
    // would create its own arena and leave the shared one unused.
    options.addConfigEntry("session.use_env_allocators", "1");
}

// Appends the provider `requested` (plug-in, OpenVINO or CUDA). False, after logging, when there is
// nothing to append.
bool appendVariant(SessionOptions& options, Env& env, const QString& tag, const QString& requested, bool shareCudaArena)
{
    // Plug-ins are looked up first, so one registered under the variant "openvino" or "cuda" takes
    // precedence over the built-in provider of that name.
    const QString pluginName = pluginEpNameForVariant(requested);
    if (!pluginName.isEmpty()) {
        std::vector<const capi::OrtEpDevice*> devices;
        // Collects every device of the chosen provider by name; devices of other providers in the
        // same environment are left out.
        for (const capi::OrtEpDevice* device : epDevices(env)) {
            if (epDeviceName(device) == pluginName)
                devices.push_back(device);
        }
        if (devices.empty()) {
            qWarning().noquote() << QStringLiteral("[%1] %2 is registered but reports no usable device; using CPU.")
                                        .arg(tag, pluginName);
            return false;
        }
        options.appendDevices(env, devices.data(), devices.size());
    } else if (requested == QLatin1String("openvino")) {
        // Parallel arrays: each value belongs to the key at the same index, and the count passed
        // below must match their length.
        const char* keys[] = { "device_type" };
        const char* values[] = { "GPU" };
        options.appendProvider("OpenVINO", keys, values, 1);
    } else if (requested == QLatin1String("cuda")) {
        appendCuda(options, env, shareCudaArena);
    } else {
        qWarning().noquote() << QStringLiteral("[%1] %2 is not a provider this runtime offers; using CPU. Install the "
                                               "matching Acceleration addon, or set the preference back to Auto.")
                                    .arg(tag, requested);
        return false;
    }
    return true;
}

} // namespace

// Holds the mutex from the state test to the result, so concurrent first callers wait while one of
// them scans and binds. Both outcomes are final: once g_state is 2, later calls return the stored
// text without looking at the disk. A first call that succeeds leaves *error as it was.
bool ensureLoaded(QString* error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state != 0) {
        if (error)
            *error = g_error;
        return g_state == 1;
    }
    QString failure;
    const QList<Candidate> found = candidates();
    if (found.isEmpty()) {
        failure = QLatin1String(kNoRuntime);
    } else {
        // The first folder also serves when an explicit preference matches no runtime. A
        // preference naming a plug-in variant, for instance, still needs some runtime to host that
        // plug-in.
        Candidate chosen = found.first();
        if (variantExplicit()) {
            const QString preference = preferredVariant();
            for (const Candidate& candidate : found) {
                if (candidate.variant == preference) {
                    chosen = candidate;
                    break;
                }
            }
        }
        if (bindLocked(chosen, &failure)) {
            g_state = 1;
            return true;
        }
    }
    g_error = failure;
    g_state = 2;
    if (error)
        *error = failure;
    return false;
}

// May still be true after a failed binding, because a folder on disk is enough; only ensureLoaded
// tells whether the runtime can be used. The disk scan runs with the mutex held.
bool available()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state == 1 || !candidates().isEmpty();
}

QList<RuntimeInfo> installedRuntimes()
{
    QList<RuntimeInfo> runtimes;
    for (const Candidate& candidate : candidates())
        runtimes.append({ candidate.variant, candidate.ortVersion, candidate.folder });
    return runtimes;
}

QStringList selectableVariants()
{
    // Listed even when no runtime is installed; the contains tests keep a "cpu" runtime folder
    // from adding it again.
    QStringList variants { QStringLiteral("cpu") };
    for (const RuntimeInfo& runtime : installedRuntimes()) {
        if (!variants.contains(runtime.variant))
            variants.append(runtime.variant);
    }
    for (const PluginEp& ep : installedPluginEps()) {
        if (!variants.contains(ep.variant))
            variants.append(ep.variant);
    }
    return variants;
}

QString preferredVariant()
{
    // Trimmed before the test for empty, so a value of blanks counts as unset and the stored
    // setting applies, while " CUDA " becomes "cuda".
    const QString fromEnvironment = QString::fromLocal8Bit(qgetenv("ORNIK_ORT_EP")).trimmed().toLower();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QSettings().value(QStringLiteral("ort/variant"), QStringLiteral("auto")).toString().trimmed().toLower();
}

bool variantExplicit()
{
    const QString preference = preferredVariant();
    return !preference.isEmpty() && preference != QLatin1String("auto");
}

void setPreferredVariant(const QString& variant)
{
    QSettings().setValue(QStringLiteral("ort/variant"), variant.trimmed().toLower());
}

QString activeVariant()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state == 1 ? g_variant : QString();
}

QString activeVersion()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state == 1 ? g_version : QString();
}

// C++ runs the initialiser of a local static once, with other threads waiting. If makeEnv throws,
// the static counts as uninitialised, which is what lets a later call try again.
Env& env()
{
    // Never destroyed: model sessions held by other process-wide objects are released after it.
    static Env* const instance = makeEnv();
    return *instance;
}

MemoryInfo& cpuMemory()
{
    // MemoryInfo is move-only, so the factory's result passes its handle on to the heap object.
    static MemoryInfo* const instance = new MemoryInfo(MemoryInfo::cpu(capi::kArenaAllocator, capi::kMemTypeDefault));
    return *instance;
}

// Reads descriptions only and loads no library; registerPluginEps later hands the path to the
// runtime. Folders with an incomplete ep.json are skipped without a log line.
QList<PluginEp> installedPluginEps()
{
    QList<PluginEp> found;
    const QStringList folders = GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_ONNXRUNTIME_EP_DIR"), QLatin1String(kPluginEpKind), QLatin1String(kPluginEpKind));
    for (const QString& folder : folders) {
        const QJsonObject description = readJson(QDir(folder).filePath(QStringLiteral("ep.json")));
        if (description.isEmpty())
            continue;
        PluginEp ep;
        ep.variant = description.value(QLatin1String("variant")).toString().trimmed().toLower();
        // A description without this number is taken to need 23, the lowest version at which
        // registerPluginEps registers anything.
        ep.minApiVersion = description.value(QLatin1String("minApiVersion")).toInt(23);
        const QString libraryValue = description.value(QLatin1String("library")).toString();
        if (ep.variant.isEmpty() || libraryValue.isEmpty())
            continue;
        // The lib subfolder is preferred; the folder itself is tried only when the file is not
        // there.
        QString library = QDir(folder).filePath(QStringLiteral("lib/") + libraryValue);
        if (!QFileInfo::exists(library))
            library = QDir(folder).filePath(libraryValue);
        // The runtime loads this library: it must lie inside the provider's folder, links resolved.
        const QString canonicalLibrary = QFileInfo(library).canonicalFilePath();
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // A canonical path is empty when the file does not exist. The added slash matters: without
        // it, /eps/cuda-old/x.so would count as lying inside /eps/cuda.
        if (canonicalLibrary.isEmpty() || canonicalFolder.isEmpty()
            || !canonicalLibrary.startsWith(canonicalFolder + QLatin1Char('/')))
            continue;
        ep.library = canonicalLibrary;
        found.append(ep);
    }
    return found;
}

// Empty until env has run, so an automatic choice made earlier would overlook the plug-ins.
QList<PluginEp> registeredPluginEps()
{
    return g_registeredEps;
}

QString pluginEpNameForVariant(const QString& variant)
{
    for (const PluginEp& ep : g_registeredEps) {
        if (ep.variant == variant)
            return ep.name;
    }
    return {};
}

// The preference is resolved outside the try block, so a failure there reaches the caller, whereas
// an Exception from appendVariant is caught and logged. The session can then still be created from
// what the options hold. A failed explicit choice is logged as a warning, a failed automatic one
// only as information.
void appendRequestedProvider(SessionOptions& options, Env& env, const char* tag, bool shareCudaArena)
{
    const QString requested = requestedVariant();
    if (requested.isEmpty())
        return;
    const bool isExplicit = variantExplicit();
    const QString tagText = QString::fromUtf8(tag);
    try {
        if (appendVariant(options, env, tagText, requested, shareCudaArena))
            qInfo().noquote() << QStringLiteral("[%1] execution provider %2 enabled.").arg(tagText, requested);
    } catch (const Exception& e) {
        if (isExplicit) {
            qWarning().noquote() << QStringLiteral("[%1] %2 could not be set up (%3). Falling back to CPU; if the "
                                                   "message mentions loading a shared library, the installed ONNX "
                                                   "Runtime has no %4 provider.")
                                        .arg(tagText, requested, e.message(), requested);
        } else {
            qInfo().noquote() << QStringLiteral("[%1] %2 is present but could not be initialised (%3); using CPU.")
                                     .arg(tagText, requested, e.message());
        }
    }
}

// The names are copies, so the result does not depend on the session's lifetime.
std::vector<std::string> sessionNames(Session& session, bool inputs)
{
    const size_t count = inputs ? session.inputCount() : session.outputCount();
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i)
        names.push_back(session.name(inputs, i));
    return names;
}

// Gives the array form that Session::run takes for its names. Passing a temporary vector would
// leave the pointers dangling.
std::vector<const char*> cstrs(const std::vector<std::string>& names)
{
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    return pointers;
}

} // namespace ornik::ort
