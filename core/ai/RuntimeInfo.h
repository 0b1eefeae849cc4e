#pragma once

#include <QString>

namespace ornik::ort {

// One runtime folder found on disk, as shown by the add-on manager.
struct RuntimeInfo
{
    QString variant; // lower case, never empty ("cpu", "cuda", ...)
    QString version; // "ortVersion" of its runtime.json as written; may be empty
    QString folder; // the search folder it was found in
};

} // namespace ornik::ort
