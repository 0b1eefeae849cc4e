// Face slots from frame to frame: tracking from the previous slots, and fresh faces merged into free ones.
#include "ai/FaceLandmarker.h"

#include "FaceLandmarkerTestAccess.h"
#include "FaceTestKit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using FaceTestKit::Square;

Q_DECLARE_METATYPE(QList<FaceTestKit::Square>)
Q_DECLARE_METATYPE(QList<ornik::FaceAnchors>)

namespace {

// Slots as "r<row>c<column>" (a valid face centred on that grid cell), "lost" (invalid, presence kept)
// or "-" (invalid, presence 0), separated by spaces.
QString describe(const QList<FaceAnchors>& faces)
{
    QStringList parts;
    for (const FaceAnchors& face : faces) {
        if (!face.valid) {
            parts.append(face.presence > 0 ? QStringLiteral("lost") : QStringLiteral("-"));
            continue;
        }
        const QPointF pixels = face.center * FaceTestKit::kFrameSide;
        const int row = int(pixels.y()) / FaceTestKit::kCell;
        const int column = int(pixels.x()) / FaceTestKit::kCell;
        const QPointF cellCenter = (QPointF(column, row) + QPointF(0.5, 0.5)) * FaceTestKit::kCell;
        const bool centred = std::hypot(pixels.x() - cellCenter.x(), pixels.y() - cellCenter.y()) < 1e-3;
        parts.append(centred ? QStringLiteral("r%1c%2").arg(row).arg(column)
                             : QStringLiteral("off(%1,%2)").arg(pixels.x()).arg(pixels.y()));
    }
    return parts.join(QLatin1Char(' '));
}

// A tracked slot as the landmark step leaves it for the square at (row, column): a crop of side 48.
FaceAnchors trackedAt(int row, int column)
{
    FaceAnchors face;
    face.valid = true;
    face.center = (QPointF(column, row) + QPointF(0.5, 0.5)) * FaceTestKit::kCell / FaceTestKit::kFrameSide;
    face.rx = face.ry = 16.0 / FaceTestKit::kFrameSide;
    face.presence = 1.0;
    return face;
}

} // namespace

class TestFaceTracking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sequences_data();
    void sequences();
    void nullFrame();

private:
    QTemporaryDir temp_;
};

void TestFaceTracking::initTestCase()
{
    QVERIFY(temp_.isValid());
    const QString error = FaceLandmarkerTestAccess::loadEngine(temp_.filePath(QStringLiteral("model")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestFaceTracking::sequences_data()
{
    // The previous slots are `previousSlots` when given, else detect's result on `previousFrame` (none
    // when that is empty too). Greener squares make larger detections.
    QTest::addColumn<QList<Square>>("previousFrame");
    QTest::addColumn<QList<FaceAnchors>>("previousSlots");
    QTest::addColumn<QList<Square>>("frame");
    QTest::addColumn<QString>("expected");

    const Square a { 2, 2, 230 };
    const Square b { 2, 15, 128 };
    const QList<FaceAnchors> none;

    QTest::newRow("first frame: three faces, largest first")
        << QList<Square>() << none << QList<Square> { { 2, 2, 128 }, { 8, 10, 230 }, { 15, 4, 60 } }
        << "r8c10 r2c2 r15c4";
    QTest::newRow("first frame without faces") << QList<Square>() << none << QList<Square>() << "";
    QTest::newRow("two tracked faces keep their order; a third is not picked up")
        << QList<Square> { { 2, 2, 128 }, { 8, 10, 230 } } << none
        << QList<Square> { { 2, 2, 128 }, { 8, 10, 230 }, { 15, 4, 230 } } << "r8c10 r2c2";
    // Slot 0 lost: the fresh faces are slot 1's face and a new one; the new one is nearer to slot 0's last
    // centre, and slot 1's face is found again and appended as well.
    QTest::newRow("lost slot takes the nearest fresh face, however far")
        << QList<Square> { a, b } << none << QList<Square> { b, { 12, 2, 60 } } << "r12c2 r2c15 r2c15";
    // Slot 1's square is no longer red: tracked, but the detector finds nothing.
    QTest::newRow("lost slot without fresh faces keeps its presence")
        << QList<Square> { a, b } << none << QList<Square> { { 2, 15, 128, 0 } } << "lost r2c15";
    QTest::newRow("only slot 1's face left: it fills slot 0 too")
        << QList<Square> { a, b } << none << QList<Square> { b } << "r2c15 r2c15";
    QTest::newRow("both slots lost, nothing found") << QList<Square> { a, b } << none << QList<Square>() << "lost lost";
    // Remembered centres (0, 0): nearest to the top-left first, whatever the detection order.
    QTest::newRow("two empty slots take the faces nearest the top-left in turn")
        << QList<Square>() << QList<FaceAnchors> { FaceAnchors(), FaceAnchors() }
        << QList<Square> { { 5, 5, 60 }, { 1, 8, 230 } } << "r5c5 r1c8";
    QTest::newRow("empty slots and more fresh faces: the rest appended")
        << QList<Square>() << QList<FaceAnchors> { FaceAnchors() }
        << QList<Square> { { 5, 5, 60 }, { 1, 8, 230 }, { 12, 12, 128 } } << "r5c5 r1c8 r12c12";
    QTest::newRow("six tracked slots give four")
        << QList<Square>()
        << QList<FaceAnchors> { trackedAt(2, 2), trackedAt(2, 8), trackedAt(2, 14), trackedAt(8, 2), trackedAt(8, 8),
               trackedAt(8, 14) }
        << QList<Square> { { 2, 2 }, { 2, 8 }, { 2, 14 }, { 8, 2 }, { 8, 8 }, { 8, 14 } } << "r2c2 r2c8 r2c14 r8c2";
    QTest::newRow("six empty slots give four")
        << QList<Square>() << QList<FaceAnchors>(6) << QList<Square> { { 8, 8 } } << "r8c8 - - -";
}

void TestFaceTracking::sequences()
{
    QFETCH(QList<Square>, previousFrame);
    QFETCH(QList<FaceAnchors>, previousSlots);
    QFETCH(QList<Square>, frame);
    QFETCH(QString, expected);

    FaceLandmarker& engine = FaceLandmarker::instance();
    QList<FaceAnchors> previous = previousSlots;
    if (previous.isEmpty() && !previousFrame.isEmpty()) {
        previous = engine.detect(FaceTestKit::frame(previousFrame), nullptr);
        QCOMPARE(previous.size(), previousFrame.size());
    }
    const QList<FaceAnchors> result
        = engine.detect(FaceTestKit::frame(frame), previous.isEmpty() ? nullptr : &previous);
    QCOMPARE(describe(result), expected);
}

void TestFaceTracking::nullFrame()
{
    FaceLandmarker& engine = FaceLandmarker::instance();
    const QList<FaceAnchors> previous { trackedAt(2, 2) };
    QCOMPARE(engine.detect(QImage(), nullptr).size(), 0);
    QCOMPARE(engine.detect(QImage(), &previous).size(), 0);
    // Any format: the frame is converted first.
    const QImage argb = FaceTestKit::frame({ { 2, 2 } }).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(describe(engine.detect(argb, &previous)), QStringLiteral("r2c2"));
}

QTEST_GUILESS_MAIN(TestFaceTracking)
#include "tst_facetracking.moc"
