#pragma once

#include <QString>

namespace ornik::addon {

// Moves folder `source` to `target`. An existing `target` is first renamed aside (target + ".previous")
// and deleted only once `source` is in place; if the move fails it is renamed back, so the old copy
// is never lost. Messages: "cannot replace %1" (target), "cannot move %1 into place" (source).
bool replaceFolder(const QString& source, const QString& target, QString* error);

} // namespace ornik::addon
