#pragma once

#include <functional>

namespace ornik::ort {

class Env;
class SessionOptions;

// Session creation with the one CPU retry of the automatic provider choice. Calls `create` with options of
// max(1, ideal thread count) intra-op threads and the provider the preference asks for (problems logged
// with "[tag]"). When that throws `Exception` and the preference is not explicit, logs at info level
// "[tag] the auto-selected execution provider could not create a session (<text>); retrying on CPU." and
// calls `create` once more with fresh options of the same thread count and no provider. Throws the
// `Exception` of the last try.
void createWithCpuRetry(Env& env, const char* tag, const std::function<void(const SessionOptions& options)>& create);

} // namespace ornik::ort
