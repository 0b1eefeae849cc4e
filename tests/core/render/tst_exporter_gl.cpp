#include "render/Exporter.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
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

namespace {

constexpr TimeUs kSecond = 1000000;

QJsonObject streamOf(const QString& path, const QString& type)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(
        "ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path}, &ok);
    for (const QJsonValue& stream : QJsonDocument::fromJson(json).object().value("streams").toArray()) {
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    }
    return {};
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
        still_ = TestMedia::make("export_still_red.png",
                                 {"-f", "lavfi", "-i", "color=c=red:size=1280x720", "-frames:v", "1"});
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
        QCOMPARE(video.value("nb_read_frames").toString(), QStringLiteral("90"));
        const QJsonObject audio = streamOf(out, "audio");
        QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
        QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("48000"));
        QCOMPARE(audio.value("channels").toInt(), 2);
        QVERIFY(std::abs(audio.value("duration").toString().toDouble() - 3.0) <= 0.03);

        bool ok = false;
        const QByteArray rgb = TestMedia::run("ffmpeg", {"-v", "error", "-ss", "1.5", "-i", out, "-frames:v", "1",
                                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                              &ok);
        QVERIFY(ok);
        QCOMPARE(rgb.size(), 1280 * 720 * 3);
        const int centre = (360 * 1280 + 640) * 3;
        QVERIFY(std::abs(uchar(rgb[centre]) - 255) <= 10 && uchar(rgb[centre + 1]) <= 10 && uchar(rgb[centre + 2]) <= 10);

        // The tone is in the file: one second of it from the middle has the sine's level.
        const QByteArray pcm = TestMedia::run(
            "ffmpeg", {"-v", "error", "-ss", "1", "-t", "1", "-i", out, "-map", "0:a", "-ac", "1", "-f", "f32le", "-"}, &ok);
        QVERIFY(ok);
        const auto* samples = reinterpret_cast<const float*>(pcm.constData());
        const qsizetype count = pcm.size() / qsizetype(sizeof(float));
        QVERIFY(count > 40000);
        double sum = 0;
        for (qsizetype i = 0; i < count; ++i)
            sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / double(count));
        QVERIFY2(rms > 0.05, qPrintable(QString::number(rms)));
    }

private:
    QTemporaryDir dir_;
    QString still_;
    QString tone_;
};

ORNIK_GL_TEST_MAIN(TestExporterGl)
#include "tst_exporter_gl.moc"
