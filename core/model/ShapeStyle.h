#pragma once

#include <QColor>
#include <QString>

namespace ornik {

// The outline a shape clip draws; the text form of a kind is its id.
enum class ShapeKind : int {
    Rectangle = 0,
    RoundedRectangle = 1,
    Square = 2,
    Ellipse = 3,
    Triangle = 4,
    RightTriangle = 5,
    Diamond = 6,
    Pentagon = 7,
    Hexagon = 8,
    Octagon = 9,
    Parallelogram = 10,
    Trapezoid = 11,
    Arrow = 12,
    DoubleArrow = 13,
    BlockArrow = 14,
    CurvedArrow = 15,
    Chevron = 16,
    SpeechBubble = 17,
    SpeechBubbleRect = 18,
    ThoughtBubble = 19,
    Callout = 20,
    Star = 21,
    LightningBolt = 22,
    Cloud = 23,
    Heart = 24,
    Cross = 25,
    Burst = 26,
    Banner = 27
};

// How the interior is painted: Linear runs from fill to fillSecondary along gradientAngle, Radial from
// fill at the centre to fillSecondary at the rim.
enum class ShapeFillKind : int { None = 0, Solid = 1, Linear = 2, Radial = 3 };

// Outline pattern; the values equal Qt::PenStyle's NoPen, SolidLine, DashLine, DotLine, DashDotLine.
enum class ShapeStrokeStyle : int { None = 0, Solid = 1, Dash = 2, Dot = 3, DashDot = 4 };

// Look of a shape clip. A plain value without invariants; the outline builder clamps the geometry
// fields it uses.
struct ShapeStyle
{
    ShapeKind kind = ShapeKind::Rectangle;
    ShapeFillKind fillKind = ShapeFillKind::Solid;
    QColor fill = QColor(0x00, 0xB4, 0xFF);          // solid colour or gradient start
    QColor fillSecondary = QColor(0x7A, 0x00, 0xFF); // gradient end
    double gradientAngle = 90.0; // degrees from the x axis towards y (down): 90 runs top to bottom
    QColor stroke = QColor(Qt::white);
    double strokeWidth = 4.0; // pixels at the clip's own scale
    ShapeStrokeStyle strokeStyle = ShapeStrokeStyle::Solid;
    double cornerRadius = 0.0; // pixels; rounded-rectangle, speech-bubble-rect and callout
    int points = 5;            // tips of star and burst
    double innerRatio = 0.5;   // notch radius of star and burst as a fraction of the tip radius
    double headSize = 0.4;     // arrow-head length as a fraction of the width; banner notch is 0.3 times this
    double thickness = 0.4;    // arrow shaft (fraction of height), cross bars, curved-arrow body
    double tailX = 0.25;       // where a bubble's tail meets its body, fraction of the width from the left
    double tailSize = 0.2;     // height of a bubble's tail, fraction of the height

    bool operator==(const ShapeStyle&) const = default;
};

// Text forms. To-text maps values outside the table to "rectangle" / "solid"; from-text is exact and
// case-sensitive. shapeKindFromString also accepts catalog ids ("circle" gives Ellipse) and maps any
// other text to Rectangle; the fill and stroke readers map any other text to Solid.
QString shapeKindToString(ShapeKind kind);
ShapeKind shapeKindFromString(const QString& text);
QString shapeFillKindToString(ShapeFillKind kind);
ShapeFillKind shapeFillKindFromString(const QString& text);
QString shapeStrokeStyleToString(ShapeStrokeStyle style);
ShapeStrokeStyle shapeStrokeStyleFromString(const QString& text);

} // namespace ornik
