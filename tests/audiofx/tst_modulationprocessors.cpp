/*
 * Checks five modulation effects against values worked out by hand, using inputs that expose what
 * each one does. Constant ones show a gain curve, impulses show delays and repeats, a rising ramp
 * shows the momentary delay, and seeded noise serves for exact comparisons. Several tests reuse
 * one stage for more than one case and call reset in between, which restarts the modulation and
 * clears old signal, so that sample positions can be counted from zero again.
 */
#include "StageHarness.h"
#include "stages/AutoPanProcessor.h"
#include "stages/FlangerProcessor.h"
#include "stages/StereoWidenProcessor.h"
#include "stages/TremoloProcessor.h"
#include "stages/VibratoProcessor.h"

#include <QtTest>

#include <cmath>

using namespace ornik;

namespace {

StageHarness::Channels ones(int channels, int frames)
{
    return StageHarness::Channels(size_t(channels), std::vector<float>(size_t(frames), 1.0f));
}

// Only sample 0 is set, so the index of a later non-zero output sample is its delay in samples.
StageHarness::Channels impulses(int channels, int frames)
{
    StageHarness::Channels audio(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
    for (auto& channel : audio)
        channel[0] = 1.0f;
    return audio;
}

} // namespace

class TestModulationProcessors : public QObject
{
    Q_OBJECT

private slots:
    void tremolo();
    void autoPan();
    void autoPanLevelInRampsToSilence();
    void flangerWidth();
    void flangerPhaseAndInvert();
    void vibratoCentreDelay();
    void stereoWidener();
};

void TestModulationProcessors::tremolo()
{
    TremoloProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    auto audio = ones(2, 3000);
    StageHarness::run(stage, audio);
    QVERIFY(audio == ones(2, 3000)); // a fresh tremolo has depth 0

    stage.setDepth(1.0f);
    stage.setRate(5.0f);
    // Without the reset the new depth would be ramped in and the LFO would carry on from where the
    // first run left it, so the positions below would not hold.
    stage.reset();
    audio = ones(2, 10000);
    StageHarness::run(stage, audio, 700);
    QVERIFY(audio[0] == audio[1]);
    QCOMPARE(audio[0][0], 1.0f);
    // At 5 Hz one cycle is 9,600 samples. The gain starts at its top, so a quarter cycle (2400)
    // gives 0.5, a half (4800) gives 0 and a full one gives 1 again.
    QVERIFY(std::abs(audio[0][2400] - 0.5f) < 1e-5f);
    QVERIFY(std::abs(audio[0][4800]) < 1e-5f);
    QVERIFY(std::abs(audio[0][9600] - 1.0f) < 1e-5f);

    // A depth ramp, 20 ms long, from a running LFO: still within [1 - depth, 1].
    stage.setDepth(0.25f);
    audio = ones(1, 5000);
    StageHarness::run(stage, audio);
    // The first 960 samples are skipped because the depth is still on its way from 1 to 0.25
    // there, and the gain may lie below 0.75.
    for (size_t i = 960; i < 5000; ++i)
        QVERIFY(audio[0][i] >= 0.75f - 1e-6f && audio[0][i] <= 1.0f + 1e-6f);
}

void TestModulationProcessors::autoPan()
{
    AutoPanProcessor stage;
    stage.setAmount(1.0f);
    stage.setRate(0.5f);
    stage.prepare(StageHarness::spec(48000));
    auto stereo = ones(2, 48000);
    StageHarness::run(stage, stereo);
    // Phase 0.25 at sample 24,000: all on channel 0.
    QVERIFY(std::abs(stereo[0][24000] - 1.0f) < 1e-6f);
    QVERIFY(std::abs(stereo[1][24000]) < 1e-6f);
    QVERIFY(std::abs(stereo[0][0] - 0.5f) < 1e-6f);
    QVERIFY(std::abs(stereo[1][0] - 0.5f) < 1e-6f);

    // A mono block follows the channel-0 curve.
    stage.reset();
    // Starting from phase 0 again is what makes the exact comparison with the earlier stereo run
    // possible.
    auto mono = ones(1, 48000);
    StageHarness::run(stage, mono);
    QVERIFY(mono[0] == stereo[0]);

    // Amount 0 with unity levels is unity gain.
    stage.setAmount(-3.0f);
    stage.reset();
    stereo = ones(2, 5000);
    StageHarness::run(stage, stereo);
    QVERIFY(stereo == ones(2, 5000));
}

void TestModulationProcessors::autoPanLevelInRampsToSilence()
{
    AutoPanProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    // A negative level counts as 0 and does not invert the signal. Being set after prepare, it is
    // ramped over 960 samples and reaches zero at index 959.
    stage.setLevelIn(-1.0f);
    stage.setLevelOut(0.5f);
    auto audio = ones(2, 2000);
    StageHarness::run(stage, audio, 256);
    QVERIFY(audio[0][0] > 0.49f);
    QVERIFY(audio[0][958] != 0.0f);
    for (size_t i = 959; i < 2000; ++i)
        QCOMPARE(audio[0][i], 0.0f);
}

void TestModulationProcessors::flangerWidth()
{
    // Width 0: the dry signal, bit-exact, whatever the rest does.
    FlangerProcessor dry;
    dry.setWidthPercent(0.0f);
    dry.setRegenPercent(80.0f);
    dry.setDepthMs(10.0f);
    dry.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {StageHarness::noise(20000, 1), StageHarness::noise(20000, 2)};
    const auto input = audio;
    StageHarness::run(dry, audio);
    QVERIFY(audio == input);

    // Width 100 with a fixed 5 ms delay: (x + d) / 2, the impulse twice at half height.
    FlangerProcessor wet;
    wet.setWidthPercent(100.0f);
    // Depth 0 holds the delay still at its default of 5 ms, which is 240 samples at 48 kHz. With
    // no regeneration set, there is just one repeat.
    wet.setDepthMs(0.0f);
    wet.prepare(StageHarness::spec(48000));
    audio = impulses(2, 1000);
    StageHarness::run(wet, audio);
    for (const auto& channel : audio)
        for (size_t i = 0; i < channel.size(); ++i)
            QCOMPARE(channel[i], (i == 0 || i == 240) ? 0.5f : 0.0f);

    // Regeneration feeds the repeat back: it comes again 240 samples later, scaled by 0.5.
    wet.setRegenPercent(50.0f);
    // Empties the delay line of the previous impulse and lets the new regeneration apply from the
    // first sample.
    wet.reset();
    audio = impulses(1, 1000);
    StageHarness::run(wet, audio);
    QCOMPARE(audio[0][240], 0.5f);
    QCOMPARE(audio[0][480], 0.25f);
    QCOMPARE(audio[0][720], 0.125f);
}

void TestModulationProcessors::flangerPhaseAndInvert()
{
    const auto render = [](float degrees, float invert) {
        FlangerProcessor stage;
        stage.setPhaseDegrees(degrees);
        stage.setInvertRight(invert);
        stage.setRate(3.0f);
        stage.setDepthMs(4.0f);
        stage.prepare(StageHarness::spec(48000, 3));
        // All three channels carry the same noise, so a difference between outputs can only come
        // from the phase offset or the inversion.
        StageHarness::Channels audio {StageHarness::noise(30000, 5), StageHarness::noise(30000, 5), StageHarness::noise(30000, 5)};
        StageHarness::run(stage, audio);
        return audio;
    };
    const auto none = render(0.0f, 0.0f);
    const auto quarter = render(90.0f, 0.0f);
    QVERIFY(none[0] == none[1]);
    QVERIFY(quarter[0] == none[0]);
    QVERIFY(quarter[1] != none[1]);
    QVERIFY(quarter[2] == quarter[1]); // every channel after the first is offset
    // Phase wraps in whole turns: 450 - 360 and -270 + 360 are both 90.
    QVERIFY(render(450.0f, 0.0f) == quarter);
    QVERIFY(render(-270.0f, 0.0f) == quarter);

    // The invert value works as a switch that turns on at 0.5 and is still off at 0.49. It affects
    // channel 1 only, while the phase offset also reaches channel 2.
    const auto inverted = render(90.0f, 0.5f);
    QVERIFY(inverted[0] == quarter[0]);
    QVERIFY(inverted[2] == quarter[2]);
    for (size_t i = 0; i < inverted[1].size(); ++i)
        QCOMPARE(inverted[1][i], -quarter[1][i]);
    QVERIFY(render(90.0f, 0.49f) == quarter);
}

void TestModulationProcessors::vibratoCentreDelay()
{
    VibratoProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    auto audio = impulses(2, 1000);
    // With the default depth nothing sweeps, and the impulse comes out whole after the centre
    // delay of 2.5 ms, or 120 samples.
    StageHarness::run(stage, audio);
    for (const auto& channel : audio)
        for (size_t i = 0; i < channel.size(); ++i)
            QCOMPARE(channel[i], i == 120 ? 1.0f : 0.0f);

    // At full depth the delay sweeps 0 to 5 ms around the centre: the output lags by at most 240.
    stage.setDepth(1.0f);
    stage.setRate(100.0f);
    stage.reset();
    StageHarness::Channels ramp(1, std::vector<float>(4800));
    // Each sample holds its own index, so an output value tells which input position was read, and
    // the index minus that value is the current delay.
    for (size_t i = 0; i < ramp[0].size(); ++i)
        ramp[0][i] = float(i);
    StageHarness::run(stage, ramp);
    float smallest = 1e9f, largest = 0.0f;
    // Starting at 300, past the longest delay of 240, keeps reads of the empty delay line before
    // the ramp out of the measurement. The rest still covers more than nine LFO cycles of 480
    // samples.
    for (size_t i = 300; i < ramp[0].size(); ++i) {
        const float lag = float(i) - ramp[0][i];
        smallest = std::min(smallest, lag);
        largest = std::max(largest, lag);
    }
    QVERIFY2(smallest < 2.0f && largest > 238.0f && largest <= 240.0f, qPrintable(QStringLiteral("%1 .. %2").arg(smallest).arg(largest)));
}

void TestModulationProcessors::stereoWidener()
{
    StereoWidenProcessor stage;
    stage.setDryMix(1.0f);
    stage.setCrossfeed(0.5f);
    stage.setFeedback(0.25f);
    stage.prepare(StageHarness::spec(48000, 2));

    // Mono blocks are untouched.
    StageHarness::Channels mono {StageHarness::noise(3000, 9)};
    const auto monoInput = mono;
    StageHarness::run(stage, mono);
    QVERIFY(mono == monoInput);

    // An impulse on the left: the right loses half of it 20 ms (960 samples) later, and the
    // left gets a quarter of that back, fed over, another 960 later; and so on.
    StageHarness::Channels audio(3, std::vector<float>(3000, 0.0f));
    audio[0][0] = 1.0f;
    audio[2] = StageHarness::noise(3000, 10);
    const auto third = audio[2];
    stage.reset();
    StageHarness::run(stage, audio);
    QCOMPARE(audio[0][0], 1.0f);
    QCOMPARE(audio[1][960], -0.5f);
    // Each further repeat changes sides and is scaled by the feedback of 0.25: -0.5 * 0.25 =
    // -0.125, then -0.125 * 0.25 = -0.03125.
    QCOMPARE(audio[0][1920], -0.125f);
    QCOMPARE(audio[1][2880], -0.03125f);
    QVERIFY(audio[2] == third);
    for (size_t i = 1; i < 2880; ++i) {
        if (i != 1920)
            QCOMPARE(audio[0][i], 0.0f);
        if (i != 960)
            QCOMPARE(audio[1][i], 0.0f);
    }
}

QTEST_GUILESS_MAIN(TestModulationProcessors)
#include "tst_modulationprocessors.moc"
