#pragma once

#include "ai/OrtCApi.h"
#include "ai/OrtException.h"

namespace ornik::ort {

// The runtime's function table at the negotiated API version. Slots are reached only through `get`,
// which refuses (throws `Exception`) any slot at or past the version's slot count, so a runtime bound
// at an older version is never read past the end of its table.
//
// Threads: the process-wide table (`bound()`) is installed once by the binding under the loader's mutex
// and only read afterwards; every reader has passed `ensureLoaded`, which took that mutex.
class OrtApiTable
{
public:
    // The process-wide table; empty (every slot refused) until a runtime is bound.
    static const OrtApiTable& bound();
    // Installs the negotiated table. Called once, by the binding.
    static void install(const capi::AnyFn* table, int apiVersion);

    int apiVersion() const { return apiVersion_; }
    int slotCount() const { return slotCount_; }

    template <typename S> typename S::Type get() const
    {
        if (S::index >= slotCount_)
            throw refused(S::index);
        return reinterpret_cast<typename S::Type>(table_[S::index]);
    }

private:
    Exception refused(int index) const;

    const capi::AnyFn* table_ = nullptr;
    int apiVersion_ = 0;
    int slotCount_ = 0;
};

// The bound table's entry `S`, e.g. api<capi::slot::CreateEnv>()(...).
template <typename S> typename S::Type api()
{
    return OrtApiTable::bound().get<S>();
}

// Throws the runtime's error carried by `status` (then released); does nothing for null (success).
void check(capi::OrtStatus* status);

} // namespace ornik::ort
