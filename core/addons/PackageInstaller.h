#pragma once

#include "addons/PackageInfo.h"

#include <QString>

#include <functional>
#include <optional>

namespace ornik::addon {

// Reading, verifying and unpacking ".ornikpkg" add-on packages, and removing installed add-ons. All
// functions keep no state between calls and may run on any thread at once, as long as two installs never
// share a destination: an install of an add-on runs with its AddonLock held, as removeAddon does.

// Called once per consumed chunk of compressed input with the decompressed bytes so far and the
// payload's total; returning false cancels the install. Runs on the installing thread.
using InstallProgress = std::function<bool(qint64 done, qint64 total)>;

// Called on the installing thread once the package is verified and before anything is written; returning
// false refuses the package with *error (never null) as the install's error.
using AcceptPackage = std::function<bool(const PackageInfo& package, QString* error)>;

// Verifies the package (size, digest and signature against kSigningPublicKey) before anything is
// written, then unpacks it into destDir + ".partial" and moves that into place, so that destDir holds
// exactly the package's files. An earlier install in destDir is kept until the new one is in place.
// `accept`, when set, may refuse the verified package before that.
// On success fills *info (when not null); on failure sets *error (when not null) and leaves *info alone.
bool install(const QString& packagePath, const QString& destDir, const InstallProgress& progress, PackageInfo* info,
    QString* error, const AcceptPackage& accept = {});

// Removes the installed add-on `id`: takes its AddonLock (refused with AddonLock::busyMessage while an
// install or removal of it holds the lock anywhere), moves its folder aside in one step, so that no other
// window ever sees it half removed, has the registry forget it, and deletes what was moved aside. Also
// true when nothing of `id` was installed. Failures: "invalid add-on id '%1'", "cannot remove %1", and
// those of forgetInstalledAddon.
bool removeAddon(const QString& id, QString* error);

// The package's metadata, unverified: neither the payload, the platform, the digest nor the signature
// is checked. Empty on failure, with *error set when not null.
std::optional<PackageInfo> readManifest(const QString& packagePath, QString* error);

// Platform name of this build: "linux-x64", "linux-arm64" or "linux-<architecture>".
QString currentPlatform();

} // namespace ornik::addon
