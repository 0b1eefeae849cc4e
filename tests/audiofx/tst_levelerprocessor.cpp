/*
 * Measures the gain that an automatic leveler applies over time, by playing a steady peak on one
 * channel and a quieter known value on the other. The tests pin down the target gain, peak divided
 * by input peak and capped by strength, and the constant steps by which the gain approaches it.
 * Gain state lives in the stage between runs, so consecutive gainCurve calls continue one another
 * until reset.
 */
#include "StageHarness.h"
#include "stages/LevelerProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

// Channel 1 carries 1/16 (a power of two, below channel 0's peak), so the gain applied to each
// sample reads back exactly from it.
constexpr float kProbe = 0.0625f;

// The gain of every sample while a steady peak of `peak` plays, continuing from the stage's state.
std::vector<float> gainCurve(LevelerProcessor& stage, float peak, int frames)
{
    // Both channels get the same gain, but channel 0 alone sets the measured peak as long as it is
    // louder than the probe.
    StageHarness::Channels audio {std::vector<float>(size_t(frames), peak), std::vector<float>(size_t(frames), kProbe)};
    StageHarness::run(stage, audio);
    std::vector<float> gains(static_cast<size_t>(frames));
    for (size_t i = 0; i < gains.size(); ++i)
        gains[i] = audio[1][i] / kProbe;
    return gains;
}

} // namespace

class TestLevelerProcessor : public QObject
{
    Q_OBJECT

private slots:
    void risesToMaxGainThenFalls();
    void risePerSampleFollowsRate_data();
    void risePerSampleFollowsRate();
    void neverAttenuates();
    void clampsSeenThroughReachedGain_data();
    void clampsSeenThroughReachedGain();
};

void TestLevelerProcessor::risesToMaxGainThenFalls()
{
    LevelerProcessor stage;
    stage.prepare(StageHarness::spec(48000));

    // From 1 to 6 at 0.0005 per sample takes 10,000 samples, so index 9999 is the first at full
    // gain. The bounds at 9990 leave room for rounding that adds up over the steps.
    const auto rise = gainCurve(stage, 0.1f, 12000);
    QVERIFY(std::abs(rise[0] - 1.0005f) < 1e-6f);
    for (size_t i = 1; i < 9990; ++i)
        QVERIFY2(std::abs((rise[i] - rise[i - 1]) - 0.0005f) < 2e-6f, qPrintable(QString::number(i)));
    // Capped by the strength of 6, not 0.95 / 0.1 = 9.5.
    QVERIFY(rise[9990] < 6.0f);
    for (size_t i = 9999; i < rise.size(); ++i)
        QCOMPARE(rise[i], 6.0f);

    // Louder material: the gain falls twice as fast, towards 0.95 / 0.5 = 1.9.
    const auto fall = gainCurve(stage, 0.5f, 6000);
    QVERIFY(std::abs(fall[0] - 5.999f) < 1e-5f);
    // The way from 6 to 1.9 takes about 4,100 steps of 0.001; stopping at 4090 keeps the shortened
    // last step out of the check.
    for (size_t i = 1; i < 4090; ++i)
        QVERIFY2(std::abs((fall[i - 1] - fall[i]) - 0.001f) < 2e-6f, qPrintable(QString::number(i)));
    QVERIFY(std::abs(fall.back() - 1.9f) < 1e-5f);
}

void TestLevelerProcessor::risePerSampleFollowsRate_data()
{
    QTest::addColumn<double>("sampleRate");
    // The rise is 24 per second at any rate: 24 / 48000 = 0.0005 and 24 / 96000 = 0.00025.
    QTest::addColumn<float>("step");
    QTest::newRow("48 kHz") << 48000.0 << 0.0005f;
    QTest::newRow("96 kHz") << 96000.0 << 0.00025f;
    QTest::newRow("24 kHz") << 24000.0 << 0.001f;
}

void TestLevelerProcessor::risePerSampleFollowsRate()
{
    QFETCH(double, sampleRate);
    QFETCH(float, step);
    LevelerProcessor stage;
    stage.prepare(StageHarness::spec(sampleRate));
    const auto curve = gainCurve(stage, 0.1f, 100);
    for (size_t i = 1; i < curve.size(); ++i)
        QVERIFY(std::abs((curve[i] - curve[i - 1]) - step) < 1e-6f);
}

void TestLevelerProcessor::neverAttenuates()
{
    LevelerProcessor stage;
    stage.setStrength(50.0f);
    stage.prepare(StageHarness::spec(48000));

    // A full-scale square: the peak is always 1.
    StageHarness::Channels square(2, std::vector<float>(4096));
    // With a peak of 1 the quotient is 0.95 / 1, which is below 1, so the output matches the input
    // only if the gain has a floor of 1.
    for (size_t i = 0; i < 4096; ++i)
        square[0][i] = square[1][i] = (i % 2) ? -1.0f : 1.0f;
    auto audio = square;
    StageHarness::run(stage, audio);
    QVERIFY(audio == square);

    // An impulse after silence, and silence after it.
    stage.reset();
    StageHarness::Channels impulse(2, std::vector<float>(20000, 0.0f));
    // The gain must not creep up during silence: 10,000 samples at 0.0005 each would have raised
    // it to 6 by the time the impulse arrives.
    impulse[0][10000] = impulse[1][10000] = 1.0f;
    audio = impulse;
    StageHarness::run(stage, audio);
    QVERIFY(audio == impulse);
}

void TestLevelerProcessor::clampsSeenThroughReachedGain_data()
{
    QTest::addColumn<float>("strength");
    QTest::addColumn<float>("peak");
    QTest::addColumn<float>("inputPeak");
    QTest::addColumn<float>("reached");

    // 0.95 / 0.001 asks for 950, so the strength limit of 50 decides. In the last two rows the
    // peak limit decides instead: 1 / 0.1 = 10 and 0.05 / 0.01 = 5.
    QTest::newRow("strength 80 gives 50") << 80.0f << 0.95f << 0.001f << 50.0f;
    QTest::newRow("strength 0.5 gives 1") << 0.5f << 0.95f << 0.01f << 1.0f;
    QTest::newRow("peak 2 gives 1") << 50.0f << 2.0f << 0.1f << 10.0f;
    QTest::newRow("peak 0 gives 0.05") << 50.0f << 0.0f << 0.01f << 5.0f;
}

void TestLevelerProcessor::clampsSeenThroughReachedGain()
{
    QFETCH(float, strength);
    QFETCH(float, peak);
    QFETCH(float, inputPeak);
    QFETCH(float, reached);

    LevelerProcessor stage;
    stage.setStrength(strength);
    stage.setPeak(peak);
    stage.prepare(StageHarness::spec(48000));
    // Channel 1 must stay below channel 0's peak; scale the probe down with it.
    StageHarness::Channels audio {std::vector<float>(120000, inputPeak), std::vector<float>(120000, inputPeak / 2.0f)};
    StageHarness::run(stage, audio);
    const float gain = audio[1].back() / (inputPeak / 2.0f);
    QVERIFY2(std::abs(gain - reached) < 1e-4f * reached, qPrintable(QString::number(gain)));
}

QTEST_GUILESS_MAIN(TestLevelerProcessor)
#include "tst_levelerprocessor.moc"
