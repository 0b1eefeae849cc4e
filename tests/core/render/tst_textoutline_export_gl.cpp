// A title with a thick outline, exported and read back by ffmpeg: every letter keeps its fill, whether
// the text is one picture or one picture per animated word.
#include "render/Exporter.h"
#include "render/GpuCompositor.h"
#include "render/TextRaster.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestFonts.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
// The project is exported at this size, so one layout unit is one pixel of the decoded frame and
// the fonts can be built with a scale of 1.0.
constexpr int kWidth = 1280;
constexpr int kHeight = 400;
const QRectF kBox(40, 80, 1200, 240);
const QString kTitle = QStringLiteral("Hello big world");

QImage frameAt(const QString& path, double seconds)
{
    const QByteArray rgb = TestMedia::rgbFrameAt(path, seconds);
    // A failed or short read, or a frame of another size, becomes a null image, which the test
    // reports.
    if (rgb.size() != kWidth * kHeight * 3)
        return {};
    // This constructor only borrows the bytes, so copy() is needed before rgb goes out of scope.
    // The stride is given because the rows are packed at three bytes per pixel.
    return QImage(reinterpret_cast<const uchar*>(rgb.constData()), kWidth, kHeight, kWidth * 3, QImage::Format_RGB888)
        .copy();
}

// White fill and red outline differ in green and blue but not in red, so those two channels tell
// which of them covers a pixel.
TextStyle titleStyle(double outlineWidth)
{
    TextStyle style;
    style.fontFamily = QStringLiteral("Inter");
    style.fontWeight = 700;
    style.pixelSize = 64;
    style.color = Qt::white;
    style.outlineColor = QColor(255, 0, 0);
    style.outlineWidth = outlineWidth;
    return style;
}

// Pixel centres at least `margin` pixels inside the glyph path, in frame pixels.
QList<QPoint> interior(const QPainterPath& path, double margin)
{
    QList<QPoint> points;
    const QRect bounds = path.boundingRect().toAlignedRect();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            const QPointF c(x + 0.5, y + 0.5);
            bool inside = true;
            // Tests the centre and one point at the margin in each of the four axis directions.
            // Diagonals are not tested, so near a corner a pixel can be closer to the edge than
            // the margin.
            for (const QPointF d : { QPointF(0, 0), QPointF(margin, 0), QPointF(-margin, 0), QPointF(0, margin),
                                     QPointF(0, -margin) })
                inside = inside && path.contains(c + d);
            if (inside)
                points.append(QPoint(x, y));
        }
    }
    return points;
}

} // namespace

// Runs the whole way from a text clip to a decoded video frame, then uses the layout code to find
// where each letter must be. At 35 or 100 pixels an outline reaches well over the neighbouring
// letters, so outlines painted after a neighbour's fill would turn it red.
class TestTextOutlineExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        av_log_set_level(AV_LOG_ERROR);
        QVERIFY(dir_.isValid());
        QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
        QVERIFY(GpuCompositor::isAvailable());
    }

    void everyLetterKeepsItsFill_data()
    {
        QTest::addColumn<double>("outlineWidth");
        QTest::addColumn<bool>("perWord");
        QTest::newRow("outline 35") << 35.0 << false;
        QTest::newRow("outline 100") << 100.0 << false;
        QTest::newRow("outline 35, words animated") << 35.0 << true;
        QTest::newRow("outline 100, words animated") << 100.0 << true;
    }

    void everyLetterKeepsItsFill()
    {
        QFETCH(double, outlineWidth);
        QFETCH(bool, perWord);
        Clip title = boxed(clip(ClipType::Text, "title", 0, kSecond / 2), kBox.x(), kBox.y(), kBox.width(),
                           kBox.height());
        title.textContent = kTitle;
        title.textStyle = titleStyle(outlineWidth);
        if (perWord) {
            // A fade in per word that has ended by the sampled frame: each word is a picture of its own.
            title.textStyle.animIn.kind = TextAnimKind::Fade;
            title.textStyle.animIn.unit = TextAnimUnit::Word;
            // With three words the last fade starts after 2 * 10000 us and ends at 70000 us, long
            // before the frame sampled at 0.3 s.
            title.textStyle.animIn.durationUs = 50000;
            title.textStyle.animIn.staggerUs = 10000;
        }
        const Project p = project(kWidth, kHeight, { track(TrackType::Text, { title }) });
        // Width and mode are part of the name, so the rows do not overwrite each other's file in
        // the shared directory.
        const QString out = dir_.filePath(QStringLiteral("title_%1_%2.mp4").arg(outlineWidth).arg(perWord));
        QString error;
        QVERIFY2(Exporter::run(p, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        const QImage frame = frameAt(out, 0.3);
        QVERIFY(!frame.isNull());

        // Letters where the layout puts them; the fill is white, the outline red.
        const auto [base, accent] = detail::fontsForStyle(title.textStyle, 1.0);
        // The layout works relative to the box, so its origin is added to get frame pixels.
        // Characters are used in every row, including those that animate whole words, because each
        // letter is judged separately.
        const QList<detail::StyledWord> letters = detail::translatedWords(
            detail::layoutStyledText(kTitle, title.textStyle, base, accent, kBox.width(), kBox.height(), -1,
                                     detail::WordSplit::PerCharacter),
            kBox.x(), kBox.y());
        // 5 + 3 + 5 letters; spaces get no entry. They are removed from the shown text as well, so
        // index i names the same letter in both.
        QCOMPARE(letters.size(), 13);
        const QString shown = QString(kTitle).remove(QLatin1Char(' '));
        for (qsizetype i = 0; i < letters.size(); ++i) {
            // Staying 3 pixels inside the glyph leaves out edge pixels, where antialiasing and
            // video compression mix white with red.
            const QList<QPoint> inside = interior(letters.at(i).path, 3.0);
            // Without this check a letter with no interior points would pass below, since 0 >= 0
            // holds.
            QVERIFY(inside.size() > 20);
            int white = 0;
            for (const QPoint& point : inside) {
                const QColor c = frame.pixelColor(point);
                white += c.red() > 190 && c.green() > 190 && c.blue() > 190;
            }
            // Up to about a tenth of the pixels may miss the threshold, to allow for compression.
            QVERIFY2(white >= inside.size() * 9 / 10,
                     qPrintable(QStringLiteral("letter %1 ('%2'): %3 of %4 fill pixels white")
                                    .arg(i)
                                    .arg(shown.at(i))
                                    .arg(white)
                                    .arg(inside.size())));
        }
        // The outline shows between the words.
        const QRectF first = letters.at(4).path.boundingRect();
        // Letter 4 is the "o" that ends "Hello". Ten pixels to its right is the space before
        // "big", within reach of even the 35 pixel outline.
        const QColor gap = frame.pixelColor(int(first.right() + 10), int(first.center().y()));
        QVERIFY2(gap.red() > 190 && gap.green() < 80, qPrintable(gap.name()));
    }
};

ORNIK_GL_TEST_MAIN(TestTextOutlineExport)
#include "tst_textoutline_export_gl.moc"
