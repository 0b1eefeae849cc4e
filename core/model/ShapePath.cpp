/*
 * Turns a shape style and a rectangle into a painter path, and that path into SVG text. shapePath
 * limits the style's fractions, then either lists unit corners for polygon or hands over to a
 * builder of its own for stars, bubbles, the cloud, the heart and similar outlines. UnitBox scales
 * fractions of the rectangle to real coordinates, with y growing downwards, so 0 is the top edge.
 * shapeSvgPath walks the finished result of shapePath, so both forms describe the same outline.
 */
#include "model/ShapePath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace ornik {

namespace {

// Maps unit coordinates (a, b) to (x + a·w, y + b·h).
struct UnitBox
{
    double x, y, w, h;

    explicit UnitBox(const QRectF& r)
        : x(r.x())
        , y(r.y())
        , w(r.width())
        , h(r.height())
    {
    }

    QPointF at(double a, double b) const { return { x + a * w, y + b * h }; }
};

// One closed subpath through the given unit points.
QPainterPath polygon(const UnitBox& box, std::initializer_list<QPointF> unitPoints)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : unitPoints) {
        // The first point must be a moveTo: a lineTo on an empty path would start with a line from
        // the origin (0, 0).
        if (first)
            path.moveTo(box.at(p.x(), p.y()));
        else
            path.lineTo(box.at(p.x(), p.y()));
        first = false;
    }
    path.closeSubpath();
    return path;
}

// Star or burst: 2n vertices alternating tips (even) and notches (odd) around the centre, starting at
// the top centre. A burst pulls every second tip (i mod 4 == 2) in to 0.82.
QPainterPath starPath(const QRectF& rect, int points, double innerRatio, bool burst)
{
    // Out-of-range styles are pulled in rather than refused: at least 3 tips are needed to enclose
    // an area, and 60 bounds the path at 120 vertices. The ratio stays below 1, so a notch is
    // nearer the centre than a full tip.
    const int n = std::clamp(points, 3, 60);
    const double r = std::clamp(innerRatio, 0.05, 0.95);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    QPainterPath path;
    for (int i = 0; i < 2 * n; ++i) {
        // Steps of half a tip distance, turned back a quarter turn so that i = 0 points up. With n
        // = 5 the step is 36 degrees: tips lie at 0, 72, 144 degrees and so on from the top,
        // notches halfway between.
        const double beta = i * std::numbers::pi / n - std::numbers::pi / 2.0;
        double f = (i % 2 == 1) ? r : 1.0;
        // With an odd number of tips the alternation does not close: for n = 5 the tips are i = 0,
        // 2, 4, 6, 8, of which 2 and 6 are shortened, so the full tips 8 and 0 are neighbours.
        if (burst && i % 4 == 2)
            f = 0.82;
        const QPointF p(c.x() + f * std::cos(beta) * rx, c.y() + f * std::sin(beta) * ry);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// The call sites use designated initialisers, which must follow the declaration order of these
// members. narrowTail has an effect only while thoughtTail is false.
struct BubbleOptions
{
    bool roundedBody = false; // rounded rectangle body, else elliptical
    bool thoughtTail = false; // two circles, else a triangle
    bool narrowTail = false; // the callout's thin triangle
};

// Body in the top (1 - tailSize) of the rectangle, united with its tail.
QPainterPath bubblePath(const QRectF& rect, const ShapeStyle& style, BubbleOptions options)
{
    const UnitBox box(rect);
    const double ts = std::clamp(style.tailSize, 0.05, 0.5);
    const double tx = std::clamp(style.tailX, 0.08, 0.92);
    const QRectF body(box.x, box.y, box.w, (1.0 - ts) * box.h);

    QPainterPath outline;
    if (options.roundedBody) {
        // The radius is in the rectangle's own units, not a fraction. It is cut to half the body's
        // shorter side, and a negative one becomes 0: a body of 160 x 80 accepts at most 40.
        const double r = std::max(0.0, std::min(style.cornerRadius, std::min(body.width(), body.height()) / 2.0));
        outline.addRoundedRect(body, r, r);
    } else {
        outline.addEllipse(body);
    }

    QPainterPath tail;
    if (options.thoughtTail) {
        // The smaller of two limits, so the circle fits the tail strip in height and stays modest
        // on a narrow box. For a 160 x 100 box with ts = 0.2 they are 9 and 9.6, giving r1 = 9 and
        // r2 = 5.22.
        const double r1 = std::min(0.45 * ts * box.h, 0.06 * box.w);
        const double r2 = 0.58 * r1;
        const double x1 = std::max(box.x + r1, std::min(box.x + box.w - r1, box.x + tx * box.w));
        const double y1 = std::min(box.y + (1.0 - 0.55 * ts) * box.h, box.y + box.h - r1);
        // The small circle sits a tenth of the width to the left of the large one. Both centres
        // are held at least one radius from the sides: in a 160 wide box with tx = 0.25 they lie
        // at 40 and 24 from the left edge.
        const double x2 = std::max(box.x + r2, std::min(box.x + box.w - r2, box.x + tx * box.w - 0.1 * box.w));
        const double y2 = box.y + box.h - r2;
        tail.addEllipse(QPointF(x1, y1), r1, r1);
        tail.addEllipse(QPointF(x2, y2), r2, r2);
        // Near the left edge the two circles can overlap; odd-even filling would cut their overlap out.
        tail.setFillRule(Qt::WindingFill);
    } else {
        // Half the width of the tail's base, as a fraction of the box. The tip lies 1.6 times this
        // to the left of tailX: for tx = 0.25 and u = 0.09 the base runs from 0.16 to 0.34 and the
        // tip is at 0.106. The max stops the tip at the left edge when tailX is small.
        const double u = options.narrowTail ? 0.035 : 0.09;
        tail = polygon(box, { { tx - u, 0.98 - ts }, { tx + u, 0.98 - ts }, { std::max(0.0, tx - 1.6 * u), 1.0 } });
    }
    // The union leaves one outer contour where body and tail overlap, so a stroke does not run
    // through the inside of the bubble.
    return outline.united(tail);
}

QPainterPath cloudPath(const QRectF& rect)
{
    const UnitBox box(rect);
    QPainterPath base;
    // The base is half the box high and its corner radius is a quarter of the box height, so its
    // ends are full half circles when the box is wide enough.
    base.addRoundedRect(QRectF(box.at(0.02, 0.48), QSizeF(0.96 * box.w, 0.5 * box.h)), 0.25 * box.h, 0.25 * box.h);
    QPainterPath puffs;
    puffs.addEllipse(box.at(0.3, 0.46), 0.2 * box.w, 0.28 * box.h);
    // The highest puff: its top is at 0.34 - 0.33 = 0.01, just inside the box. Moving or enlarging
    // a puff has to keep such sums between 0 and 1, or the cloud leaves its rectangle.
    puffs.addEllipse(box.at(0.54, 0.34), 0.24 * box.w, 0.33 * box.h);
    puffs.addEllipse(box.at(0.76, 0.48), 0.18 * box.w, 0.25 * box.h);
    // The puffs overlap one another; odd-even filling would leave holes where they do.
    puffs.setFillRule(Qt::WindingFill);
    return base.united(puffs);
}

QPainterPath curvedArrowPath(const QRectF& rect, double thickness)
{
    const UnitBox box(rect);
    // Right end of the arrow's foot, whose left end is fixed at 0.04. A thickness of 0.4 gives
    // 0.26. The body's join with the head, from 0.15 to 0.41 in height, is fixed, so thickness
    // alters just the foot and the inner bend.
    const double t = 0.04 + 0.55 * std::clamp(thickness, 0.12, 0.6);
    QPainterPath path;
    path.moveTo(box.at(0.04, 0.98));
    path.cubicTo(box.at(0.04, 0.32), box.at(0.34, 0.06), box.at(0.68, 0.15));
    path.lineTo(box.at(0.68, 0.0));
    path.lineTo(box.at(1.0, 0.28));
    path.lineTo(box.at(0.68, 0.56));
    path.lineTo(box.at(0.68, 0.41));
    path.cubicTo(box.at(0.46, 0.35), box.at(t, 0.46), box.at(t, 0.98));
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath regularPolygonPath(const QRectF& rect, int sides, double rotationDegrees)
{
    const int n = std::max(3, sides);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    // Angle 0 points right, so 90 degrees are taken off to put the first corner at the top. As y
    // grows downwards, rising angles run clockwise.
    const double offset = (rotationDegrees - 90.0) * std::numbers::pi / 180.0;
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        const double alpha = 2.0 * std::numbers::pi * i / n + offset;
        // Separate radii stretch the polygon with the box. The corners lie on the ellipse, so the
        // outline need not reach all four sides: an unrotated pentagon ends at about 0.905 of the
        // height.
        const QPointF p(c.x() + std::cos(alpha) * rx, c.y() + std::sin(alpha) * ry);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath heartPath(const QRectF& rect)
{
    const UnitBox box(rect);
    QPainterPath path;
    path.moveTo(box.at(0.5, 1.0));
    // The three curves of the left half; the other three mirror them around x = 0.5 in reverse
    // order, so a change to one half needs its counterpart, such as 0.42 and 0.58. All control
    // points lie within the unit square, which keeps the curves inside the rectangle.
    path.cubicTo(box.at(0.42, 0.86), box.at(0.0, 0.58), box.at(0.0, 0.31));
    path.cubicTo(box.at(0.0, 0.11), box.at(0.18, 0.0), box.at(0.32, 0.0));
    path.cubicTo(box.at(0.42, 0.0), box.at(0.5, 0.09), box.at(0.5, 0.18));
    path.cubicTo(box.at(0.5, 0.09), box.at(0.58, 0.0), box.at(0.68, 0.0));
    path.cubicTo(box.at(0.82, 0.0), box.at(1.0, 0.11), box.at(1.0, 0.31));
    path.cubicTo(box.at(1.0, 0.58), box.at(0.58, 0.86), box.at(0.5, 1.0));
    path.closeSubpath();
    return path;
}

QPainterPath shapePath(const ShapeStyle& style, const QRectF& rect)
{
    // Written as a negated comparison so that a NaN size also gives the empty path; a plain "<= 0"
    // would let it through.
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0))
        return {};

    const UnitBox box(rect);
    // Length of an arrow head as a fraction of the width. The upper limit leaves a single arrow at
    // least a tenth of the width for its shaft.
    const double H = std::clamp(style.headSize, 0.05, 0.9);
    const double S = std::clamp(style.thickness, 0.05, 1.0);
    // Upper and lower edge of a shaft centred on the middle of the height: a thickness of 0.4
    // gives 0.3 and 0.7.
    const double t1 = 0.5 - S / 2.0;
    const double t2 = 0.5 + S / 2.0;

    QPainterPath path;
    switch (style.kind) {
    case ShapeKind::Rectangle:
    case ShapeKind::Square:
        break; // the rectangle, below
    case ShapeKind::RoundedRectangle: {
        const double r = std::max(0.0, std::min(style.cornerRadius, std::min(box.w, box.h) / 2.0));
        path.addRoundedRect(rect, r, r);
        return path;
    }
    case ShapeKind::Ellipse:
        path.addEllipse(rect);
        return path;
    case ShapeKind::Triangle:
        return polygon(box, { { 0.5, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::RightTriangle:
        return polygon(box, { { 0, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::Diamond:
        return polygon(box, { { 0.5, 0 }, { 1, 0.5 }, { 0.5, 1 }, { 0, 0.5 } });
    case ShapeKind::Pentagon:
        return regularPolygonPath(rect, 5, 0.0);
    case ShapeKind::Hexagon:
        return regularPolygonPath(rect, 6, 0.0);
    case ShapeKind::Octagon:
        // Half of the 45 degree corner distance, so the octagon has a flat edge at the top instead
        // of a corner.
        return regularPolygonPath(rect, 8, 22.5);
    case ShapeKind::Parallelogram:
        return polygon(box, { { 0.22, 0 }, { 1, 0 }, { 0.78, 1 }, { 0, 1 } });
    case ShapeKind::Trapezoid:
        return polygon(box, { { 0.2, 0 }, { 0.8, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::Arrow:
        return polygon(
            box, { { 0, t1 }, { 1 - H, t1 }, { 1 - H, 0 }, { 1, 0.5 }, { 1 - H, 1 }, { 1 - H, t2 }, { 0, t2 } });
    case ShapeKind::DoubleArrow:
        // The heads are not held apart: with H above 0.5 the outline crosses itself.
        return polygon(box,
            { { 0, 0.5 }, { H, 0 }, { H, t1 }, { 1 - H, t1 }, { 1 - H, 0 }, { 1, 0.5 }, { 1 - H, 1 }, { 1 - H, t2 },
                { H, t2 }, { H, 1 } });
    case ShapeKind::BlockArrow:
        return polygon(box, { { 0, 0 }, { 1 - H, 0 }, { 1, 0.5 }, { 1 - H, 1 }, { 0, 1 } });
    case ShapeKind::CurvedArrow:
        return curvedArrowPath(rect, style.thickness);
    case ShapeKind::Chevron:
        // The notch is as deep as the head is long, so the band measures 1 - H across at any
        // height: with H = 0.4 it runs from 0 to 0.6 at the top and from 0.4 to 1 in the middle.
        return polygon(box, { { 0, 0 }, { 1 - H, 0 }, { 1, 0.5 }, { 1 - H, 1 }, { 0, 1 }, { H, 0.5 } });
    case ShapeKind::SpeechBubble:
        return bubblePath(rect, style, {});
    case ShapeKind::SpeechBubbleRect:
        return bubblePath(rect, style, { .roundedBody = true });
    case ShapeKind::ThoughtBubble:
        return bubblePath(rect, style, { .thoughtTail = true });
    case ShapeKind::Callout:
        return bubblePath(rect, style, { .roundedBody = true, .narrowTail = true });
    case ShapeKind::Star:
        return starPath(rect, style.points, style.innerRatio, false);
    case ShapeKind::LightningBolt:
        return polygon(box,
            { { 0.58, 0 }, { 0.16, 0.56 }, { 0.44, 0.56 }, { 0.34, 1 }, { 0.84, 0.4 }, { 0.54, 0.4 }, { 0.78, 0 } });
    case ShapeKind::Cloud:
        return cloudPath(rect);
    case ShapeKind::Heart:
        return heartPath(rect);
    case ShapeKind::Cross: {
        // A limit of its own, below the 1.0 allowed for S: at 0.95 a corner cut-out of 0.025
        // remains, so the cross does not become a rectangle. The bars are fractions of each side,
        // so they differ in thickness in an oblong box.
        const double C = std::clamp(style.thickness, 0.05, 0.95);
        const double a = 0.5 - C / 2.0;
        const double b = 0.5 + C / 2.0;
        return polygon(box,
            { { a, 0 }, { b, 0 }, { b, a }, { 1, a }, { 1, b }, { b, b }, { b, 1 }, { a, 1 }, { a, b }, { 0, b },
                { 0, a }, { a, a } });
    }
    case ShapeKind::Burst:
        return starPath(rect, style.points, style.innerRatio, true);
    case ShapeKind::Banner: {
        // The notch follows the stored headSize, not the clamped H.
        const double N = std::clamp(0.3 * style.headSize, 0.02, 0.4);
        // N is at most 0.4, so the two notches end at 0.4 and 0.6 and do not meet.
        return polygon(box, { { 0, 0 }, { 1, 0 }, { 1 - N, 0.5 }, { 1, 1 }, { 0, 1 }, { N, 0.5 } });
    }
    }
    path.addRect(rect); // rectangle, square and kinds outside the table
    return path;
}

QString shapeSvgPath(const ShapeStyle& style, const QRectF& rect)
{
    const QPainterPath path = shapePath(style, rect);
    const auto num = [](double v) { return QString::number(v, 'f', 3); };
    QString text;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            text += QLatin1String("M ") + num(e.x) + u' ' + num(e.y) + u' ';
        } else if (e.isLineTo()) {
            // Qt stores a cubic curve as three elements: the first control point here, then the
            // second control point and the end point as data elements. An ellipse thus has 13
            // elements and yields one M and four C commands.
            text += QLatin1String("L ") + num(e.x) + u' ' + num(e.y) + u' ';
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            text += QLatin1String("C ") + num(e.x) + u' ' + num(e.y) + u' ' + num(c2.x) + u' ' + num(c2.y) + u' '
                + num(end.x) + u' ' + num(end.y) + u' ';
            // Skips the two data elements; the loop's own increment moves on to the next command.
            i += 2;
        }
    }
    return text.trimmed();
}

} // namespace ornik
