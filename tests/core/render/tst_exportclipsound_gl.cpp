#include "render/Exporter.h"

#include "audio/AudioMixer.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestMedia.h"
#include "render/GpuCompositor.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kRate = 48000;

std::vector<float> floats(const QByteArray& bytes)
{
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// ffmpeg's decode of the first audio stream as stereo float at 48 kHz, with silence in front for
// the time before the stream's first sample; a gapless stream (an MP3 whose header declares its
// encoder delay) starts with its first real sample, as in ffmpeg's own decode.
std::vector<float> decodedFromZero(const QString& path, bool gapless = false)
{
    bool ok = false;
    const QByteArray first = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                        "frame=best_effort_timestamp_time", "-read_intervals", "%+#1",
                                                        "-of", "csv=p=0", path},
                                            &ok);
    const qint64 lead = gapless ? 0 : std::llround(first.trimmed().split('\n').first().split(',').first().toDouble() * kRate);
    const std::vector<float> samples = floats(TestMedia::run(
        "ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "2", "-ar", "48000", "-f", "f32le", "-"}, &ok));
    std::vector<float> padded(size_t(2 * std::max<qint64>(0, lead)), 0.0f);
    padded.insert(padded.end(), samples.begin(), samples.end());
    return ok ? padded : std::vector<float>();
}

// Largest difference of output frames [from, from + frames) to `expected(i)` for i in [0, frames),
// over the best of a few frames of shift (the reverse and the codecs may place a block a frame
// apart); a repeated or skipped block shows as a large difference at every shift.
float worstDifference(const std::vector<float>& output, qint64 from, int frames,
                      const std::function<float(qint64 frame, int channel)>& expected)
{
    float best = 1e9f;
    for (int shift = -2; shift <= 2; ++shift) {
        float worst = 0.0f;
        for (qint64 i = 0; i < frames; ++i) {
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, std::abs(output[size_t(2 * (from + i) + c)] - expected(i + shift, c)));
        }
        best = std::min(best, worst);
    }
    return best;
}

} // namespace

// The export's own mixer reading clips through the reader: a reversed AAC clip and an MP3 clip from
// source 0, exported losslessly and decoded by ffmpeg, hold every source sample once, in order.
class TestExportClipSoundGl : public QObject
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

    void reversedAacThenMp3()
    {
        const QString source
            = QStringLiteral("aevalsrc=exprs=0.3*sin(2*PI*(300+60*t)*t)|0.25*sin(2*PI*(500+40*t)*t):s=48000:d=3");
        const QString aac = TestMedia::make("export-sound-chirp.m4a", {"-f", "lavfi", "-i", source, "-c:a", "aac", "-b:a", "192k"});
        const QString mp3 = TestMedia::make("export-sound-chirp.mp3", {"-f", "lavfi", "-i", source, "-c:a", "libmp3lame", "-b:a", "256k"});
        const QString still = TestMedia::make("export-sound-black.png", {"-f", "lavfi", "-i", "color=c=black:size=320x240", "-frames:v", "1"});
        QVERIFY(!aac.isEmpty() && !mp3.isEmpty() && !still.isEmpty());

        Clip picture = clip(ClipType::Image, "still", 0, 4 * kSecond, still);
        Clip reversed = clip(ClipType::Audio, "aac", 0, 2 * kSecond, aac);
        reversed.reverse = true; // source 2 s back to 0
        const Clip forward = clip(ClipType::Audio, "mp3", 2 * kSecond, 2 * kSecond, mp3); // source 0 to 2 s
        Project p = project(320, 240, {track(TrackType::Video, {picture}), track(TrackType::Audio, {reversed, forward})});

        ExportSettings settings = Exporter::defaultSettings();
        settings.audioCodecId = QStringLiteral("flac");
        settings.videoPreset = QStringLiteral("ultrafast");
        const QString out = dir_.filePath("sound.mkv");
        QString error;
        QVERIFY2(Exporter::run(p, settings, out, &error, {}), qPrintable(error));

        bool ok = false;
        const std::vector<float> output = floats(TestMedia::run(
            "ffmpeg", {"-v", "error", "-i", out, "-map", "0:a:0", "-ac", "2", "-ar", "48000", "-f", "f32le", "-"}, &ok));
        QVERIFY(ok);
        QVERIFY(output.size() >= size_t(2 * 4 * kRate));

        // Away from the clip edges (the mixer's own edge handling is not under test here).
        constexpr qint64 kEdge = kRate / 50;
        const std::vector<float> aacRef = decodedFromZero(aac);
        const std::vector<float> mp3Ref = decodedFromZero(mp3, true);
        QVERIFY(aacRef.size() >= size_t(2 * 2 * kRate) && mp3Ref.size() >= size_t(2 * 2 * kRate));
        const float backwards = worstDifference(output, kEdge, 2 * kRate - 2 * kEdge, [&](qint64 i, int c) {
            const qint64 frame = 2 * kRate - 1 - (kEdge + i);
            return frame >= 0 ? aacRef[size_t(2 * frame + c)] : 0.0f;
        });
        const float forwards = worstDifference(output, 2 * kRate + kEdge, 2 * kRate - 2 * kEdge, [&](qint64 i, int c) {
            const qint64 frame = kEdge + i;
            return frame >= 0 ? mp3Ref[size_t(2 * frame + c)] : 0.0f;
        });
        QVERIFY2(backwards < 0.01f, qPrintable(QStringLiteral("reversed AAC off by %1").arg(backwards)));
        QVERIFY2(forwards < 0.01f, qPrintable(QStringLiteral("MP3 off by %1").arg(forwards)));
    }

    // The same two seconds through the mixer as playback feeds it (blocks of 1,024 frames from the
    // playhead) and through a lossless export give the same samples: a file split at a 30 fps cut that
    // falls between two samples, fading in and out at its ends, its second half rising by volume keys.
    void playbackAndExportMixAlike()
    {
        const QString tone = TestMedia::make(
            "export-sound-sine.wav",
            {"-f", "lavfi", "-i", "aevalsrc=0.4*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=48000:d=3", "-c:a", "pcm_f32le"});
        const QString still = TestMedia::make("export-sound-black.png", {"-f", "lavfi", "-i", "color=c=black:size=320x240", "-frames:v", "1"});
        QVERIFY(!tone.isEmpty() && !still.isEmpty());
        constexpr TimeUs kCut = 1166667; // frame 35
        constexpr TimeUs kIn = 250011; // an in point just over half a sample past a frame of the file
        Clip first = clip(ClipType::Audio, "first", 0, kCut, tone);
        first.srcInUs = kIn;
        first.srcOutUs = kIn + kCut;
        first.fadeInUs = 100000;
        Clip second = clip(ClipType::Audio, "second", kCut, 2 * kSecond - kCut, tone);
        second.srcInUs = kIn + kCut;
        second.srcOutUs = kIn + 2 * kSecond;
        second.fadeOutUs = 200000;
        second.fadeCurve = FadeCurve::EqualPower;
        second.volume.setKeyframe(0, 0.5);
        second.volume.setKeyframe(400000, 1.5);
        const Project p = project(320, 240, {track(TrackType::Video, {clip(ClipType::Image, "still", 0, 2 * kSecond, still)}),
                                             track(TrackType::Audio, {first, second})});

        ExportSettings settings = Exporter::defaultSettings();
        settings.audioCodecId = QStringLiteral("flac");
        settings.videoPreset = QStringLiteral("ultrafast");
        const QString out = dir_.filePath("alike.mkv");
        QString error;
        QVERIFY2(Exporter::run(p, settings, out, &error, {}), qPrintable(error));
        bool ok = false;
        const std::vector<float> exported = floats(TestMedia::run(
            "ffmpeg", {"-v", "error", "-i", out, "-map", "0:a:0", "-f", "f32le", "-"}, &ok));
        QVERIFY(ok);
        QCOMPARE(exported.size(), size_t(2 * 2 * kRate));

        for (const TimeUs playheadUs : {TimeUs(0), TimeUs(kSecond / 2)}) {
            AudioMixer mixer;
            mixer.setProject(&p);
            const qint64 first = playheadUs * kRate / kSecond;
            std::vector<float> block(2 * 1024);
            float worst = 0.0f;
            qint64 worstFrame = 0;
            for (qint64 n = 0; first + n + 1024 <= 2 * kRate; n += 1024) {
                mixer.mix(playheadUs + n * kSecond / kRate, 1024, kRate, block.data());
                for (int i = 0; i < 2 * 1024; ++i) {
                    const float d = std::abs(block[size_t(i)] - exported[size_t(2 * (first + n) + i)]);
                    if (d > worst) {
                        worst = d;
                        worstFrame = first + n + i / 2;
                    }
                }
            }
            // 16-bit FLAC: within two steps of it.
            QVERIFY2(worst < 2.0f / 32767.0f, qPrintable(QStringLiteral("from %1 us: frame %2 differs by %3")
                                                             .arg(playheadUs)
                                                             .arg(worstFrame)
                                                             .arg(worst)));
        }
    }

private:
    QTemporaryDir dir_;
};

ORNIK_GL_TEST_MAIN(TestExportClipSoundGl)
#include "tst_exportclipsound_gl.moc"
