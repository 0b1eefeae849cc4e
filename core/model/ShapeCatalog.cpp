/*
 * Holds the ready-made shapes and the categories they are grouped under. buildCatalog expands the
 * compact constant rows into full ShapeCatalogEntry values, and shapeCatalog keeps the result in
 * one static list. shapeCatalogEntry searches that same list and hands out pointers into it. The
 * category texts in the rows and the ids in shapeCategories are written separately and have to
 * agree.
 */
#include "model/ShapeCatalog.h"

#include <iterator>

namespace ornik {

namespace {

// Plain literals and numbers instead of QString and QColor, so that the table can be constexpr.
// The strings go through fromLatin1, so they have to stay within Latin-1.
struct EntryRow
{
    const char* id;
    const char* label;
    const char* category;
    double aspect;
    ShapeKind kind;
    QRgb fill;
    QRgb fillSecondary;
};

// Every entry is the default style with only kind and the two fill colours set; cornerRadius stays 0
// even for the rounded kinds.
constexpr EntryRow kEntries[] = {
    {"rectangle", "Rectangle", "basic", 1.6, ShapeKind::Rectangle, 0x00B4FF, 0x005CDC},
    {"rounded-rectangle", "Rounded rectangle", "basic", 1.6, ShapeKind::RoundedRectangle, 0x00B4FF, 0x005CDC},
    {"square", "Square", "basic", 1.0, ShapeKind::Square, 0xFF7840, 0xDC3C28},
    {"ellipse", "Ellipse", "basic", 1.6, ShapeKind::Ellipse, 0xFFD60A, 0xF08C00},
    {"circle", "Circle", "basic", 1.0, ShapeKind::Ellipse, 0xFFD60A, 0xF08C00},
    {"triangle", "Triangle", "basic", 1.0, ShapeKind::Triangle, 0xFFD60A, 0xF08C00},
    {"right-triangle", "Right triangle", "basic", 1.0, ShapeKind::RightTriangle, 0xFFD60A, 0xF08C00},
    {"diamond", "Diamond", "basic", 1.0, ShapeKind::Diamond, 0x00B4FF, 0x005CDC},
    {"pentagon", "Pentagon", "basic", 1.0, ShapeKind::Pentagon, 0xA060FF, 0x6028C8},
    {"hexagon", "Hexagon", "basic", 1.0, ShapeKind::Hexagon, 0x50DC8C, 0x14966E},
    {"octagon", "Octagon", "basic", 1.0, ShapeKind::Octagon, 0x50DC8C, 0x14966E},
    {"parallelogram", "Parallelogram", "basic", 1.6, ShapeKind::Parallelogram, 0x00B4FF, 0x005CDC},
    {"trapezoid", "Trapezoid", "basic", 1.6, ShapeKind::Trapezoid, 0x00B4FF, 0x005CDC},
    {"arrow", "Arrow", "arrows", 2.0, ShapeKind::Arrow, 0xFF7840, 0xDC3C28},
    {"double-arrow", "Double arrow", "arrows", 2.0, ShapeKind::DoubleArrow, 0xFF7840, 0xDC3C28},
    {"block-arrow", "Block arrow", "arrows", 1.6, ShapeKind::BlockArrow, 0xFF7840, 0xDC3C28},
    {"curved-arrow", "Curved arrow", "arrows", 1.3, ShapeKind::CurvedArrow, 0xFF7840, 0xDC3C28},
    {"chevron", "Chevron", "arrows", 1.4, ShapeKind::Chevron, 0xFF7840, 0xDC3C28},
    {"speech-bubble", "Speech bubble", "bubbles", 1.4, ShapeKind::SpeechBubble, 0x00B4FF, 0x005CDC},
    {"speech-bubble-rect", "Rounded bubble", "bubbles", 1.5, ShapeKind::SpeechBubbleRect, 0x00B4FF, 0x005CDC},
    {"thought-bubble", "Thought bubble", "bubbles", 1.4, ShapeKind::ThoughtBubble, 0x00B4FF, 0x005CDC},
    {"callout", "Callout", "bubbles", 1.5, ShapeKind::Callout, 0xA060FF, 0x6028C8},
    {"star", "Star", "fun", 1.0, ShapeKind::Star, 0xFFD60A, 0xF08C00},
    {"burst", "Burst", "fun", 1.0, ShapeKind::Burst, 0xFFD60A, 0xDC3C28},
    {"lightning-bolt", "Lightning bolt", "fun", 0.6, ShapeKind::LightningBolt, 0xFFD60A, 0xDC3C28},
    {"cloud", "Cloud", "fun", 1.6, ShapeKind::Cloud, 0xEBF5FF, 0x96BEEB},
    {"heart", "Heart", "fun", 1.0, ShapeKind::Heart, 0xFF6096, 0xC81E6E},
    {"cross", "Cross", "fun", 1.0, ShapeKind::Cross, 0xFF6096, 0xC81E6E},
    {"banner", "Banner", "fun", 2.2, ShapeKind::Banner, 0xA060FF, 0x6028C8},
};

QList<ShapeCatalogEntry> buildCatalog()
{
    QList<ShapeCatalogEntry> catalog;
    catalog.reserve(int(std::size(kEntries)));
    for (const EntryRow& row : kEntries) {
        ShapeCatalogEntry entry;
        entry.id = QString::fromLatin1(row.id);
        entry.label = QString::fromLatin1(row.label);
        entry.category = QString::fromLatin1(row.category);
        entry.aspect = row.aspect;
        entry.style.kind = row.kind;
        // The table's colours have no alpha byte: 0x00B4FF read as a QRgb has alpha 0. This
        // overload of fromRgb ignores that byte and sets alpha to 255, so the fills come out
        // opaque.
        entry.style.fill = QColor::fromRgb(row.fill);
        entry.style.fillSecondary = QColor::fromRgb(row.fillSecondary);
        catalog.append(entry);
    }
    return catalog;
}

} // namespace

QList<ShapeCategory> shapeCategories()
{
    // A new category needs its id here and in the rows that use it. Nothing in this code compares
    // the two, so a misspelt id would still compile.
    return {{QStringLiteral("basic"), QStringLiteral("Basic")},
            {QStringLiteral("arrows"), QStringLiteral("Arrows")},
            {QStringLiteral("bubbles"), QStringLiteral("Bubbles")},
            {QStringLiteral("fun"), QStringLiteral("Fun")}};
}

const QList<ShapeCatalogEntry>& shapeCatalog()
{
    // Later calls return this same object, so its entries can be pointed to. Returning a fresh
    // list instead would leave such pointers dangling.
    static const QList<ShapeCatalogEntry> catalog = buildCatalog();
    return catalog;
}

const ShapeCatalogEntry* shapeCatalogEntry(const QString& id)
{
    // The loop variable has to stay a reference: its address is returned, and a copy would be gone
    // once the loop ends.
    for (const ShapeCatalogEntry& entry : shapeCatalog()) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace ornik
