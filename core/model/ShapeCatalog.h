#pragma once

#include "model/ShapeStyle.h"

#include <QList>
#include <QString>

namespace ornik {

struct ShapeCategory
{
    QString id;
    QString label; // shown to the user
};

// A ready-made shape: a new shape clip of this entry gets `style` and a box of width / height `aspect`.
struct ShapeCatalogEntry
{
    QString id; // unique within the catalog
    QString label;
    QString category; // a ShapeCategory id
    double aspect = 1.0;
    ShapeStyle style;
};

// "basic", "arrows", "bubbles", "fun", as a new list on every call.
QList<ShapeCategory> shapeCategories();

// The 29 built-in shapes in their fixed order. Built on the first call (thread-safe), never changed
// afterwards, alive until program exit; safe to read from any thread.
const QList<ShapeCatalogEntry>& shapeCatalog();

// First entry whose id equals `id` exactly, or null. The pointer stays valid for the life of the program.
const ShapeCatalogEntry* shapeCatalogEntry(const QString& id);

} // namespace ornik
