#pragma once

#include "addons/StickerCategory.h"
#include "addons/StickerEntry.h"

#include <QList>
#include <QString>

namespace ornik {

// One sticker pack ("pack.json"). In the catalog `id` is not empty and unique, and `stickers` holds at
// least one sticker.
struct StickerPack
{
    QString id;
    QString name;
    QString license;
    QString packageDir; // search folder joined with the pack's sub-folder name
    int order = 0;
    QList<StickerCategory> categories; // file order; duplicates inside one pack stay
    QList<StickerEntry> stickers;      // usable stickers, file order
};

} // namespace ornik
