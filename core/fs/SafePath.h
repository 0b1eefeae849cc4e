#pragma once

#include <QString>

// Checks for names and paths that come from files (package entries, bundle entries): they must stay
// inside the folder they are joined to.
namespace ornik::fs {

// Longest file name, in UTF-16 code units, that isSafeFileName accepts.
constexpr int kMaxFileNameLength = 255;

// One path component: 1 to kMaxFileNameLength code units, no '/', '\\', ':' or control character
// (below U+0020, U+007F), not ending in '.' or ' ' (so never "." or "..").
bool isSafeFileName(const QString& name);

// A relative path of 1 to `maxLength` code units whose '/'-separated parts each follow the rule of
// isSafeFileName except its length limit.
bool isSafeRelativePath(const QString& path, int maxLength);

} // namespace ornik::fs
