/*
 * Compares the colours this program makes from video with those of the ffmpeg tool, which acts as
 * judge. Generated colour bars are read twice, as an RGBA image and as an NV12 frame converted on
 * the GPU, and both are checked at the same points. A last test composites one solid clip so that
 * both read paths appear in a single picture. The tests need OpenGL and are skipped as a whole
 * without it.
 */
#include "media/ClipReader.h"
#include "render/FrameCompositor.h"
#include "render/GlImageUpload.h"
#include "render/GlRuntime.h"
#include "render/GpuCompositor.h"

#include "BarSamples.h"
#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QStandardPaths>
#include <QtTest>

using namespace ornik;
using namespace fctest;
using barsamples::Picture;

namespace {

constexpr TimeUs kSecond = 1000000;

// ffmpeg's full-range RGB of the first frame, read with the given matrix and range.
Picture judgeOf(const QString& path, const QString& matrix, const QString& range, int width, int height)
{
    // The tool is told the matrix and range outright, so its answer doesn't depend on its own
    // guess about the stream. The result is packed, 3 bytes per pixel, and callers check the byte
    // count before they read from it.
    const QByteArray bytes = MediaFixtures::ffmpegFrame(
        path, 0, QStringLiteral("rgb24"),
        QStringLiteral("scale=in_color_matrix=%1:in_range=%2:out_range=full,format=rgb24").arg(matrix, range));
    return Picture{bytes, width, height, 3};
}

// The NV12 frame as the GPU shows it.
QImage onGpu(const Nv12Frame& frame)
{
    gl::GlRuntime* rt = gl::runtime();
    QImage picture;
    // The lambda fills the local `picture` by reference, so this relies on exec() finishing the
    // work before it returns.
    rt->exec([&] {
        gl::GlTarget target = gl::promoteNv12ToTarget(*rt, rt->functions(), frame.data, frame.width, frame.height);
        if (target.isValid())
            picture = target.fbo->toImage(false).convertToFormat(QImage::Format_RGBA8888);
        // The target goes back to the runtime in the same GL call, whether or not it is valid. If
        // the conversion failed, `picture` stays null and the caller's size check reports it.
        rt->releaseTarget(std::move(target));
    });
    return picture;
}

} // namespace

// Video colours against the ffmpeg tool's own conversion: the stream's matrix (tagged, else BT.709
// from 720 lines up and BT.601 below) and range (tagged, else limited), on both read paths.
class TestPictureColourGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points Qt's standard paths at separate test folders, so a run leaves the
        // user's own settings and caches alone. It has to come before the code that looks up such
        // paths.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        if (!GpuCompositor::isAvailable())
            QSKIP("no OpenGL");
    }

    void barsMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("matrix"); // what the judge is told
        QTest::addColumn<QString>("range");

        // "tv" and "pc" are ffmpeg's names for limited and full range. An empty tag leaves the
        // stream unmarked, and the matrix then follows from the number of lines.
        QTest::newRow("HD untagged: BT.709") << "smptehdbars" << "yuv420p" << "" << "bt709" << "tv";
        QTest::newRow("HD tagged BT.709") << "smptehdbars" << "yuv420p" << "bt709" << "bt709" << "tv";
        QTest::newRow("SD untagged: BT.601") << "smptebars" << "yuv420p" << "" << "bt601" << "tv";
        QTest::newRow("SD tagged SMPTE 170M") << "smptebars" << "yuv420p" << "smpte170m" << "bt601" << "tv";
        QTest::newRow("SD tagged BT.709: the tag wins") << "smptebars" << "yuv420p" << "bt709" << "bt709" << "tv";
        // yuvj420p is ffmpeg's full-range form of yuv420p. Read as limited range, its darkest and
        // brightest tones would be clipped.
        QTest::newRow("SD full range") << "smptebars" << "yuvj420p" << "" << "bt601" << "pc";
        QTest::newRow("HD full range") << "smptehdbars" << "yuvj420p" << "" << "bt709" << "pc";
    }

    // The centre of every bar within 3 per channel of ffmpeg, as RGBA image and as NV12 on the GPU.
    void barsMatchFfmpeg()
    {
        QFETCH(QString, source);
        QFETCH(QString, pixelFormat);
        QFETCH(QString, tag);
        QFETCH(QString, matrix);
        QFETCH(QString, range);
        const QString path = MediaFixtures::colourBars(source, pixelFormat, tag);
        QVERIFY(!path.isEmpty());

        ClipReader reader;
        QVERIFY(reader.open(path));
        QImage rgba;
        QVERIFY(reader.readVideoFrameAt(0, rgba, 0, 0));
        Nv12Frame nv12;
        QVERIFY(reader.readVideoFrameAtNv12(0, nv12, 0, 0));
        const QImage gpu = onGpu(nv12);
        QCOMPARE(gpu.size(), rgba.size());

        const Picture judge = judgeOf(path, matrix, range, rgba.width(), rgba.height());
        // Guards the reads that follow: the points are looked up by the width and height of our
        // picture, which would be wrong for a frame of another size.
        QCOMPARE(judge.bytes.size(), qsizetype(rgba.width()) * rgba.height() * 3);
        // The points are chosen from the judge's picture alone and shared by both paths. With
        // 4:2:0 video four pixels share one chroma sample, so colours mix where bars meet and only
        // even areas compare well.
        const QList<QPoint> points = barsamples::uniformPoints(judge);
        // Without this floor a blank or nearly uniform picture would pass with hardly anything
        // compared.
        QVERIFY2(barsamples::distinctColours(judge, points) >= 10, "too few bars found");

        const QString rgbaMismatch = barsamples::firstMismatch(barsamples::rgbOf(rgba), judge, points, 3);
        QVERIFY2(rgbaMismatch.isEmpty(), qPrintable(QStringLiteral("RGBA path ") + rgbaMismatch));
        const QString nv12Mismatch = barsamples::firstMismatch(barsamples::rgbOf(gpu), judge, points, 3);
        QVERIFY2(nv12Mismatch.isEmpty(), qPrintable(QStringLiteral("NV12 path ") + nv12Mismatch));
    }

    // The layer comes through the NV12 path, the blurred background through the RGBA path: one colour.
    void layerAndBlurredBackgroundAgree()
    {
        const QString path = TestMedia::make("solid-c04020-640x360.mp4",
            {"-f", "lavfi", "-i", "color=c=0xc04020:s=640x360:r=25:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
        QVERIFY(!path.isEmpty());
        const Picture judge = judgeOf(path, QStringLiteral("bt601"), QStringLiteral("tv"), 640, 360);
        QCOMPARE(judge.bytes.size(), qsizetype(640) * 360 * 3);
        // The expected colour is read from the judge rather than taken as c04020, since encoding
        // to YUV may shift it slightly. In a solid picture the centre stands for every pixel.
        const QColor expected(judge.at(QPoint(320, 180), 0), judge.at(QPoint(320, 180), 1), judge.at(QPoint(320, 180), 2));

        Clip video = clip(ClipType::Video, "video", 0, kSecond, path);
        // The clip covers columns 160 to 479 and rows 90 to 269 of the 640 x 360 canvas, leaving a
        // border where only the background shows.
        video.x = constant(160);
        video.y = constant(90);
        video.width = constant(320);
        video.height = constant(180);
        Project p = project(640, 360, {track(TrackType::Video, {video})});
        // This kind draws the blurred background. Blurring one solid colour doesn't change it, so
        // a difference between the areas can only stem from the conversion.
        p.background.kind = 1;
        FrameCompositor compositor;
        // The compositor holds a plain pointer, so the project has to stay alive until the frame
        // is made.
        compositor.project = &p;
        const QImage frame = compositor.compositeAt(kSecond / 2);
        QCOMPARE(frame.size(), QSize(640, 360));

        // The first point lies in the layer and the other two in the border, near opposite
        // corners.
        for (const QPoint& point : {QPoint(320, 180), QPoint(20, 20), QPoint(620, 340)}) {
            const QColor actual = frame.pixelColor(point);
            QVERIFY2(std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
                         && std::abs(actual.blue() - expected.blue()) <= 3,
                     qPrintable(QStringLiteral("(%1, %2): %3, judge %4")
                                    .arg(point.x()).arg(point.y()).arg(actual.name(), expected.name())));
        }
    }
};

ORNIK_GL_TEST_MAIN(TestPictureColourGl)

#include "tst_picturecolour_gl.moc"
