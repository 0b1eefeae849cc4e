#pragma once

#include <QString>

// The model's enumerations. Records store the numeric values; project JSON and the maps handed to
// QML carry the text forms. From-text conversions are exact and case-sensitive; anything else maps
// to the fallback member, and to-text maps values outside the table to the fallback text.
namespace ornik {

enum class MediaKind : int { Video = 0, Audio = 1, Image = 2, Other = 3 };
enum class ClipType : int { Video = 0, Audio = 1, Image = 2, Text = 3, Subtitle = 4, Shape = 5 };
// Note: the order differs from ClipType.
enum class TrackType : int { Video = 0, Audio = 1, Text = 2, Subtitle = 3, Shape = 4 };
enum class BlendMode : int { Normal = 0, Multiply = 1, Screen = 2, Overlay = 3, Add = 4, Darken = 5, Lighten = 6 };
enum class FadeCurve : int { Linear = 0, Smooth = 1, EqualPower = 2 };
enum class MaskShape : int { None = 0, Rectangle = 1, Ellipse = 2, Star = 3, Heart = 4, Bars = 5, Freeform = 6, Matte = 7 };

QString mediaKindToString(MediaKind kind);      // fallback "other"
MediaKind mediaKindFromString(const QString& text);
QString clipTypeToString(ClipType type);        // fallback "video"
ClipType clipTypeFromString(const QString& text);
QString trackTypeToString(TrackType type);      // fallback "video"
TrackType trackTypeFromString(const QString& text);
QString blendModeToString(BlendMode mode);      // fallback "normal"
BlendMode blendModeFromString(const QString& text);
QString fadeCurveToString(FadeCurve curve);     // fallback "smooth"
FadeCurve fadeCurveFromString(const QString& text);
QString maskShapeToString(MaskShape shape);     // fallback "none"
MaskShape maskShapeFromString(const QString& text);

} // namespace ornik
