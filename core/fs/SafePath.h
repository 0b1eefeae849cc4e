#pragma once

#include <QString>

// Checks for names and paths that come from files (package entries, bundle entries): they must stay
// inside the folder they are joined to.
namespace ornik::fs {

// Longest file name, in UTF-16 code units, that isSafeFileName accepts.
constexpr int kMaxFileNameLength = 255;

// One path component: 1 to kMaxFileNameLength code units, not "." or "..", no '/', '\\' or ':'.
bool isSafeFileName(const QString& name);

// A relative path of 1 to `maxLength` code units whose '/'-separated parts are each non-empty, not "."
// or "..", and contain no '\\' or ':'. Parts have no length limit of their own.
bool isSafeRelativePath(const QString& path, int maxLength);

} // namespace ornik::fs
