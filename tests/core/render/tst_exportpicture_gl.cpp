#include "render/Exporter.h"
#include "render/GpuCompositor.h"

#include "BarSamples.h"
#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using namespace fctest;
using barsamples::Picture;

namespace {

constexpr TimeUs kSecond = 1000000;

// One video clip filling a project of its own size.
Project oneClipProject(const QString& path, int width, int height, int fps, TimeUs durationUs)
{
    Clip video = clip(ClipType::Video, "video", 0, durationUs, path);
    video.x = constant(0);
    video.y = constant(0);
    video.width = constant(width);
    video.height = constant(height);
    Project p = project(width, height, {track(TrackType::Video, {video})});
    p.fps = fps;
    return p;
}

// Frame `index` decoded by ffmpeg as planar 4:4:4 YUV (the chroma upsampled alike for every file),
// after the optional filter text.
Picture yuvOf(const QString& path, int index, int width, int height, const QString& filter = QString())
{
    const QByteArray planes = MediaFixtures::ffmpegFrame(path, index, QStringLiteral("yuv444p"), filter);
    return barsamples::fromPlanar444(planes, width, height);
}

} // namespace

// Exported pictures judged by the ffmpeg tool: colours and the frames chosen at another frame rate.
class TestExportPictureGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        av_log_set_level(AV_LOG_ERROR);
        qputenv("ORNIK_NO_VAAPI", "1");
        if (!GpuCompositor::isAvailable())
            QSKIP("no OpenGL");
    }

    void barsKeepTheirYuv_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("matrix");

        QTest::newRow("BT.709 source: its own values") << "smptehdbars" << QSize(1920, 1080) << "bt709";
        QTest::newRow("BT.601 source: converted to BT.709") << "smptebars" << QSize(720, 480) << "bt601";
    }

    // The export decodes to the source's Y, U and V within 2 on every bar and says BT.709 / tv. The
    // judge takes the source through RGB as the composition does, which clips the bars outside the
    // RGB gamut (-I, +Q) alike.
    void barsKeepTheirYuv()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(QString, matrix);
        const QString judgeFilter = QStringLiteral("scale=in_color_matrix=%1:in_range=tv:out_range=full,format=rgb24,"
                                                   "scale=out_color_matrix=bt709:out_range=tv")
                                        .arg(matrix);
        const QString path = MediaFixtures::colourBars(source, QStringLiteral("yuv420p"), QString());
        QVERIFY(!path.isEmpty());

        ExportSettings settings = Exporter::defaultSettings();
        settings.crf = 8;
        settings.videoPreset = QStringLiteral("veryfast");
        const QString out = dir_.filePath(source + ".mp4");
        QString error;
        QVERIFY2(Exporter::run(oneClipProject(path, size.width(), size.height(), 25, kSecond / 5), settings, out,
                               &error, {}),
                 qPrintable(error));

        const QJsonObject probe = MediaFixtures::ffprobe(out);
        QJsonObject video;
        for (const QJsonValue& stream : probe.value("streams").toArray()) {
            if (stream.toObject().value("codec_type").toString() == QLatin1String("video"))
                video = stream.toObject();
        }
        QCOMPARE(video.value("color_space").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_primaries").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_transfer").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_range").toString(), QStringLiteral("tv"));

        const Picture judge = yuvOf(path, 0, size.width(), size.height(), judgeFilter);
        const Picture ours = yuvOf(out, 0, size.width(), size.height());
        QVERIFY(!judge.bytes.isEmpty());
        const QList<QPoint> points = barsamples::uniformPoints(judge);
        QVERIFY2(barsamples::distinctColours(judge, points) >= 10, "too few bars found");
        const QString mismatch = barsamples::firstMismatch(ours, judge, points, 2);
        QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("Y, U, V ") + mismatch));
    }

    // 25 fps footage on a 30 fps timeline: output frame k shows source frame round(k x 25 / 30), either
    // neighbour where the time lies exactly between two frames.
    void otherFrameRateShowsTheNearestFrames()
    {
        const QString path = MediaFixtures::bitCodedVideo();
        QVERIFY(!path.isEmpty());
        const QString out = dir_.filePath("rate.mp4");
        QString error;
        QVERIFY2(Exporter::run(oneClipProject(path, 320, 240, 30, 4 * kSecond), Exporter::defaultSettings(), out,
                               &error, {}),
                 qPrintable(error));

        const QByteArray frames = MediaFixtures::ffmpegFrames(out, QStringLiteral("gray"));
        constexpr qsizetype kFrameBytes = 320 * 240;
        QCOMPARE(frames.size(), 120 * kFrameBytes);
        QStringList wrong;
        for (int k = 0; k < 120; ++k) {
            const int code = MediaFixtures::bitCode(reinterpret_cast<const uchar*>(frames.constData()) + k * kFrameBytes,
                                                    320, 240, 320);
            const double exact = k * 25.0 / 30.0;
            const bool tie = std::abs(exact - std::floor(exact) - 0.5) < 1e-9;
            const bool right = tie ? (code == int(std::floor(exact)) || code == int(std::ceil(exact)))
                                   : code == int(std::lround(exact));
            if (!right)
                wrong << QStringLiteral("%1 -> %2").arg(k).arg(code);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

private:
    QTemporaryDir dir_;
};

ORNIK_GL_TEST_MAIN(TestExportPictureGl)

#include "tst_exportpicture_gl.moc"
