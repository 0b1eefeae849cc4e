/*
 * Checks compressor, gate and limiter stages against JUCE's own processors, using noise that steps
 * from loud to quiet to silence. Data rows give the stage's setting beside the value JUCE must
 * receive, which pins down the linear-to-decibel conversion and the lower bounds on times and
 * ratios. Results are compared exactly, so the reference side repeats the drive and ceiling gains
 * around the limiter in the same order. Two further tests follow the makeup gain frame by frame
 * and check that channels beyond the prepared count are left alone.
 */
#include "StageHarness.h"
#include "stages/CompressorProcessor.h"
#include "stages/Decibels.h"
#include "stages/GateProcessor.h"
#include "stages/LimiterProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

constexpr int kFrames = 48000;

// Stereo noise that is loud for a quarter second, then quiet, then silent, so that compressor,
// limiter and gate all have work to do.
StageHarness::Channels program()
{
    StageHarness::Channels audio {StageHarness::noise(kFrames, 81, 1.5f), StageHarness::noise(kFrames, 82, 1.5f)};
    // The first 12000 frames keep their level, the next 18000 are scaled by 0.02 (about 34 dB
    // down), and from frame 30000 on there is silence, which lets the release run out.
    for (auto& channel : audio)
        for (size_t i = 12000; i < channel.size(); ++i)
            channel[i] *= i < 30000 ? 0.02f : 0.0f;
    return audio;
}

// Runs a JUCE processor over the audio in 1024-frame blocks, as the stages do.
template <typename Processor>
void runJuce(Processor& processor, StageHarness::Channels& audio)
{
    std::vector<float*> pointers;
    for (auto& channel : audio)
        pointers.push_back(channel.data());
    // 48000 frames make 46 full blocks and a last one of 896, which std::min keeps inside the
    // buffer.
    for (size_t start = 0; start < size_t(kFrames); start += 1024) {
        juce::dsp::AudioBlock<float> block(pointers.data(), pointers.size(), start, std::min<size_t>(1024, kFrames - start));
        processor.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
}

// The gain of every frame for a constant 1/4 input (below the compressor's 0 dB threshold).
std::vector<float> makeupCurve(CompressorProcessor& stage, int frames)
{
    // 1/4 is about -12 dB, so the compressor leaves it alone and dividing the output by it gives
    // the makeup gain. As a power of two it divides without rounding. The stage is not reset here,
    // so a second call carries on a running ramp.
    StageHarness::Channels audio(2, std::vector<float>(size_t(frames), 0.25f));
    StageHarness::run(stage, audio);
    for (float& v : audio[0])
        v /= 0.25f;
    return audio[0];
}

} // namespace

class TestDynamicsProcessors : public QObject
{
    Q_OBJECT

private slots:
    void decibelMapping_data();
    void decibelMapping();
    void compressorMatchesJuce_data();
    void compressorMatchesJuce();
    void gateMatchesJuce_data();
    void gateMatchesJuce();
    void limiterMatchesJuce_data();
    void limiterMatchesJuce();
    void makeupRamp();
    void channelsOutsideThePreparedOnesPass();
};

void TestDynamicsProcessors::decibelMapping_data()
{
    QTest::addColumn<float>("linear");
    QTest::addColumn<float>("db");
    // The mapping is 20 x log10(linear) with a floor of -100 dB. 0.00001 lands on the floor
    // exactly, while 0.000001 would be -120 and is raised to it.
    QTest::newRow("0") << 0.0f << -100.0f;
    QTest::newRow("negative") << -0.5f << -100.0f;
    QTest::newRow("0.000001") << 0.000001f << -100.0f;
    QTest::newRow("0.00001") << 0.00001f << -100.0f;
    // NaN must end at the floor as well. Comparisons with NaN are false, so how the conversion
    // words its range check decides this.
    QTest::newRow("NaN") << std::nanf("") << -100.0f;
    QTest::newRow("1") << 1.0f << 0.0f;
    QTest::newRow("0.5") << 0.5f << -6.0206f;
    QTest::newRow("2") << 2.0f << 6.0206f;
}

void TestDynamicsProcessors::decibelMapping()
{
    QFETCH(float, linear);
    QFETCH(float, db);
    // A NaN result would fail too, because NaN < 1e-4 is false. The message shows the value
    // actually returned.
    QVERIFY2(std::abs(audiofx::linearToDecibels(linear) - db) < 1e-4f, qPrintable(QString::number(audiofx::linearToDecibels(linear))));
}

void TestDynamicsProcessors::compressorMatchesJuce_data()
{
    QTest::addColumn<float>("threshold");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<float>("attack");
    QTest::addColumn<float>("release");
    QTest::addColumn<float>("juceRatio");
    QTest::addColumn<float>("juceAttack");
    QTest::addColumn<float>("juceRelease");

    // The first four values go to the stage and the last three to JUCE. The threshold is in dB for
    // both, so it has a single column.
    QTest::newRow("as given") << -18.0f << 4.0f << 5.0f << 80.0f << 4.0f << 5.0f << 80.0f;
    QTest::newRow("attack 0 acts as 0.01 ms") << -18.0f << 4.0f << 0.0f << 80.0f << 4.0f << 0.01f << 80.0f;
    QTest::newRow("release -3 acts as 0.01 ms") << -18.0f << 4.0f << 5.0f << -3.0f << 4.0f << 5.0f << 0.01f;
    // A ratio below 1 would turn compression into expansion, so 0.5 is raised to 1, which leaves
    // levels unchanged.
    QTest::newRow("ratio 0.5 acts as 1") << -30.0f << 0.5f << 5.0f << 80.0f << 1.0f << 5.0f << 80.0f;
}

void TestDynamicsProcessors::compressorMatchesJuce()
{
    QFETCH(float, threshold);
    QFETCH(float, ratio);
    QFETCH(float, attack);
    QFETCH(float, release);
    QFETCH(float, juceRatio);
    QFETCH(float, juceAttack);
    QFETCH(float, juceRelease);

    CompressorProcessor stage;
    stage.setThresholdDb(threshold);
    stage.setRatio(ratio);
    stage.setAttackMs(attack);
    stage.setReleaseMs(release);
    stage.prepare(StageHarness::spec(48000));

    // The stage's makeup gain is left alone and the reference has none, so the default makeup must
    // be exactly 1.
    juce::dsp::Compressor<float> reference;
    reference.setThreshold(threshold);
    reference.setRatio(juceRatio);
    reference.setAttack(juceAttack);
    reference.setRelease(juceRelease);
    reference.prepare(StageHarness::spec(48000));

    auto audio = program();
    auto expected = audio;
    StageHarness::run(stage, audio);
    runJuce(reference, expected);
    QVERIFY(audio == expected);
    // With ratio 1 the output may equal the input; in the other rows the compressor must have
    // changed something.
    QVERIFY(juceRatio == 1.0f || audio != program());
}

void TestDynamicsProcessors::gateMatchesJuce_data()
{
    QTest::addColumn<float>("threshold");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<float>("attack");
    QTest::addColumn<float>("release");
    QTest::addColumn<float>("juceThresholdDb");
    QTest::addColumn<float>("juceRatio");
    QTest::addColumn<float>("juceAttack");
    QTest::addColumn<float>("juceRelease");

    // The dB value is computed in float rather than written as a rounded number like -26.02,
    // because the exact comparison needs the same threshold bits on both sides.
    QTest::newRow("threshold 0.05") << 0.05f << 10.0f << 1.0f << 100.0f << 20.0f * std::log10(0.05f) << 10.0f << 1.0f << 100.0f;
    QTest::newRow("threshold 0.5 is -6.0206 dB") << 0.5f << 4.0f << 1.0f << 100.0f << 20.0f * std::log10(0.5f) << 4.0f << 1.0f << 100.0f;
    QTest::newRow("threshold 1 is 0 dB") << 1.0f << 4.0f << 1.0f << 100.0f << 0.0f << 4.0f << 1.0f << 100.0f;
    // The -100 dB floor applies to the gate's threshold too: 0.000001 would otherwise be -120 dB.
    QTest::newRow("threshold 0.000001 is -100 dB") << 0.000001f << 10.0f << 1.0f << 100.0f << -100.0f << 10.0f << 1.0f << 100.0f;
    QTest::newRow("threshold 0 is -100 dB") << 0.0f << 10.0f << 1.0f << 100.0f << -100.0f << 10.0f << 1.0f << 100.0f;
    QTest::newRow("attack 0 acts as 0.01 ms") << 0.05f << 10.0f << 0.0f << 100.0f << 20.0f * std::log10(0.05f) << 10.0f << 0.01f << 100.0f;
    QTest::newRow("release 0 acts as 0.01 ms") << 0.05f << 10.0f << 1.0f << 0.0f << 20.0f * std::log10(0.05f) << 10.0f << 1.0f << 0.01f;
    QTest::newRow("ratio 0.5 acts as 1") << 0.05f << 0.5f << 1.0f << 100.0f << 20.0f * std::log10(0.05f) << 1.0f << 1.0f << 100.0f;
}

void TestDynamicsProcessors::gateMatchesJuce()
{
    QFETCH(float, threshold);
    QFETCH(float, ratio);
    QFETCH(float, attack);
    QFETCH(float, release);
    QFETCH(float, juceThresholdDb);
    QFETCH(float, juceRatio);
    QFETCH(float, juceAttack);
    QFETCH(float, juceRelease);

    GateProcessor stage;
    // Here prepare comes before the setters, the reverse of the compressor test, so the gate must
    // take new settings while already prepared.
    stage.prepare(StageHarness::spec(48000));
    stage.setThresholdLinear(threshold);
    stage.setRatio(ratio);
    stage.setAttackMs(attack);
    stage.setReleaseMs(release);

    juce::dsp::NoiseGate<float> reference;
    reference.prepare(StageHarness::spec(48000));
    reference.setThreshold(juceThresholdDb);
    reference.setRatio(juceRatio);
    reference.setAttack(juceAttack);
    reference.setRelease(juceRelease);

    auto audio = program();
    auto expected = audio;
    StageHarness::run(stage, audio);
    runJuce(reference, expected);
    QVERIFY(audio == expected);
}

void TestDynamicsProcessors::limiterMatchesJuce_data()
{
    // The flag column exists because an unset ceiling differs from a ceiling of 0: unset means -10
    // dB, while 0 means -100 dB and silences the output. In the defaults row the ceiling value is
    // not used.
    QTest::addColumn<float>("drive");
    QTest::addColumn<float>("ceiling");
    QTest::addColumn<float>("juceThresholdDb");
    QTest::addColumn<bool>("setCeiling");

    QTest::newRow("defaults: JUCE's -10 dB") << 1.0f << 0.0f << -10.0f << false;
    QTest::newRow("ceiling 1 is 0 dB") << 1.0f << 1.0f << 0.0f << true;
    QTest::newRow("ceiling 0.5 is -6.0206 dB") << 1.0f << 0.5f << 20.0f * std::log10(0.5f) << true;
    QTest::newRow("ceiling 0 is -100 dB") << 1.0f << 0.0f << -100.0f << true;
    QTest::newRow("drive 2 before the limiter") << 2.0f << 0.5f << 20.0f * std::log10(0.5f) << true;
    // A negative drive counts as 0, so the limiter receives silence instead of inverted audio.
    QTest::newRow("drive -1 is 0") << -1.0f << 0.5f << 20.0f * std::log10(0.5f) << true;
}

void TestDynamicsProcessors::limiterMatchesJuce()
{
    QFETCH(float, drive);
    QFETCH(float, ceiling);
    QFETCH(float, juceThresholdDb);
    QFETCH(bool, setCeiling);

    LimiterProcessor stage;
    stage.setDriveLinear(drive);
    if (setCeiling)
        stage.setCeilingLinear(ceiling);
    stage.prepare(StageHarness::spec(48000));

    juce::dsp::Limiter<float> reference;
    reference.setThreshold(juceThresholdDb);
    reference.prepare(StageHarness::spec(48000));
    // The stage is given no release time, so this makes 50 ms the value it must use on its own.
    reference.setRelease(50.0f);

    auto audio = program();
    auto expected = audio;
    // The drive is applied by hand ahead of the reference limiter, since it decides how far the
    // signal exceeds the threshold.
    const float driveGain = std::max(drive, 0.0f);
    for (auto& channel : expected)
        for (float& v : channel)
            v *= driveGain;
    StageHarness::run(stage, audio);
    runJuce(reference, expected);
    // JUCE's limiter lifts its threshold to full scale; the stage brings it back to the ceiling.
    const float ceilingGain = juce::Decibels::decibelsToGain(juceThresholdDb, -100.0f);
    for (auto& channel : expected)
        for (float& v : channel)
            v *= ceilingGain;
    QVERIFY(audio == expected);
    // The limiter's output stays within ±1, so after the ceiling gain no sample may exceed that
    // gain.
    for (const auto& channel : audio)
        for (float v : channel)
            QVERIFY(std::abs(v) <= ceilingGain);
}

void TestDynamicsProcessors::makeupRamp()
{
    CompressorProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    // Set after prepare, the gain must glide from 1 to 2 over 20 ms, which is 960 frames at 48
    // kHz.
    stage.setMakeupLinear(2.0f);
    // Blocks of 100 frames: the ramp runs across block boundaries.
    StageHarness::Channels audio(2, std::vector<float>(2000, 0.25f));
    StageHarness::run(stage, audio, 100);
    // The first frame already has one step of the ramp, so frame index n - 1 has gain 1 + n / 960.
    // At n = 480 that is 1.5, an output of 0.375.
    for (size_t n = 1; n <= 960; ++n)
        QVERIFY2(std::abs(audio[0][n - 1] / 0.25f - (1.0f + float(n) / 960.0f)) < 1e-4f, qPrintable(QString::number(n)));
    // Index 958 must still be short of the target and index 959 must reach it, so the ramp is 960
    // frames long, not 959.
    QVERIFY(audio[0][958] < 0.5f);
    for (size_t i = 959; i < 2000; ++i)
        QCOMPARE(audio[0][i], 0.5f);

    // Before prepare it applies at once; `reset` lands a running ramp.
    CompressorProcessor early;
    early.setMakeupLinear(2.0f);
    early.prepare(StageHarness::spec(48000));
    for (float g : makeupCurve(early, 100))
        QCOMPARE(g, 2.0f);
    // -1 acts as 0, and since the stage is prepared the gain starts to ramp down from 2.
    early.setMakeupLinear(-1.0f);
    // One frame into that ramp the gain is about 2 - 2/960 = 1.998, which shows that it did not
    // jump.
    QVERIFY(makeupCurve(early, 1).front() > 0.0f);
    early.reset();
    // Without the reset these frames would continue down from about 1.998; after it they must be 0
    // from the first one.
    for (float g : makeupCurve(early, 100))
        QCOMPARE(g, 0.0f);
}

void TestDynamicsProcessors::channelsOutsideThePreparedOnesPass()
{
    // Prepared for two channels, a four-channel block keeps channels 2 and 3 and runs 0 and 1 as
    // a stereo block would.
    CompressorProcessor compressor;
    LimiterProcessor limiter;
    GateProcessor gate;
    compressor.setThresholdDb(-20.0f);
    compressor.setMakeupLinear(1.5f);
    gate.setThresholdLinear(0.1f);
    // The list type is spelled out because the three pointers have different types, and auto could
    // not deduce a common base from them.
    for (AudioEffectProcessor* stage : std::initializer_list<AudioEffectProcessor*> {&compressor, &limiter, &gate}) {
        stage->prepare(StageHarness::spec(48000, 2));
        auto stereo = program();
        StageHarness::Channels quad {stereo[0], stereo[1], StageHarness::noise(kFrames, 91), StageHarness::noise(kFrames, 92)};
        const auto input = quad;
        StageHarness::run(*stage, stereo);
        // Clears the envelopes left by the stereo run, so that both runs start from the same state
        // and can be compared exactly.
        stage->reset();
        StageHarness::run(*stage, quad);
        QVERIFY(quad[0] == stereo[0]);
        QVERIFY(quad[1] == stereo[1]);
        QVERIFY(quad[2] == input[2]);
        QVERIFY(quad[3] == input[3]);
        // Makes sure the stage did process channel 0; a stage that passed everything through would
        // satisfy the four checks above.
        QVERIFY(quad[0] != input[0]);
    }
}

QTEST_GUILESS_MAIN(TestDynamicsProcessors)
#include "tst_dynamicsprocessors.moc"
