#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace ornik::bundle {

// The SHA-256 of every file the bundle at `path` embeds (the names of the folders extract() unpacks
// them into), after the checks of readManifest and a read of the digest table; no value on failure,
// with the message in `error` (may be null). Thread: any.
std::optional<QSet<QByteArray>> embeddedDigests(const QString& path, QString* error);

} // namespace ornik::bundle
