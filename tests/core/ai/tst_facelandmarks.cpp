// The landmark step of the face engine: the rotated crop, and the anchors reduced from the mesh.
#include "ai/FaceLandmarkerImpl.h"

#include "FaceLandmarkerTestAccess.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;
using Impl = FaceLandmarker::Impl;

namespace {

// A frame whose red, green and blue bytes are clamped linear functions of the pixel position.
QImage rampFrame(int width, int height, int redX, int redOffset, int greenY, int greenOffset)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = uchar(std::clamp(redX * x + redOffset, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(greenY * y + greenOffset, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(1070 - x, 0, 255));
        }
    }
    return image;
}

Impl::Detection crop(double x, double y, double size, double angle)
{
    Impl::Detection made;
    made.centerX = x;
    made.centerY = y;
    made.size = size;
    made.angle = angle;
    return made;
}

float sample(const std::vector<float>& input, int plane, int row, int column)
{
    return input[size_t(plane) * 192 * 192 + size_t(row) * 192 + size_t(column)];
}

bool near(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

QString text(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x(), 0, 'g', 9).arg(point.y(), 0, 'g', 9);
}

} // namespace

class TestFaceLandmarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cropSampling_data();
    void cropSampling();
    void borderPixels_data();
    void borderPixels();
    void anchors_data();
    void anchors();
    void presenceThreshold();
    void outputContract_data();
    void outputContract();

private:
    QTemporaryDir temp_;
};

void TestFaceLandmarks::initTestCase()
{
    QVERIFY(temp_.isValid());
    const QString error = FaceLandmarkerTestAccess::loadEngine(temp_.filePath(QStringLiteral("model")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestFaceLandmarks::cropSampling_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("upright") << 0.0;
    QTest::newRow("quarter turn") << M_PI / 2;
}

void TestFaceLandmarks::cropSampling()
{
    QFETCH(double, angle);

    // Red = x - 810, green = y - 420, blue = 1070 - x: linear over the crop, so bilinear sampling gives
    // the function at the sampled point.
    const QImage image = rampFrame(1920, 1080, 1, -810, 1, -420);
    Impl impl;
    std::vector<float> input;
    impl.fillLandmarkInput(image, crop(960, 540, 192, angle), &input);
    QCOMPARE(input.size(), size_t(3 * 192 * 192));
    for (int r = 0; r < 192; ++r) {
        for (int c = 0; c < 192; ++c) {
            const QPointF at = angle == 0.0 ? QPointF(864.5 + c, 444.5 + r) : QPointF(1055.5 - r, 444.5 + c);
            const std::array<double, 3> expected { (at.x() - 810) / 255, (at.y() - 420) / 255, (1070 - at.x()) / 255 };
            for (int plane = 0; plane < 3; ++plane) {
                if (std::abs(sample(input, plane, r, c) - expected[size_t(plane)]) > 1e-4)
                    QFAIL(qPrintable(QStringLiteral("plane %1 at (%2, %3): %4, not %5")
                                         .arg(plane)
                                         .arg(r)
                                         .arg(c)
                                         .arg(sample(input, plane, r, c))
                                         .arg(expected[size_t(plane)])));
            }
        }
    }
}

void TestFaceLandmarks::borderPixels_data()
{
    // A 100 x 60 frame, red = 2x, green = 3y; a crop of side 192 (one pixel per tensor cell) at `center`.
    QTest::addColumn<QPointF>("center");
    QTest::addColumn<QPoint>("cell"); // tensor column, row
    QTest::addColumn<double>("red"); // byte values expected
    QTest::addColumn<double>("green");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("left of and above the frame: corner pixel") << QPointF(0, 0) << QPoint(0, 0) << 0.0 << 0.0;
    QTest::newRow("left of the frame: first column, rows blended") << QPointF(0, 0) << QPoint(10, 100) << 0.0 << 13.5;
    QTest::newRow("half a pixel left of the frame") << QPointF(0, 0) << QPoint(95, 100) << 0.0 << 13.5;
    QTest::newRow("inside") << QPointF(0, 0) << QPoint(100, 100) << 9.0 << 13.5;
    QTest::newRow("right of and below the frame: last pixel") << QPointF(99, 59) << QPoint(191, 191) << 198.0 << 177.0;
    QTest::newRow("crop centre not a number: first pixel") << QPointF(nan, nan) << QPoint(50, 50) << 0.0 << 0.0;
}

void TestFaceLandmarks::borderPixels()
{
    QFETCH(QPointF, center);
    QFETCH(QPoint, cell);
    QFETCH(double, red);
    QFETCH(double, green);

    const QImage image = rampFrame(100, 60, 2, 0, 3, 0);
    Impl impl;
    std::vector<float> input;
    impl.fillLandmarkInput(image, crop(center.x(), center.y(), 192, 0), &input);
    QVERIFY(std::abs(sample(input, 0, cell.y(), cell.x()) - red / 255) < 1e-6);
    QVERIFY(std::abs(sample(input, 1, cell.y(), cell.x()) - green / 255) < 1e-6);
}

void TestFaceLandmarks::anchors_data()
{
    // The test mesh (make_face_graph.py), in crop pixels about its centre (96, 96): left iris (-24, -16)
    // with outer points 10 away, right iris (24, -16), nose (0, 4), forehead (0, -48), chin (0, 48), mouth
    // (0, 22) with corners (-16, 22) and (16, 22), oval half-axes 64 along the eye line and 48 across.
    // A crop of side 192 at (960, 540) in a 1920 x 1080 frame: one crop pixel per frame pixel.
    QTest::addColumn<double>("angle");
    QTest::addColumn<QList<QPointF>>("points"); // frame pixels: left eye, right eye, nose, mouth, forehead

    QTest::newRow("upright") << 0.0
                             << QList<QPointF> { { 936, 524 }, { 984, 524 }, { 960, 544 }, { 960, 562 }, { 960, 492 } };
    // Right eye straight below the left one: +pi/2 in pixels, although the normalised points differ
    // by other amounts in x and y.
    QTest::newRow("quarter turn") << M_PI / 2
                                  << QList<QPointF> { { 976, 516 }, { 976, 564 }, { 956, 540 }, { 938, 540 },
                                         { 1008, 540 } };
    const double c = std::cos(M_PI / 6);
    const double s = std::sin(M_PI / 6);
    const auto turned = [&](double du, double dv) { return QPointF(960 + du * c - dv * s, 540 + du * s + dv * c); };
    QTest::newRow("a sixth of a half turn") << M_PI / 6
                                            << QList<QPointF> { turned(-24, -16), turned(24, -16), turned(0, 4),
                                                   turned(0, 22), turned(0, -48) };
}

void TestFaceLandmarks::anchors()
{
    QFETCH(double, angle);
    QFETCH(QList<QPointF>, points);

    QImage white(1920, 1080, QImage::Format_RGB888);
    white.fill(Qt::white);
    const FaceAnchors face = FaceLandmarkerTestAccess::impl().runLandmark(white, crop(960, 540, 192, angle));
    QVERIFY(face.valid);
    QCOMPARE(face.presence, 1.0); // 100 x (1 - 0.02) through the logistic function, in single precision

    const QList<QPointF> found { face.leftEye, face.rightEye, face.nose, face.mouth, face.forehead };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF expected(points[i].x() / 1920, points[i].y() / 1080);
        QVERIFY2(near(found[i], expected), qPrintable(QStringLiteral("point %1: %2, not %3")
                                                          .arg(i)
                                                          .arg(text(found[i]), text(expected))));
    }
    QVERIFY2(near(face.center, QPointF(0.5, 0.5)), qPrintable(text(face.center)));
    QVERIFY(std::abs(face.angle - angle) < 1e-6);
    // Lengths in frame widths, measured along and across the eye line in pixel proportions.
    QVERIFY2(std::abs(face.rx - 64.0 / 1920) < 1e-7, qPrintable(QString::number(face.rx * 1920)));
    QVERIFY2(std::abs(face.ry - 48.0 / 1920) < 1e-7, qPrintable(QString::number(face.ry * 1920)));
    QVERIFY(std::abs(face.eyeRadius - 10.0 / 1920) < 1e-7);

    // Model point (96, 96) is the crop centre; the mouth corners and chin follow the same mapping.
    if (angle == 0.0) {
        QVERIFY(near(face.mouthLeft, QPointF(944.0 / 1920, 562.0 / 1080)));
        QVERIFY(near(face.mouthRight, QPointF(976.0 / 1920, 562.0 / 1080)));
        QVERIFY(near(face.chin, QPointF(960.0 / 1920, 588.0 / 1080)));
    }
}

void TestFaceLandmarks::presenceThreshold()
{
    Impl& impl = FaceLandmarkerTestAccess::impl();
    QImage black(640, 640, QImage::Format_RGB888);
    black.fill(Qt::black);
    const Impl::Detection face = crop(320, 320, 100, 0);

    // A dark crop: logit 100 x (0 - 0.02) = -2, presence 1 / (1 + e^2).
    const FaceAnchors absent = impl.runLandmark(black, face);
    QVERIFY(!absent.valid);
    QVERIFY(std::abs(absent.presence - 1 / (1 + std::exp(2.0))) < 1e-6);
    FaceAnchors expectedAbsent;
    expectedAbsent.presence = absent.presence;
    QCOMPARE(absent, expectedAbsent);

    impl.presenceThreshold = absent.presence;
    const FaceAnchors atThreshold = impl.runLandmark(black, face);
    impl.presenceThreshold = std::nextafter(absent.presence, 1.0);
    const FaceAnchors belowThreshold = impl.runLandmark(black, face);
    impl.presenceThreshold = 0.5;
    QVERIFY(atThreshold.valid);
    QCOMPARE(atThreshold.presence, absent.presence);
    QCOMPARE(belowThreshold, expectedAbsent);
}

void TestFaceLandmarks::outputContract_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no conv_faceflag") << "face-landmark-no-flag";
    QTest::newRow("mesh one point short") << "face-landmark-short-mesh";
    QTest::newRow("conv_faceflag not float") << "face-landmark-int-flag";
}

void TestFaceLandmarks::outputContract()
{
    QFETCH(QString, kind);

    const QString replaced = FaceLandmarkerTestAccess::replaceSession(false, kind, temp_.path());
    QVERIFY2(replaced.isEmpty(), qPrintable(replaced));
    Impl& impl = FaceLandmarkerTestAccess::impl();
    impl.lastError.clear();
    QImage white(640, 640, QImage::Format_RGB888);
    white.fill(Qt::white);
    QCOMPARE(impl.runLandmark(white, crop(320, 320, 100, 0)), FaceAnchors());
    QCOMPARE(impl.lastError, QStringLiteral("Face landmark model returned unexpected outputs"));

    const QString restored = FaceLandmarkerTestAccess::replaceSession(false, QStringLiteral("face-landmark"), temp_.path());
    QVERIFY2(restored.isEmpty(), qPrintable(restored));
    QVERIFY(impl.runLandmark(white, crop(320, 320, 100, 0)).valid);
}

QTEST_GUILESS_MAIN(TestFaceLandmarks)
#include "tst_facelandmarks.moc"
