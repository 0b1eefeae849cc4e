/*
 * Checks the text renderer from three sides: the size and position of the picture, the pixels in
 * it, and the two caches behind it. Expected pixels come from independent models: wordsInImage
 * repeats the layout at the picture's padding, literalBlur is a slow exact blur, and inkBounds
 * measures what was painted. The tests work on rasterizeText for whole pictures and
 * rasterizeTextSpans for animated units. Both fill process-wide caches, so init empties them
 * before a test counts entries or compares cache keys.
 */
#include "render/TextRaster.h"

#include "TestFonts.h"

#include <QtTest>

#include <latch>
#include <thread>

using namespace ornik;
using namespace ornik::detail;

// Lets a TextStyle travel in a test data column; addColumn and QFETCH store their values as meta
// types.
Q_DECLARE_METATYPE(TextStyle)

namespace {

// Sets type, text and style and leaves the rest of the clip at its defaults, so a picture differs
// between tests through these alone.
Clip clipWith(const TextStyle& style, const QString& text = QStringLiteral("Hello world"))
{
    Clip clip;
    clip.type = ClipType::Text;
    clip.textContent = text;
    clip.textStyle = style;
    return clip;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect inkBounds(const QImage& image)
{
    // Starts as a null rect, which a union ignores; a fully transparent image therefore returns an
    // empty rect, and callers test for that.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs a 32-bit format with alpha; geometry and blurReference check
        // that the pictures are premultiplied ARGB32.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The layout words as rasterizeText places them in its image.
QList<StyledWord> wordsInImage(const QString& text, const TextStyle& style, const QSizeF& box, double scale)
{
    // Must match the renderer's own padding, or the expected words are shifted against the
    // picture. A bleed of 24 at scale 0.3 gives ceil(7.2) + 2 = 10 pixels on each side.
    const double pad = std::ceil(bleedFor(style) * scale) + 2;
    return translatedWords(layoutAtScale(text, style, scale, box.width(), box.height(), -1, WordSplit::PerWord), pad,
                           pad);
}

// Box blurs as written down: three horizontal-then-vertical passes, each output channel the floor of the
// mean of the 2r + 1 clamped samples around it.
QImage literalBlur(QImage image, int r)
{
    const auto pass = [r](const QImage& src, bool horizontal) {
        // Results go into a copy, so each sample is still read from the unblurred source of this
        // pass.
        QImage dst = src.copy();
        const int w = src.width();
        const int h = src.height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sums[4] = {};
                for (int k = -r; k <= r; ++k) {
                    // Clamping repeats the border pixel for samples outside the picture: with r =
                    // 3 at x = 0, column 0 counts four times, for k = -3 to 0.
                    const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                    const QRgb p = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
                    sums[0] += qAlpha(p);
                    sums[1] += qRed(p);
                    sums[2] += qGreen(p);
                    sums[3] += qBlue(p);
                }
                // With r = 0 the window is one sample and the pass returns the picture unchanged.
                const int n = 2 * r + 1;
                // Alpha is summed first but is qRgba's last argument. The sums are never negative,
                // so integer division is the floor.
                reinterpret_cast<QRgb*>(dst.scanLine(y))[x] = qRgba(sums[1] / n, sums[2] / n, sums[3] / n, sums[0] / n);
            }
        }
        return dst;
    };
    // Flooring loses a fraction in each pass, so both the number of passes and the
    // horizontal-then-vertical order affect the last bit of the result.
    for (int i = 0; i < 3; ++i)
        image = pass(pass(image, true), false);
    return image;
}

QList<int> spanIndices(const QList<TextSpanRaster>& spans)
{
    QList<int> indices;
    for (const TextSpanRaster& s : spans)
        indices.append(s.index);
    return indices;
}

// True for an empty list as well, so callers compare spanIndices first.
bool countsAre(const QList<TextSpanRaster>& spans, int count)
{
    return std::all_of(spans.begin(), spans.end(), [count](const TextSpanRaster& s) { return s.count == count; });
}

} // namespace

// Qt Test runs the slots in the order declared and feeds a test from the slot of the same name
// ending in _data, once per row.
class TestTextRaster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void geometry_data();
    void geometry();
    void nothingToDraw_data();
    void nothingToDraw();
    void hostileSizes_data();
    void hostileSizes();
    void shadowLayer();
    void opacityRules();
    void accentWithoutOutline();
    void boxFollowsWords();
    void underlineOverGlyphs();
    void blurReference_data();
    void blurReference();
    void cacheReuse();
    void cacheLimits();
    void concurrentSameKey();
    void spans();
    void spanSkipsEmptyUnit();
};

void TestTextRaster::initTestCase()
{
    // Sends standard paths to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here keeps the test functions from running, so no size or pixel is compared with
    // another font in place.
    QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
}

void TestTextRaster::init()
{
    // Runs before each data row too. Without it, the entry counts in the cache tests would include
    // pictures left by earlier tests.
    clearTextCaches();
}

void TestTextRaster::geometry_data()
{
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("placed");

    const QRectF rect(30.5, 40, 200, 100);
    TextStyle s;
    // The padding of 2 goes on all four sides: 30.5 - 2 = 28.5 and 200 + 4 = 204. The fractional
    // position stays as it is.
    QTest::newRow("default") << s << 1.0 << rect << QRectF(28.5, 38, 204, 104);
    // The sides are rounded before padding: 200.5 becomes 201 and then 205, 99.4 becomes 99 and
    // then 103.
    QTest::newRow("fractional size rounds") << s << 1.0 << QRectF(0, 0, 200.5, 99.4) << QRectF(-2, -2, 205, 103);
    TextStyle shadow = s;
    shadow.shadowEnabled = true;
    // The scale acts on the padding and not on the rect, which is already in picture pixels: 200 +
    // 2 x 12 = 224.
    QTest::newRow("shadow at half scale: pad 12") << shadow << 0.5 << rect << QRectF(18.5, 28, 224, 124);
    TextStyle blur = s;
    blur.animOut.kind = TextAnimKind::Blur;
    // An animation can widen the picture although the still text has no blur: 10 on each side
    // makes 200 into 220.
    QTest::newRow("blur animation at 0.3: pad ceil(7.2) + 2") << blur << 0.3 << rect << QRectF(20.5, 30, 220, 120);
}

void TestTextRaster::geometry()
{
    QFETCH(TextStyle, style);
    QFETCH(double, scale);
    QFETCH(QRectF, rect);
    QFETCH(QRectF, placed);

    const TextRaster raster = rasterizeText(clipWith(style, QStringLiteral("Hi")), rect, scale, -1);
    QCOMPARE(raster.rect, placed);
    QCOMPARE(raster.image.size(), placed.size().toSize());
    QCOMPARE(raster.image.format(), QImage::Format_ARGB32_Premultiplied);
    // The text is drawn inside the picture, never against its border.
    const QRect ink = inkBounds(raster.image);
    QVERIFY(!ink.isEmpty());
    // Shrinking the picture by one pixel per side asks for a transparent frame, so ink cut off at
    // the border would fail here.
    QVERIFY(raster.image.rect().adjusted(1, 1, -1, -1).contains(ink));
}

void TestTextRaster::nothingToDraw_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");

    // 0.5 and 0.9 would both round up to 1, so these two rows show that a side below one pixel
    // draws nothing instead of being rounded to a 1-pixel box.
    QTest::newRow("narrow rect") << QStringLiteral("Hello") << QRectF(10, 10, 0.5, 100);
    QTest::newRow("low rect") << QStringLiteral("Hello") << QRectF(10, 10, 100, 0.9);
    QTest::newRow("empty text") << QString() << QRectF(10, 10, 100, 100);
    // Includes a no-break space, which has to count as white space too.
    QTest::newRow("white space only") << QStringLiteral(" \n\t\u00A0 ") << QRectF(10, 10, 100, 100);
}

void TestTextRaster::nothingToDraw()
{
    QFETCH(QString, text);
    QFETCH(QRectF, rect);

    // The clip still holds "Hello world"; the text passed beside it decides, so an empty one must
    // not fall back to the clip's.
    const Clip clip = clipWith(TextStyle());
    const TextRaster raster = rasterizeText(clip, text, rect, 1.0, -1);
    QVERIFY(raster.image.isNull());
    QCOMPARE(raster.rect, QRectF());
    // An empty result takes no cache entry, in either cache.
    QCOMPARE(textCacheSize(), 0);
    QVERIFY(rasterizeTextSpans(clip, text, rect, 1.0, TextAnimUnit::Word, -1).isEmpty());
    QCOMPARE(spanCacheSize(), 0);
}

// Sizes a file may hold: padding that no integer holds, or that would take the picture past
// kMaxTextPictureSide, draws nothing; sizes that cancel out, or sum to no number, pad as the default.
void TestTextRaster::hostileSizes_data()
{
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QSize>("size"); // empty: nothing drawn

    const QRectF rect(0, 0, 200, 100);
    TextStyle outline;
    outline.outlineWidth = 1e308;
    QTest::newRow("outline 1e308") << outline << rect << QSize();
    TextStyle box;
    box.boxEnabled = true;
    // 1e308 and -1e308 add up to 0, which leaves the default padding of 2: 200 + 4 by 100 + 4.
    box.boxPadding = 1e308;
    box.boxRadius = -1e308;
    QTest::newRow("box padding and radius cancel out") << box << rect << QSize(204, 104);
    TextStyle nan;
    nan.shadowEnabled = true;
    nan.shadowBlur = 1e308;
    nan.underlineEnabled = true;
    // Offset and width add up to minus infinity, as a double ends near 1.8e308. Adding plus
    // infinity to that gives NaN, which must not reach the picture's size; the row expects the
    // default padding of 2.
    nan.underlineOffset = -1e308;
    nan.underlineWidth = -1e308;
    QTest::newRow("infinite shadow and underline") << nan << rect << QSize(204, 104);
    TextStyle glow;
    glow.glowEnabled = true;
    glow.glowRadius = -1e308;
    // A negative size takes from the padding as every negative size does, down to a 1-pixel picture.
    QTest::newRow("glow radius -1e308") << glow << rect << QSize(1, 1);
    // No style size is involved here: the rect itself is too wide for a picture.
    QTest::newRow("box of 30000 pixels") << TextStyle() << QRectF(0, 0, 30000, 100) << QSize();
    TextStyle accent;
    accent.accent.rule = WordAccentRule::FirstWord;
    // The padding is ordinary in this row; the accented word's font size is what cannot be drawn.
    accent.accent.sizeScale = 1e300;
    QTest::newRow("accent size scale 1e300") << accent << rect << QSize();
}

void TestTextRaster::hostileSizes()
{
    QFETCH(TextStyle, style);
    QFETCH(QRectF, rect);
    QFETCH(QSize, size);
    const TextRaster raster = rasterizeText(clipWith(style), rect, 1.0, -1);
    // A null image reports its size as 0 x 0 while a default QSize is -1 x -1, so the empty marker
    // is translated before comparing.
    QCOMPARE(raster.image.size(), size.isEmpty() ? QSize(0, 0) : size);
}

void TestTextRaster::shadowLayer()
{
    // Only the shadow shows: transparent glyphs over an opaque shadow.
    TextStyle style;
    style.color = Qt::transparent;
    style.shadowEnabled = true;
    style.shadowOpacity = 1.0;
    style.shadowColor = QColor(20, 40, 200);
    const double scale = 0.5;
    const QString text = QStringLiteral("Shadow");
    const TextRaster raster = rasterizeText(clipWith(style, text), QRectF(0, 0, 200, 100), scale, -1);
    // Padding 12 on each side, as in the half-scale shadow row of geometry_data.
    QCOMPARE(raster.image.size(), QSize(224, 124));

    QList<QPainterPath> glyphs;
    for (const StyledWord& w : wordsInImage(text, style, QSizeF(200, 100), scale))
        glyphs.append(w.path);
    // Blurs the glyph outlines with radius 4, in picture pixels, on a layer the size of the
    // picture, so the two can be compared without cropping.
    const QImage layer = blurredShapeLayer(glyphs, raster.image.size(), style.shadowColor, 4);
    QImage expected(layer.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    // Moves the layer down by 2 pixels: row y takes row y - 2, and rows 0 and 1 stay transparent.
    // Copying whole rows works because both images have the same width and format.
    for (int y = 2; y < expected.height(); ++y)
        memcpy(expected.scanLine(y), layer.constScanLine(y - 2), size_t(layer.bytesPerLine()));
    QCOMPARE(raster.image, expected);
}

void TestTextRaster::opacityRules()
{
    TextStyle style;
    style.shadowEnabled = true;
    style.shadowOpacity = 1.0;
    const QImage opaque = rasterizeText(clipWith(style), QRectF(0, 0, 300, 120), 1.0, -1).image;
    // An opacity above 1 must draw as 1.
    style.shadowOpacity = 1.7;
    QCOMPARE(rasterizeText(clipWith(style), QRectF(0, 0, 300, 120), 1.0, -1).image, opaque);
    style.shadowOpacity = 0.6;
    QVERIFY(rasterizeText(clipWith(style), QRectF(0, 0, 300, 120), 1.0, -1).image != opaque);

    // A glow of opacity 0 only widens the margin (2 x 18 on each side).
    const QRectF rect(0, 0, 400, 200);
    const QImage plain = rasterizeText(clipWith(TextStyle()), rect, 1.0, -1).image;
    TextStyle glow;
    glow.glowEnabled = true;
    glow.glowOpacity = 0.0;
    const QImage none = rasterizeText(clipWith(glow), rect, 1.0, -1).image;
    // 2 x 18 = 36 pixels on each side, 72 over both.
    QCOMPARE(none.size(), plain.size() + QSize(72, 72));
    // The crop proves the middle is unchanged; the ink bounds compared next prove that the added
    // margin is empty as well.
    QCOMPARE(none.copy(36, 36, plain.width(), plain.height()), plain);
    QCOMPARE(inkBounds(none), inkBounds(plain).translated(36, 36));
    glow.glowOpacity = 0.8;
    glow.glowColor = QColor(255, 0, 0);
    const QImage shown = rasterizeText(clipWith(glow), rect, 1.0, -1).image;
    // The same margin as before, now painted: the glow has to reach more than 10 pixels beyond the
    // text in total width.
    QVERIFY(inkBounds(shown).width() > inkBounds(none).width() + 10);
}

void TestTextRaster::accentWithoutOutline()
{
    const QString text = QStringLiteral("ab cd");
    const QRectF rect(0, 0, 400, 120);
    TextStyle plain;
    const QImage reference = rasterizeText(clipWith(plain, text), rect, 1.0, -1).image;
    const QList<StyledWord> words = wordsInImage(text, plain, rect.size(), 1.0);
    QCOMPARE(words.size(), 2);
    // Columns of the first word, clear of the second word's outline.
    const int split = qFloor((words.at(0).path.boundingRect().right() + words.at(1).path.boundingRect().left()) / 2);
    // The other word's outline is 4 wide, so 6 pixels keep it off the first word's columns even if
    // its whole width lay outside the glyphs.
    QVERIFY(split < words.at(1).path.boundingRect().left() - 6);

    TextStyle style;
    style.outlineWidth = 4;
    style.accent.rule = WordAccentRule::FirstWord;
    style.accent.outlineEnabled = true;
    // Cuts the outline's extra margin away and tells, for the left and the right part, whether the
    // pixels equal the plain text. The first can be true only if the accent's other defaults leave
    // colour and size alone.
    const auto firstAndSecond = [&](const TextStyle& s) {
        const QImage image = rasterizeText(clipWith(s, text), rect, 1.0, -1).image;
        const int extra = (image.width() - reference.width()) / 2; // the outline's wider margin
        const QImage cropped = image.copy(extra, extra, reference.width(), reference.height());
        return std::pair { cropped.copy(0, 0, split, cropped.height()) == reference.copy(0, 0, split, reference.height()),
                           cropped.copy(split, 0, cropped.width() - split, cropped.height())
                                   == reference.copy(split, 0, reference.width() - split, reference.height()) };
    };

    // An enabled accent outline of width 0 replaces the style's width of 4 with none; it does not
    // fall back to it.
    style.accent.outlineWidth = 0;
    auto [firstPlain, secondPlain] = firstAndSecond(style);
    QVERIFY2(firstPlain, "the accented word has no outline");
    QVERIFY2(!secondPlain, "the other word has the style's outline");

    // With a width of its own, the accented word is outlined again, so both parts now differ from
    // the plain text.
    style.accent.outlineWidth = 2;
    std::tie(firstPlain, secondPlain) = firstAndSecond(style);
    QVERIFY(!firstPlain);
    QVERIFY(!secondPlain);
}

void TestTextRaster::boxFollowsWords()
{
    TextStyle style;
    style.boxEnabled = true;
    style.boxColor = QColor(255, 0, 0);
    style.boxPadding = 8;
    const QRectF rect(0, 0, 600, 300);
    const QString text = QStringLiteral("ab");
    const TextRaster raster = rasterizeText(clipWith(style, text), rect, 0.5, -1);
    QCOMPARE(raster.image.size(), QSize(612, 312)); // pad ceil(8 x 0.5) + 2

    // The padding of 8 is 4 at half scale. The box is measured from the painted words, not from
    // the rect.
    const QRectF box = paintedBounds(wordsInImage(text, style, rect.size(), 0.5), style, 0.5).adjusted(-4, -4, 4, 4);
    const QRect ink = inkBounds(raster.image);
    // QRect's right and bottom name the last pixel inside, hence the + 1 to compare with
    // real-valued edges. One pixel of slack covers partly painted border pixels.
    QVERIFY2(qAbs(ink.left() - box.left()) <= 1 && qAbs(ink.right() + 1 - box.right()) <= 1
                     && qAbs(ink.top() - box.top()) <= 1 && qAbs(ink.bottom() + 1 - box.bottom()) <= 1,
             qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // The picture is 612 wide, so a box that filled the rect would fail here.
    QVERIFY(ink.width() < 100);
    // Inside the box, away from the glyphs, the box colour shows as it is.
    QCOMPARE(raster.image.pixel(qCeil(box.left()) + 1, qCeil(box.top()) + 1), qRgb(255, 0, 0));
}

void TestTextRaster::underlineOverGlyphs()
{
    TextStyle style;
    style.underlineEnabled = true;
    style.underlineColor = QColor(0, 0, 255);
    style.underlineWidth = 6;
    style.underlineOffset = -14; // across the glyphs
    const double scale = 0.8;
    const QRectF rect(0, 0, 500, 200);
    const QString text = QStringLiteral("HH HH");
    const TextRaster raster = rasterizeText(clipWith(style, text), rect, scale, -1);
    const QList<StyledWord> words = wordsInImage(text, style, rect.size(), scale);
    QCOMPARE(words.size(), 2);

    // The offset counts from the baseline, negative upwards: -14 x 0.8 puts the bar's top 11.2
    // above it, and the bar is 6 x 0.8 = 4.8 high.
    const double top = words.at(0).baseline + style.underlineOffset * scale;
    const double bottom = top + style.underlineWidth * scale;
    const double radius = 0.5 * style.underlineWidth * scale;
    // Half the bar's height (2.4) is left out at both ends, where rounded ends would not fill the
    // full height.
    const int left = qCeil(words.at(0).cell.left() + radius);
    const int right = qFloor(words.at(1).cell.right() - radius);
    const QRgb blue = qRgb(0, 0, 255);
    bool whiteAbove = false;
    for (int x = left; x < right; ++x) {
        // One bar over both words of the line, the space included, drawn over the white glyphs.
        for (int y = qCeil(top); y + 1 <= bottom; ++y)
            QCOMPARE(raster.image.pixel(x, y), blue);
        // White just above the bar shows that glyph strokes run into it. Without such a column,
        // the blue below would not prove that the bar is drawn over the glyphs.
        whiteAbove |= raster.image.pixel(x, qFloor(top) - 3) == qRgb(255, 255, 255);
        // Blue no stronger than red holds for white, grey and transparent pixels alike, so it
        // detects the bar's colour outside the bar whether or not a glyph is there.
        QVERIFY(qBlue(raster.image.pixel(x, qFloor(top) - 2)) <= qRed(raster.image.pixel(x, qFloor(top) - 2)));
        QVERIFY(qBlue(raster.image.pixel(x, qCeil(bottom) + 1)) <= qRed(raster.image.pixel(x, qCeil(bottom) + 1)));
    }
    QVERIFY(whiteAbove);
}

void TestTextRaster::blurReference_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("radius");

    QTest::newRow("r 1") << QSize(17, 11) << 1.0;
    QTest::newRow("r 2.4 rounds to 2") << QSize(17, 11) << 2.4;
    // The window of 7 samples is higher than the 3 rows, so clamping happens at both borders at
    // once.
    QTest::newRow("r 3 on a thin picture") << QSize(23, 3) << 3.0;
    QTest::newRow("r 9 wider than the picture") << QSize(7, 6) << 9.0;
    // The window has 4201 samples and a channel's sum can reach 4201 x 255 = 1,071,255; the mean
    // must still be the exact floor.
    QTest::newRow("r 2100: divided, not multiplied") << QSize(5, 4) << 2100.0;
    // 0.4 rounds to 0, for which the reference returns the sharp picture.
    QTest::newRow("r 0.4: no blur") << QSize(9, 9) << 0.4;
}

void TestTextRaster::blurReference()
{
    QFETCH(QSize, size);
    QFETCH(double, radius);

    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(1.3, 0.7, size.width() * 0.6, size.height() * 0.7));
    QPainterPath triangle;
    // The triangle touches the top, right and bottom borders, so the clamped samples there carry
    // colour.
    triangle.moveTo(size.width() - 1, 0);
    triangle.lineTo(size.width() * 0.4, size.height());
    triangle.lineTo(size.width(), size.height() * 0.8);
    const QList<QPainterPath> paths { ellipse, triangle };
    // An alpha of 200 makes the premultiplied channels differ from the colour's own: 230 is stored
    // as about 180.
    const QColor color(230, 120, 40, 200);

    const QImage sharp = blurredShapeLayer(paths, size, color, 0);
    QCOMPARE(sharp.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!inkBounds(sharp).isEmpty());
    const QImage blurred = blurredShapeLayer(paths, size, color, radius);
    QCOMPARE(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    // Exact equality, with no tolerance: a different rounding in one pass would show.
    QCOMPARE(blurred, literalBlur(sharp, qRound(radius)));

    QVERIFY(blurredShapeLayer(paths, QSize(0, 5), color, 3).isNull());
}

void TestTextRaster::cacheReuse()
{
    const Clip clip = clipWith(TextStyle());
    const TextRaster first = rasterizeText(clip, QRectF(10, 20, 300, 120), 1.0, -1);
    const TextRaster moved = rasterizeText(clip, QRectF(110, 70, 300, 120), 1.0, -1);
    // Equal cache keys mean that both images share the same data, so the second call drew nothing
    // new. The position is not part of the key; it is applied to the rect afterwards.
    QCOMPARE(moved.image.cacheKey(), first.image.cacheKey());
    QCOMPARE(moved.rect, first.rect.translated(100, 50));
    QCOMPARE(textCacheSize(), 1);

    // A scale that differs by 0.0004 finds the same entry, while one that differs by 0.001 gets
    // its own.
    QCOMPARE(rasterizeText(clip, QRectF(10, 20, 300, 120), 1.0004, -1).image.cacheKey(), first.image.cacheKey());
    QVERIFY(rasterizeText(clip, QRectF(10, 20, 300, 120), 1.001, -1).image.cacheKey() != first.image.cacheKey());
    QVERIFY(rasterizeText(clip, QRectF(10, 20, 300, 120), 1.0, 0).image.cacheKey() != first.image.cacheKey());
    QVERIFY(rasterizeText(clip, QStringLiteral("Other"), QRectF(10, 20, 300, 120), 1.0, -1).image.cacheKey()
            != first.image.cacheKey());
    TextStyle red;
    red.color = QColor(255, 0, 0);
    QVERIFY(rasterizeText(clipWith(red), QRectF(10, 20, 300, 120), 1.0, -1).image.cacheKey() != first.image.cacheKey());

    // The preset id and the animations are not part of the picture.
    TextStyle animated;
    animated.packId = QStringLiteral("bold-pop");
    // Pop leaves the padding alone. An outgoing Blur does widen it, as geometry_data shows, so it
    // could not share this picture.
    animated.animIn.kind = TextAnimKind::Pop;
    QCOMPARE(rasterizeText(clipWith(animated), QRectF(0, 0, 300, 120), 1.0, -1).image.cacheKey(), first.image.cacheKey());

    // The clip's name stands in for an empty textContent.
    Clip named = clipWith(TextStyle(), QString());
    named.name = QStringLiteral("Hello world");
    QCOMPARE(rasterizeText(named, QRectF(0, 0, 300, 120), 1.0, -1).image.cacheKey(), first.image.cacheKey());

    // Spans: the same list, moved with the rect.
    const QList<TextSpanRaster> spans = rasterizeTextSpans(clip, clip.textContent, QRectF(5, 5, 300, 120), 1.0,
                                                           TextAnimUnit::Word, -1);
    const QList<TextSpanRaster> again = rasterizeTextSpans(clip, clip.textContent, QRectF(105, 55, 300, 120), 1.0,
                                                           TextAnimUnit::Word, -1);
    QCOMPARE(spanCacheSize(), 1);
    QCOMPARE(again.size(), spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i) {
        QCOMPARE(again.at(i).image.cacheKey(), spans.at(i).image.cacheKey());
        QCOMPARE(again.at(i).rect, spans.at(i).rect.translated(100, 50));
    }
    // The unit is part of the span key, so the same text by line is a second entry.
    rasterizeTextSpans(clip, clip.textContent, QRectF(5, 5, 300, 120), 1.0, TextAnimUnit::Line, -1);
    QCOMPARE(spanCacheSize(), 2);
}

void TestTextRaster::cacheLimits()
{
    const Clip clip = clipWith(TextStyle());
    const QRectF rect(0, 0, 40, 20);
    for (int i = 0; i < 256; ++i)
        QVERIFY(!rasterizeText(clip, QString::number(i), rect, 0.2, -1).image.isNull());
    // 256 is the largest number of entries. One more key empties the cache and leaves just the new
    // picture, as the check for 1 below shows.
    QCOMPARE(textCacheSize(), 256);
    rasterizeText(clip, QString::number(0), rect, 0.2, -1); // a hit changes nothing
    QCOMPARE(textCacheSize(), 256);
    rasterizeText(clip, QStringLiteral("new"), rect, 0.2, -1);
    QCOMPARE(textCacheSize(), 1);

    for (int i = 0; i < 16; ++i)
        QVERIFY(!rasterizeTextSpans(clip, QString::number(i), rect, 0.2, TextAnimUnit::Word, -1).isEmpty());
    // The span cache works the same way with a limit of 16.
    QCOMPARE(spanCacheSize(), 16);
    rasterizeTextSpans(clip, QStringLiteral("new"), rect, 0.2, TextAnimUnit::Word, -1);
    QCOMPARE(spanCacheSize(), 1);
    // The two caches are separate: the span calls neither added to the text cache nor emptied it.
    QCOMPARE(textCacheSize(), 1);
}

void TestTextRaster::concurrentSameKey()
{
    TextStyle style;
    style.shadowEnabled = true;
    style.glowEnabled = true;
    const Clip clip = clipWith(style, QStringLiteral("Two threads, one key"));
    const QRectF rect(0, 0, 500, 200);
    TextRaster results[2];
    QList<TextSpanRaster> spanResults[2];
    std::latch start(2);
    const auto work = [&](int i) {
        // Neither thread goes on before both have arrived, which makes it likely that both look
        // for the key while it is missing.
        start.arrive_and_wait();
        // Each thread writes its own array element, and the elements are read after both joins, so
        // they need no lock.
        results[i] = rasterizeText(clip, rect, 0.5, -1);
        spanResults[i] = rasterizeTextSpans(clip, clip.textContent, rect, 0.5, TextAnimUnit::Character, -1);
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();

    QVERIFY(!results[0].image.isNull());
    // Pixels are compared, not cache keys, so the test also holds when both threads draw the
    // picture. One entry must remain in either case.
    QCOMPARE(results[0].image, results[1].image);
    QCOMPARE(results[0].rect, results[1].rect);
    QCOMPARE(textCacheSize(), 1);
    QCOMPARE(spanResults[0].size(), spanResults[1].size());
    for (qsizetype i = 0; i < spanResults[0].size(); ++i) {
        QCOMPARE(spanResults[0].at(i).image, spanResults[1].at(i).image);
        QCOMPARE(spanResults[0].at(i).rect, spanResults[1].at(i).rect);
    }
    QCOMPARE(spanCacheSize(), 1);
}

void TestTextRaster::spans()
{
    TextStyle style;
    const QRectF rect(40, 30, 600, 400);
    const QString words = QStringLiteral("ab cd ef");
    // A block is animated as one piece, so there is nothing to split and the list is empty.
    QVERIFY(rasterizeTextSpans(clipWith(style), words, rect, 1.0, TextAnimUnit::Block, -1).isEmpty());

    const QList<TextSpanRaster> perWord = rasterizeTextSpans(clipWith(style), words, rect, 1.0, TextAnimUnit::Word, -1);
    QCOMPARE(spanIndices(perWord), (QList<int> { 0, 1, 2 }));
    QVERIFY(countsAre(perWord, 3));
    for (const TextSpanRaster& span : perWord) {
        QCOMPARE(span.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(span.rect.size(), QSizeF(span.image.size()));
        QVERIFY(rect.contains(span.rect.center()));
    }
    QVERIFY(perWord.at(0).rect.right() < perWord.at(2).rect.left());

    // The box comes first, as large as the painted words plus its padding.
    style.boxEnabled = true;
    const QList<TextSpanRaster> boxed = rasterizeTextSpans(clipWith(style), words, rect, 1.0, TextAnimUnit::Word, -1);
    // The box has index -1 and is not included in count, which stays at 3 for three words.
    QCOMPARE(spanIndices(boxed), (QList<int> { -1, 0, 1, 2 }));
    QVERIFY(countsAre(boxed, 3));
    const QRectF box = boxed.first().rect;
    QCOMPARE(box.size(), QSizeF(boxed.first().image.size()));
    for (qsizetype i = 1; i < boxed.size(); ++i) {
        // A word span holds the word and the style's margin (pad = ceil(8) + 2) around it.
        const QRectF word = boxed.at(i).rect.adjusted(10, 10, -10, -10);
        // Shrinking by 7 instead of the padding of 8 leaves one pixel for rounding.
        QVERIFY(box.adjusted(7, 7, -7, -7).contains(word));
    }
    // The spans without a box have a margin of 2, so + 2 and - 2 give the glyphs' own edges, which
    // the box must pass.
    QVERIFY(box.left() < perWord.first().rect.left() + 2 && box.right() > perWord.last().rect.right() - 2);
    QVERIFY(box.width() < rect.width() / 2);

    // Per line: one span per line; per character: one per letter; a word broken over two lines is two units.
    style.boxEnabled = false;
    const QString lines = QStringLiteral("one two\nthree\nfour five six");
    QList<TextSpanRaster> perLine = rasterizeTextSpans(clipWith(style), lines, rect, 1.0, TextAnimUnit::Line, -1);
    QCOMPARE(spanIndices(perLine), (QList<int> { 0, 1, 2 }));
    QVERIFY(countsAre(perLine, 3));
    QVERIFY(perLine.at(0).rect.bottom() < perLine.at(2).rect.bottom());
    style.boxEnabled = true;
    perLine = rasterizeTextSpans(clipWith(style), lines, rect, 1.0, TextAnimUnit::Line, -1);
    QCOMPARE(spanIndices(perLine), (QList<int> { -1, 0, 1, 2 }));
    QVERIFY(countsAre(perLine, 3));

    style.boxEnabled = false;
    const QList<TextSpanRaster> perChar = rasterizeTextSpans(clipWith(style), QStringLiteral("ab cd"), rect, 1.0,
                                                             TextAnimUnit::Character, -1);
    // The space gets no index: "ab cd" has four units, numbered through.
    QCOMPARE(spanIndices(perChar), (QList<int> { 0, 1, 2, 3 }));
    QVERIFY(countsAre(perChar, 4));
    const QList<TextSpanRaster> broken = rasterizeTextSpans(clipWith(style), QStringLiteral("well-known"),
                                                            QRectF(0, 0, 1, 400), 1.0, TextAnimUnit::Word, -1);
    QCOMPARE(spanIndices(broken), (QList<int> { 0, 1 }));
    QVERIFY(broken.at(1).rect.top() > broken.at(0).rect.top());
}

void TestTextRaster::spanSkipsEmptyUnit()
{
    TextStyle style;
    const auto [base, accent] = fontsForStyle(style, 1.0);
    // Lays the words out directly, so that one of them can be changed before the spans are made.
    QList<StyledWord> words = layoutStyledText(QStringLiteral("ab cd ef"), style, base, accent, 600, 200, -1,
                                               WordSplit::PerWord);
    QCOMPARE(words.size(), 3);
    words[1].path = QPainterPath(); // paints nothing
    const QList<TextSpanRaster> spans = spansForWords(words, style, 1.0, TextAnimUnit::Word);
    // The emptied word gives no span but keeps its number: the indices jump from 0 to 2 and count
    // stays 3, so the timing of the others need not shift.
    QCOMPARE(spanIndices(spans), (QList<int> { 0, 2 }));
    QVERIFY(countsAre(spans, 3));

    // Span rects are relative to the layout box; the image holds the word at the pad's offset.
    const QRectF bounds = words.at(2).path.boundingRect();
    // List position 1 holds unit 2. With the default padding of 2, the span starts 2 pixels left
    // of and above the glyphs and is 4 larger each way, rounded up.
    QCOMPARE(spans.at(1).rect.topLeft(), bounds.topLeft() - QPointF(2, 2));
    QCOMPARE(spans.at(1).image.size(), QSize(qCeil(bounds.width() + 4), qCeil(bounds.height() + 4)));
}

// Fonts need a GUI application object, which this main creates before the tests run.
QTEST_MAIN(TestTextRaster)
#include "tst_textraster.moc"
