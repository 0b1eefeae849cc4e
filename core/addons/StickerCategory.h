#pragma once

#include <QString>

namespace ornik {

// One sticker category a pack declares.
struct StickerCategory
{
    QString id;
    QString label;
};

} // namespace ornik
