#include "media/ClipReader.h"

#include "TestMedia.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using ornik::TimeUs;
using namespace ornik;

// Audio reads of the common codecs against ffmpeg's full decode at the requested start: blocks in a
// row, jumps forward and back, and blocks read backwards (a reversed clip), from the file's start
// and from the middle. Source time 0 is the first real sample of a stream whose encoder delay the
// decoder skips (the gapless decode); a stream that starts late in its container begins with silence.
class TestClipReaderAudioCodecs : public QObject
{
    Q_OBJECT

private slots:
    void samples_data();
    void samples();
    void mp3AtAnotherRate();
};

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 1024;
constexpr const char* kChirp = "aevalsrc=exprs=0.5*sin(2*PI*(300+40*t)*t)|0.4*sin(2*PI*(520+25*t)*t):s=48000:d=3";

std::vector<float> floats(const QByteArray& bytes)
{
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// ffmpeg's stereo float samples at 48 kHz of `path`, decoded from `seekSeconds` on (by the tool's
// own seek) or whole.
std::vector<float> ffmpegSamples(const QString& path, double seekSeconds = -1.0, int rate = kRate)
{
    QStringList args{"-v", "error"};
    if (seekSeconds >= 0.0)
        args += QStringList{"-ss", QString::number(seekSeconds, 'f', 6)};
    args += QStringList{"-i", path, "-map", "0:a:0", "-ac", "2", "-ar", QString::number(rate), "-f", "f32le", "-"};
    bool ok = false;
    const QByteArray bytes = TestMedia::run(QStringLiteral("ffmpeg"), args, &ok);
    return ok ? floats(bytes) : std::vector<float>();
}

// A time ffprobe reports (`entries` as in -show_entries), in output frames.
qint64 probedFrame(const QString& path, const QString& entries)
{
    bool ok = false;
    const QByteArray first = TestMedia::run(QStringLiteral("ffprobe"),
                                            {"-v", "error", "-select_streams", "a:0", "-show_entries", entries,
                                             "-read_intervals", "%+#1", "-of", "csv=p=0", path},
                                            &ok);
    return ok ? std::llround(first.trimmed().split('\n').first().toDouble() * kRate) : 0;
}

// Sound of the full decode at output frame `frame`: silence before the stream's first sample.
struct Reference
{
    std::vector<float> samples;
    qint64 firstFrame = 0;

    float at(qint64 frame, int channel) const
    {
        const qint64 i = frame - firstFrame;
        if (i < 0 || size_t(2 * i + channel) >= samples.size())
            return 0.0f;
        return samples[size_t(2 * i + channel)];
    }
    bool covers(qint64 frame, int frames) const { return 2 * (frame + frames - firstFrame) <= qint64(samples.size()); }
};

// Largest difference of `frames` delivered frames to the reference from `frame` on.
float worstDifference(const std::vector<float>& got, const Reference& ref, qint64 frame, int frames)
{
    float worst = 0.0f;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c)
            worst = std::max(worst, std::abs(got[size_t(2 * i + c)] - ref.at(frame + i, c)));
    }
    return worst;
}

} // namespace

void TestClipReaderAudioCodecs::samples_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<bool>("lossy");

    const QStringList mp3{"-c:a", "libmp3lame", "-b:a", "192k"};
    QTest::newRow("WAV") << "chirp-codec.wav" << QStringList{"-c:a", "pcm_s16le"} << false;
    QTest::newRow("FLAC") << "chirp-codec.flac" << QStringList{"-c:a", "flac"} << false;
    QTest::newRow("AAC") << "chirp-codec.m4a" << QStringList{"-c:a", "aac", "-b:a", "160k"} << true;
    // The header's encoder delay (1,105 samples) is skipped: the first sample is the music's first.
    QTest::newRow("MP3 with encoder delay") << "chirp-codec.mp3" << mp3 << true;
    QTest::newRow("Opus") << "chirp-codec.opus" << QStringList{"-c:a", "libopus", "-b:a", "160k"} << true;
    // The file starts with its only stream: its first sample is source time 0.
    QTest::newRow("stream from 0.5 s") << "chirp-codec-from-0.5s.nut"
                                       << QStringList{"-output_ts_offset", "0.5", "-c:a", "pcm_s16le"} << false;
    // The file starts with the picture: the sound begins 0.5 s into it.
    QTest::newRow("MP3 beside a picture, from 0.5 s")
        << "chirp-codec-after-picture.mp4"
        << QStringList{"-f", "lavfi", "-i", "testsrc2=d=3.5:s=160x120:r=25", "-map", "1:v", "-map", "0:a", "-c:v",
                       "libx264", "-af", "asetpts=PTS+0.5/TB", "-c:a", "libmp3lame", "-b:a", "192k"}
        << true;
}

void TestClipReaderAudioCodecs::samples()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, encoder);
    QFETCH(bool, lossy);
    const QString path = TestMedia::make(fileName, QStringList{"-f", "lavfi", "-i", kChirp} + encoder);
    QVERIFY(!path.isEmpty());
    // The full decode begins at the stream's first sample, which lies that far after the file's start
    // time, source time 0; the tool's -ss counts from there too.
    const qint64 fileStart = probedFrame(path, QStringLiteral("format=start_time"));
    Reference ref{ffmpegSamples(path), probedFrame(path, QStringLiteral("frame=best_effort_timestamp_time")) - fileStart};
    QVERIFY(ref.samples.size() >= size_t(2 * 2 * kRate));

    // A lossy codec after a seek decodes within what the tool's own seek, with ample pre-roll, gives.
    float tolerance = 1e-4f;
    if (lossy) {
        const std::vector<float> fromTool = ffmpegSamples(path, 1.0);
        const Reference toolRef{fromTool, kRate};
        float toolError = 0.0f;
        for (qint64 frame = kRate * 6 / 5; frame < kRate * 2; ++frame) {
            for (int c = 0; c < 2; ++c)
                toolError = std::max(toolError, std::abs(toolRef.at(frame, c) - ref.at(frame, c)));
        }
        tolerance = std::max(tolerance, 2.0f * toolError);
        QVERIFY2(tolerance < 0.05f, qPrintable(QStringLiteral("the tool's seek is off by %1").arg(toolError)));
    }

    QStringList wrong;
    ClipReader reader;
    QVERIFY(reader.open(path));
    const auto check = [&](qint64 frame, const char* how) {
        std::vector<float> block(2 * kBlock, -9.0f);
        const TimeUs start = frame * 1000000 / kRate;
        const int got = reader.readAudioInterleaved(start, kBlock, kRate, block.data());
        const qint64 expectedFrame = std::llround(double(start) * kRate / 1e6);
        if (got != kBlock || !ref.covers(expectedFrame, kBlock)) {
            wrong.append(QStringLiteral("%1 at %2: %3 frames").arg(QLatin1String(how)).arg(start).arg(got));
            return;
        }
        const float difference = worstDifference(block, ref, expectedFrame, kBlock);
        if (difference > tolerance)
            wrong.append(QStringLiteral("%1 at %2: off by %3").arg(QLatin1String(how)).arg(start).arg(difference));
    };

    for (qint64 k = 0; k < 60; ++k)
        check(k * kBlock, "in a row");
    for (const double seconds : {1.3, 0.4, 2.2, 0.05, 1.0, 1.9}) {
        const auto frame = qint64(seconds * kRate);
        check(frame, "jump");
        check(frame + kBlock, "after a jump");
    }
    for (qint64 k = 1; k <= 30; ++k)
        check(qint64(2.5 * kRate) - k * kBlock, "backwards");
    for (qint64 k = 1; k <= 10; ++k)
        check(qint64(0.2 * kRate) - k * kBlock, "backwards to the start");
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("tolerance %1, %2 wrong blocks: ").arg(tolerance).arg(wrong.size())
                                         + wrong.mid(0, 8).join(QStringLiteral("; "))));
}

// A 44.1 kHz MP3 read at 22,050 Hz, the beat analysis's rate, from source 0: the same samples as the
// tool's gapless decode at that rate, so clicks and onsets sit where they sit in the music.
void TestClipReaderAudioCodecs::mp3AtAnotherRate()
{
    constexpr int rate = 22050;
    const QString path = TestMedia::make(QStringLiteral("chirp-codec-44k.mp3"),
                                         {"-f", "lavfi", "-i", kChirp, "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "192k"});
    QVERIFY(!path.isEmpty());
    const std::vector<float> expected = ffmpegSamples(path, -1.0, rate);
    QVERIFY(expected.size() >= size_t(2 * rate));

    ClipReader reader;
    QVERIFY(reader.open(path));
    float worst = 0.0f;
    for (qint64 frame = 0; frame + kBlock <= rate; frame += kBlock) {
        std::vector<float> block(2 * kBlock, -9.0f);
        QCOMPARE(reader.readAudioInterleaved(frame * 1000000 / rate, kBlock, rate, block.data()), kBlock);
        for (int i = 0; i < 2 * kBlock; ++i)
            worst = std::max(worst, std::abs(block[size_t(i)] - expected[size_t(2 * frame + i)]));
    }
    QVERIFY2(worst < 1e-4f, qPrintable(QString::number(worst)));
}

QTEST_GUILESS_MAIN(TestClipReaderAudioCodecs)
#include "tst_clipreaderaudiocodecs.moc"
