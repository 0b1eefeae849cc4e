#pragma once

#include "ai/OrtEnv.h"
#include "ai/OrtMemoryInfo.h"
#include "ai/OrtSession.h"
#include "ai/OrtSessionOptions.h"
#include "ai/PluginEp.h"
#include "ai/RuntimeInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Finding, choosing and binding ONNX Runtime, and the execution provider each session gets. The program
// does not link the runtime: the first `ensureLoaded` loads a runtime library found on disk, negotiates
// its API version and installs its function table (OrtApiTable); everything else goes through that.
//
// Threads: every function may be called from any thread. `ensureLoaded`, `available`, `activeVariant`
// and `activeVersion` share one mutex (the binding holds it throughout). `env()` and `cpuMemory()` are
// created once, concurrent first callers waiting; call them only after `ensureLoaded` returned true.
namespace ornik::ort {

inline constexpr const char* kRuntimeKind = "onnxruntime";
inline constexpr const char* kPluginEpKind = "onnxruntime-ep";

// --- Runtime discovery and binding ---

// Binds a runtime on the first call; later calls report that result. On failure the user-facing text goes
// to *error (also on every later call); after a success later calls set *error to "". Sticky for the
// process: a runtime installed or changed afterwards takes effect at the next start.
bool ensureLoaded(QString* error = nullptr);
// A runtime is bound, or (when none is) at least one runtime folder exists on disk.
bool available();
// Every runtime folder on disk, in search order (scans the disk each call, loads nothing).
QList<RuntimeInfo> installedRuntimes();
// "cpu", then every runtime variant, then every plug-in provider variant, without repeats.
QStringList selectableVariants();
// The acceleration preference, lower case: ORNIK_ORT_EP when not blank, else the "ort/variant" setting
// (default "auto").
QString preferredVariant();
// The preference is neither empty nor "auto".
bool variantExplicit();
// Stores the trimmed, lower-cased preference; a binding already made keeps its runtime.
void setPreferredVariant(const QString& variant);
// The bound runtime's variant and version text; empty before (or without) a binding.
QString activeVariant();
QString activeVersion();

// The process-wide environment, with the installed plug-in providers registered. Made on the first
// call (throws `Exception` then, and the next call tries again) and never destroyed, so sessions
// released at exit still have it.
Env& env();
// The process-wide CPU memory description (arena allocator, default memory) for tensors over the
// models' own buffers. Made once, never destroyed; throws `Exception` on failure.
MemoryInfo& cpuMemory();

// --- Execution providers and sessions ---

// Every plug-in provider folder on disk, in search order (`name` empty).
QList<PluginEp> installedPluginEps();
// The plug-in providers that registered with the environment and brought a device, in order.
QList<PluginEp> registeredPluginEps();
// `name` of the first registered provider of `variant`, else "".
QString pluginEpNameForVariant(const QString& variant);

// Adds the provider the preference asks for to `options` (none for "cpu", or when automatic finds
// nothing). Problems are logged with "[tag]" and leave the session to the CPU; only a failure to list
// the built-in providers in the automatic choice throws `Exception`. `shareCudaArena` makes CUDA
// sessions of these options share one arena owned by the environment.
void appendRequestedProvider(SessionOptions& options, Env& env, const char* tag, bool shareCudaArena);
// The session's input (`inputs` true) or output names by index. Throws `Exception`.
std::vector<std::string> sessionNames(Session& session, bool inputs);
// Pointers to the texts' characters, in order; valid while `names` lives unchanged.
std::vector<const char*> cstrs(const std::vector<std::string>& names);

} // namespace ornik::ort
