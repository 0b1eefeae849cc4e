#pragma once

#include <QString>

namespace ornik::addon {

// Build settings of the add-on store (CMake cache variables ORNIK_ADDON_INDEX_URL and
// ORNIK_ADDON_CLIENT_TOKEN). Both default to empty, which builds an application without downloads.
// The token identifies the client build to the service; it is compiled into every binary and is not a
// secret, but it is still never logged.

// HTTPS address of the index endpoint ("/v1/index"); empty: this build offers no downloads.
extern const QString kIndexUrl;
// Sent as "X-Ornik-Client" with every index request.
extern const QString kClientToken;

} // namespace ornik::addon
