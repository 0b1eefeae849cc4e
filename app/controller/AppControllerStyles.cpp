/*
 * Serves the controller's text style, shape style and mask commands, and draws shape thumbnails.
 * Patches arrive as maps. The text and shape setters check the index and clip type, refuse a patch
 * with a number that is not finite before anything changes, copy the project, edit the clip in
 * place, and then record the undo entry with that copy before finishing the edit. Shape edits
 * during a preview drag stop short of the undo entry. Thumbnails take their style and proportions
 * from the shape catalog and never touch the project.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerStylesInternal.h"
#include "controller/StylePatchRead.h"

#include "model/JsonRead.h"
#include "model/ShapeCatalog.h"
#include "model/ShapePath.h"
#include "model/TextPreset.h"
#include "model/ValueRange.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace ornik;

namespace {

// Shape thumbnails are drawn in a 100 x 100 box, the shape kept 3 away from the box's edge.
constexpr double kThumbnailBox = 100.0;
constexpr double kThumbnailMargin = 3.0;
constexpr double kThumbnailCornerRadius = 12.0;

// Text and subtitle clips share the textStyle field, so the text setters accept both and ignore
// other types.
bool hasTextStyle(const Clip& clip)
{
    return clip.type == ClipType::Text || clip.type == ClipType::Subtitle;
}

// The rectangle of a shape of aspect (width / height) fitted into the thumbnail box: the margin on the
// long side, centred on the short side.
QRectF thumbnailRect(double aspect)
{
    // The margin comes off both sides of each axis. For aspect 2 the height is 100 / 2 = 50, so
    // the result is x 3, y (100 - 50) / 2 + 3 = 28, width 94, height 44. Aspect 0.5 gives the same
    // figures with the axes swapped.
    const double inner = kThumbnailBox - 2.0 * kThumbnailMargin;
    if (aspect >= 1.0) {
        const double height = kThumbnailBox / aspect;
        return {kThumbnailMargin, (kThumbnailBox - height) / 2.0 + kThumbnailMargin, inner,
                height - 2.0 * kThumbnailMargin};
    }
    const double width = kThumbnailBox * aspect;
    return {(kThumbnailBox - width) / 2.0 + kThumbnailMargin, kThumbnailMargin, width - 2.0 * kThumbnailMargin,
            inner};
}

// The keys of a shape patch, in this order; the kind of a catalog id also renames the clip.
// False when a number of the patch is NaN or infinite: such a patch is refused whole.
bool shapeStylePatchIsFinite(const QVariantMap& patch)
{
    // These are the nine numeric keys applyShapeStylePatch reads. A numeric key added there
    // belongs here too, or its NaN would get past the check.
    static const char* const numbers[] = {"gradientAngle", "strokeWidth", "cornerRadius", "points", "innerRatio",
                                          "headSize", "thickness", "tailX", "tailSize"};
    // A missing key passes, because a patch may hold only some keys. Text that is no number
    // converts to 0 and passes as well.
    return std::all_of(std::begin(numbers), std::end(numbers), [&patch](const char* key) {
        const QVariant* value = stylepatch::find(patch, key);
        return !value || std::isfinite(value->toDouble());
    });
}

// A shape number from the inspector, kept within the range of one read from a project file.
void shapeNumber(const QVariantMap& patch, const char* key, double& field)
{
    // The range is dereferenced unchecked, so the key must be one that shapeFieldRange knows.
    const ValueRange range = *shapeFieldRange(QLatin1String(key));
    stylepatch::number(patch, key, field, range.min, range.max);
}

// Expects a patch that shapeStylePatchIsFinite has accepted. Keys are applied one by one onto the
// clip's present style, so a patch with only "fill" leaves the rest as it was.
void applyShapeStylePatch(Clip& clip, const QVariantMap& patch)
{
    using namespace stylepatch;
    ShapeStyle& style = clip.shapeStyle;
    // Only the kind is taken from the id here; the catalog entry's colours and sizes are not
    // copied. A text without a catalog entry still sets the kind but leaves the clip's name alone.
    if (const QVariant* kind = find(patch, "kind")) {
        const QString id = kind->toString();
        style.kind = shapeKindFromString(id);
        if (const ShapeCatalogEntry* entry = shapeCatalogEntry(id))
            clip.name = entry->label;
    }
    enumeration(patch, "fillKind", style.fillKind, shapeFillKindFromString);
    color(patch, "fill", style.fill);
    color(patch, "fillSecondary", style.fillSecondary);
    shapeNumber(patch, "gradientAngle", style.gradientAngle);
    color(patch, "stroke", style.stroke);
    shapeNumber(patch, "strokeWidth", style.strokeWidth);
    enumeration(patch, "strokeStyle", style.strokeStyle, shapeStrokeStyleFromString);
    shapeNumber(patch, "cornerRadius", style.cornerRadius);
    // The point count is an integer field, so it can't go through shapeNumber; its range is cut to
    // int for the same limiting.
    const ValueRange points = *shapeFieldRange(QLatin1String("points"));
    integer(patch, "points", style.points, int(points.min), int(points.max));
    shapeNumber(patch, "innerRatio", style.innerRatio);
    shapeNumber(patch, "headSize", style.headSize);
    shapeNumber(patch, "thickness", style.thickness);
    shapeNumber(patch, "tailX", style.tailX);
    shapeNumber(patch, "tailSize", style.tailSize);
}

} // namespace

namespace ornik {

// Writes the same keys that applyShapeStylePatch reads, so a map made here can come back as a
// patch. A field added to one side needs its key on the other.
QVariantMap shapeStyleToMap(const ShapeStyle& style)
{
    return {
        {QStringLiteral("kind"), shapeKindToString(style.kind)},
        {QStringLiteral("fillKind"), shapeFillKindToString(style.fillKind)},
        {QStringLiteral("fill"), json::colorText(style.fill)},
        {QStringLiteral("fillSecondary"), json::colorText(style.fillSecondary)},
        {QStringLiteral("gradientAngle"), style.gradientAngle},
        {QStringLiteral("stroke"), json::colorText(style.stroke)},
        {QStringLiteral("strokeWidth"), style.strokeWidth},
        {QStringLiteral("strokeStyle"), shapeStrokeStyleToString(style.strokeStyle)},
        {QStringLiteral("cornerRadius"), style.cornerRadius},
        {QStringLiteral("points"), style.points},
        {QStringLiteral("innerRatio"), style.innerRatio},
        {QStringLiteral("headSize"), style.headSize},
        {QStringLiteral("thickness"), style.thickness},
        {QStringLiteral("tailX"), style.tailX},
        {QStringLiteral("tailSize"), style.tailSize},
    };
}

ShapeStyle shapeStyleForKind(const QString& kind)
{
    if (const ShapeCatalogEntry* entry = shapeCatalogEntry(kind))
        return entry->style;
    // The text may name a plain kind that is no catalog id; then only the kind differs from a
    // default style.
    ShapeStyle style;
    style.kind = shapeKindFromString(kind);
    return style;
}

} // namespace ornik

void AppController::setTextStyle(int trackIndex, int clipIndex, const QVariantMap& style)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !hasTextStyle(project_.tracks.at(trackIndex).clips.at(clipIndex)))
        return;
    // Tested before the project is copied or edited, so a refused patch leaves neither a
    // half-applied style nor an undo entry.
    if (!textStylePatchIsFinite(style)) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    const Project before = project_;
    applyTextStylePatch(project_.tracks[trackIndex].clips[clipIndex].textStyle, style);
    pushProjectEdit(before, QStringLiteral("Edit text style"));
    finishEdit(QStringLiteral("Text style updated"));
}

void AppController::applyTextPreset(int trackIndex, int clipIndex, const QString& presetId)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !hasTextStyle(project_.tracks.at(trackIndex).clips.at(clipIndex)))
        return;
    // An unknown preset id ends the command silently, with no edit and no message.
    const TextStyle* preset = textStyleForPresetId(presetId);
    if (!preset)
        return;
    const Project before = project_;
    TextStyle& style = project_.tracks[trackIndex].clips[clipIndex].textStyle;
    style = *preset;
    // Set after the assignment, which replaces the whole style, packId included. A later patch can
    // empty it again through applyTextStylePatch.
    style.packId = presetId;
    pushProjectEdit(before, QStringLiteral("Apply text preset"));
    finishEdit(QStringLiteral("Text preset applied"));
}

QVariantList AppController::textPresets() const
{
    QVariantList rows;
    // The namespace is needed: inside this method the bare name would find the member function
    // itself.
    const QList<TextPreset>& presets = ornik::textPresets();
    rows.reserve(presets.size());
    for (const TextPreset& preset : presets) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), preset.id},
            {QStringLiteral("label"), preset.label},
            {QStringLiteral("style"), textStyleToMap(preset.style)},
        });
    }
    return rows;
}

// Called for single edits and repeatedly during a preview drag; previewDragActive_ decides which
// ending is taken.
void AppController::setShapeStyle(int trackIndex, int clipIndex, const QVariantMap& style)
{
    if (!isValidClipIndex(trackIndex, clipIndex)
        || project_.tracks.at(trackIndex).clips.at(clipIndex).type != ClipType::Shape)
        return;
    if (!shapeStylePatchIsFinite(style)) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    const Project before = project_;
    applyShapeStylePatch(project_.tracks[trackIndex].clips[clipIndex], style);
    // The patch is already in project_ here, so the preview shows it. Recording each step as well
    // would fill the undo history with the stages of one drag.
    if (previewDragActive_) {
        // The drag's commit records the undo entry from its own snapshot.
        emitPreviewFrame();
        return;
    }
    pushProjectEdit(before, QStringLiteral("Shape style changed"));
    finishEdit(QStringLiteral("Shape style updated"));
}

QString AppController::shapeSvgPath(const QString& shapeId) const
{
    ShapeStyle style;
    // This full inner square, 94 x 94 at (3, 3), stays in use for an id without a catalog entry,
    // which has no aspect to fit.
    QRectF rect(kThumbnailMargin, kThumbnailMargin, kThumbnailBox - 2.0 * kThumbnailMargin,
                kThumbnailBox - 2.0 * kThumbnailMargin);
    if (const ShapeCatalogEntry* entry = shapeCatalogEntry(shapeId)) {
        style = entry->style;
        rect = thumbnailRect(entry->aspect);
    } else {
        style = shapeStyleForKind(shapeId);
    }
    // A radius meant for a clip's real size would look wrong in a 100-unit box, so any positive
    // radius becomes 12 and 0 keeps its sharp corners.
    style.cornerRadius = style.cornerRadius > 0.0 ? kThumbnailCornerRadius : 0.0;
    return ornik::shapeSvgPath(style, rect);
}

void AppController::setClipMask(int trackIndex, int clipIndex, const QVariantMap& mask)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // The map is read into a copy. The clip gets the new mask only once the whole map has been
    // accepted, and the copy supplies the matte fields that a matte map keeps.
    Mask replaced = project_.tracks.at(trackIndex).clips.at(clipIndex).mask;
    if (!replaceMaskFromMap(replaced, mask)) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].mask = replaced;
    pushProjectEdit(before, QStringLiteral("Mask changed"));
    finishEdit(QStringLiteral("Clip mask updated"));
}
