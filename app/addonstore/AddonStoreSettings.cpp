/*
 * Defines the two shared constants from preprocessor macros, which must expand to string literals
 * because QStringLiteral accepts nothing else.
 */
#include "addonstore/AddonStoreSettings.h"

#ifndef ORNIK_ADDON_INDEX_URL
#define ORNIK_ADDON_INDEX_URL ""
#endif
#ifndef ORNIK_ADDON_CLIENT_TOKEN
#define ORNIK_ADDON_CLIENT_TOKEN ""
#endif

namespace ornik::addon {

const QString kIndexUrl = QStringLiteral(ORNIK_ADDON_INDEX_URL);
const QString kClientToken = QStringLiteral(ORNIK_ADDON_CLIENT_TOKEN);

} // namespace ornik::addon
