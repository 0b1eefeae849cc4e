/*
 * Compares interleaved stereo floats read through ClipReader with ffmpeg's own decode of the same
 * generated file. The chirp file and its reference are built once before the tests and then shared
 * unchanged, while each test opens its own reader. ClipReaderTestAccess adds what the samples
 * can't show: how often the reader seeked, how many resamplers it built and where it stands.
 * Starts are given in microseconds but the reference is indexed in frames of two floats, so many
 * checks turn on the rounding between the two.
 */
#include "media/ClipReader.h"

#include "ClipReaderTestAccess.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using ornik::TimeUs;
using namespace ornik;

// Audio reads against ffmpeg's decode of the same files: continuity, requested starts, seeks,
// layouts and ends.
class TestClipReaderAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void continuity();
    void requestedStart();
    void seekAndRateChange();
    void laterStream();
    void layouts_data();
    void layouts();
    void endOfFile();
    void refusedArguments();

private:
    QString chirp_;             // 25 s, 48 kHz s16 stereo
    std::vector<float> chirpRef_; // ffmpeg's f32le stereo at 48 kHz
};

namespace {

constexpr int kBlock = 1024;

// The pitch climbs all the time (left 300 + 80t Hz, so 300 Hz at 0 s and 2,300 Hz at 25 s) and the
// right channel has its own sweep and level. A block from the wrong place or with its sides
// swapped therefore doesn't match.
QString chirpWav()
{
    return TestMedia::make(QStringLiteral("chirp-48000-s16-stereo-25s.wav"),
                           {"-f", "lavfi", "-i",
                            "aevalsrc=exprs=0.5*sin(2*PI*(300+40*t)*t)|0.4*sin(2*PI*(520+25*t)*t):s=48000:d=25",
                            "-c:a", "pcm_s16le"});
}

// inputArgs go before outputArgs because ffmpeg applies an option to the file named after it:
// "-ss" ahead of "-i" seeks in the input. A failed run gives an empty vector, which the callers'
// size checks or matches() turn into a test failure.
std::vector<float> ffmpegSamples(const QStringList& inputArgs, const QStringList& outputArgs = {})
{
    bool ok = false;
    const QByteArray bytes = TestMedia::run(QStringLiteral("ffmpeg"),
                                            QStringList{"-v", "error"} + inputArgs + outputArgs
                                                + QStringList{"-f", "f32le", "-"},
                                            &ok);
    if (!ok)
        return {};
    // Whole floats only. The bytes are copied, not cast, and taken as the host's own floats, which
    // needs a little-endian host.
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Output frame of `t` at `rate`, to the nearest frame.
qint64 frameAt(TimeUs t, int rate) { return (t * rate + 500000) / 1000000; }

// Whether `frames` stereo frames of `got` equal the reference from `firstFrame` on, exactly or within
// `tolerance`.
bool matches(const std::vector<float>& got, const std::vector<float>& ref, qint64 firstFrame, int frames,
             float tolerance = 0.0f)
{
    // A range outside the reference is a mismatch; the sign is tested before the cast to size_t.
    // In the 1,200,000-frame chirp a block of 1,024 can start at frame 1,198,976 at the latest.
    if (firstFrame < 0 || size_t(2 * (firstFrame + frames)) > ref.size() || got.size() < size_t(2 * frames))
        return false;
    for (int i = 0; i < 2 * frames; ++i) {
        if (std::abs(got[size_t(i)] - ref[size_t(2 * firstFrame + i)]) > tolerance)
            return false;
    }
    return true;
}

std::vector<float> readBlock(ClipReader& reader, TimeUs start, int frames, int rate, int* got = nullptr)
{
    // Frames the reader doesn't deliver stay at zero, so a short read shows in `got`, not in the
    // vector's size.
    std::vector<float> samples(size_t(2 * frames), 0.0f);
    const int n = reader.readAudioInterleaved(start, frames, rate, samples.data());
    if (got)
        *got = n;
    return samples;
}

} // namespace

void TestClipReaderAudio::initTestCase()
{
    chirp_ = chirpWav();
    QVERIFY(!chirp_.isEmpty());
    chirpRef_ = ffmpegSamples({"-i", chirp_}, {"-ac", "2", "-ar", "48000"});
    // 25 s x 48,000 frames x 2 channels = 2,400,000 floats. A failure here keeps Qt Test from
    // running the tests that rely on this reference.
    QCOMPARE(chirpRef_.size(), size_t(2 * 25 * 48000));
}

void TestClipReaderAudio::continuity()
{
    ClipReader whole;
    QVERIFY(whole.open(chirp_));
    const std::vector<float> both = readBlock(whole, 0, 2 * kBlock, 48000);

    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(chirp_));
    std::vector<float> halves = readBlock(reader, 0, kBlock, 48000);
    // 21,333 us is frame 1,023.98, which must round to 1,024; cut down, it would repeat the first
    // block's last frame.
    const std::vector<float> second = readBlock(reader, 21333, kBlock, 48000);
    halves.insert(halves.end(), second.begin(), second.end());
    QVERIFY(halves == both);
    QCOMPARE(access.audioSeekCount(), 1);
    // 2,048 frames last 42,666.67 us; the position is cut to whole microseconds.
    QCOMPARE(access.audioPositionUs(), 42666);

    // Playback: block starts computed exactly from the index, never a seek or a new resampler.
    ClipReader playback;
    ClipReaderTestAccess playbackAccess(playback);
    QVERIFY(playback.open(chirp_));
    for (qint64 k = 0; k < 1000; ++k) {
        int got = 0;
        // Multiplied before divided: block 3 starts at exactly 64,000 us. Adding 21,333 per block
        // instead would lag by 333 us, 16 frames, at block 999.
        const std::vector<float> block = readBlock(playback, k * kBlock * 1000000 / 48000, kBlock, 48000, &got);
        QCOMPARE(got, kBlock);
        QVERIFY2(matches(block, chirpRef_, k * kBlock, kBlock), qPrintable(QStringLiteral("block %1").arg(k)));
    }
    QCOMPARE(playbackAccess.audioSeekCount(), 1);
    QCOMPARE(playbackAccess.resamplerBuilds(), 1);
}

// Samples begin at the requested start wherever it lies.
void TestClipReaderAudio::requestedStart()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(chirp_));
    // Takes the seeks of this one read as a difference, since all the steps share the reader and
    // each starts from where the one before left it.
    const auto check = [&](TimeUs start, int expectedSeeks, const char* what) {
        const int seeks = access.audioSeekCount();
        int got = 0;
        const std::vector<float> block = readBlock(reader, start, kBlock, 48000, &got);
        QVERIFY2(got == kBlock, what);
        QVERIFY2(matches(block, chirpRef_, frameAt(start, 48000), kBlock), what);
        QVERIFY2(access.audioSeekCount() - seeks == expectedSeeks, what);
    };

    check(5000000, 1, "first read");
    // Starts near 6.02 s, at frame 289,024.
    check(access.audioPositionUs() + 1000000, 0, "1 s ahead: decoded on, no seek");
    const TimeUs position = access.audioPositionUs();
    // The position is frame 290,048, so this asks for 288,000, sound that was already handed out:
    // going back takes a seek.
    check(position - 42667, 1, "two blocks back");
    // With the 1 s case this places the reader's limit for decoding on between 1 s and 2.5 s.
    check(access.audioPositionUs() + 2500000, 1, "2.5 s ahead: seek");
    check(access.audioPositionUs() - 60000, 1, "60 ms back");

    // Two clips of one file, read in turn: each continuous.
    for (qint64 k = 0; k < 12; ++k) {
        for (const TimeUs base : {TimeUs(10000000), TimeUs(11000000)}) {
            const TimeUs start = base + k * kBlock * 1000000 / 48000;
            int got = 0;
            const std::vector<float> block = readBlock(reader, start, kBlock, 48000, &got);
            QCOMPARE(got, kBlock);
            // The expected frame counts whole blocks from the base (480,000 or 528,000), not from
            // the cut start, so a block that is one frame off fails.
            QVERIFY2(matches(block, chirpRef_, frameAt(base, 48000) + k * kBlock, kBlock),
                     qPrintable(QStringLiteral("block %1 from %2").arg(k).arg(base)));
        }
    }
}

void TestClipReaderAudio::seekAndRateChange()
{
    const QString flac = TestMedia::make(
        QStringLiteral("chirp-44100-stereo-20s-1024.flac"),
        {"-f", "lavfi", "-i", "aevalsrc=exprs=0.5*sin(2*PI*(300+40*t)*t)|0.4*sin(2*PI*(520+25*t)*t):s=44100:d=20",
         "-c:a", "flac", "-frame_size", "1024"});
    QVERIFY(!flac.isEmpty());
    const std::vector<float> fromTen = ffmpegSamples({"-ss", "10", "-i", flac});
    QVERIFY(fromTen.size() >= size_t(2 * 44100));

    // The packet at 440,320 holds 10 s at its 681st sample: 680 frames are dropped.
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(flac));
    int got = 0;
    const std::vector<float> block = readBlock(reader, 10000000, 4096, 44100, &got);
    QCOMPARE(got, 4096);
    QVERIFY(matches(block, fromTen, 0, 4096));
    // 4,096 frames at 44.1 kHz last 92,879.8 us, so the position is 10,092,879.
    QCOMPARE(access.audioPositionUs(), 10000000 + TimeUs(4096) * 1000000 / 44100);
    QCOMPARE(access.audioSeekCount(), 1);

    // Another output rate: a seek and a new resampler, and the samples still begin at the start.
    const int builds = access.resamplerBuilds();
    const TimeUs next = access.audioPositionUs();
    // There is no 48 kHz reference here, so this read is judged by its length and the counters;
    // the 44.1 kHz read after it is compared by its samples.
    readBlock(reader, next, kBlock, 48000, &got);
    QCOMPARE(got, kBlock);
    QCOMPARE(access.audioSeekCount(), 2);
    QCOMPARE(access.resamplerBuilds(), builds + 1);
    const TimeUs back = access.audioPositionUs();
    const std::vector<float> again = readBlock(reader, back, kBlock, 44100, &got);
    QCOMPARE(access.audioSeekCount(), 3);
    // fromTen begins at frame 441,000: a start near 10.1142 s is frame 446,037, index 5,037.
    QVERIFY(matches(again, fromTen, frameAt(back, 44100) - 441000, kBlock));
}

// A sound stream that starts 0.5 s after the file's picture, read block after block from 0 as the
// mixer does: silence up to its first sample, then every sample once.
void TestClipReaderAudio::laterStream()
{
    const QString late = TestMedia::make(
        QStringLiteral("chirp-48000-from-0.5s-after-picture.mkv"),
        {"-itsoffset", "0.5", "-f", "lavfi", "-i",
         "aevalsrc=exprs=0.5*sin(2*PI*(300+40*t)*t)|0.4*sin(2*PI*(520+25*t)*t):s=48000:d=2", "-f", "lavfi", "-i",
         "color=s=64x48:r=25:d=2.5", "-map", "0:a", "-map", "1:v", "-c:a", "pcm_s16le", "-c:v", "libx264"});
    QVERIFY(!late.isEmpty());
    // ffmpeg's raw output begins at the first real sample, so the 0.5 s gap is put in front by
    // hand: 24,000 frames of two zeros.
    std::vector<float> ref(2 * 24000, 0.0f);
    const std::vector<float> decoded = ffmpegSamples({"-i", late});
    ref.insert(ref.end(), decoded.begin(), decoded.end());
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(late));
    // Thirty blocks reach frame 30,720. The sound begins inside block 23, which starts at 23,552:
    // 448 silent frames, then 576 real ones in the same read.
    for (qint64 k = 0; k < 30; ++k) {
        int got = 0;
        const std::vector<float> block = readBlock(reader, k * kBlock * 1000000 / 48000, kBlock, 48000, &got);
        QCOMPARE(got, kBlock);
        QVERIFY2(matches(block, ref, k * kBlock, kBlock), qPrintable(QStringLiteral("block %1").arg(k)));
        // Silence has to move the position on as sound does, or the next block would no longer
        // follow on from it.
        if (k == 0)
            QCOMPARE(access.audioPositionUs(), TimeUs(kBlock) * 1000000 / 48000);
    }
    QCOMPARE(access.audioSeekCount(), 1);
}

void TestClipReaderAudio::layouts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("source");

    QTest::newRow("mono") << QStringLiteral("sweep-48000-mono.wav")
                          << QStringLiteral("aevalsrc=exprs=0.6*sin(2*PI*(300+40*t)*t):s=48000:d=1");
    // A different pitch in each channel shows up a channel that is dropped or mixed to the wrong
    // side.
    QTest::newRow("5.1") << QStringLiteral("sweep-48000-5.1.wav")
                         << QStringLiteral("aevalsrc=exprs=0.3*sin(2*PI*300*t)|0.3*sin(2*PI*400*t)|0.3*sin(2*PI*500*t)"
                                           "|0.3*sin(2*PI*60*t)|0.3*sin(2*PI*700*t)|0.3*sin(2*PI*800*t):c=5.1:s=48000:d=1");
}

// Any layout arrives as stereo: mono at its own level on both sides, others by the resampler's default
// matrix.
void TestClipReaderAudio::layouts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, source);
    const QString path = TestMedia::make(fileName, {"-f", "lavfi", "-i", source, "-c:a", "pcm_s16le"});
    QVERIFY(!path.isEmpty());
    const bool mono = QTest::currentDataTag() == QLatin1String("mono");
    std::vector<float> ref = ffmpegSamples({"-i", path}, {"-ac", mono ? "1" : "2"});
    // Copied to both sides by hand, so a level change in the reader's up-mix would show.
    if (mono) {
        std::vector<float> both(2 * ref.size());
        for (size_t i = 0; i < ref.size(); ++i)
            both[2 * i] = both[2 * i + 1] = ref[i];
        ref = std::move(both);
    }
    QCOMPARE(ref.size(), size_t(2 * 48000));

    ClipReader reader;
    QVERIFY(reader.open(path));
    int got = 0;
    const std::vector<float> block = readBlock(reader, 250000, 8192, 48000, &got);
    QCOMPARE(got, 8192);
    QVERIFY(matches(block, ref, 12000, 8192, 1e-5f));
    if (mono) {
        for (int i = 0; i < got; ++i)
            QCOMPARE(block[size_t(2 * i)], block[size_t(2 * i + 1)]);
    }
}

// A read across the end is short and leaves the rest of the buffer alone; then nothing comes.
void TestClipReaderAudio::endOfFile()
{
    const QString wav = MediaFixtures::wavAudio(); // 1 s at 44.1 kHz
    QVERIFY(!wav.isEmpty());
    ClipReader reader;
    QVERIFY(reader.open(wav));
    // -7 lies outside the range of normal samples, so it marks floats the reader hasn't written.
    std::vector<float> buffer(2 * 4096, -7.0f);
    const int got = reader.readAudioInterleaved(990000, 4096, 44100, buffer.data());
    // 990,000 us is frame 43,659 exactly, which leaves 441 frames of the 4,096 asked for.
    QCOMPARE(got, 44100 - 43659);
    QVERIFY(std::all_of(buffer.begin() + 2 * got, buffer.end(), [](float v) { return v == -7.0f; }));
    QVERIFY(buffer[size_t(2 * got - 1)] != -7.0f);
    // The end is exclusive: a read at 1,000,000 us gives 0, and asking again must not change that.
    QCOMPARE(reader.readAudioInterleaved(1000000, 4096, 44100, buffer.data()), 0);
    QCOMPARE(reader.readAudioInterleaved(1000000, 4096, 44100, buffer.data()), 0);
    // A seek back reads again.
    QCOMPARE(reader.readAudioInterleaved(0, 4096, 44100, buffer.data()), 4096);
}

void TestClipReaderAudio::refusedArguments()
{
    ClipReader reader;
    ClipReaderTestAccess access(reader);
    QVERIFY(reader.open(chirp_));
    float buffer[2 * 16] = {};
    // Each refusal comes before a decoder is created; open() leaves that to the first valid read.
    QCOMPARE(reader.readAudioInterleaved(0, 0, 48000, buffer), 0);
    QCOMPARE(reader.readAudioInterleaved(0, -3, 48000, buffer), 0);
    QCOMPARE(reader.readAudioInterleaved(0, 16, 48000, nullptr), 0);
    QCOMPARE(reader.readAudioInterleaved(0, 16, 0, buffer), 0);
    QVERIFY(!access.hasAudioDecoder());
    QCOMPARE(reader.readAudioInterleaved(0, 16, 48000, buffer), 16);
    QVERIFY(access.hasAudioDecoder());

    ClipReader silent;
    QVERIFY(silent.open(MediaFixtures::lumaVideo())); // no audio stream
    QCOMPARE(silent.readAudioInterleaved(0, 16, 48000, buffer), 0);
}

QTEST_GUILESS_MAIN(TestClipReaderAudio)
#include "tst_clipreaderaudio.moc"
