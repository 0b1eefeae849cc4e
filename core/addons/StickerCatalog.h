#pragma once

#include "addons/StickerPack.h"

#include <QList>
#include <QString>

namespace ornik {

// The process-wide sticker catalog: the sticker packs ("pack.json") of the sticker search folders,
// sorted by order (stable: equal orders keep the order found).
//
// Threads: any. The catalog is a published snapshot: a rebuild scans while readers go on with the
// previous list, and a list handed out is never freed; it shows the catalog as it was when taken.

// Rebuilds from `dirs`, or from the default sticker search folders when `dirs` is empty.
void reloadStickerCatalog(const QList<QString>& dirs);

// The current packs; the first call of any accessor builds the catalog from the default folders.
const QList<StickerPack>& stickerPacks();

// Every pack's stickers, packs in catalog order, stickers in file order.
QList<StickerEntry> stickers();

// The packs' categories united by id; the first label seen for an id wins.
QList<StickerCategory> stickerCategories();

// Maps a sticker path into the old built-in resources (":/qt/qml/Ornik/resources/stickers/...") onto
// the first pack in catalog order holding the same relative path; empty when none does or when `path`
// does not start with that prefix (compared case-sensitively).
QString resolveLegacyStickerPath(const QString& path);

} // namespace ornik
