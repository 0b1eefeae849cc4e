/*
 * Holds the one function table of the bound runtime: install fills it, get reads slots from it,
 * and check uses it to turn a failed status into an Exception.
 */
#include "ai/OrtApiTable.h"

#include <string>

namespace ornik::ort {

namespace {
OrtApiTable g_table;
}

const OrtApiTable& OrtApiTable::bound()
{
    return g_table;
}

void OrtApiTable::install(const capi::AnyFn* table, int apiVersion)
{
    g_table.table_ = table;
    g_table.apiVersion_ = apiVersion;
    // A null table counts as zero slots, so `get` refuses each index before it touches the
    // pointer.
    g_table.slotCount_ = table ? capi::slotCount(apiVersion) : 0;
}

Exception OrtApiTable::refused(int index) const
{
    if (slotCount_ == 0)
        return Exception(Exception::kFail, "ONNX Runtime is not loaded");
    return Exception(Exception::kFail,
        "OrtApi entry " + std::to_string(index) + " is not offered at API version " + std::to_string(apiVersion_));
}

void check(capi::OrtStatus* status)
{
    if (!status)
        return;
    const OrtApiTable& table = OrtApiTable::bound();
    const int code = table.get<capi::slot::GetErrorCode>()(status);
    // Copied into a string because the text belongs to the status, which is released next.
    std::string message = table.get<capi::slot::GetErrorMessage>()(status);
    table.get<capi::slot::ReleaseStatus>()(status);
    throw Exception(code, std::move(message));
}

} // namespace ornik::ort
