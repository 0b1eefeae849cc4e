#pragma once

// Style views and patch rules of the controller's text, shape and mask commands, shared with the clip
// maps and the preview setters; declared here so that tests reach them. Not visible to QML.
//
// Map forms: colours "#aarrggbb" in lower case, enumerations by their text forms, times in seconds.

#include "model/Mask.h"
#include "model/ShapeStyle.h"
#include "model/TextStyle.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace ornik {

// Text styles (AppControllerTextStyles.cpp).

// The 35 keys of a style, the accent group under "accent" (10 keys).
QVariantMap textStyleToMap(const TextStyle& style);
// "enabled", "color", "padding", "radius".
QVariantMap textHighlightToMap(const TextHighlight& highlight);
// "kind", "duration" and "stagger" in seconds, "ease", "unit", "order".
QVariantMap textAnimationToMap(const TextAnimation& animation);
// Applies the keys of `patch` that the style map names ("packId" excepted), each converted and limited;
// nested groups apply their own keys present. Then empties packId unless the patch is empty or holds
// only "align", "valign" and "wordWrap".
void applyTextStylePatch(TextStyle& style, const QVariantMap& patch);
// False when a distance of the patch or of its groups (spacing, widths, offsets, blur, padding, radii)
// is NaN or infinite: such a patch is refused whole. Numbers with a range of their own (sizes,
// opacities, factors, times) read NaN as the range's low end instead.
bool textStylePatchIsFinite(const QVariantMap& patch);

// Shape styles (AppControllerStyles.cpp).

// The 15 keys of a style.
QVariantMap shapeStyleToMap(const ShapeStyle& style);
// A copy of the catalog entry's style for a catalog id; else the default style with the kind of the
// text (rectangle for unknown text).
ShapeStyle shapeStyleForKind(const QString& kind);

// Masks (AppControllerMasks.cpp).

// The mask a mask map describes, from the default mask: missing keys keep their defaults, values that
// do not convert read as 0, numbers are kept within their field's range (maskFieldRange, points within
// the frame), points with fewer than two numbers are skipped. The matte fields stay empty. Nothing when
// a number is NaN or infinite.
std::optional<Mask> maskFromMap(const QVariantMap& map);
// The nine keys "shape", "x", "y", "w", "h", "rotation", "feather", "invert", "points" ([x, y] each);
// never the matte fields.
QVariantMap maskToMap(const Mask& mask);
// Replaces `mask` by the one `map` describes. A map of shape "matte" keeps the matte path and source
// offset of `mask`, so sending the map back (an invert toggle) keeps the cut-out; any other shape
// clears them. False, with `mask` untouched, when the map holds a number that is none.
bool replaceMaskFromMap(Mask& mask, const QVariantMap& map);

} // namespace ornik
