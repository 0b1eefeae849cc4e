/*
 * Compares a de-esser stage with a plain per-sample model of it. The model high-passes a copy of
 * the input, follows the level of that band with a fast attack and a slow release, and subtracts a
 * share of the band that grows with the level. Test audio alternates a low tone with the same tone
 * plus noise, so the follower has to rise and fall. Other tests cover settings that must leave the
 * audio bit-exact, the mapping from frequency setting to cutoff, and blocks with one, two or four
 * channels.
 */
#include "StageHarness.h"
#include "stages/DeEsserProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

constexpr int kFrames = 9000;

// Speech-like test audio with a strong high band: a low tone plus noise bursts.
std::vector<float> sibilant(unsigned seed)
{
    auto out = StageHarness::sine(220.0, 48000.0, kFrames, 0.3f);
    const auto hiss = StageHarness::noise(kFrames, seed, 0.5f);
    // Segments of 1500 frames alternate: 0 to 1499 hold the tone alone, 1500 to 2999 add the hiss,
    // and so on, which makes three bursts in 9000 frames.
    for (size_t i = 0; i < out.size(); ++i)
        if ((i / 1500) % 2 == 1)
            out[i] += hiss[i];
    return out;
}

// The de-esser worked out step by step with JUCE's high-pass at `cutoffHz`: what the stage must
// give for full intensity and amount, mono.
std::vector<float> reference(const std::vector<float>& input, double sampleRate, float cutoffHz)
{
    juce::dsp::IIR::Filter<float> highPass(juce::dsp::IIR::Coefficients<float>::makeHighPass(sampleRate, cutoffHz));
    highPass.prepare(StageHarness::spec(sampleRate, 1));
    // The filter overwrites `side` with the high band, while `input` stays whole for the
    // subtraction below.
    std::vector<float> side = input;
    for (size_t start = 0; start < side.size(); start += 1024) {
        float* pointer = side.data();
        juce::dsp::AudioBlock<float> block(&pointer, 1, start, std::min<size_t>(1024, side.size() - start));
        highPass.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    // One-pole coefficients for 1 ms attack and 60 ms release. At 48 kHz they are exp(-1/48),
    // about 0.9794, and exp(-1/2880), about 0.99965.
    const float attack = float(std::exp(-1.0 / (0.001 * sampleRate)));
    const float release = float(std::exp(-1.0 / (0.06 * sampleRate)));
    std::vector<float> out = input;
    float e = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float s = side[i];
        // The choice compares the new level with the envelope before its update, so the envelope
        // follows a rise quickly and lets go slowly.
        const float k = std::abs(s) > e ? attack : release;
        e = (1.0f - k) * std::abs(s) + k * e;
        // The share reaches 1 at an envelope of 0.25. With e = 0.1 it is 0.4, so a high-band
        // sample of 0.2 lowers the output by 0.08.
        const float r = std::min(1.0f, std::max(0.0f, e * 4.0f));
        out[i] -= r * s;
    }
    return out;
}

} // namespace

class TestDeEsserProcessor : public QObject
{
    Q_OBJECT

private slots:
    void zeroIntensityOrAmountIsBitExact_data();
    void zeroIntensityOrAmountIsBitExact();
    void cutoff_data();
    void cutoff();
    void channels();
};

void TestDeEsserProcessor::zeroIntensityOrAmountIsBitExact_data()
{
    QTest::addColumn<float>("intensity");
    QTest::addColumn<float>("amount");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("intensity 0") << 0.0f << 1.0f << true;
    QTest::newRow("amount 0") << 1.0f << 0.0f << true;
    // A negative amount must act as 0; used as it stands, it would add high band instead of
    // removing it.
    QTest::newRow("amount below 0") << 1.0f << -2.0f << true;
    QTest::newRow("both on") << 1.0f << 0.5f << false;
}

void TestDeEsserProcessor::zeroIntensityOrAmountIsBitExact()
{
    QFETCH(float, intensity);
    QFETCH(float, amount);
    QFETCH(bool, unchanged);

    DeEsserProcessor stage;
    stage.setIntensity(intensity);
    stage.setAmount(amount);
    // By the mapping in cutoff_data this is 2000 + 0.2 x 10000 = 4000 Hz, far above the 220 Hz
    // tone.
    stage.setFrequency(0.2f);
    stage.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {sibilant(1), sibilant(2)};
    const auto input = audio;
    StageHarness::run(stage, audio);
    QCOMPARE(audio == input, unchanged);
    // Measured from frame 1500, where the first hiss burst begins.
    if (!unchanged) // the high band is what goes
        QVERIFY(StageHarness::rms(audio[0], 1500, 3000) < 0.9 * StageHarness::rms(input[0], 1500, 3000));
}

void TestDeEsserProcessor::cutoff_data()
{
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<float>("cutoffHz");
    // The setting is held to 0..1 and mapped to 2000 + 10000 x setting, so 0.5 gives 7000 Hz.
    QTest::newRow("0.5 at 48 kHz: 7000 Hz") << 48000.0 << 0.5f << 7000.0f;
    // The cap depends on the sample rate: 12000 Hz would lie above the 8000 Hz Nyquist limit, so
    // 0.45 x 16000 = 7200 Hz is used.
    QTest::newRow("1 at 16 kHz: 0.45 x rate, not 12000") << 16000.0 << 1.0f << 7200.0f;
    QTest::newRow("-1 at 48 kHz: 2000 Hz") << 48000.0 << -1.0f << 2000.0f;
    QTest::newRow("2 at 48 kHz: 12000 Hz") << 48000.0 << 2.0f << 12000.0f;
    QTest::newRow("0 at 4 kHz: 0.45 x rate") << 4000.0 << 0.0f << 1800.0f;
    // 0.45 x 2200 is 990 Hz, so the 1000 Hz floor must be applied after the cap. It is still below
    // the Nyquist limit of 1100 Hz.
    QTest::newRow("0 at 2.2 kHz: never below 1000 Hz") << 2200.0 << 0.0f << 1000.0f;
}

void TestDeEsserProcessor::cutoff()
{
    QFETCH(double, sampleRate);
    QFETCH(float, frequency);
    QFETCH(float, cutoffHz);

    DeEsserProcessor stage;
    stage.setIntensity(1.0f);
    stage.setAmount(1.0f);
    stage.setFrequency(frequency);
    stage.prepare(StageHarness::spec(sampleRate, 1));
    StageHarness::Channels audio {sibilant(3)};
    const auto expected = reference(audio[0], sampleRate, cutoffHz);
    StageHarness::run(stage, audio);
    // Exact equality also fixes the order of the float operations in the stage; an algebraically
    // equal rewrite may round differently and fail here.
    QVERIFY(audio[0] == expected);
}

void TestDeEsserProcessor::channels()
{
    // One object per layout, because filter and envelope state left by one run would change the
    // next.
    DeEsserProcessor stereoStage;
    DeEsserProcessor monoStage;
    DeEsserProcessor quadStage;
    for (DeEsserProcessor* stage : {&stereoStage, &monoStage, &quadStage}) {
        stage->setIntensity(0.8f);
        stage->setAmount(0.6f);
    }
    stereoStage.prepare(StageHarness::spec(48000, 2));
    monoStage.prepare(StageHarness::spec(48000, 2));
    quadStage.prepare(StageHarness::spec(48000, 4));

    StageHarness::Channels stereo {sibilant(4), sibilant(5)};
    // These copies must be taken before the runs, since run() overwrites `stereo` in place.
    StageHarness::Channels mono {stereo[0]};
    StageHarness::Channels quad {stereo[0], stereo[1], sibilant(6), sibilant(7)};
    const auto input = quad;
    StageHarness::run(stereoStage, stereo);
    StageHarness::run(monoStage, mono);
    StageHarness::run(quadStage, quad);

    // A one-channel block is de-essed on channel 0 as in a stereo block.
    QVERIFY(mono[0] == stereo[0]);
    // Without this, the comparisons would also hold for a stage that does nothing.
    QVERIFY(stereo[0] != input[0]);
    // In four channels, 2 and 3 come out unchanged.
    QVERIFY(quad[0] == stereo[0]);
    QVERIFY(quad[1] == stereo[1]);
    QVERIFY(quad[2] == input[2]);
    QVERIFY(quad[3] == input[3]);
}

QTEST_GUILESS_MAIN(TestDeEsserProcessor)
#include "tst_deesserprocessor.moc"
