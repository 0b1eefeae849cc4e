#pragma once

#include <QString>

// The folder of the noise-removal tool's FLAC files: "denoised" in the application data folder.
namespace ornik {

// The folder's path, created on demand; empty when there is no writable application data location.
QString denoiseCacheDir();

// A fresh file path in the folder: a new UUID without braces, `suffix`, ".flac". Creates no file;
// empty when the folder is unknown.
QString newDenoisePath(const QString& suffix);

// Start-up clean-up: deletes audition files ("*-preview.flac", "*-original.flac") and leftover
// "*.flac.part" files; applied results stay. Failures are silent.
void sweepDenoisePreviews();

} // namespace ornik
