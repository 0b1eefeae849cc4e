/*
 * Checks a pitch shifter built on a block-based library, whose output starts late and cannot be
 * predicted sample by sample. Pitch is therefore measured by scanning for the strongest frequency,
 * delay by counting leading zeros and by correlating output with input, and the rest by comparing
 * whole runs with each other. A stage must be prepared before it has any latency or changes a
 * block. StageHarness::run works in place, so tests that need the input later copy it first.
 */
#include "StageHarness.h"
#include "stages/SoundTouchPitchProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

constexpr double kRate = 48000.0;

// Magnitude of one frequency over [from, to), Hann-windowed.
double toneLevel(const std::vector<float>& v, size_t from, size_t to, double hz)
{
    // Correlates the signal with a cosine and a sine, so the result doesn't depend on the tone's
    // phase. A sine of amplitude A at exactly hz gives about A / 4: half from the correlation and
    // half from the window's mean.
    double re = 0.0, im = 0.0;
    const double n = double(to - from);
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - from) / n);
        const double phase = 2.0 * M_PI * hz * double(i) / kRate;
        re += w * v[i] * std::cos(phase);
        im += w * v[i] * std::sin(phase);
    }
    return std::sqrt(re * re + im * im) / n;
}

// The strongest frequency of [from, to) between lo and hi Hz, to 0.25 Hz.
double dominantHz(const std::vector<float>& v, size_t from, size_t to, double lo, double hi)
{
    double best = lo, bestLevel = -1.0;
    // Over the 16,384 samples used here the window's main lobe is about 12 Hz wide at 48 kHz, so a
    // 4 Hz grid can't step over a tone. The second pass then refines around the best hit.
    for (double hz = lo; hz <= hi; hz += 4.0) {
        const double level = toneLevel(v, from, to, hz);
        if (level > bestLevel) {
            bestLevel = level;
            best = hz;
        }
    }
    for (double hz = best - 4.0; hz <= best + 4.0; hz += 0.25) {
        const double level = toneLevel(v, from, to, hz);
        if (level > bestLevel) {
            bestLevel = level;
            best = hz;
        }
    }
    return best;
}

StageHarness::Channels stereoSine(double hz, int frames)
{
    const auto tone = StageHarness::sine(hz, kRate, frames);
    return {tone, tone};
}

size_t leadingZeros(const std::vector<float>& v)
{
    // Counts exact zeros only, which tells priming silence from quiet sound. An all-zero signal
    // gives its full length.
    size_t n = 0;
    while (n < v.size() && v[n] == 0.0f)
        ++n;
    return n;
}

} // namespace

class TestSoundTouchPitchProcessor : public QObject
{
    Q_OBJECT

private slots:
    void shiftsPitch_data();
    void shiftsPitch();
    void latencyAndPriming();
    void resetDropsTheOldStream();
    void channels();
    void longBlocksAndUnpreparedStage();
};

void TestSoundTouchPitchProcessor::shiftsPitch_data()
{
    // The expected frequency is the input times the clamped ratio: 880 * 0.25 = 220 and 220 * 4 =
    // 880.
    QTest::addColumn<double>("inputHz");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<double>("outputHz");
    QTest::newRow("440 Hz, ratio 2") << 440.0 << 2.0f << 880.0;
    QTest::newRow("880 Hz, ratio 0.1 clamped to 0.25") << 880.0 << 0.1f << 220.0;
    QTest::newRow("220 Hz, ratio 8 clamped to 4") << 220.0 << 8.0f << 880.0;
    QTest::newRow("600 Hz, ratio 0.5") << 600.0 << 0.5f << 300.0;
}

void TestSoundTouchPitchProcessor::shiftsPitch()
{
    QFETCH(double, inputHz);
    QFETCH(float, ratio);
    QFETCH(double, outputHz);

    SoundTouchPitchProcessor stage;
    stage.prepare(StageHarness::spec(kRate));
    stage.setRatio(ratio);
    auto audio = stereoSine(inputHz, 2 * int(kRate));
    StageHarness::run(stage, audio, 1024);
    // Measured in the second second, well after priming.
    const size_t from = size_t(kRate), to = from + 16384;
    // Guards the measurement: output must have started within the first half second, long before
    // the measured stretch begins.
    QVERIFY(leadingZeros(audio[0]) < from / 2);
    const double measured = dominantHz(audio[0], from, to, 100.0, 2000.0);
    QVERIFY2(std::abs(measured - outputHz) <= 0.01 * outputHz, qPrintable(QString::number(measured)));
    QVERIFY(std::abs(dominantHz(audio[1], from, to, 100.0, 2000.0) - measured) < 0.5);
    QVERIFY(stage.latencySamples() >= 64);
}

void TestSoundTouchPitchProcessor::latencyAndPriming()
{
    SoundTouchPitchProcessor stage;
    // The latency is known only once prepare has run; before that it reads 0.
    QCOMPARE(stage.latencySamples(), 0);
    stage.prepare(StageHarness::spec(kRate));
    const int latency = stage.latencySamples();
    QVERIFY2(latency >= 64, qPrintable(QString::number(latency)));

    // Ratio 1: exact silence while priming, then the input delayed by the latency.
    const int frames = 24 * 1024;
    StageHarness::Channels audio {StageHarness::noise(frames, 11), StageHarness::noise(frames, 12)};
    const auto input = audio;
    StageHarness::run(stage, audio, 1024);
    const size_t silent = leadingZeros(audio[0]);
    QVERIFY2(silent >= size_t(latency) && silent < size_t(latency) + 64, qPrintable(QString::number(silent)));
    QVERIFY(leadingZeros(audio[1]) >= size_t(latency));

    size_t bestLag = 0;
    double best = -1.0;
    // from lies 4,096 past the latency and the lag stays below latency + 2048, so i - lag never
    // drops below zero, which would wrap around in size_t.
    const size_t window = 8192, from = size_t(latency) + 4096;
    for (size_t lag = 0; lag < size_t(latency) + 2048; ++lag) {
        double sum = 0.0;
        // Noise resembles itself only at zero shift, so the sum peaks where the lag equals the
        // real delay.
        for (size_t i = from; i < from + window; ++i)
            sum += double(audio[0][i]) * input[0][i - lag];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    QVERIFY2(std::abs(double(bestLag) - latency) <= 1024.0, qPrintable(QStringLiteral("peak at %1, latency %2").arg(bestLag).arg(latency)));
    // A real match: close to the input's power (1/12 for uniform noise of amplitude 0.5).
    QVERIFY(best / double(window) > 0.5 / 12.0);

    // The same delay in other block sizes.
    for (int blockSize : {1000, 256}) {
        // Returns the stage to its priming state; otherwise the second pass would start with sound
        // left from the first and have no leading silence.
        stage.reset();
        auto again = input;
        StageHarness::run(stage, again, blockSize);
        QVERIFY(leadingZeros(again[0]) >= size_t(latency) && leadingZeros(again[0]) < size_t(latency) + 64);
        QVERIFY(std::equal(again[0].begin() + latency, again[0].end(), audio[0].begin() + latency,
                           [](float x, float y) { return std::abs(x - y) < 1e-4f; }));
    }
}

void TestSoundTouchPitchProcessor::resetDropsTheOldStream()
{
    SoundTouchPitchProcessor stage;
    stage.prepare(StageHarness::spec(kRate));
    stage.setRatio(1.5f);
    auto toneA = stereoSine(300.0, int(kRate) / 2);
    StageHarness::run(stage, toneA, 1024);
    // Makes sure the first tone was really playing, so that there is an old stream for the reset
    // to drop.
    QVERIFY(StageHarness::rms(toneA[0], toneA[0].size() / 2, toneA[0].size()) > 0.1);

    stage.reset();
    auto toneB = stereoSine(1000.0, int(kRate));
    StageHarness::run(stage, toneB, 1024);
    const size_t silent = leadingZeros(toneB[0]);
    QVERIFY(silent >= size_t(stage.latencySamples()));
    const size_t from = silent, to = silent + 16384;
    // The ratio of 1.5 moves the old 300 Hz tone to 450 Hz and the new 1000 Hz tone to 1500 Hz.
    // Below -40 dB, the old one has less than a hundredth of the new one's level. The ratio has to
    // survive the reset for the new tone to be found at 1500 Hz.
    const double a = toneLevel(toneB[0], from, to, 450.0);
    const double b = toneLevel(toneB[0], from, to, 1500.0);
    QVERIFY2(20.0 * std::log10(a / b) < -40.0, qPrintable(QString::number(20.0 * std::log10(a / b))));
    // Continuous from the start: no run of zeros once it plays.
    for (size_t i = silent + 1; i < toneB[0].size(); ++i)
        QVERIFY(toneB[0][i] != 0.0f || toneB[0][i - 1] != 0.0f);
}

void TestSoundTouchPitchProcessor::channels()
{
    const auto make = [](int channels) {
        auto stage = std::make_unique<SoundTouchPitchProcessor>();
        stage->prepare(StageHarness::spec(kRate, channels));
        stage->setRatio(1.25f);
        return stage;
    };
    const int frames = 20 * 1024;
    const auto tone = StageHarness::sine(500.0, kRate, frames);

    auto stereoStage = make(2);
    StageHarness::Channels stereo {tone, tone};
    StageHarness::run(*stereoStage, stereo);

    // Mono: shifted from its one channel, gets the left output.
    auto monoStage = make(1);
    StageHarness::Channels mono {tone};
    StageHarness::run(*monoStage, mono);
    // Holds because both stereo channels carry the same tone as the mono one, so the left output
    // depends on the same input in either case.
    QVERIFY(mono[0] == stereo[0]);

    // Four channels: 0 and 1 shifted, 2 and 3 unchanged and undelayed, also while priming.
    auto quadStage = make(4);
    StageHarness::Channels quad {tone, tone, StageHarness::noise(frames, 3), StageHarness::noise(frames, 4)};
    const auto input = quad;
    StageHarness::run(*quadStage, quad);
    QVERIFY(quad[0] == stereo[0]);
    QVERIFY(quad[1] == stereo[1]);
    QVERIFY(quad[2] == input[2]);
    QVERIFY(quad[3] == input[3]);
    // Rules out that the comparisons above passed merely because no stage did anything.
    QVERIFY(quad[0] != input[0]);
}

void TestSoundTouchPitchProcessor::longBlocksAndUnpreparedStage()
{
    // Unprepared: nothing to run, the block is left alone.
    SoundTouchPitchProcessor unprepared;
    StageHarness::Channels audio {StageHarness::noise(512, 5), StageHarness::noise(512, 6)};
    const auto input = audio;
    StageHarness::run(unprepared, audio);
    QVERIFY(audio == input);

    // Blocks of 4096 frames are taken 1024 at a time: the same as 1024-frame blocks.
    SoundTouchPitchProcessor a, b;
    // The third argument is the largest block the stage is prepared for. It is 4096 here, so the
    // stage itself has to split the block.
    a.prepare(StageHarness::spec(kRate, 2, 4096));
    b.prepare(StageHarness::spec(kRate, 2, 1024));
    StageHarness::Channels longBlocks {StageHarness::noise(16384, 7), StageHarness::noise(16384, 8)};
    auto shortBlocks = longBlocks;
    StageHarness::run(a, longBlocks, 4096);
    StageHarness::run(b, shortBlocks, 1024);
    QVERIFY(longBlocks == shortBlocks);
}

QTEST_GUILESS_MAIN(TestSoundTouchPitchProcessor)
#include "tst_soundtouchpitchprocessor.moc"
