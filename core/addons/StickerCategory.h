#pragma once

#include <QString>

// One sticker category a pack declares.
struct StickerCategory
{
    QString id;
    QString label;
};
