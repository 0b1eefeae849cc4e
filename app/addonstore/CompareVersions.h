#pragma once

#include <QString>

namespace ornik {

// Compares dotted versions part by part: -1 when `a` is older, 1 when newer, 0 when equal. Each part is
// read up to its first '-' as a base-10 number the way QString::toInt reads it (surrounding white space
// allowed; empty, non-numeric or outside 32 bits reads as 0); a missing part reads as 0, so "1.2.0"
// equals "1.2" and "1.0-beta" equals "1.0".
int compareVersions(const QString& a, const QString& b);

} // namespace ornik
