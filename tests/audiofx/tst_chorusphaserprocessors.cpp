/*
 * Feeds the same fixed noise to an effect stage and to a separately configured JUCE chorus or
 * phaser, then demands sample-for-sample equality. The data slots pair a stage setting with the
 * JUCE setting it must act as, so together they record the unit conversions and clamps. The last
 * test adds input and output gains around the effect. Since equality is exact, both sides must be
 * prepared with the same spec, start from fresh state and see identical input.
 */
#include "StageHarness.h"
#include "stages/ChorusProcessor.h"
#include "stages/PhaserProcessor.h"

#include <QtTest>

#include <functional>

using namespace ornik;

namespace {

// Not a multiple of 1024, so runJuce also handles a short final block: 29 full blocks take 29696
// frames and the last has 304.
constexpr int kFrames = 30000;

// The two channels use different seeds, so swapped or merged channels would show up in a
// comparison.
StageHarness::Channels program()
{
    return {StageHarness::noise(kFrames, 41), StageHarness::noise(kFrames, 42)};
}

// Runs a JUCE processor over the audio in 1024-frame blocks, with plain gains around it.
template <typename Processor>
void runJuce(Processor& processor, StageHarness::Channels& audio, float inGain = 1.0f, float outGain = 1.0f)
{
    // The blocks refer to these channel buffers directly and processing replaces the samples in
    // place, so the vectors must not be resized during the loop.
    std::vector<float*> pointers;
    for (auto& channel : audio)
        pointers.push_back(channel.data());
    for (size_t start = 0; start < size_t(kFrames); start += 1024) {
        juce::dsp::AudioBlock<float> block(pointers.data(), pointers.size(), start, std::min<size_t>(1024, kFrames - start));
        // Gain goes on before the effect and again after it, so inGain also changes what enters
        // its delay or feedback path. With the default 1.0 both multiplications leave the samples
        // as they are.
        block.multiplyBy(inGain);
        processor.process(juce::dsp::ProcessContextReplacing<float>(block));
        block.multiplyBy(outGain);
    }
}

} // namespace

class TestChorusPhaserProcessors : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a `_data` slot first and then runs the slot of the same name once per row.
    void chorusMatchesJuce_data();
    void chorusMatchesJuce();
    void phaserMatchesJuce_data();
    void phaserMatchesJuce();
    void gainsAroundTheJuceProcessor();
};

using ChorusSetup = std::function<void(ChorusProcessor&)>;
using JuceChorusSetup = std::function<void(juce::dsp::Chorus<float>&)>;
// addColumn and QFETCH handle column types through Qt's meta type system, so the two std::function
// types are declared to it.
Q_DECLARE_METATYPE(ChorusSetup)
Q_DECLARE_METATYPE(JuceChorusSetup)

void TestChorusPhaserProcessors::chorusMatchesJuce_data()
{
    QTest::addColumn<ChorusSetup>("ours");
    QTest::addColumn<JuceChorusSetup>("juce");

    QTest::newRow("defaults") << ChorusSetup([](ChorusProcessor&) {}) << JuceChorusSetup([](juce::dsp::Chorus<float>&) {});
    // The 5 ms row gives depth 0.5, a scale of 10 ms per unit; by that scale 25 ms would be 2.5,
    // and it is held to 1.
    QTest::newRow("depth 25 ms is depth 1") << ChorusSetup([](ChorusProcessor& s) { s.setDepthMs(25.0f); })
                                            << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setDepth(1.0f); });
    QTest::newRow("depth 5 ms is depth 0.5") << ChorusSetup([](ChorusProcessor& s) { s.setDepthMs(5.0f); })
                                             << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setDepth(0.5f); });
    // The second call must fully replace the first: 200 ms is held to 99, and nothing of the
    // earlier 0 may remain.
    QTest::newRow("delay 0 is 1 ms, 200 is 99 ms")
        << ChorusSetup([](ChorusProcessor& s) { s.setDelayMs(0.0f); s.setDelayMs(200.0f); })
        << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setCentreDelay(99.0f); });
    QTest::newRow("delay 0 is 1 ms") << ChorusSetup([](ChorusProcessor& s) { s.setDelayMs(0.0f); })
                                     << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setCentreDelay(1.0f); });
    QTest::newRow("decay 3 is mix 1, speed 500 is 99 Hz")
        << ChorusSetup([](ChorusProcessor& s) { s.setDecay(3.0f); s.setRate(500.0f); })
        << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setMix(1.0f); c.setRate(99.0f); });
    QTest::newRow("speed 0 is 0.01 Hz, depth -1 is 0")
        << ChorusSetup([](ChorusProcessor& s) { s.setRate(0.0f); s.setDepthMs(-1.0f); })
        << JuceChorusSetup([](juce::dsp::Chorus<float>& c) { c.setRate(0.01f); c.setDepth(0.0f); });
}

void TestChorusPhaserProcessors::chorusMatchesJuce()
{
    // QFETCH finds the column by the variable's name, so `ours` and `juce` must match the names
    // given to addColumn.
    QFETCH(ChorusSetup, ours);
    QFETCH(JuceChorusSetup, juce);

    ChorusProcessor stage;
    stage.prepare(StageHarness::spec(48000));
    ours(stage);

    // The local variable `juce` does not get in the way here: a name before `::` is looked up
    // among namespaces and types, not variables.
    juce::dsp::Chorus<float> reference;
    reference.prepare(StageHarness::spec(48000));
    // No row changes the feedback, so the stage is held to a chorus without any.
    reference.setFeedback(0.0f);
    juce(reference);

    auto audio = program();
    auto expected = audio;
    StageHarness::run(stage, audio);
    runJuce(reference, expected);
    QVERIFY(audio == expected);
    QCOMPARE(stage.latencySamples(), 0);
}

void TestChorusPhaserProcessors::phaserMatchesJuce_data()
{
    QTest::addColumn<double>("sampleRate");
    QTest::addColumn<float>("delayMs");
    QTest::addColumn<float>("centreHz");
    QTest::addColumn<float>("decay");
    QTest::addColumn<float>("feedback");
    QTest::addColumn<float>("speed");
    QTest::addColumn<float>("rate");

    // The 48 kHz rows fit centre = 1500 - 260 x ms, with the delay held to 0..5 ms: 2.5 ms gives
    // 1500 - 650 = 850 Hz, and 9 ms counts as 5 and gives 200 Hz.
    QTest::newRow("delay 2.5 ms is 850 Hz") << 48000.0 << 2.5f << 850.0f << 0.0f << 0.0f << 1.0f << 1.0f;
    QTest::newRow("delay -1 ms is 1500 Hz") << 48000.0 << -1.0f << 1500.0f << 0.0f << 0.0f << 1.0f << 1.0f;
    QTest::newRow("delay 9 ms is 200 Hz") << 48000.0 << 9.0f << 200.0f << 0.0f << 0.0f << 1.0f << 1.0f;
    // Delay 0 would give 1500 Hz, above the 1000 Hz Nyquist limit of this rate, so the centre is
    // capped at 0.45 x 2000 = 900 Hz.
    QTest::newRow("at 2000 Hz, delay 0 is 900 Hz") << 2000.0 << 0.0f << 900.0f << 0.0f << 0.0f << 1.0f << 1.0f;
    QTest::newRow("decay 2 is 0.95, speed 0 is 0.01 Hz") << 48000.0 << 1.0f << 1240.0f << 2.0f << 0.95f << 0.0f << 0.01f;
    QTest::newRow("decay 0.4, speed 500 is 99 Hz") << 48000.0 << 1.0f << 1240.0f << 0.4f << 0.4f << 500.0f << 99.0f;
}

void TestChorusPhaserProcessors::phaserMatchesJuce()
{
    QFETCH(double, sampleRate);
    QFETCH(float, delayMs);
    QFETCH(float, centreHz);
    QFETCH(float, decay);
    QFETCH(float, feedback);
    QFETCH(float, speed);
    QFETCH(float, rate);

    PhaserProcessor stage;
    stage.prepare(StageHarness::spec(sampleRate));
    stage.setDelayMs(delayMs);
    stage.setDecay(decay);
    stage.setRate(speed);

    juce::dsp::Phaser<float> reference;
    reference.prepare(StageHarness::spec(sampleRate));
    // The stage is given no depth or mix, so these two values are what it must use by itself.
    reference.setDepth(1.0f);
    reference.setMix(0.5f);
    reference.setCentreFrequency(centreHz);
    reference.setFeedback(feedback);
    reference.setRate(rate);

    auto audio = program();
    auto expected = audio;
    StageHarness::run(stage, audio);
    runJuce(reference, expected);
    QVERIFY(audio == expected);
    // Rules out a pass in which both sides leave the audio untouched; it relies on program()
    // giving the same noise on every call.
    QVERIFY(audio != program());
    QCOMPARE(stage.latencySamples(), 0);
}

void TestChorusPhaserProcessors::gainsAroundTheJuceProcessor()
{
    // Gains set before prepare apply at once; powers of two keep the comparison exact.
    ChorusProcessor chorus;
    chorus.setInGain(0.5f);
    chorus.setOutGain(2.0f);
    chorus.prepare(StageHarness::spec(48000));
    juce::dsp::Chorus<float> juceChorus;
    juceChorus.prepare(StageHarness::spec(48000));
    auto audio = program();
    auto expected = audio;
    StageHarness::run(chorus, audio);
    runJuce(juceChorus, expected, 0.5f, 2.0f);
    QVERIFY(audio == expected);

    PhaserProcessor phaser;
    phaser.setInGain(0.25f);
    phaser.setOutGain(4.0f);
    phaser.prepare(StageHarness::spec(48000));
    // Rate, centre frequency and feedback are set on neither side, so the stage's defaults must
    // equal JUCE's.
    juce::dsp::Phaser<float> jucePhaser;
    jucePhaser.prepare(StageHarness::spec(48000));
    jucePhaser.setDepth(1.0f);
    jucePhaser.setMix(0.5f);
    audio = program();
    expected = audio;
    StageHarness::run(phaser, audio);
    runJuce(jucePhaser, expected, 0.25f, 4.0f);
    QVERIFY(audio == expected);

    // Set after prepare, a gain glides over 20 ms; `reset` lands it. Negative gains are 0.
    phaser.setOutGain(-1.0f);
    // This is silence, 2000 frames of it, against the 960 frames that a 20 ms glide takes at 48
    // kHz.
    StageHarness::Channels ones(2, std::vector<float>(2000, 0.0f));
    StageHarness::run(phaser, ones);
    phaser.reset();
    audio = program();
    StageHarness::run(phaser, audio);
    // QCOMPARE allows floats a relative error, which shrinks to nothing at 0, so the output has to
    // be exactly zero. Negative zero passes too.
    for (const auto& channel : audio)
        for (float v : channel)
            QCOMPARE(v, 0.0f);
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below for the
// test to link.
QTEST_GUILESS_MAIN(TestChorusPhaserProcessors)
#include "tst_chorusphaserprocessors.moc"
