#pragma once

#include <QString>

namespace ornik {

// One sticker of a pack.
struct StickerEntry
{
    QString id;       // pack id + "/" + the sticker's "id"
    QString label;
    QString category; // a category id; not checked against the declared categories
    QString path;     // the pack folder joined with the sticker's "file"; existed when the catalog was built
};

} // namespace ornik
