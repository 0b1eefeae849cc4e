/*
 * Binds each enumeration to a constant table of texts plus a fallback, and the conversion
 * functions just forward to that table. A text's position is its numeric enum value, so reordering
 * a table or an enumeration alone changes what saved text means.
 */
#include "model/Enums.h"

#include "model/EnumText.h"

namespace ornik {

namespace {
using detail::EnumText;

// The count must equal the number of texts: one text too few would leave an empty view at the end,
// which an empty string would match.
constexpr EnumText<MediaKind, 4> kMediaKinds{{u"video", u"audio", u"image", u"other"}, MediaKind::Other};
constexpr EnumText<ClipType, 6> kClipTypes{{u"video", u"audio", u"image", u"text", u"subtitle", u"shape"},
                                           ClipType::Video};
// There is no image entry here, so "text" is 2 for a track but 3 for a clip; the numbers cannot be
// cast across.
constexpr EnumText<TrackType, 5> kTrackTypes{{u"video", u"audio", u"text", u"subtitle", u"shape"},
                                             TrackType::Video};
constexpr EnumText<BlendMode, 7> kBlendModes{
    {u"normal", u"multiply", u"screen", u"overlay", u"add", u"darken", u"lighten"}, BlendMode::Normal};
constexpr EnumText<FadeCurve, 3> kFadeCurves{{u"linear", u"smooth", u"equalPower"}, FadeCurve::Smooth};
constexpr EnumText<MaskShape, 8> kMaskShapes{
    {u"none", u"rectangle", u"ellipse", u"star", u"heart", u"bars", u"freeform", u"matte"}, MaskShape::None};
} // namespace

QString mediaKindToString(MediaKind kind) { return kMediaKinds.toString(kind); }
MediaKind mediaKindFromString(const QString& text) { return kMediaKinds.fromString(text); }
QString clipTypeToString(ClipType type) { return kClipTypes.toString(type); }
ClipType clipTypeFromString(const QString& text) { return kClipTypes.fromString(text); }
QString trackTypeToString(TrackType type) { return kTrackTypes.toString(type); }
TrackType trackTypeFromString(const QString& text) { return kTrackTypes.fromString(text); }
QString blendModeToString(BlendMode mode) { return kBlendModes.toString(mode); }
BlendMode blendModeFromString(const QString& text) { return kBlendModes.fromString(text); }
QString fadeCurveToString(FadeCurve curve) { return kFadeCurves.toString(curve); }
FadeCurve fadeCurveFromString(const QString& text) { return kFadeCurves.fromString(text); }
QString maskShapeToString(MaskShape shape) { return kMaskShapes.toString(shape); }
MaskShape maskShapeFromString(const QString& text) { return kMaskShapes.fromString(text); }

} // namespace ornik
