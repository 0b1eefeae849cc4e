/*
 * Checks the outlines that shapePath builds for a shape style in a rectangle, and the text that
 * shapeSvgPath makes of them. Straight outlines are compared vertex by vertex, in drawing order
 * and without the closing point. Curved or merged outlines are probed by looking for path elements
 * and by asking whether chosen points lie inside. Expected positions come from fractions of the
 * rectangle, so many rows double as worked examples of the limits on head size, thickness, point
 * count and tail position.
 */
#include "model/ShapePath.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

// One expected vertex: index in the outline (closing point excluded) and its position.
struct VertexCheck
{
    int index;
    double x;
    double y;
};

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, so the row types are declared
// to it. The macro has to stand outside namespaces, which is why the unnamed namespace closes
// before it and ShapeStyle is fully qualified.
Q_DECLARE_METATYPE(VertexCheck)
Q_DECLARE_METATYPE(QList<VertexCheck>)
Q_DECLARE_METATYPE(ornik::ShapeStyle)

class TestShapePath : public QObject
{
    Q_OBJECT

private slots:
    void svgText();
    void emptyRectangle_data();
    void emptyRectangle();
    void rectangleFallback();
    void vertices_data();
    void vertices();
    void starRadii_data();
    void starRadii();
    void roundedCorners();
    void regularPolygon();
    void bubbleTails();
    void unitedOutlines_data();
    void unitedOutlines();
    void cloudBounds();
};

namespace {

ShapeStyle styleOf(ShapeKind kind)
{
    ShapeStyle s;
    s.kind = kind;
    return s;
}

// The points of a single-subpath outline, without the closing point that repeats the first.
QList<QPointF> outlinePoints(const QPainterPath& path)
{
    // Takes the path's elements as they come. Curve control points are elements too, so this suits
    // outlines of straight lines; with a curve the indexes would no longer be vertices.
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    if (points.size() > 1 && points.constFirst() == points.constLast())
        points.removeLast();
    return points;
}

bool near(const QPointF& a, const QPointF& b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// A path element can be a curve's control point as well as a point on the outline, so a hit shows
// that the point was used in building the path, not that the outline passes through it.
bool hasElementAt(const QPainterPath& path, const QPointF& p)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (near(QPointF(path.elementAt(i)), p, 1e-3))
            return true;
    }
    return false;
}

QString describe(const QPointF& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Checks a circle of radius r at c through containment just inside and just outside its rim.
void checkCircle(const QPainterPath& path, const QPointF& c, double r)
{
    // A failed QVERIFY2 here returns from this helper alone: the failure is recorded, but the
    // calling test goes on with its next line.
    QVERIFY2(path.contains(c), qPrintable(describe(c)));
    for (const QPointF& dir : { QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1) }) {
        QVERIFY2(path.contains(c + dir * (r - 0.05)), qPrintable(describe(c + dir * (r - 0.05))));
        QVERIFY2(!path.contains(c + dir * (r + 0.05)), qPrintable(describe(c + dir * (r + 0.05))));
    }
}

} // namespace

void TestShapePath::svgText()
{
    const QRectF box(0, 0, 100, 100);
    // Numbers have three decimals, and the outline is closed by a line back to its start, without
    // a Z command.
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind::Triangle), box),
        QStringLiteral("M 50.000 0.000 L 100.000 100.000 L 0.000 100.000 L 50.000 0.000"));
    // Curves write both control points and the end point; a subpath that ends on its start adds nothing.
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind::Heart), box),
        QStringLiteral("M 50.000 100.000 C 42.000 86.000 0.000 58.000 0.000 31.000 "
                       "C 0.000 11.000 18.000 0.000 32.000 0.000 C 42.000 0.000 50.000 9.000 50.000 18.000 "
                       "C 50.000 9.000 58.000 0.000 68.000 0.000 C 82.000 0.000 100.000 11.000 100.000 31.000 "
                       "C 100.000 58.000 58.000 86.000 50.000 100.000"));
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind::Rectangle), QRectF(-10.5, -2, 20, 4.0004)),
        QStringLiteral("M -10.500 -2.000 L 9.500 -2.000 L 9.500 2.000 L -10.500 2.000 L -10.500 -2.000"));
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind::Diamond), QRectF(10, 20, 40, 20)),
        QStringLiteral("M 30.000 20.000 L 50.000 30.000 L 30.000 40.000 L 10.000 30.000 L 30.000 20.000"));
}

void TestShapePath::emptyRectangle_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("width 0") << QRectF(0, 0, 0, 100);
    QTest::newRow("negative height") << QRectF(10, 10, 100, -5);
    QTest::newRow("both 0") << QRectF(5, 5, 0, 0);
}

void TestShapePath::emptyRectangle()
{
    QFETCH(QRectF, rect);
    // -1 and 28 lie just outside the 28 kinds, so the fallback shape also has to give an empty
    // path for an empty rectangle.
    for (int k = -1; k <= 28; ++k) {
        const ShapeStyle style = styleOf(ShapeKind(k));
        QVERIFY2(shapePath(style, rect).isEmpty(), qPrintable(QString::number(k)));
        QVERIFY2(shapeSvgPath(style, rect).isEmpty(), qPrintable(QString::number(k)));
    }
}

void TestShapePath::rectangleFallback()
{
    const QRectF box(10, 20, 160, 100);
    const QString rectangle = shapeSvgPath(styleOf(ShapeKind::Rectangle), box);
    QCOMPARE(rectangle,
        QStringLiteral("M 10.000 20.000 L 170.000 20.000 L 170.000 120.000 L 10.000 120.000 "
                       "L 10.000 20.000"));
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind(28)), box), rectangle);
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind(-1)), box), rectangle);
    // Square does not force equal sides: in a 160 by 100 box it fills the whole box like a
    // rectangle, so equal sides have to come from the rectangle passed in.
    QCOMPARE(shapeSvgPath(styleOf(ShapeKind::Square), box), rectangle);
    // Fields of other kinds change nothing.
    ShapeStyle square = styleOf(ShapeKind::Square);
    square.cornerRadius = 30;
    square.headSize = 0.8;
    QCOMPARE(shapeSvgPath(square, box), rectangle);
}

void TestShapePath::vertices_data()
{
    // The checks column lists chosen vertices by index, and count is the full number without the
    // closing point. Indexes depend on where a kind starts and on its direction, so a change of
    // drawing order can fail here even when the shape looks the same.
    QTest::addColumn<ShapeStyle>("style");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<VertexCheck>>("checks");

    const QRectF wide(0, 0, 200, 100);
    const QRectF unit(0, 0, 100, 100);
    ShapeStyle s;

    s = styleOf(ShapeKind::Arrow);
    s.headSize = 0.95; // clamped to 0.9: head base at 0.1 of the width
    QTest::newRow("arrow head 0.95") << s << wide << 7
                                     << QList<VertexCheck> { { 1, 20, 30 }, { 2, 20, 0 }, { 3, 200, 50 },
                                            { 5, 20, 70 } };
    s = styleOf(ShapeKind::Arrow);
    s.thickness = 1.2; // full-height shaft: its corners meet the head's base, which the path does not repeat
    // The default head takes 0.4 of the 200 width, so its base is at 120. The two shaft corners
    // there fall on the head's outer corners, which leaves five of the usual seven vertices.
    QTest::newRow("arrow thickness 1.2") << s << wide << 5
                                         << QList<VertexCheck> { { 0, 0, 0 }, { 1, 120, 0 }, { 2, 200, 50 },
                                                { 3, 120, 100 }, { 4, 0, 100 } };
    s = styleOf(ShapeKind::Arrow);
    s.thickness = 0;
    s.headSize = 0;
    // Both zeros are raised to 0.05: the shaft is 5 high, from 47.5 to 52.5, and the head is 10
    // long, from 190 to 200.
    QTest::newRow("arrow thin") << s << wide << 7
                                << QList<VertexCheck> { { 0, 0, 47.5 }, { 1, 190, 47.5 }, { 6, 0, 52.5 } };
    s = styleOf(ShapeKind::DoubleArrow);
    QTest::newRow("double arrow") << s << wide << 10
                                  << QList<VertexCheck> { { 0, 0, 50 }, { 1, 80, 0 }, { 2, 80, 30 }, { 3, 120, 30 },
                                         { 9, 80, 100 } };
    s = styleOf(ShapeKind::Chevron);
    s.headSize = 0.01;
    QTest::newRow("chevron head clamped") << s << wide << 6 << QList<VertexCheck> { { 1, 190, 0 }, { 5, 10, 50 } };
    s = styleOf(ShapeKind::Banner);
    s.headSize = 0.95; // notch 0.285, not clamped through H
    // The notch is 0.3 of the head size: 0.3 * 0.95 = 0.285, which in a width of 200 gives 57 on
    // the left and 200 - 57 = 143 on the right.
    QTest::newRow("banner 0.95") << s << wide << 6 << QList<VertexCheck> { { 2, 143, 50 }, { 5, 57, 50 } };
    s = styleOf(ShapeKind::Banner);
    s.headSize = 2;
    // 0.3 * 2 = 0.6 would make the two notches cross, so the depth stops at 0.4 of the width: 80
    // and 120.
    QTest::newRow("banner 2") << s << wide << 6 << QList<VertexCheck> { { 2, 120, 50 }, { 5, 80, 50 } };
    s = styleOf(ShapeKind::Cross);
    s.thickness = 0.97;
    // Thickness 0.97 is cut to 0.95, leaving (100 - 95) / 2 = 2.5 on both sides; the -1 in the
    // next row is raised to 0.05 and gives 47.5 to 52.5.
    QTest::newRow("cross 0.97") << s << unit << 12
                                << QList<VertexCheck> { { 0, 2.5, 0 }, { 1, 97.5, 0 }, { 3, 100, 2.5 },
                                       { 11, 2.5, 2.5 } };
    s = styleOf(ShapeKind::Cross);
    s.thickness = -1;
    QTest::newRow("cross clamped low") << s << unit << 12 << QList<VertexCheck> { { 0, 47.5, 0 }, { 1, 52.5, 0 } };
    QTest::newRow("triangle offset") << styleOf(ShapeKind::Triangle) << QRectF(10, 20, 100, 50) << 3
                                     << QList<VertexCheck> { { 0, 60, 20 }, { 1, 110, 70 }, { 2, 10, 70 } };
    QTest::newRow("parallelogram") << styleOf(ShapeKind::Parallelogram) << unit << 4
                                   << QList<VertexCheck> { { 0, 22, 0 }, { 2, 78, 100 } };
    QTest::newRow("lightning") << styleOf(ShapeKind::LightningBolt) << unit << 7
                               << QList<VertexCheck> { { 0, 58, 0 }, { 3, 34, 100 }, { 6, 78, 0 } };
    // Flat top edge from the 22.5 degree rotation.
    QTest::newRow("octagon") << styleOf(ShapeKind::Octagon) << unit << 8
                             << QList<VertexCheck> { { 0, 50 + 50 * std::sin(M_PI / 8), 50 - 50 * std::cos(M_PI / 8) },
                                    { 7, 50 - 50 * std::sin(M_PI / 8), 50 - 50 * std::cos(M_PI / 8) } };
    QTest::newRow("pentagon") << styleOf(ShapeKind::Pentagon) << unit << 5 << QList<VertexCheck> { { 0, 50, 0 } };
}

void TestShapePath::vertices()
{
    QFETCH(ShapeStyle, style);
    QFETCH(QRectF, rect);
    QFETCH(int, count);
    QFETCH(QList<VertexCheck>, checks);

    const QList<QPointF> points = outlinePoints(shapePath(style, rect));
    QCOMPARE(points.size(), count);
    for (const VertexCheck& c : checks) {
        QVERIFY2(near(points.at(c.index), QPointF(c.x, c.y), 1e-9),
            qPrintable(QStringLiteral("vertex %1 at %2, expected %3")
                           .arg(c.index)
                           .arg(describe(points.at(c.index)), describe(QPointF(c.x, c.y)))));
    }
}

void TestShapePath::starRadii_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("innerRatio");
    QTest::addColumn<int>("tips");
    QTest::addColumn<double>("notch");
    QTest::addColumn<QList<double>>("tipRadii"); // of the first tips; empty when all are 1

    const int star = int(ShapeKind::Star);
    // The number of points is held between 3 and 60 and the inner ratio between 0.05 and 0.95; the
    // tips and notch columns hold the values after those limits.
    QTest::newRow("points 2") << star << 2 << 0.5 << 3 << 0.5 << QList<double> {};
    QTest::newRow("points 100") << star << 100 << 0.5 << 60 << 0.5 << QList<double> {};
    QTest::newRow("inner 0") << star << 5 << 0.0 << 5 << 0.05 << QList<double> {};
    QTest::newRow("inner 1") << star << 5 << 1.0 << 5 << 0.95 << QList<double> {};
    // A burst shortens every second tip to 0.82. With five tips the first and last are both long
    // and stand side by side.
    QTest::newRow("burst 5") << int(ShapeKind::Burst) << 5 << 0.5 << 5 << 0.5 << QList<double> { 1, 0.82, 1, 0.82, 1 };
    QTest::newRow("burst 8") << int(ShapeKind::Burst) << 8 << 0.3 << 8 << 0.3
                             << QList<double> { 1, 0.82, 1, 0.82, 1, 0.82, 1, 0.82 };
}

void TestShapePath::starRadii()
{
    QFETCH(int, kind);
    QFETCH(int, points);
    QFETCH(double, innerRatio);
    QFETCH(int, tips);
    QFETCH(double, notch);
    QFETCH(QList<double>, tipRadii);

    ShapeStyle style = styleOf(ShapeKind(kind));
    style.points = points;
    style.innerRatio = innerRatio;
    const QRectF rect(20, 10, 200, 100); // radii 100 and 50 around (120, 60)
    const QList<QPointF> vertices = outlinePoints(shapePath(style, rect));
    QCOMPARE(vertices.size(), 2 * tips);
    QVERIFY(near(vertices.at(0), QPointF(120, 10)));

    // Divides x by 100 and y by 50, which turns the ellipse into a unit circle, so a full tip has
    // radius 1 in whichever direction it points.
    const auto radius = [](const QPointF& p) { return std::hypot((p.x() - 120) / 100, (p.y() - 60) / 50); };
    for (int i = 0; i < vertices.size(); ++i) {
        // Odd vertices are notches and even ones tips, so an even vertex i belongs to tip i / 2:
        // vertex 6 is tip 3, with 0.82 in a burst.
        const double expected = (i % 2 == 1) ? notch : (tipRadii.isEmpty() ? 1.0 : tipRadii.at(i / 2));
        QVERIFY2(std::abs(radius(vertices.at(i)) - expected) < 1e-9,
            qPrintable(QStringLiteral("vertex %1 at radius %2, expected %3")
                           .arg(i)
                           .arg(radius(vertices.at(i)))
                           .arg(expected)));
    }
}

void TestShapePath::roundedCorners()
{
    ShapeStyle style = styleOf(ShapeKind::RoundedRectangle);
    const QRectF rect(0, 0, 200, 100);
    style.cornerRadius = 80; // limited to half the shorter side
    const QPainterPath rounded = shapePath(style, rect);
    // Each corner's arc ends 50 from the corner along both sides.
    QVERIFY(hasElementAt(rounded, QPointF(150, 0)));
    QVERIFY(hasElementAt(rounded, QPointF(200, 50)));
    QVERIFY(hasElementAt(rounded, QPointF(150, 100)));
    QVERIFY(hasElementAt(rounded, QPointF(50, 0)));
    QVERIFY(hasElementAt(rounded, QPointF(0, 50)));
    // (10, 10) is about 56.6 from the arc's center at (50, 50), outside the radius of 50, so the
    // corner is really cut; (100, 2) lies just under the straight top edge.
    QVERIFY(!rounded.contains(QPointF(10, 10)));
    QVERIFY(rounded.contains(QPointF(100, 2)));
    QCOMPARE(rounded.boundingRect(), rect);

    style.cornerRadius = 0;
    QCOMPARE(shapeSvgPath(style, rect), shapeSvgPath(styleOf(ShapeKind::Rectangle), rect));
    style.cornerRadius = -5;
    QCOMPARE(shapeSvgPath(style, rect), shapeSvgPath(styleOf(ShapeKind::Rectangle), rect));
}

void TestShapePath::regularPolygon()
{
    const QRectF unit(0, 0, 100, 100);
    QCOMPARE(outlinePoints(regularPolygonPath(unit, 2, 0)).size(), 3);
    QCOMPARE(outlinePoints(regularPolygonPath(unit, -4, 0)).size(), 3);

    const QList<QPointF> square = outlinePoints(regularPolygonPath(unit, 4, 45));
    QCOMPARE(square.size(), 4);
    const double lo = 50 - 50 * std::sqrt(0.5);
    const double hi = 50 + 50 * std::sqrt(0.5);
    QCOMPARE(qRound(lo * 10), 146);
    QVERIFY(near(square.at(0), QPointF(hi, lo))); // top right
    QVERIFY(near(square.at(1), QPointF(hi, hi))); // clockwise on screen
    QVERIFY(near(square.at(2), QPointF(lo, hi)));
    QVERIFY(near(square.at(3), QPointF(lo, lo)));

    // A zero-size rectangle is not checked: all points coincide.
    for (const QPointF& p : outlinePoints(regularPolygonPath(QRectF(5, 7, 0, 0), 6, 0)))
        QVERIFY(near(p, QPointF(5, 7)));
    const QPainterPath heart = heartPath(QRectF(3, 4, 0, 0));
    for (int i = 0; i < heart.elementCount(); ++i)
        QVERIFY(near(QPointF(heart.elementAt(i)), QPointF(3, 4)));
}

void TestShapePath::bubbleTails()
{
    // Speech bubble with tailX 0: tail from x = 0.08 - 0.09 to its tip at 0.
    ShapeStyle speech = styleOf(ShapeKind::SpeechBubble);
    speech.tailX = 0;
    // A tail position of 0 is raised to 0.08, yet the half-width of 0.09 still carries the tail's
    // left edge past the rectangle, so the bounding box starts at -1. Code that clips to the
    // rectangle would cut it.
    const QPainterPath bubble = shapePath(speech, QRectF(0, 0, 100, 100));
    QVERIFY(hasElementAt(bubble, QPointF(-1, 78)));
    QVERIFY(hasElementAt(bubble, QPointF(0, 100)));
    QCOMPARE(bubble.boundingRect().left(), -1.0);
    QCOMPARE(bubble.boundingRect().bottom(), 100.0);

    // Callout: narrow tail, half-width 0.035, tip 1.6 of that left of tailX.
    ShapeStyle callout = styleOf(ShapeKind::Callout);
    callout.tailX = 0.5;
    const QPainterPath narrow = shapePath(callout, QRectF(0, 0, 100, 100));
    // The tip is at 50 - 5.6 = 44.4 and the tail leans left, which is why (45, 95) is inside and
    // (53, 85) is not.
    QVERIFY(hasElementAt(narrow, QPointF(50 - 3.5 * 1.6, 100)));
    QVERIFY(narrow.contains(QPointF(45, 95)));
    QVERIFY(!narrow.contains(QPointF(53, 85)));

    // Thought bubble: two circles under the body.
    ShapeStyle thought = styleOf(ShapeKind::ThoughtBubble);
    thought.tailSize = 0.3;
    thought.tailX = 0.5;
    // A tall rectangle shows that the circles stay round. The lower one has radius 3.48 and center
    // 300 - 3.48 = 296.52, so it touches the bottom edge; the upper one begins at 250.5 - 6 =
    // 244.5, which leaves (50, 230) in the gap below the body.
    const QPainterPath circles = shapePath(thought, QRectF(0, 0, 100, 300));
    checkCircle(circles, QPointF(50, 250.5), 6);
    checkCircle(circles, QPointF(40, 296.52), 3.48);
    QVERIFY(circles.contains(QPointF(50, 100)));
    QVERIFY(!circles.contains(QPointF(50, 230)));
}

void TestShapePath::unitedOutlines_data()
{
    QTest::addColumn<ShapeStyle>("style");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QList<QPointF>>("inside");
    QTest::addColumn<QList<QPointF>>("outside");

    const QRectF box(0, 0, 100, 100);
    // QPainterPath fills by the odd-even rule by default, so two overlapping pieces that were
    // merely added together would leave a hole where they overlap. Inside points placed there show
    // that the pieces were merged into one outline.
    const QList<QPointF> corners { { 1, 1 }, { 99, 1 }, { 99, 99 }, { 1, 99 } };
    ShapeStyle s;

    QTest::newRow("speech bubble") << styleOf(ShapeKind::SpeechBubble) << box
                                   << QList<QPointF> { { 50, 40 }, { 5, 40 }, { 20.2, 85.3 }, { 12, 97 } } << corners;
    s = styleOf(ShapeKind::SpeechBubbleRect);
    s.cornerRadius = 20;
    QTest::newRow("rounded bubble") << s << box << QList<QPointF> { { 50, 40 }, { 2, 40 }, { 20.2, 85.3 } }
                                    << (corners + QList<QPointF> { { 60, 90 } });
    s = styleOf(ShapeKind::Callout);
    s.cornerRadius = 20;
    QTest::newRow("callout") << s << box << QList<QPointF> { { 50, 40 }, { 22, 82 }, { 20, 97 } }
                             << (corners + QList<QPointF> { { 30, 90 } });
    QTest::newRow("thought bubble") << styleOf(ShapeKind::ThoughtBubble) << box
                                    << QList<QPointF> { { 50, 40 }, { 25, 89 }, { 15, 96.52 } } << corners;
    // Near the left edge the two circles overlap; the overlap is part of the tail.
    s = styleOf(ShapeKind::ThoughtBubble);
    s.tailX = 0;
    s.tailSize = 0.5;
    // (5.5, 24.5) is about 3.7 from the upper center (8, 21.75) and 2.9 from the lower one (3.48,
    // 26.52), within radii 6 and 3.48. Ten to the left of the upper circle, as in the default
    // tail, would put the lower center at -2; it is held at its own radius, so the circle stays in
    // the rectangle.
    QTest::newRow("thought circles overlapping")
        << s << QRectF(0, 0, 100, 30) << QList<QPointF> { { 50, 7 }, { 8, 21.75 }, { 3.48, 26.52 }, { 5.5, 24.5 } }
        << QList<QPointF> { { 1, 1 }, { 99, 29 }, { 20, 25 } };
    // Base, the three puffs and where the puffs overlap one another above the base.
    QTest::newRow("cloud") << styleOf(ShapeKind::Cloud) << box
                           << QList<QPointF> { { 50, 80 }, { 4, 70 }, { 30, 46 }, { 54, 34 }, { 76, 48 }, { 54, 2 },
                                  { 42, 35 }, { 67, 30 } }
                           << QList<QPointF> { { 1, 1 }, { 99, 1 }, { 99, 99 }, { 1, 99 }, { 10, 20 }, { 90, 20 } };
}

void TestShapePath::unitedOutlines()
{
    QFETCH(ShapeStyle, style);
    QFETCH(QRectF, rect);
    QFETCH(QList<QPointF>, inside);
    QFETCH(QList<QPointF>, outside);

    const QPainterPath path = shapePath(style, rect);
    for (const QPointF& p : inside)
        QVERIFY2(path.contains(p), qPrintable("not inside: " + describe(p)));
    for (const QPointF& p : outside)
        QVERIFY2(!path.contains(p), qPrintable("not outside: " + describe(p)));
    QVERIFY(!shapeSvgPath(style, rect).isEmpty());
}

void TestShapePath::cloudBounds()
{
    const QRectF rect(10, 20, 320, 200);
    const QRectF bounds = shapePath(styleOf(ShapeKind::Cloud), rect).boundingRect();
    const auto fraction = [](double v, double origin, double size) { return (v - origin) / size; };
    // The cloud does not quite fill its rectangle: it spans 0.02 to 0.98 across and 0.01 to 0.98
    // down. The tolerance of 0.005 is 1.6 of the 320 width and 1 of the 200 height.
    QVERIFY(std::abs(fraction(bounds.left(), 10, 320) - 0.02) < 0.005);
    QVERIFY(std::abs(fraction(bounds.right(), 10, 320) - 0.98) < 0.005);
    QVERIFY(std::abs(fraction(bounds.top(), 20, 200) - 0.01) < 0.005);
    QVERIFY(std::abs(fraction(bounds.bottom(), 20, 200) - 0.98) < 0.005);
}

QTEST_GUILESS_MAIN(TestShapePath)
#include "tst_shapepath.moc"
