#pragma once

#include "addons/FontFamilyEntry.h"

#include <QFont>
#include <QList>
#include <QString>

#include <utility>

namespace ornik {

struct TextStyle;

// The process-wide font catalog: the font family packages ("family.json") of the font search folders,
// sorted by category, order and family, with every face file registered with Qt's application font
// database. Faces stay registered for the whole run; a rebuild registers the files it reads again.
//
// Threads: any. The catalog is a published snapshot: a rebuild scans and registers while readers go
// on with the previous list, and a list or entry handed out is never freed. A reference or pointer
// therefore shows the catalog as it was when it was taken; read the accessors again after a reload.

// Rebuilds from `dirs`, or from the default font search folders when `dirs` is empty.
void reloadFontCatalog(const QList<QString>& dirs);

// The current catalog; the first call builds it from the default folders.
const QList<FontFamilyEntry>& fontCatalog();

// The family whose `family` equals `name` without regard to case, or null. Builds on first use.
const FontFamilyEntry* fontFamilyForName(const QString& name);

// The font that draws `style` (its fontFamily, fontWeight and italic) at `pixelSize` pixels (at least 4):
// the family's closest face; for a family the catalog and the system lack that a built-in text preset
// names, the family that comes with the program in its stead (BuiltinFonts.h); else a plain QFont of
// the style's family name.
QFont fontForStyle(const ornik::TextStyle& style, int pixelSize);

// The category table as (id, label) pairs, in display order.
QList<std::pair<QString, QString>> fontCategories();

} // namespace ornik
