#pragma once

#include "addons/EmojiEntry.h"

#include <QList>
#include <QString>

namespace ornik {

// The emoji catalog: the rows of the built-in emoji table that the installed emoji font draws. The
// font is the first font file found in the emoji font folders; it is registered with Qt's application
// font database, and each rebuild unregisters the previous one first.
//
// Colour: Qt 6.4 draws bitmap colour fonts (CBDT, such as Noto Color Emoji) in colour, but COLRv1
// glyphs only from Qt 6.9 on; with a COLRv1-only emoji font the pictures come out blank or monochrome.
//
// Threads: any. The catalog is a published snapshot: a rebuild runs while readers go on with the
// previous value, and a list handed out is never freed; it shows the catalog as it was when taken.

// Rebuilds from `dirs`, or from the default emoji font folders when `dirs` is empty.
void reloadEmojiCatalog(const QList<QString>& dirs);

// The supported emoji in table order; empty without an emoji font. The first call of any accessor
// builds the catalog from the default folders.
const QList<EmojiEntry>& emojiCatalog();

// The groups of the catalog's emoji, in table order.
QList<QString> emojiGroups();

// The family name of the registered emoji font; empty when there is none.
QString emojiFontFamily();

// `emoji` as the emoji font shapes it into one picture: without the variation selectors U+FE0E and
// U+FE0F when the font maps neither (Noto Color Emoji's ligatures leave them out, and a selector the
// font lacks would take a fallback font and split the sequence in pieces). `emoji` itself without an
// emoji font.
QString emojiGlyphText(const QString& emoji);

// Path of the 160 x 160 PNG picture of `emoji` in the "emoji" folder of the application data folder,
// drawn with the emoji font on first request and served from that file afterwards, even once the font
// is gone. Empty for an empty text, when the picture is not cached and there is no emoji font, or when
// drawing or saving fails.
QString emojiImagePath(const QString& emoji);

} // namespace ornik
