/*
 * Checks the alpha maps that maskAlphaMap draws for each kind of mask, and how applyMask uses them
 * to scale a picture's alpha. Sharp shapes are compared with exact rectangles or sampled at
 * telling pixels. Feathered maps are compared with a slow blur written out in literalFeather,
 * which serves as the definition of the right result. Masks are built by maskOf with default
 * geometry, centre 0.5 and size 0.6, and each test then changes the fields it is about.
 */
#include "render/MaskApplier.h"

#include <QtTest>

using namespace ornik;

namespace {

Mask maskOf(MaskShape shape)
{
    Mask m;
    m.shape = shape;
    return m;
}

// The literal feather: the truncated mean of the clamped (2r + 1)^2 window, pass after pass.
QImage literalFeather(QImage map, int r, int passes)
{
    const int w = map.width();
    const int h = map.height();
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass reads from a copy, since writing into the picture being read would mix blurred
        // pixels into the windows that follow.
        const QImage source = map.copy();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Clamping repeats the border pixels: with r = 1 the window at x = 0 counts column
                // 0 twice. The divisor therefore stays the same everywhere.
                int sum = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx)
                        sum += source.constScanLine(std::clamp(y + dy, 0, h - 1))[std::clamp(x + dx, 0, w - 1)];
                }
                // The division drops the remainder: with r = 1, four pixels of 255 give 1020 / 9 =
                // 113. Rounding differently would break the byte-for-byte comparison.
                map.scanLine(y)[x] = uchar(sum / ((2 * r + 1) * (2 * r + 1)));
            }
        }
    }
    return map;
}

// Rows of 255 runs: for each row, the first and last kept column (-1 when none) and whether every
// pixel is exactly 0 or 255.
bool keepsExactly(const QImage& map, QRect kept, uchar inside = 255, uchar outside = 0)
{
    // Pixels in `kept` must equal `inside` and all others `outside`, so a softened edge fails. An
    // empty rectangle contains no pixel, which makes the whole map `outside`.
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            const uchar expected = kept.contains(x, y) ? inside : outside;
            if (map.constScanLine(y)[x] != expected)
                return false;
        }
    }
    return true;
}

// Walks the size of `a`, so `b` must be at least as large, and both need one byte per pixel.
int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    }
    return worst;
}

} // namespace

class TestMasks : public QObject
{
    Q_OBJECT

private slots:
    void shapes();
    void noMap_data();
    void noMap();
    void feather_data();
    void feather();
    void apply();
};

void TestMasks::shapes()
{
    Mask rect = maskOf(MaskShape::Rectangle);
    const QImage map = maskAlphaMap(rect, 100, 50);
    QCOMPARE(map.format(), QImage::Format_Grayscale8);
    QCOMPARE(map.size(), QSize(100, 50));
    // 0.2 to 0.8 of 100 columns is 20 up to 80, so 79 is the last one kept; of 50 rows it is 10 to
    // 39. A QRect made from two points includes both.
    QVERIFY(keepsExactly(map, QRect(QPoint(20, 10), QPoint(79, 39))));
    rect.invert = true;
    QVERIFY(keepsExactly(maskAlphaMap(rect, 100, 50), QRect(QPoint(20, 10), QPoint(79, 39)), 0, 255));

    Mask thin = maskOf(MaskShape::Rectangle);
    thin.w = 0.0;
    // A width of zero doesn't make the shape vanish: two columns around the centre, 49 and 50,
    // remain.
    QVERIFY(keepsExactly(maskAlphaMap(thin, 100, 50), QRect(QPoint(49, 10), QPoint(50, 39))));

    Mask bars = maskOf(MaskShape::Bars);
    bars.h = 0.2;
    bars.x = 0.1; // x, y and w play no part
    bars.w = 0.1;
    const QImage barMap = maskAlphaMap(bars, 1920, 1080);
    // The height 0.2 is the share of both bars together: 216 of 1080 rows, 108 at each edge. The
    // samples sit on either side of the borders at 107/108 and 971/972.
    for (const int y : {0, 107, 972, 1079})
        QCOMPARE(barMap.constScanLine(y)[1919], uchar(255));
    for (const int y : {108, 540, 971})
        QCOMPARE(barMap.constScanLine(y)[0], uchar(0));
    bars.invert = true;
    const QImage inverted = maskAlphaMap(bars, 1920, 1080);
    QCOMPARE(inverted.constScanLine(0)[5], uchar(0));
    QCOMPARE(inverted.constScanLine(500)[5], uchar(255));

    Mask star = maskOf(MaskShape::Star);
    Mask turned = star;
    turned.rotation = 36.0;
    // The star repeats every 36 degrees, so this turn must give back the same map, with one level
    // allowed for rounding. The comparison with a rectangle rules out that a shape without points
    // passes.
    QVERIFY(maxDifference(maskAlphaMap(star, 120, 120), maskAlphaMap(turned, 120, 120)) <= 1);
    QVERIFY(maxDifference(maskAlphaMap(star, 120, 120), maskAlphaMap(maskOf(MaskShape::Rectangle), 120, 120)) > 200);

    const QImage heart = maskAlphaMap(maskOf(MaskShape::Heart), 100, 100);
    QCOMPARE(heart.constScanLine(55)[50], uchar(255));
    QCOMPARE(heart.constScanLine(2)[2], uchar(0));
    const QImage ellipse = maskAlphaMap(maskOf(MaskShape::Ellipse), 100, 100);
    QCOMPARE(ellipse.constScanLine(50)[50], uchar(255));
    // Centre 50 and radius 30 put this pixel about 28.5 away on each axis: 0.95² + 0.95² is about
    // 1.8, well over the 1 of the outline.
    QCOMPARE(ellipse.constScanLine(21)[21], uchar(0)); // outside the inscribed ellipse, inside its box

    Mask freeform = maskOf(MaskShape::Freeform);
    // Without points a freeform mask keeps nothing, and inverted it keeps everything.
    QVERIFY(keepsExactly(maskAlphaMap(freeform, 40, 30), QRect()));
    freeform.invert = true;
    QVERIFY(keepsExactly(maskAlphaMap(freeform, 40, 30), QRect(0, 0, 40, 30)));
    freeform.invert = false;
    freeform.points = {QPointF(0, 0), QPointF(0.5, 0), QPointF(0.5, 1), QPointF(0, 1)};
    freeform.rotation = 45; // freeform outlines are not rotated
    // The points are fractions of the map itself, not of the mask's box: 0.5 of 40 ends the shape
    // after column 19.
    QVERIFY(keepsExactly(maskAlphaMap(freeform, 40, 30), QRect(0, 0, 20, 30)));
}

void TestMasks::noMap_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("none") << int(MaskShape::None) << 10 << 10;
    QTest::newRow("matte") << int(MaskShape::Matte) << 10 << 10;
    QTest::newRow("zero width") << int(MaskShape::Rectangle) << 0 << 10;
    QTest::newRow("negative height") << int(MaskShape::Ellipse) << 10 << -3;
}

void TestMasks::noMap()
{
    QFETCH(int, shape);
    QFETCH(int, width);
    QFETCH(int, height);
    const Mask m = maskOf(MaskShape(shape));
    QVERIFY(maskAlphaMap(m, width, height).isNull());
    const QImage image(8, 8, QImage::Format_ARGB32);
    // Without a map the very same pixels come back, unscaled and in their own format. Only the
    // addresses are compared, so the picture needs no content.
    QCOMPARE(applyMask(image, m, width, height).constBits(), image.constBits());
}

// The feather equals the literal window byte for byte; radius and pass count follow from the value.
void TestMasks::feather_data()
{
    QTest::addColumn<double>("feather");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QSize>("size");
    // A feather below one pixel still blurs, with the smallest radius of 1.
    QTest::newRow("0.5") << 0.5 << 1 << 1 << QSize(23, 17);
    QTest::newRow("3") << 3.0 << 3 << 1 << QSize(23, 17);
    QTest::newRow("9") << 9.0 << 9 << 4 << QSize(31, 19);
    // The radius exceeds both sides of the picture, so each window runs past the edges and relies
    // on the clamping.
    QTest::newRow("40") << 40.0 << 40 << 8 << QSize(30, 24);
}

void TestMasks::feather()
{
    QFETCH(double, feather);
    QFETCH(int, radius);
    QFETCH(int, passes);
    QFETCH(QSize, size);
    Mask m = maskOf(MaskShape::Ellipse);
    m.x = 0.4;
    m.w = 0.5;
    // The sharp map is made before the feather is set, so it can serve as the blur's input.
    const QImage sharp = maskAlphaMap(m, size.width(), size.height());
    m.feather = feather;
    const QImage soft = maskAlphaMap(m, size.width(), size.height());
    const QImage expected = literalFeather(sharp, radius, passes);
    QCOMPARE(soft, expected);
    // One more pass has to change the result, or the comparison above couldn't tell pass counts
    // apart. The row with 8 passes is exempt, as a blur that wide may already have settled.
    QVERIFY(literalFeather(sharp, radius, passes + 1) != expected || passes == 8);
}

void TestMasks::apply()
{
    QImage image(10, 4, QImage::Format_RGBA8888);
    image.fill(QColor(10, 20, 30, 200));
    Mask m = maskOf(MaskShape::Rectangle);
    m.w = 0.5;
    m.h = 1.0;
    const QImage out = applyMask(image, m, 20, 8); // stretched to the map's size
    QCOMPARE(out.size(), QSize(20, 8));
    QCOMPARE(out.format(), QImage::Format_RGBA8888);
    QCOMPARE(out.pixelColor(10, 4), QColor(10, 20, 30, 200));
    QCOMPARE(out.pixelColor(1, 4), QColor(10, 20, 30, 0)); // colour kept, no premultiplication
    m.feather = 2;
    const QImage soft = applyMask(image, m, 20, 8);
    const QImage map = maskAlphaMap(m, 20, 8);
    // In RGBA8888 the alpha is the fourth byte, at 4 * x + 3. The picture's alpha of 200 is scaled
    // by the map and truncated: a map value of 128 gives 25600 / 255 = 100.
    for (int x = 0; x < 20; ++x)
        QCOMPARE(soft.constScanLine(3)[4 * x + 3], uchar(int(map.constScanLine(3)[x]) * 200 / 255));
    QVERIFY(applyMask(QImage(), m, 20, 8).isNull());
}

QTEST_MAIN(TestMasks)
#include "tst_masks.moc"
