// The detector step of the face engine: letterbox, input planes, decoding, suppression and crops.
#include "ai/FaceLandmarkerImpl.h"

#include "FaceLandmarkerTestAccess.h"
#include "FaceTestKit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace ornik;
using Impl = FaceLandmarker::Impl;

namespace {

// One grid cell's outputs of a stride, all other cells zero.
struct CellOutputs
{
    // Per cell there is one class value, one objectness, four box values and ten keypoint values.
    // The vectors start at zero, so the other cells score 0 and drop out under a positive
    // threshold.
    std::vector<float> classes, objectness, boxes, keypoints;

    // Takes only the first two keypoints, as x, y pairs; the remaining six keypoint values of the
    // cell stay zero.
    CellOutputs(int cellsPerSide, int row, int column, float classValue, float objectnessValue,
        std::array<float, 4> box, std::array<float, 4> points)
        : classes(size_t(cellsPerSide * cellsPerSide))
        , objectness(classes.size())
        , boxes(4 * classes.size())
        , keypoints(10 * classes.size())
    {
        // Cells are numbered row by row. Row 10, column 5 of 40 cells a side is cell 405, so its
        // box starts at value 1620 and its keypoints at 4050.
        const size_t i = size_t(row * cellsPerSide + column);
        classes[i] = classValue;
        objectness[i] = objectnessValue;
        std::copy(box.begin(), box.end(), boxes.begin() + std::ptrdiff_t(4 * i));
        std::copy(points.begin(), points.end(), keypoints.begin() + std::ptrdiff_t(10 * i));
    }
    // Hands out pointers into the vectors, so the view must not outlive this object.
    Impl::StrideOutputs view() const { return { classes.data(), objectness.data(), boxes.data(), keypoints.data() }; }
};

Impl::Candidate candidate(QRectF box, double score)
{
    Impl::Candidate made;
    made.box = box;
    made.score = score;
    return made;
}

} // namespace

// Most tests work on an Impl of their own with default constants. sixFacesGiveTheFourBest() and
// outputContract() run the shared engine that initTestCase() loads, so whatever they change there
// must be put back.
class TestFaceDetector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void letterbox_data();
    void letterbox();
    void inputPlanes_data();
    void inputPlanes();
    void scores_data();
    void scores();
    void knownCell_data();
    void knownCell();
    void suppression_data();
    void suppression();
    void sixFacesGiveTheFourBest();
    void outputContract_data();
    void outputContract();

private:
    QTemporaryDir temp_;
};

// Qt Test calls this once before the other slots and runs none of them if it fails, so the tests
// of the shared engine can rely on a loaded model.
void TestFaceDetector::initTestCase()
{
    QVERIFY(temp_.isValid());
    const QString error = FaceLandmarkerTestAccess::loadEngine(temp_.filePath(QStringLiteral("model")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The scale is the smaller of 640 / width and 640 / height, and half of the space left over goes
// to the left or top. For 1920 x 1080 that is 1/3, giving 640 x 360 and (640 - 360) / 2 = 140 rows
// above.
void TestFaceDetector::letterbox_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QPoint>("padding"); // left, top

    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.0 / 3 << QSize(640, 360) << QPoint(0, 140);
    QTest::newRow("1080 x 1920") << QSize(1080, 1920) << 1.0 / 3 << QSize(360, 640) << QPoint(140, 0);
    // A height of 1 * 0.16 would round to no rows at all, so it is held at 1; the padding is then
    // (640 - 1) / 2 = 319.
    QTest::newRow("4000 x 1: height raised to 1") << QSize(4000, 1) << 0.16 << QSize(640, 1) << QPoint(0, 319);
    QTest::newRow("small frame scaled up") << QSize(100, 50) << 6.4 << QSize(640, 320) << QPoint(0, 160);
    // 640 - 359 leaves 281 rows: 140 above and the odd one below.
    QTest::newRow("odd padding rounds down") << QSize(640, 359) << 1.0 << QSize(640, 359) << QPoint(0, 140);
}

void TestFaceDetector::letterbox()
{
    QFETCH(QSize, frame);
    QFETCH(double, scale);
    QFETCH(QSize, scaled);
    QFETCH(QPoint, padding);

    const Impl::Letterbox box = Impl::letterbox(frame.width(), frame.height(), 640);
    // The comparison is relative, which suits these scales because none of them is 0.
    QVERIFY(qFuzzyCompare(box.scale, scale));
    QCOMPARE(QSize(box.scaledWidth, box.scaledHeight), scaled);
    QCOMPARE(QPoint(box.left, box.top), padding);
}

void TestFaceDetector::inputPlanes_data()
{
    QTest::addColumn<QSize>("frame"); // already at the scaled size, so that no filter changes a byte
    QTest::addColumn<QPoint>("padding");
    QTest::newRow("landscape: top padding") << QSize(640, 360) << QPoint(0, 140);
    QTest::newRow("portrait: left padding") << QSize(360, 640) << QPoint(140, 0);
}

void TestFaceDetector::inputPlanes()
{
    QFETCH(QSize, frame);
    QFETCH(QPoint, padding);

    // Red, green and blue tell the pixel's column and row apart.
    QImage image(frame, QImage::Format_RGB888);
    // Red and green repeat after 256 pixels; blue wraps at 251 instead and tells the repeats
    // apart. In row 0, columns 0 and 256 are both red 0, but blue 0 and 5.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + 2 * y) % 251));
    }
    Impl impl;
    const Impl::Letterbox box = Impl::letterbox(image.width(), image.height(), 640);
    std::vector<float> input;
    impl.fillDetectorInput(image, box, &input);
    QCOMPARE(input.size(), size_t(3 * 640 * 640));

    // For the landscape frame this covers rows 140 to 499 over the full width; everything outside
    // must be zero.
    const QRect inside(padding, frame);
    for (int row = 0; row < 640; ++row) {
        for (int column = 0; column < 640; ++column) {
            const size_t at = size_t(row) * 640 + size_t(column);
            // The planes hold plain byte values from 0 to 255, not fractions of 1, and blue comes
            // first.
            std::array<float, 3> expected { 0, 0, 0 }; // blue, green, red
            if (inside.contains(column, row)) {
                const QRgb pixel = image.pixel(column - padding.x(), row - padding.y());
                expected = { float(qBlue(pixel)), float(qGreen(pixel)), float(qRed(pixel)) };
            }
            for (size_t plane = 0; plane < 3; ++plane) {
                // Planes follow one another whole: red at row 140, column 0 is value 2 * 409600 +
                // 89600 = 908800. Exact comparison works because a float holds every byte value
                // exactly. Reporting only on a mismatch keeps the loop over 1228800 values cheap.
                if (input[plane * 640 * 640 + at] != expected[plane])
                    QFAIL(qPrintable(QStringLiteral("plane %1 at row %2, column %3: %4, not %5")
                                         .arg(plane)
                                         .arg(row)
                                         .arg(column)
                                         .arg(input[plane * 640 * 640 + at])
                                         .arg(expected[plane])));
            }
        }
    }
}

// The expected score is the square root of class times objectness, with the class first limited to
// 0 to 1. A class of 1.2 and objectness of 0.25 give sqrt(1 * 0.25) = 0.5; without the limit it
// would be about 0.55.
void TestFaceDetector::scores_data()
{
    QTest::addColumn<float>("classValue");
    QTest::addColumn<float>("objectness");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("score"); // -1: no candidate

    // The next double after 0.5, so this row and the one with threshold 0.5 pin the comparison as
    // inclusive from both sides.
    const double justAbove = std::nextafter(0.5, 1.0);
    QTest::newRow("class clamped to 1") << 1.2f << 0.25f << 0.4 << 0.5;
    QTest::newRow("negative class scores 0, which equals the threshold") << -0.3f << 1.0f << 0.0 << 0.0;
    QTest::newRow("negative class below a threshold") << -0.3f << 1.0f << 0.4 << -1.0;
    QTest::newRow("equal to the threshold passes") << 0.5f << 0.5f << 0.5 << 0.5;
    QTest::newRow("just below the threshold") << 0.5f << 0.5f << justAbove << -1.0;
    // Every ordered comparison with NaN is false, so a mere test for "below the threshold" would
    // let it through, even at threshold 0.
    QTest::newRow("not a number is skipped") << std::numeric_limits<float>::quiet_NaN() << 1.0f << 0.0 << -1.0;
}

void TestFaceDetector::scores()
{
    QFETCH(float, classValue);
    QFETCH(float, objectness);
    QFETCH(double, threshold);
    QFETCH(double, score);

    Impl impl;
    impl.scoreThreshold = threshold;
    // A stride as large as the 640 input leaves a grid of one cell, so the outputs hold exactly
    // the cell under test.
    const CellOutputs outputs(1, 0, 0, classValue, objectness, { 0.5f, 0.5f, 0, 0 }, { 0, 0, 1, 0 });
    QList<Impl::Candidate> candidates;
    impl.decodeStride(outputs.view(), 640, &candidates);
    QCOMPARE(candidates.size(), score < 0 ? 0 : 1);
    if (score >= 0)
        QCOMPARE(candidates.first().score, score);
}

// The angle is the direction from the first keypoint to the second, with y growing downwards: (1,
// 0) gives 0 and (0, 1) gives a quarter turn.
void TestFaceDetector::knownCell_data()
{
    QTest::addColumn<QPointF>("secondKeypoint"); // in units of the stride; the first one at (0, 0)
    QTest::addColumn<double>("angle");
    QTest::newRow("level keypoints") << QPointF(1, 0) << 0.0;
    QTest::newRow("second keypoint straight below") << QPointF(0, 1) << M_PI / 2;
}

void TestFaceDetector::knownCell()
{
    QFETCH(QPointF, secondKeypoint);
    QFETCH(double, angle);

    // Stride 16 of a 640 input: 40 cells a side. Cell (row 10, column 5), box offset (0.5, 0.25), twice
    // the stride wide and one stride high: centre (88, 164), 32 x 16 detector pixels. A 1920 x 1080 frame
    // lies there at scale 1/3 below 140 rows of padding.
    Impl impl;
    // Width and height are stored as logarithms in units of the stride: exp(log 2) * 16 = 32 and
    // exp(0) * 16 = 16. The centre is (5 + 0.5) * 16 = 88 and (10 + 0.25) * 16 = 164.
    const CellOutputs outputs(40, 10, 5, 1.0f, 1.0f, { 0.5f, 0.25f, std::log(2.0f), 0.0f },
        { 0, 0, float(secondKeypoint.x()), float(secondKeypoint.y()) });
    QList<Impl::Candidate> candidates;
    impl.decodeStride(outputs.view(), 16, &candidates);
    QCOMPARE(candidates.size(), 1);
    // Candidates stay in detector pixels through suppression; toDetections() then takes off the
    // padding and divides by the scale to get back to frame pixels.
    const QList<Impl::Detection> detections
        = impl.toDetections(impl.suppress(candidates), Impl::letterbox(1920, 1080, 640));
    QCOMPARE(detections.size(), 1);
    QVERIFY(std::abs(detections[0].centerX - 88 * 3) < 1e-3);
    QVERIFY(std::abs(detections[0].centerY - (164 - 140) * 3) < 1e-3);
    // The crop is a square on the longer box side: 32 detector pixels are 96 in the frame, times
    // the default crop scale of 1.5 makes 144.
    QVERIFY(std::abs(detections[0].size - 32 * 3 * 1.5) < 1e-3);
    QVERIFY(std::abs(detections[0].angle - angle) < 1e-9);
}

void TestFaceDetector::suppression_data()
{
    QTest::addColumn<QList<QRectF>>("boxes"); // scores 0.9, 0.8, ... in this order
    QTest::addColumn<QList<int>>("kept"); // indices into `boxes`, best first

    // 8 x 13 boxes sharing 8 x 6: 48 / (104 + 104 - 48) = 0.3, the threshold itself.
    QTest::newRow("overlap exactly at the threshold") << QList<QRectF> { { 0, 0, 8, 13 }, { 0, 7, 8, 13 } }
                                                      << QList<int> { 0, 1 };
    // One row closer than above, the boxes share 8 x 7: 56 / (208 - 56) is about 0.37, over the
    // 0.3 limit.
    QTest::newRow("overlap above the threshold") << QList<QRectF> { { 0, 0, 8, 13 }, { 0, 6, 8, 13 } }
                                                 << QList<int> { 0 };
    // The same two boxes with the scores swapped: now the one at y = 6 has 0.9 and stays, so the
    // score decides and not the position.
    QTest::newRow("lower score listed first") << QList<QRectF> { { 0, 6, 8, 13 }, { 0, 0, 8, 13 } }
                                              << QList<int> { 0 };
    QTest::newRow("touching edges do not overlap") << QList<QRectF> { { 0, 0, 8, 8 }, { 8, 0, 8, 8 } }
                                                   << QList<int> { 0, 1 };
    // The third box is clear of the best one but shares 9 x 10 with the second, 90 / 110 or about
    // 0.82. Comparing with the best box alone would keep it.
    QTest::newRow("compared with every kept box")
        << QList<QRectF> { { 0, 0, 10, 10 }, { 20, 0, 10, 10 }, { 21, 0, 10, 10 } } << QList<int> { 0, 1 };
    // None of the five overlap, so only the limit on the number of faces removes the last.
    QTest::newRow("stops at four") << QList<QRectF> { { 0, 0, 5, 5 }, { 10, 0, 5, 5 }, { 20, 0, 5, 5 },
        { 30, 0, 5, 5 }, { 40, 0, 5, 5 } } << QList<int> { 0, 1, 2, 3 };
}

void TestFaceDetector::suppression()
{
    QFETCH(QList<QRectF>, boxes);
    QFETCH(QList<int>, kept);

    Impl impl;
    QList<Impl::Candidate> candidates;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        candidates.append(candidate(boxes[i], 0.9 - 0.1 * double(i)));
    // Handed in from the worst score up: the order of the input does not matter.
    std::reverse(candidates.begin(), candidates.end());
    // Candidates carry no index, so it is worked back from the score: 0.7 gives (0.9 - 0.7) * 10 =
    // 2. Rounding absorbs the floating-point error.
    QList<int> indices;
    for (const Impl::Candidate& one : impl.suppress(candidates))
        indices.append(int(std::lround((0.9 - one.score) * 10)));
    QCOMPARE(indices, kept);
}

void TestFaceDetector::sixFacesGiveTheFourBest()
{
    // Six separate squares: the redder the higher the score, the greener the larger the box.
    const QList<FaceTestKit::Square> squares { { 2, 2, 40, 250 }, { 2, 8, 80, 240 }, { 2, 14, 120, 230 },
        { 9, 2, 160, 220 }, { 9, 8, 200, 210 }, { 9, 14, 240, 200 } };
    const QList<Impl::Detection> detections
        = FaceLandmarkerTestAccess::impl().runDetector(FaceTestKit::frame(squares));
    // The two squares dropped for their low scores are also the greenest, hence the largest.
    // Picking by size before cutting to four would return other faces.
    QCOMPARE(detections.size(), 4);
    // The four highest scores (the first four squares), largest first.
    for (int i = 0; i < 4; ++i) {
        // Score falls while size grows along the list, so the order by size is the reverse of the
        // order by score: the first detection is squares[3].
        const FaceTestKit::Square& square = squares[3 - i];
        QCOMPARE(detections[i].centerX, (square.column + 0.5) * FaceTestKit::kCell);
        QCOMPARE(detections[i].centerY, (square.row + 0.5) * FaceTestKit::kCell);
        const double green = square.green / 255.0;
        // Green sets the size through an exponent: for 160 it is exp(2 * 160 / 255 - 1) * 48,
        // about 61.9 pixels.
        QVERIFY(std::abs(detections[i].size - std::exp(2 * green - 1) * 32 * 1.5) < 1e-3);
        QCOMPARE(detections[i].angle, 0.0);
    }
}

// Each kind of model breaks one output of one stride. An output of the wrong element type gives
// the same message as one that is too short.
void TestFaceDetector::outputContract_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("no obj_16") << "face-detector-no-obj16" << "Face detector is missing the stride-16 outputs";
    QTest::newRow("bbox_16 one value short") << "face-detector-short-bbox16"
                                             << "Face detector outputs for stride 16 are too small";
    QTest::newRow("cls_32 not float") << "face-detector-int-cls32" << "Face detector outputs for stride 32 are too small";
}

void TestFaceDetector::outputContract()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    const QString replaced = FaceLandmarkerTestAccess::replaceSession(true, kind, temp_.path());
    QVERIFY2(replaced.isEmpty(), qPrintable(replaced));
    Impl& impl = FaceLandmarkerTestAccess::impl();
    // Emptied first so that the message compared below can only come from this run.
    impl.lastError.clear();
    const QImage frame = FaceTestKit::frame({ { 3, 3 } });
    QCOMPARE(impl.runDetector(frame).size(), 0);
    QCOMPARE(impl.lastError, error);
    // Every frame fails alike; detect still returns the tracked slots, here none.
    QCOMPARE(FaceLandmarker::instance().detect(frame, nullptr).size(), 0);
    // The failure has to reach callers of the public interface too, since the empty result alone
    // looks like a frame without faces.
    QCOMPARE(FaceLandmarker::instance().lastError(), error);

    // The engine is shared, so the working detector goes back in before the next row; the single
    // face found afterwards shows that the swap took effect.
    const QString restored = FaceLandmarkerTestAccess::replaceSession(true, QStringLiteral("face-detector"), temp_.path());
    QVERIFY2(restored.isEmpty(), qPrintable(restored));
    QCOMPARE(impl.runDetector(frame).size(), 1);
}

// No GUI application is needed, as QImage works without one.
QTEST_GUILESS_MAIN(TestFaceDetector)
#include "tst_facedetector.moc"
