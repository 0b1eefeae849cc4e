/*
 * Exports small projects to MP4 with Exporter::run and judges the files from outside, through
 * ffprobe's stream fields and frames or samples decoded by ffmpeg. The tests cover the basic
 * stream layout with picture and sound, the colours of test bars along several composition paths,
 * and the choice of source frames when the rates differ. initTestCase runs first and fills the
 * shared media paths; a skip there skips the tests too. The exports go into one temporary
 * directory that lives as long as the test object.
 */
#include "render/Exporter.h"

#include "BarSamples.h"
#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "MediaFixtures.h"
#include "TestMedia.h"
#include "render/GpuCompositor.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using namespace fctest;
using barsamples::Picture;

namespace {

constexpr TimeUs kSecond = 1000000;

// Returns the first stream of the given type. With no such stream, or output that isn't JSON, the
// result is an empty object whose fields read as empty strings and zeros, so the callers'
// comparisons fail rather than crash.
QJsonObject streamOf(const QString& path, const QString& type)
{
    bool ok = false;
    // -count_frames makes ffprobe decode the streams, which is what fills nb_read_frames; without
    // it the frame count check in stillAndToneToMp4 would find no value.
    const QByteArray json = TestMedia::run(
        "ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path}, &ok);
    for (const QJsonValue& stream : QJsonDocument::fromJson(json).object().value("streams").toArray()) {
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    }
    return {};
}

// One video clip filling a project of its own size.
Project oneClipProject(const QString& path, int width, int height, int fps, TimeUs durationUs)
{
    Clip video = clip(ClipType::Video, "video", 0, durationUs, path);
    // The clip's rectangle equals the canvas, so a source of the same size is shown without
    // scaling or borders.
    video.x = constant(0);
    video.y = constant(0);
    video.width = constant(width);
    video.height = constant(height);
    Project p = project(width, height, {track(TrackType::Video, {video})});
    p.fps = fps;
    return p;
}

// How an export frame of a clip is made.
enum Composition { NotComposed, ComposedOnGpu, ComposedIn420 };

// Frame `index` decoded by ffmpeg as planar 4:4:4 YUV (the chroma upsampled alike for every file),
// after the optional filter text.
Picture yuvOf(const QString& path, int index, int width, int height, const QString& filter = QString())
{
    // In 4:4:4 each plane has full size, so a frame is width x height x 3 bytes. The size passed
    // in must be that of the decoded frame.
    const QByteArray planes = MediaFixtures::ffmpegFrame(path, index, QStringLiteral("yuv444p"), filter);
    return barsamples::fromPlanar444(planes, width, height);
}

} // namespace

// Exports through the export's own frame compositor and audio mixer.
class TestExporterGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        av_log_set_level(AV_LOG_ERROR);
        // Set before the first export, so that each export of this process runs with it.
        qputenv("ORNIK_NO_VAAPI", "1");
        still_ = TestMedia::make("export_still_red.png",
                                 {"-f", "lavfi", "-i", "color=c=red:size=1280x720", "-frames:v", "1"});
        // The sine source is mono; -ac 2 gives the file two channels. Its 3 seconds match the tone
        // clip's length.
        tone_ = TestMedia::make("export_tone_440.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                                                         "-t", "3", "-ac", "2"});
        QVERIFY(!still_.isEmpty());
        QVERIFY(!tone_.isEmpty());
        if (!GpuCompositor::isAvailable())
            QSKIP("no OpenGL");
    }

    void stillAndToneToMp4()
    {
        Clip still = clip(ClipType::Image, "still", 0, 3 * kSecond, still_);
        still.x = constant(0);
        still.y = constant(0);
        still.width = constant(1280);
        still.height = constant(720);
        const Clip tone = clip(ClipType::Audio, "tone", 0, 3 * kSecond, tone_);
        const Project p =
            project(1280, 720, {track(TrackType::Video, {still}), track(TrackType::Audio, {tone})});

        const QString out = dir_.filePath("out.mp4");
        QString error;
        QVERIFY2(Exporter::run(p, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        QVERIFY(!QFile::exists(out + ".part"));

        const QJsonObject video = streamOf(out, "video");
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        QCOMPARE(video.value("width").toInt(), 1280);
        QCOMPARE(video.value("height").toInt(), 720);
        QCOMPARE(video.value("avg_frame_rate").toString(), QStringLiteral("30/1"));
        // 3 s at 30 fps make 90 frames. ffprobe writes the count as a JSON string, so it is
        // compared as text.
        QCOMPARE(video.value("nb_read_frames").toString(), QStringLiteral("90"));
        const QJsonObject audio = streamOf(out, "audio");
        QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
        QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("48000"));
        QCOMPARE(audio.value("channels").toInt(), 2);
        // An AAC frame holds 1024 samples, about 0.021 s at 48 kHz, so 0.03 allows one frame too
        // many or too few, but not two.
        QVERIFY(std::abs(audio.value("duration").toString().toDouble() - 3.0) <= 0.03);

        bool ok = false;
        const QByteArray rgb = TestMedia::run("ffmpeg", {"-v", "error", "-ss", "1.5", "-i", out, "-frames:v", "1",
                                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                              &ok);
        QVERIFY(ok);
        QCOMPARE(rgb.size(), 1280 * 720 * 3);
        // Row 360, column 640, three bytes a pixel: the offset is 1384320.
        const int centre = (360 * 1280 + 640) * 3;
        // The uchar casts matter where char is signed: a full red of 255 would otherwise read as
        // -1. The margin of 10 takes up the loss from YUV conversion and encoding.
        QVERIFY(std::abs(uchar(rgb[centre]) - 255) <= 10 && uchar(rgb[centre + 1]) <= 10 && uchar(rgb[centre + 2]) <= 10);

        // The tone is in the file: one second of it from the middle has the sine's level.
        const QByteArray pcm = TestMedia::run(
            "ffmpeg", {"-v", "error", "-ss", "1", "-t", "1", "-i", out, "-map", "0:a", "-ac", "1", "-f", "f32le", "-"}, &ok);
        QVERIFY(ok);
        const auto* samples = reinterpret_cast<const float*>(pcm.constData());
        const qsizetype count = pcm.size() / qsizetype(sizeof(float));
        // One second at 48 kHz is about 48000 samples. The check also keeps the division for the
        // rms away from zero.
        QVERIFY(count > 40000);
        double sum = 0;
        for (qsizetype i = 0; i < count; ++i)
            sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / double(count));
        // Silence would give 0. ffmpeg's sine has an amplitude of 1/8, an rms of about 0.088, so
        // 0.05 leaves room for channel mixing and coding loss.
        QVERIFY2(rms > 0.05, qPrintable(QString::number(rms)));
    }

    void barsKeepTheirYuv_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("matrix");
        QTest::addColumn<int>("composed");

        QTest::newRow("BT.709 source shown as it is: its own values") << "smptehdbars" << QSize(1920, 1080) << "bt709"
                                                                       << int(NotComposed);
        QTest::newRow("BT.709 source composed on the GPU: its own values")
            << "smptehdbars" << QSize(1920, 1080) << "bt709" << int(ComposedOnGpu);
        QTest::newRow("BT.709 source composed in 4:2:0: its own values, unclipped")
            << "smptehdbars" << QSize(1920, 1080) << "bt709" << int(ComposedIn420);
        QTest::newRow("BT.601 source: converted to BT.709") << "smptebars" << QSize(720, 480) << "bt601"
                                                           << int(NotComposed);
    }

    // The export decodes to the source's Y, U and V within 2 on every bar and says BT.709 / tv. A frame
    // that only shows a BT.709 picture as it is keeps the source's values exactly (no GL pass), and so
    // does one composed in 4:2:0 on the CPU. Otherwise the judge takes the source through RGB as the GPU
    // composition does, which clips the bars outside the RGB gamut (-I, +Q) alike. A composed frame has
    // an invisible shape above the clip, so it is composed though it looks the same; turned, the shape
    // takes the frame to the GPU.
    void barsKeepTheirYuv()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(QString, matrix);
        QFETCH(int, composed);
        // The first and third rows compare with the source directly; the second goes through RGB
        // because of the GPU, the fourth because of its matrix.
        const bool throughRgb = composed == ComposedOnGpu || matrix != QStringLiteral("bt709");
        // The first scale decodes with the source's own matrix to full-range 8-bit RGB, where the
        // clipping happens; the second returns to limited-range BT.709, as the export is tagged.
        const QString judgeFilter = throughRgb
            ? QStringLiteral("scale=in_color_matrix=%1:in_range=tv:out_range=full,format=rgb24,"
                             "scale=out_color_matrix=bt709:out_range=tv")
                  .arg(matrix)
            : QString();
        const QString path = MediaFixtures::colourBars(source, QStringLiteral("yuv420p"), QString());
        QVERIFY(!path.isEmpty());

        ExportSettings settings = Exporter::defaultSettings();
        // A low crf keeps the encoder's own error small enough for the tolerance of 2 below.
        settings.crf = 8;
        settings.videoPreset = QStringLiteral("veryfast");
        // The three smptehdbars rows use the same output path in turn, so each export has to
        // replace the one before.
        const QString out = dir_.filePath(source + ".mp4");
        QString error;
        Project project = oneClipProject(path, size.width(), size.height(), 25, kSecond / 5);
        if (composed != NotComposed) {
            // The shape spans the same 0.2 s as the clip, so all five frames are composed,
            // including frame 0, which is compared.
            Clip shape = clip(ClipType::Shape, "invisible", 0, kSecond / 5);
            shape.opacity = constant(0);
            if (composed == ComposedOnGpu)
                shape.rotation = constant(45);
            project.tracks.prepend(track(TrackType::Shape, {shape}));
        }
        QVERIFY2(Exporter::run(project, settings, out, &error, {}), qPrintable(error));

        const QJsonObject video = streamOf(out, "video");
        QCOMPARE(video.value("color_space").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_primaries").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_transfer").toString(), QStringLiteral("bt709"));
        QCOMPARE(video.value("color_range").toString(), QStringLiteral("tv"));

        const Picture judge = yuvOf(path, 0, size.width(), size.height(), judgeFilter);
        const Picture ours = yuvOf(out, 0, size.width(), size.height());
        QVERIFY(!judge.bytes.isEmpty());
        // The points come from the judge alone, so a wrong export can't influence where it is
        // compared.
        const QList<QPoint> points = barsamples::uniformPoints(judge);
        // Guards against an empty pass: with too few bars sampled, the comparison would prove
        // little.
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
        // Checked before the loop, whose pointer steps through 120 frames of 76800 bytes and would
        // otherwise run past a shorter buffer.
        QCOMPARE(frames.size(), 120 * kFrameBytes);
        QStringList wrong;
        for (int k = 0; k < 120; ++k) {
            const int code = MediaFixtures::bitCode(reinterpret_cast<const uchar*>(frames.constData()) + k * kFrameBytes,
                                                    320, 240, 320);
            // For k = 1 this is 0.83, so frame 1 is right; for k = 3 it is 2.5, a tie, so 2 and 3
            // both pass. The last, k = 119, gives 99.17, still within the 100 frames that 4 s of
            // footage hold.
            const double exact = k * 25.0 / 30.0;
            // The small margin absorbs floating-point rounding, which could hide an exact half.
            const bool tie = std::abs(exact - std::floor(exact) - 0.5) < 1e-9;
            const bool right = tie ? (code == int(std::floor(exact)) || code == int(std::ceil(exact)))
                                   : code == int(std::lround(exact));
            // Mismatches are gathered rather than failing at once, so the message shows the whole
            // pattern, such as a constant shift.
            if (!right)
                wrong << QStringLiteral("%1 -> %2").arg(k).arg(code);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

private:
    QTemporaryDir dir_;
    // Both paths are set once in initTestCase and only read afterwards.
    QString still_;
    QString tone_;
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
ORNIK_GL_TEST_MAIN(TestExporterGl)
#include "tst_exporter_gl.moc"
