#include "media/ClipReader.h"
#include "media/DisplayRotation.h"

#include "MediaFixtures.h"

#include <QtTest>

using namespace ornik;

// Video whose display matrix turns it (phone footage) is read upright on every read path, at the
// size a box asks for in shown orientation, as ffmpeg shows it.
class TestClipReaderTurn : public QObject
{
    Q_OBJECT

private slots:
    void upright_data();
    void upright();
    void planeTurns_data();
    void planeTurns();
};

namespace {

enum class Path { Rgba, Nv12, Planar };

// Luma of the four quadrant centres, top left, top right, bottom left, bottom right, each read as
// light (1) or dark (0).
QString quadrants(const uchar* luma, int width, int height, qsizetype stride)
{
    QString text;
    for (const auto& [x, y] : {std::pair{width / 4, height / 4}, std::pair{3 * width / 4, height / 4},
                               std::pair{width / 4, 3 * height / 4}, std::pair{3 * width / 4, 3 * height / 4}})
        text += luma[qsizetype(y) * stride + x] > 128 ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

void TestClipReaderTurn::upright_data()
{
    QTest::addColumn<int>("rotateTag");
    QTest::addColumn<int>("path");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("size");

    // The corner video is 160 x 120; a quarter turn shows it 120 x 160.
    for (const auto& [name, path] : {std::pair{"rgba", Path::Rgba}, std::pair{"nv12", Path::Nv12},
                                     std::pair{"planar", Path::Planar}}) {
        QTest::addRow("no matrix, %s", name) << 0 << int(path) << QSize() << QSize(160, 120);
        QTest::addRow("90 ccw, %s", name) << 90 << int(path) << QSize() << QSize(120, 160);
        QTest::addRow("180, %s", name) << 180 << int(path) << QSize() << QSize(160, 120);
        QTest::addRow("90 cw, %s", name) << 270 << int(path) << QSize() << QSize(120, 160);
        // The box is in shown orientation: a 60 x 80 box halves a turned picture.
        QTest::addRow("90 cw in a box, %s", name) << 270 << int(path) << QSize(60, 80) << QSize(60, 80);
    }
}

void TestClipReaderTurn::upright()
{
    QFETCH(int, rotateTag);
    QFETCH(int, path);
    QFETCH(QSize, box);
    QFETCH(QSize, size);
    const QString file = MediaFixtures::cornerMarkedVideo(rotateTag);
    QVERIFY2(!file.isEmpty(), "fixture");
    // ffmpeg turns the picture by the matrix itself: its first frame is the reference.
    const QByteArray reference = MediaFixtures::ffmpegFrame(file, 0, QStringLiteral("gray"));
    QCOMPARE(reference.size(), qsizetype(160 * 120));
    const QSize shown = rotateTag % 180 == 0 ? QSize(160, 120) : QSize(120, 160);
    const QString expected
        = quadrants(reinterpret_cast<const uchar*>(reference.constData()), shown.width(), shown.height(), shown.width());
    QCOMPARE(expected.count(QLatin1Char('1')), 1);

    ClipReader reader;
    QVERIFY(reader.open(file));
    // Twice: the second answer comes from the frame cache.
    for (int round = 0; round < 2; ++round) {
        if (Path(path) == Path::Rgba) {
            QImage image;
            QVERIFY(reader.readVideoFrameAt(0, image, box.width(), box.height()));
            QCOMPARE(image.size(), size);
            const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
            QCOMPARE(quadrants(gray.constBits(), gray.width(), gray.height(), gray.bytesPerLine()), expected);
        } else {
            Nv12Frame frame;
            const Nv12Frame::Layout layout = Path(path) == Path::Planar ? Nv12Frame::Layout::Planar
                                                                        : Nv12Frame::Layout::Nv12;
            QVERIFY(reader.readVideoFrameAtNv12(0, frame, box.width(), box.height(), layout));
            QVERIFY(frame.isValid());
            QCOMPARE(QSize(frame.width, frame.height), size);
            QCOMPARE(frame.layout, layout);
            const auto* bytes = reinterpret_cast<const uchar*>(frame.data.constData());
            QCOMPARE(quadrants(bytes, frame.width, frame.height, frame.width), expected);
            // The picture is grey: every chroma byte stays at the middle whatever the turn.
            const qsizetype luma = qsizetype(frame.width) * frame.height;
            for (qsizetype i = luma; i < Nv12Frame::byteCountFor(frame.width, frame.height); ++i)
                QVERIFY2(std::abs(int(bytes[i]) - 128) <= 3, qPrintable(QString::number(bytes[i])));
        }
    }
}

void TestClipReaderTurn::planeTurns_data()
{
    QTest::addColumn<int>("bytesPerPixel");
    QTest::addColumn<int>("quarterTurns");
    QTest::addColumn<QList<int>>("turned");

    // A 3 x 2 plane of pixels 1 2 3 / 4 5 6, turned clockwise.
    for (int bytes : {1, 2, 4}) {
        QTest::addRow("%d byte, a quarter turn", bytes) << bytes << 1 << QList<int>{4, 1, 5, 2, 6, 3};
        QTest::addRow("%d byte, a half turn", bytes) << bytes << 2 << QList<int>{6, 5, 4, 3, 2, 1};
        QTest::addRow("%d byte, three quarter turns", bytes) << bytes << 3 << QList<int>{3, 6, 2, 5, 1, 4};
    }
}

void TestClipReaderTurn::planeTurns()
{
    QFETCH(int, bytesPerPixel);
    QFETCH(int, quarterTurns);
    QFETCH(QList<int>, turned);

    // Rows padded past their pixels, which must neither be read nor written.
    const qsizetype sourceStride = 3 * bytesPerPixel + 5;
    QByteArray source(sourceStride * 2, char(0x7f));
    for (int i = 0; i < 6; ++i)
        source[(i / 3) * sourceStride + (i % 3) * bytesPerPixel] = char(i + 1);
    const QSize size = turnedSize(QSize(3, 2), quarterTurns);
    const qsizetype targetStride = size.width() * bytesPerPixel + 3;
    QByteArray target(targetStride * size.height(), char(0x55));
    turnPlane(reinterpret_cast<const uchar*>(source.constData()), sourceStride, 3, 2, bytesPerPixel,
              reinterpret_cast<uchar*>(target.data()), targetStride, quarterTurns);

    QList<int> pixels;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const qsizetype at = y * targetStride + x * bytesPerPixel;
            pixels << int(target[at]);
            for (int b = 1; b < bytesPerPixel; ++b)
                QCOMPARE(target[at + b], char(0x7f)); // the pixel's other bytes moved with it
        }
        for (qsizetype pad = size.width() * bytesPerPixel; pad < targetStride; ++pad)
            QCOMPARE(target[y * targetStride + pad], char(0x55));
    }
    QCOMPARE(pixels, turned);
}

QTEST_GUILESS_MAIN(TestClipReaderTurn)
#include "tst_clipreaderturn.moc"
