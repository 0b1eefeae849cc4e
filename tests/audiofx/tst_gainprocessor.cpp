/*
 * Checks how a gain stage moves to a new gain by feeding it constant ones, so that the output
 * samples are the gain itself. Each test creates a stage, prepares it at a sample rate, sets a
 * target and reads the curve back through gainCurve. The order of calls matters: a target set
 * after prepare is approached in a straight 20 ms ramp, while one set before prepare, or followed
 * by reset, holds from the first sample.
 */
#include "StageHarness.h"
#include "stages/GainProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

// The gain applied to each frame: a stereo block of ones through the stage.
std::vector<float> gainCurve(GainProcessor& stage, int frames, int blockSize = 1024)
{
    // Two channels are used so that the loop below can check that both get the same gain; if they
    // differ, the curve comes back empty.
    StageHarness::Channels audio(2, std::vector<float>(static_cast<size_t>(frames), 1.0f));
    StageHarness::run(stage, audio, blockSize);
    for (int i = 0; i < frames; ++i)
        if (audio[0][size_t(i)] != audio[1][size_t(i)])
            return {};
    return audio[0];
}

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once per
// row. QFETCH looks columns up by name and type, so the two must stay in step.
class TestGainProcessor : public QObject
{
    Q_OBJECT

private slots:
    void rampIsLinearOver20ms();
    void rampLength_data();
    void rampLength();
    void resetLandsOnTarget();
    void gainBeforePrepareAppliesAtOnce();
    void nearlyEqualTargetKeepsRamp_data();
    void nearlyEqualTargetKeepsRamp();
};

void TestGainProcessor::rampIsLinearOver20ms()
{
    GainProcessor stage(1.0f);
    stage.prepare(StageHarness::spec(48000));
    stage.setGain(0.5f);
    // Small blocks: the ramp runs across block boundaries.
    const auto curve = gainCurve(stage, 2000, 100);
    QCOMPARE(curve.size(), size_t(2000));
    // n counts samples from 1, and 48000 * 0.02 gives 960 steps. The first output sample has
    // already moved one step, so n = 480 gives 1 - 0.5 * 480 / 960 = 0.75.
    for (int n = 1; n <= 960; ++n)
        QVERIFY2(std::abs(curve[size_t(n - 1)] - (1.0f - 0.5f * float(n) / 960.0f)) < 1e-5f, qPrintable(QString::number(n)));
    QVERIFY(std::abs(curve[479] - 0.75f) < 1e-5f); // the 480th sample
    QVERIFY(curve[958] > 0.5f);
    for (size_t i = 959; i < curve.size(); ++i)
        QCOMPARE(curve[i], 0.5f);
}

void TestGainProcessor::rampLength_data()
{
    // steps is sampleRate * 0.02, for example 44100 * 0.02 = 882.
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<int>("steps");
    QTest::newRow("48000") << 48000.0 << 960;
    QTest::newRow("44100") << 44100.0 << 882;
    QTest::newRow("22050") << 22050.0 << 441;
    QTest::newRow("8000") << 8000.0 << 160;
}

void TestGainProcessor::rampLength()
{
    QFETCH(double, sampleRate);
    QFETCH(int, steps);
    GainProcessor stage(0.0f);
    stage.prepare(StageHarness::spec(sampleRate));
    stage.setGain(2.0f);
    const auto curve = gainCurve(stage, steps + 10);
    QVERIFY(curve[size_t(steps - 2)] < 2.0f);
    QCOMPARE(curve[size_t(steps - 1)], 2.0f);
}

void TestGainProcessor::resetLandsOnTarget()
{
    GainProcessor stage(1.0f);
    stage.prepare(StageHarness::spec(48000));
    stage.setGain(0.5f);
    // Stops 100 samples into the 960, with the gain near 0.948, so the reset has an unfinished
    // ramp to end.
    gainCurve(stage, 100);
    stage.reset();
    for (float g : gainCurve(stage, 50))
        QCOMPARE(g, 0.5f);
}

void TestGainProcessor::gainBeforePrepareAppliesAtOnce()
{
    GainProcessor stage(1.0f);
    stage.setGain(0.5f);
    stage.prepare(StageHarness::spec(48000));
    const auto curve = gainCurve(stage, 100);
    for (float g : curve)
        QCOMPARE(g, 0.5f);

    // A negative gain inverts polarity.
    stage.setGain(-1.0f);
    stage.reset();
    QCOMPARE(gainCurve(stage, 1).front(), -1.0f);
}

void TestGainProcessor::nearlyEqualTargetKeepsRamp_data()
{
    QTest::addColumn<float>("target");
    QTest::addColumn<float>("again");
    QTest::addColumn<bool>("restarts");

    QTest::newRow("same") << 0.5f << 0.5f << false;
    QTest::newRow("1 ulp up") << 0.5f << std::nextafter(0.5f, 1.0f) << false;
    QTest::newRow("1 ulp down") << 0.5f << std::nextafter(0.5f, 0.0f) << false;
    QTest::newRow("negative, 1 ulp further") << -0.5f << std::nextafter(-0.5f, -1.0f) << false;
    QTest::newRow("negative, 1 ulp nearer") << -0.5f << std::nextafter(-0.5f, 0.0f) << false;
    QTest::newRow("zero, denormal") << 0.0f << std::numeric_limits<float>::denorm_min() << false;
    QTest::newRow("different") << 0.5f << 0.25f << true;
    QTest::newRow("1e-4 away") << 0.5f << 0.5001f << true;
}

void TestGainProcessor::nearlyEqualTargetKeepsRamp()
{
    QFETCH(float, target);
    QFETCH(float, again);
    QFETCH(bool, restarts);

    GainProcessor reference(1.0f);
    GainProcessor stage(1.0f);
    for (GainProcessor* s : {&reference, &stage}) {
        s->prepare(StageHarness::spec(48000));
        s->setGain(target);
    }
    // Leaves the ramp part way, at 300 of 960 samples, before the second target arrives. The
    // reference gets only the first target.
    const auto head = gainCurve(stage, 300);
    stage.setGain(again);
    auto curve = gainCurve(stage, 1700);
    curve.insert(curve.begin(), head.begin(), head.end());
    const auto expected = gainCurve(reference, 2000);

    if (!restarts) {
        // Vector equality is exact, so even a restart that changed the last bit of one sample
        // would show.
        QVERIFY(curve == expected);
    } else {
        QVERIFY(curve != expected);
        // A new target starts a fresh 960-sample ramp from where the old one was.
        QCOMPARE(curve[300 + 959], again);
        QVERIFY(curve[300 + 958] != again);
    }
}

QTEST_GUILESS_MAIN(TestGainProcessor)
#include "tst_gainprocessor.moc"
