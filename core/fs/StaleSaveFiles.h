#pragma once

#include <QString>

#include <chrono>

namespace ornik::fs {

// Removes what interrupted QSaveFile writes left directly in `folder`: plain files named
// "<name>.XXXXXX" (the temporary's form beside its target: a dot and six ASCII letters) last modified
// more than `minimumAge` ago, so that a save still in progress is never touched. Folders, symbolic links
// and sub-folders' contents are left alone. Only for folders the program owns: there is no telling such
// a file from a user's file of the same form. Returns how many files were removed. Thread: any.
int removeStaleSaveFiles(const QString& folder, std::chrono::seconds minimumAge = std::chrono::minutes(1));

} // namespace ornik::fs
