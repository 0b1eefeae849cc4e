// Two pictures joined by each shipped transition, exported through the exporter and read back by
// ffprobe and ffmpeg: the file has every frame, the middle of the transition shows neither picture
// alone, and a transition named for a direction has the second picture on the side it comes from or
// goes to.
#include "addons/TransitionCatalog.h"
#include "render/Exporter.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
// The generated pictures have this same size, and the read-back frames are indexed with it, so the
// sizes in the ffmpeg arguments must change along with these.
constexpr int kWidth = 160;
constexpr int kHeight = 90;

// -count_frames makes ffprobe decode the stream and count what it really holds. Without a video
// stream in the answer the result is an empty string, which cannot equal the expected count.
QString probedFrameCount(const QString& path)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(
        "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "json", path}, &ok);
    const QJsonArray streams = QJsonDocument::fromJson(json).object().value("streams").toArray();
    return streams.isEmpty() ? QString() : streams.first().toObject().value("nb_read_frames").toString();
}

// Mean step per colour byte, from 0 to 255. Frames of unequal size, or empty ones, give 0, so a
// frame that could not be read fails the "greater than" checks below.
double meanDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 0.0;
    double sum = 0.0;
    // char may be signed, where a byte of 200 would read as -56; going through uchar keeps the
    // values 0 to 255.
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    return sum / double(a.size());
}

// Mean red and blue of the band of the frame a quarter of its size wide along `side`.
QPair<double, double> sideColour(const QByteArray& rgb, const QString& side)
{
    // setWidth and setHeight keep the left or top edge, setLeft and setTop the opposite one. In a
    // 160x90 frame that gives columns 0 to 39, columns 120 to 159, rows 0 to 21 or rows 68 to 89.
    // A side that is none of the first three names counts as the bottom.
    QRect band(0, 0, kWidth, kHeight);
    if (side == QLatin1String("left"))
        band.setWidth(kWidth / 4);
    else if (side == QLatin1String("right"))
        band.setLeft(kWidth - kWidth / 4);
    else if (side == QLatin1String("top"))
        band.setHeight(kHeight / 4);
    else
        band.setTop(kHeight - kHeight / 4);
    double red = 0.0;
    double blue = 0.0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            // Rows are packed with three bytes a pixel: (120, 68) starts at (68 * 160 + 120) * 3 =
            // 33000. There is no bounds check, so the caller must first make sure the frame has
            // its full size.
            const qsizetype at = (qsizetype(y) * kWidth + x) * 3;
            red += uchar(rgb[at]);
            blue += uchar(rgb[at + 2]);
        }
    }
    const double n = double(band.width()) * band.height();
    return { red / n, blue / n };
}

Clip picture(const QString& id, TimeUs startUs, TimeUs durationUs, const QString& path)
{
    return boxed(clip(ClipType::Image, id, startUs, durationUs, path), 0, 0, kWidth, kHeight);
}

// Clip "a" joined to clip "b" by a transition of `kind`.
void joinWith(Track& video, const QString& kind)
{
    // The ids must match those given to the two clips, which both tests name "a" and "b".
    Transition transition;
    transition.id = QStringLiteral("t");
    transition.fromClipId = QStringLiteral("a");
    transition.toClipId = QStringLiteral("b");
    transition.kind = kind;
    // Replaces the whole list, so the track carries this one transition.
    video.transitions = {transition};
}

} // namespace

class TestShippedTransitionExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // Two still pictures with different patterns, made once and shared by the rows of
    // exportsEveryFrame.
    QString first_;
    QString second_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        av_log_set_level(AV_LOG_ERROR);
        QVERIFY(dir_.isValid());
        first_ = TestMedia::make("shipped_first.png", {"-f", "lavfi", "-i", "testsrc2=size=160x90", "-frames:v", "1"});
        second_ = TestMedia::make("shipped_second.png",
                                  {"-f", "lavfi", "-i", "smptebars=size=160x90", "-frames:v", "1"});
        QVERIFY(!first_.isEmpty() && !second_.isEmpty());
        QVERIFY(GpuCompositor::isAvailable());
        reloadTransitionCatalog({QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("transitions"))});
        // The rows of exportsEveryFrame come from this catalogue, so a folder that failed to load
        // would leave nothing to test. The exact count catches that, and has to be changed when a
        // transition is added or removed.
        QCOMPARE(transitionCatalog().size(), 16);
    }

    void exportsEveryFrame_data()
    {
        QTest::addColumn<QString>("kind");
        for (const TransitionPresetEntry& entry : transitionCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    // [0, 2 s) and [1.5 s, 3.5 s) at 30 fps: 105 frames, the transition over [1.5 s, 2 s).
    void exportsEveryFrame()
    {
        QFETCH(QString, kind);
        // The clips overlap by half a second, which is the stretch the transition fills.
        Track video = track(TrackType::Video,
                            {picture("a", 0, 2 * kSecond, first_), picture("b", 3 * kSecond / 2, 2 * kSecond, second_)});
        joinWith(video, kind);
        const Project p = project(kWidth, kHeight, {video});

        // Named after the kind, so the rows do not write over each other's file; the _sides suffix
        // in movesAsNamed keeps the two tests apart as well.
        const QString out = dir_.filePath(kind + QStringLiteral(".mp4"));
        QString error;
        QVERIFY2(Exporter::run(p, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        QCOMPARE(probedFrameCount(out), QStringLiteral("105"));

        // At 1 s only the first picture is on, at 3 s only the second, and 1.75 s is the middle of
        // the overlap.
        const QByteArray before = TestMedia::rgbFrameAt(out, 1.0);
        const QByteArray middle = TestMedia::rgbFrameAt(out, 1.75);
        const QByteArray after = TestMedia::rgbFrameAt(out, 3.0);
        QCOMPARE(middle.size(), kWidth * kHeight * 3);
        // A transition that did nothing would leave the middle equal to one of the two pictures
        // and fail one of these checks. The threshold of 4 levels leaves room for small
        // differences from lossy coding.
        QVERIFY2(meanDifference(middle, before) > 4.0, qPrintable(QString::number(meanDifference(middle, before))));
        QVERIFY2(meanDifference(middle, after) > 4.0, qPrintable(QString::number(meanDifference(middle, after))));
    }

    // The name gives the direction of travel, so the second picture enters from the opposite side:
    // moving right, it has covered the left part at half time while the first still shows on the
    // right.
    void movesAsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("secondSide"); // where the second picture is half way through
        QTest::addColumn<QString>("firstSide");
        QTest::newRow("wipe_right") << "wipe_right" << "left" << "right";
        QTest::newRow("wipe_left") << "wipe_left" << "right" << "left";
        QTest::newRow("wipe_down") << "wipe_down" << "top" << "bottom";
        QTest::newRow("wipe_up") << "wipe_up" << "bottom" << "top";
        QTest::newRow("push_left") << "push_left" << "right" << "left";
        QTest::newRow("slide_up") << "slide_up" << "bottom" << "top";
    }

    // A red picture, then a blue one, over [0.5 s, 1.5 s): the frame at 1 s is the transition's middle.
    void movesAsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, secondSide);
        QFETCH(QString, firstSide);
        const QString red = TestMedia::make("shipped_red.png",
                                            {"-f", "lavfi", "-i", "color=c=red:size=160x90", "-frames:v", "1"});
        const QString blue = TestMedia::make("shipped_blue.png",
                                             {"-f", "lavfi", "-i", "color=c=blue:size=160x90", "-frames:v", "1"});
        QVERIFY(!red.isEmpty() && !blue.isEmpty());
        // Clip "a" covers [0, 1.5 s) and "b" [0.5 s, 2 s).
        Track video = track(TrackType::Video, {picture("a", 0, 3 * kSecond / 2, red),
                                               picture("b", kSecond / 2, 3 * kSecond / 2, blue)});
        joinWith(video, kind);
        const QString out = dir_.filePath(kind + QStringLiteral("_sides.mp4"));
        QString error;
        QVERIFY2(Exporter::run(project(kWidth, kHeight, {video}), Exporter::defaultSettings(), out, &error, {}),
                 qPrintable(error));

        const QByteArray middle = TestMedia::rgbFrameAt(out, 1.0);
        // sideColour indexes the bytes directly, so this check has to come before it.
        QCOMPARE(middle.size(), kWidth * kHeight * 3);
        // The bands end well short of the centre line, 40 px for a sideways move, so a soft edge
        // in the middle does not colour them.
        const auto [secondRed, secondBlue] = sideColour(middle, secondSide);
        const auto [firstRed, firstBlue] = sideColour(middle, firstSide);
        const QString seen = QStringLiteral("%1 side red %2 blue %3, %4 side red %5 blue %6")
                                 .arg(secondSide).arg(secondRed).arg(secondBlue)
                                 .arg(firstSide).arg(firstRed).arg(firstBlue);
        // Plain blue is near 255 blue and 0 red, with some drift from the video coding. An even
        // mix of both pictures has about 128 of each and fails, so a cross-fade cannot pass for a
        // directional move.
        QVERIFY2(secondBlue > 150 && secondRed < 100, qPrintable(seen));
        QVERIFY2(firstRed > 150 && firstBlue < 100, qPrintable(seen));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTransitionExport)
#include "tst_shippedtransitionexport_gl.moc"
