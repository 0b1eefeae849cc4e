/*
 * Converts the shape enums to and from the texts that name them. Each table lists its texts in the
 * order of the enum's values, so the position in the list is the value. Inserting a text anywhere
 * but where its enum value stands would change the meaning of those after it.
 */
#include "model/ShapeStyle.h"

#include "model/EnumText.h"
#include "model/ShapeCatalog.h"

namespace ornik {

namespace {
using detail::EnumText;

// Both kind conversions go through this table.
constexpr EnumText<ShapeKind, 28> kKindNames{
    {u"rectangle", u"rounded-rectangle", u"square", u"ellipse", u"triangle", u"right-triangle", u"diamond",
     u"pentagon", u"hexagon", u"octagon", u"parallelogram", u"trapezoid", u"arrow", u"double-arrow", u"block-arrow",
     u"curved-arrow", u"chevron", u"speech-bubble", u"speech-bubble-rect", u"thought-bubble", u"callout", u"star",
     u"lightning-bolt", u"cloud", u"heart", u"cross", u"burst", u"banner"},
    ShapeKind::Rectangle};
constexpr EnumText<ShapeFillKind, 4> kFillKinds{{u"none", u"solid", u"linear", u"radial"}, ShapeFillKind::Solid};
constexpr EnumText<ShapeStrokeStyle, 5> kStrokeStyles{{u"none", u"solid", u"dash", u"dot", u"dashdot"},
                                                      ShapeStrokeStyle::Solid};
} // namespace

QString shapeKindToString(ShapeKind kind) { return kKindNames.toString(kind); }

ShapeKind shapeKindFromString(const QString& text)
{
    // Done by hand rather than through the table's own reader, because a miss must still reach the
    // catalog below before Rectangle is chosen.
    for (std::size_t i = 0; i < kKindNames.texts.size(); ++i) {
        if (text == kKindNames.texts[i])
            return static_cast<ShapeKind>(i);
    }
    // Matters for catalog ids that are not kind names. "circle" is one: its entry has the kind
    // Ellipse, which is written back as "ellipse".
    if (const ShapeCatalogEntry* entry = shapeCatalogEntry(text))
        return entry->style.kind;
    return ShapeKind::Rectangle;
}

QString shapeFillKindToString(ShapeFillKind kind) { return kFillKinds.toString(kind); }
ShapeFillKind shapeFillKindFromString(const QString& text) { return kFillKinds.fromString(text); }
QString shapeStrokeStyleToString(ShapeStrokeStyle style) { return kStrokeStyles.toString(style); }
ShapeStrokeStyle shapeStrokeStyleFromString(const QString& text) { return kStrokeStyles.fromString(text); }

} // namespace ornik
