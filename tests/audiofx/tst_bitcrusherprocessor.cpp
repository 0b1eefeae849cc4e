/*
 * Checks the bit-depth reduction, dry/wet mix and sample holding of the crusher stage. Single
 * values go straight to crush(), while whole buffers go through StageHarness after prepare. Since
 * a stage whose mix was never set passes its input, tests that want the effect call setMix first,
 * and before prepare if it must apply from the first sample. The mix test also uses crush() as the
 * reference for the processed buffer.
 */
#include "StageHarness.h"
#include "stages/BitCrusherProcessor.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace ornik;
using Mode = BitCrusherProcessor::Mode;

Q_DECLARE_METATYPE(BitCrusherProcessor::Mode)

namespace {

// Input of distinct values that a 24-bit linear crusher keeps exactly: i / 4096 for frame i.
StageHarness::Channels distinctRamp(int frames)
{
    StageHarness::Channels audio(2, std::vector<float>(static_cast<size_t>(frames)));
    // Values repeat after 4096 frames, so a ramp must stay shorter than that for each held sample
    // to be traceable to one frame; the longest used here is 3000.
    for (int i = 0; i < frames; ++i)
        audio[0][size_t(i)] = audio[1][size_t(i)] = float(i % 4096) / 4096.0f;
    return audio;
}

} // namespace

class TestBitCrusherProcessor : public QObject
{
    Q_OBJECT

private slots:
    void crush_data();
    void crush();
    void oneBitGivesThreeLevels();
    void neverSetMixPassesBitExact_data();
    void neverSetMixPassesBitExact();
    void mixBlendsDryAndCrushed();
    void sampleReductionHolds_data();
    void sampleReductionHolds();
    void resetTakesAFreshSample();
    void channelsAfterTheSecondPass();
};

void TestBitCrusherProcessor::crush_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<float>("bits");
    QTest::addColumn<bool>("viaSetter");
    QTest::addColumn<float>("input");
    QTest::addColumn<double>("expected");

    // At 8 bits the logarithmic mode has 32 steps per octave. log2(0.3) * 32 is about -55.6, which
    // rounds to -56, and 2^(-56 / 32) is about 0.2973; the sign is put back afterwards.
    const double logMinus03 = -std::exp2(std::round(std::log2(0.3) * 32.0) / 32.0);
    // 8 bits give 128 steps per unit: 0.3 * 128 = 38.4 rounds to 38, and 38 / 128 = 0.296875.
    QTest::newRow("linear 8: 0.3") << Mode::Linear << 8.0f << false << 0.3f << 0.296875;
    QTest::newRow("linear 8: -0.3") << Mode::Linear << 8.0f << false << -0.3f << -0.296875;
    // 1/256 is exactly half a step. It rounds away from zero to a full 1/128, and the negative row
    // mirrors it.
    QTest::newRow("linear 8: half step rounds away") << Mode::Linear << 8.0f << false << 1.0f / 256 << 1.0 / 128;
    QTest::newRow("linear 8: -half step rounds away") << Mode::Linear << 8.0f << false << -1.0f / 256 << -1.0 / 128;
    QTest::newRow("linear 1: 0.49") << Mode::Linear << 1.0f << false << 0.49f << 0.0;
    QTest::newRow("linear 1: 0.5") << Mode::Linear << 1.0f << false << 0.5f << 1.0;
    QTest::newRow("linear 1: -0.7") << Mode::Linear << 1.0f << false << -0.7f << -1.0;
    // With one bit 0.6 rounds up to 1. The 8 bits from construction would give 77 / 128 instead,
    // so the row also shows that the setter took effect.
    QTest::newRow("setBits(0) clamps to 1") << Mode::Linear << 0.0f << true << 0.6f << 1.0;
    // 24 bits give 2^23 = 8388608 steps per unit.
    QTest::newRow("setBits(40) clamps to 24") << Mode::Linear << 40.0f << true << 0.3f
                                               << std::round(0.3f * 8388608.0f) / 8388608.0;
    // Zero has no logarithm, so magnitudes under 1e-6 have to come out as plain zero.
    QTest::newRow("log 8: below 1e-6") << Mode::Logarithmic << 8.0f << false << 0.0000009f << 0.0;
    QTest::newRow("log 8: -below 1e-6") << Mode::Logarithmic << 8.0f << false << -0.0000009f << 0.0;
    // Powers of two have whole-number logarithms and so lie on the grid at any step count; the
    // same holds for 1.
    QTest::newRow("log 8: 0.5 stays") << Mode::Logarithmic << 8.0f << false << 0.5f << 0.5;
    QTest::newRow("log 8: 1 stays") << Mode::Logarithmic << 8.0f << false << 1.0f << 1.0;
    QTest::newRow("log 8: -0.3 keeps sign") << Mode::Logarithmic << 8.0f << false << -0.3f << logMinus03;
    // The value goes in through the constructor, not through the clamping setter. With one step
    // per octave log2(0.3), about -1.74, rounds to -2, and 2^-2 = 0.25.
    QTest::newRow("log, 0 bits stored: k = 1") << Mode::Logarithmic << 0.0f << false << 0.3f << 0.25;
}

void TestBitCrusherProcessor::crush()
{
    QFETCH(Mode, mode);
    QFETCH(float, bits);
    QFETCH(bool, viaSetter);
    QFETCH(float, input);
    QFETCH(double, expected);

    BitCrusherProcessor stage(mode, viaSetter ? 8.0f : bits);
    if (viaSetter)
        stage.setBits(bits);
    const float out = stage.crush(input);
    if (expected == 0.0) {
        QCOMPARE(out, 0.0f);
        // -0.0f compares equal to 0.0f, so the sign needs its own check. It matters for the rows
        // where a small negative input is crushed to zero.
        QVERIFY(!std::signbit(out));
    } else {
        QVERIFY2(std::abs(out - expected) < 1e-7, qPrintable(QString::number(out, 'g', 9)));
    }
}

void TestBitCrusherProcessor::oneBitGivesThreeLevels()
{
    BitCrusherProcessor stage(Mode::Linear, 1.0f);
    stage.setMix(1.0f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(4096, 7, 1.0f), StageHarness::sine(440, 48000, 4096, 1.0f)};
    StageHarness::run(stage, audio);
    QSet<float> levels;
    for (const auto& channel : audio)
        for (float v : channel)
            levels.insert(v);
    // Set equality works both ways: no other level may occur, and all three must. That is why the
    // input has full amplitude.
    QCOMPARE(levels, QSet<float>({-1.0f, 0.0f, 1.0f}));
}

void TestBitCrusherProcessor::neverSetMixPassesBitExact_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("linear") << Mode::Linear;
    QTest::newRow("logarithmic") << Mode::Logarithmic;
}

void TestBitCrusherProcessor::neverSetMixPassesBitExact()
{
    QFETCH(Mode, mode);
    BitCrusherProcessor stage(mode, 4.0f);
    stage.setBits(2.0f);
    stage.setSampleReduction(10.0f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(3000, 3), StageHarness::sine(1000, 48000, 3000)};
    // Even at mix 0 a blend of the form dry + (crushed - dry) * mix would turn -0.0f into +0.0f.
    // memcmp below sees that difference where == would not, so the dry path must leave samples
    // untouched.
    audio[0][5] = -0.0f;
    const auto input = audio;
    StageHarness::run(stage, audio);
    for (size_t c = 0; c < 2; ++c)
        QVERIFY(std::memcmp(audio[c].data(), input[c].data(), input[c].size() * sizeof(float)) == 0);
}

void TestBitCrusherProcessor::mixBlendsDryAndCrushed()
{
    // Mix set before prepare applies at once; set after, it glides over 960 samples at 48 kHz.
    BitCrusherProcessor stage(Mode::Linear, 3.0f);
    stage.setMix(0.5f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(2000, 5)};
    const auto input = audio[0];
    StageHarness::run(stage, audio);
    // The comparison starts at index 0, so a glide from dry up to 0.5 would fail on the early
    // samples.
    for (size_t i = 0; i < input.size(); ++i)
        QCOMPARE(audio[0][i], input[i] + (stage.crush(input[i]) - input[i]) * 0.5f);

    stage.setMix(2.0f); // clamped to 1
    // run() replaced the samples with its output, so the dry input is loaded again.
    audio = {input};
    StageHarness::run(stage, audio);
    // Index 958 is the 959th sample, still short of the target. The 960th, index 959, is the first
    // that must be fully crushed.
    QVERIFY(audio[0][958] != stage.crush(input[958]));
    for (size_t i = 959; i < input.size(); ++i)
        QCOMPARE(audio[0][i], stage.crush(input[i]));
}

void TestBitCrusherProcessor::sampleReductionHolds_data()
{
    QTest::addColumn<float>("samples");
    QTest::addColumn<int>("hold");
    QTest::newRow("250") << 250.0f << 250;
    QTest::newRow("3.9 truncates") << 3.9f << 3;
    QTest::newRow("0.5 acts as 1") << 0.5f << 1;
    QTest::newRow("1000 clamps to 250") << 1000.0f << 250;
}

void TestBitCrusherProcessor::sampleReductionHolds()
{
    QFETCH(float, samples);
    QFETCH(int, hold);

    BitCrusherProcessor stage(Mode::Linear, 24.0f);
    stage.setMix(1.0f);
    stage.setSampleReduction(samples);
    stage.prepare(StageHarness::spec(48000));
    auto audio = distinctRamp(3000);
    const auto input = audio;
    // 1024-frame blocks: holds run across block boundaries.
    StageHarness::run(stage, audio);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input[c].size(); ++i)
            QCOMPARE(audio[c][i], input[c][i - i % size_t(hold)]);
}

void TestBitCrusherProcessor::resetTakesAFreshSample()
{
    BitCrusherProcessor stage(Mode::Linear, 24.0f);
    stage.setMix(1.0f);
    stage.setSampleReduction(250.0f);
    stage.prepare(StageHarness::spec(48000));
    // 100 frames end in the middle of a 250-frame hold. Without the reset the next run would go on
    // repeating the old sample.
    auto audio = distinctRamp(100);
    StageHarness::run(stage, audio);
    stage.reset();
    StageHarness::Channels next {{0.25f, 0.5f}, {0.75f, 1.0f}};
    StageHarness::run(stage, next);
    // The first new frame is taken at once and the second already repeats it, so reset restarts
    // the hold but keeps the reduction setting.
    QCOMPARE(next[0], std::vector<float>({0.25f, 0.25f}));
    QCOMPARE(next[1], std::vector<float>({0.75f, 0.75f}));
}

void TestBitCrusherProcessor::channelsAfterTheSecondPass()
{
    BitCrusherProcessor stage(Mode::Linear, 1.0f);
    stage.setMix(1.0f);
    stage.prepare(StageHarness::spec(48000, 3));
    StageHarness::Channels audio(3, StageHarness::noise(512, 9));
    const auto input = audio;
    StageHarness::run(stage, audio);
    QVERIFY(audio[0] != input[0]);
    QVERIFY(audio[1] != input[1]);
    // The third channel stays as it was although the stage was prepared for three: only the first
    // two are crushed.
    QVERIFY(audio[2] == input[2]);
}

QTEST_GUILESS_MAIN(TestBitCrusherProcessor)
#include "tst_bitcrusherprocessor.moc"
