/*
 * Checks that the chains built by the audio effect factory sound exactly like the stages they
 * should consist of, and that ids, latency, allocations and level keep to their rules. The render
 * functions send the same seeded audio through a chain in a fixed order of steps, so two results
 * can be compared sample for sample without a tolerance. One table sets a factory chain against
 * stages put together by hand; another sets two factory chains against each other to pin aliases,
 * units and ignored names. The band limit test measures gain with sines instead.
 */
#include "AllocationCounter.h"
#include "AudioEffectFactory.h"
#include "StageHarness.h"
#include "stages/BandFilterProcessor.h"
#include "stages/BitCrusherProcessor.h"
#include "stages/ChorusProcessor.h"
#include "stages/Decibels.h"
#include "stages/EchoProcessor.h"
#include "stages/GainProcessor.h"
#include "stages/SoundTouchPitchProcessor.h"
#include "stages/VibratoProcessor.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <thread>

using namespace ornik;
using Mode = BandFilterProcessor::Mode;

namespace {

// Both sides of a comparison are prepared at this rate. The 24000 frames that render uses by
// default are half a second of it.
constexpr double kRate = 48000.0;

using Parameters = QList<QPair<QString, float>>;
using ReferenceBuilder = std::function<void(ChainProcessor&)>;

// Two seconds of noise plus a sine at -6 dBFS, stereo.
StageHarness::Channels program(int frames = 2 * int(kRate))
{
    // The fixed seeds make each call return the same samples, which the comparisons rely on. They
    // differ per channel, so swapped or merged channels would show. The peak stays within 0.25 +
    // 0.5 = 0.75.
    StageHarness::Channels audio {StageHarness::noise(frames, 51, 0.25f), StageHarness::noise(frames, 52, 0.25f)};
    const auto tone = StageHarness::sine(440.0, kRate, frames, 0.5f);
    for (auto& channel : audio)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] += tone[i];
    return audio;
}

void prepare(AudioEffectProcessor& chain)
{
    // 1024 is the largest block the stages are told to expect, and the tests pass no larger one.
    chain.prepare(StageHarness::spec(kRate, 2, 1024));
}

// Applies the values in list order, which the alias rows depend on: of two names for one value,
// the later one wins. A map would lose that order.
void setAll(ChainProcessor& chain, const Parameters& parameters)
{
    for (const auto& [name, value] : parameters)
        chain.setParameter(name, value);
}

// The chain's output for the program, prepared as the rack does: prepare, parameters, reset.
StageHarness::Channels render(ChainProcessor& chain, const Parameters& parameters, int frames = 24000)
{
    prepare(chain);
    setAll(chain, parameters);
    chain.reset();
    auto audio = program(frames);
    StageHarness::run(chain, audio, 1024);
    return audio;
}

// An unknown id gives an empty result. Two of those would compare equal, so sameOutput first
// checks that it got audio.
StageHarness::Channels render(const QString& id, const Parameters& parameters, int frames = 24000)
{
    auto chain = audiofx::createProcessor(id);
    if (!chain)
        return {};
    return render(*chain, parameters, frames);
}

} // namespace

// QTest columns carry their values in a QVariant, so both types have to be declared as metatypes.
// The alias is needed because the commas in the full type would split the macro's argument.
Q_DECLARE_METATYPE(Parameters)
Q_DECLARE_METATYPE(ReferenceBuilder)

class TestAudioEffectFactory : public QObject
{
    Q_OBJECT

private slots:
    // Has to stay the first test: QtTest runs the slots in order, and any earlier call into the
    // factory would already have made the registry.
    void concurrentFirstUse();
    void ids();
    void unknownIds_data();
    void unknownIds();
    void everyChainWithDefaults_data();
    void everyChainWithDefaults();
    void matchesStagesBuiltDirectly_data();
    void matchesStagesBuiltDirectly();
    void sameOutput_data();
    void sameOutput();
    void bandLimit();
};

void TestAudioEffectFactory::concurrentFirstUse()
{
    // The registry is made once, even when threads race to the first use.
    std::vector<std::thread> threads;
    // The threads only count, and the check is made on the main thread after joining. The counter
    // is atomic because eight threads may add to it at the same time.
    std::atomic<int> found {0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&found] {
            // Goes through three different entry points, so each of them has to cope with a
            // registry that is still being made.
            if (audiofx::hasProcessor(QStringLiteral("echo")) && audiofx::processorIds().size() == 26
                && audiofx::createProcessor(QStringLiteral("eq3")))
                ++found;
        });
    for (auto& thread : threads)
        thread.join();
    QCOMPARE(found.load(), 8);
}

void TestAudioEffectFactory::ids()
{
    // The comparison includes the order, which is alphabetical. A new chain has to be added here
    // and to the count of 26 in concurrentFirstUse.
    const QStringList expected {
        "autopan", "bandlimit", "bitcrush", "bitcrush_log", "chorus", "compressor", "crystalizer",
        "darklord", "deesser", "echo", "eq3", "flanger", "gate", "leveler", "limiter", "megaphone",
        "muffled", "phaser", "pitch", "stereowiden", "tape", "tremolo", "underwater", "vibrato",
        "vinyl", "walkie"};
    QCOMPARE(audiofx::processorIds(), expected);
    for (const QString& id : expected) {
        QVERIFY(audiofx::hasProcessor(id));
        QVERIFY(audiofx::createProcessor(id) != nullptr);
    }
}

void TestAudioEffectFactory::unknownIds_data()
{
    QTest::addColumn<QString>("id");
    // Ids match exactly: neither case nor surrounding spaces are forgiven.
    QTest::newRow("upper case") << QStringLiteral("Chorus");
    QTest::newRow("leading space") << QStringLiteral(" chorus");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << QStringLiteral("reverb");
}

void TestAudioEffectFactory::unknownIds()
{
    QFETCH(QString, id);
    QVERIFY(!audiofx::hasProcessor(id));
    QVERIFY(audiofx::createProcessor(id) == nullptr);
}

void TestAudioEffectFactory::everyChainWithDefaults_data()
{
    QTest::addColumn<QString>("id");
    // The rows come from the factory itself, so a new chain is covered without a change here.
    for (const QString& id : audiofx::processorIds())
        QTest::newRow(qPrintable(id)) << id;
}

void TestAudioEffectFactory::everyChainWithDefaults()
{
    QFETCH(QString, id);
    auto chain = audiofx::createProcessor(id);
    QVERIFY(chain);
    prepare(*chain);
    chain->reset();

    // These two contain the pitch stage, the only source of latency. The expected figure is read
    // from a lone stage prepared the same way instead of being written down as a number.
    const bool hasPitch = id == QLatin1String("pitch") || id == QLatin1String("darklord");
    SoundTouchPitchProcessor pitch;
    prepare(pitch);
    QCOMPARE(chain->latencySamples(), hasPitch ? pitch.latencySamples() : 0);
    // The comparison above would also pass if both sides reported 0; this rules that out.
    if (hasPitch)
        QVERIFY(chain->latencySamples() >= 64);

    auto audio = program();
    std::vector<float*> pointers {audio[0].data(), audio[1].data()};
    const size_t frames = audio[0].size();
    size_t allocations = 0;
    // Written out instead of using StageHarness::run, so that the allocation counter surrounds the
    // process call.
    for (size_t start = 0; start < frames; start += 1024) {
        juce::dsp::AudioBlock<float> block(pointers.data(), 2, start, std::min<size_t>(1024, frames - start));
        // Steady operation allocates nothing once warmed up: SoundTouch grows its own input buffer
        // once during its first second.
        AllocationCounter::Scope scope;
        chain->process(block);
        // The first block counted starts at frame 47 × 1024 = 48128, just past the first second.
        // The 47 blocks from there to the end have to do without an allocation.
        if (start >= size_t(kRate))
            allocations += scope.allocations();
    }
    QCOMPARE(allocations, size_t(0));
    float peak = 0.0f;
    for (const auto& channel : audio)
        for (float v : channel) {
            QVERIFY(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
    // The input peaks at 0.75 at most, so 4.0, about 12 dB above full scale, is a wide bound. It
    // catches runaway feedback and does not judge loudness.
    QVERIFY2(peak <= 4.0f, qPrintable(QString::number(peak)));
}

void TestAudioEffectFactory::matchesStagesBuiltDirectly_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<ReferenceBuilder>("reference");

    // The reference adds no stage at all, so the crusher at its defaults has to hand the samples
    // through unchanged, without any rounding.
    QTest::newRow("fresh bitcrush passes audio") << QStringLiteral("bitcrush") << Parameters {} << ReferenceBuilder([](ChainProcessor&) {});
    QTest::newRow("fresh bitcrush_log passes audio") << QStringLiteral("bitcrush_log") << Parameters {} << ReferenceBuilder([](ChainProcessor&) {});
    // The reference has no crusher: while grit is at its default, the stage must not alter a
    // single bit. The fresh megaphone and darklord rows ask for the same.
    QTest::newRow("fresh walkie only filters") << QStringLiteral("walkie") << Parameters {} << ReferenceBuilder([](ChainProcessor& c) {
        c.addStage<BandFilterProcessor>(Mode::HighPass, 400.0f);
        c.addStage<BandFilterProcessor>(Mode::LowPass, 3000.0f);
    });
    QTest::newRow("fresh megaphone only filters") << QStringLiteral("megaphone") << Parameters {} << ReferenceBuilder([](ChainProcessor& c) {
        c.addStage<BandFilterProcessor>(Mode::BandPass, 1500.0f)->setWidthHz(1000.0f);
    });
    QTest::newRow("fresh darklord: pitch and echo, no crushing") << QStringLiteral("darklord") << Parameters {} << ReferenceBuilder([](ChainProcessor& c) {
        c.addStage<SoundTouchPitchProcessor>();
        auto* echo = c.addStage<EchoProcessor>();
        echo->setInGain(0.8f);
        echo->setOutGain(0.9f);
    });
    QTest::newRow("darklord grit crushes at 10 bits")
        << QStringLiteral("darklord") << Parameters {{"grit", 1.0f}, {"pitch", 1.5f}} << ReferenceBuilder([](ChainProcessor& c) {
               // The order of the stages is part of the test. Crushing before the echo would give
               // other samples, as the repeats would then not be crushed along with the rest.
               c.addStage<SoundTouchPitchProcessor>()->setRatio(1.5f);
               auto* echo = c.addStage<EchoProcessor>();
               echo->setInGain(0.8f);
               echo->setOutGain(0.9f);
               c.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 10.0f)->setMix(1.0f);
           });
    // Grit becomes the mix, here 0.5, while the depth stays at 6 bits. low_cut moves the first
    // filter from 400 to 500 Hz and leaves the second at 3000 Hz.
    QTest::newRow("walkie grit crushes at 6 bits")
        << QStringLiteral("walkie") << Parameters {{"grit", 0.5f}, {"low_cut", 500.0f}} << ReferenceBuilder([](ChainProcessor& c) {
               c.addStage<BandFilterProcessor>(Mode::HighPass, 500.0f);
               c.addStage<BandFilterProcessor>(Mode::LowPass, 3000.0f);
               c.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 6.0f)->setMix(0.5f);
           });
    QTest::newRow("megaphone grit crushes at 8 bits")
        << QStringLiteral("megaphone") << Parameters {{"grit", 1.0f}, {"width", 400.0f}} << ReferenceBuilder([](ChainProcessor& c) {
               // The given width replaces the default of 1000 Hz; the centre stays at 1500 Hz.
               c.addStage<BandFilterProcessor>(Mode::BandPass, 1500.0f)->setWidthHz(400.0f);
               c.addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 8.0f)->setMix(1.0f);
           });
    // wet ends up as the input gain of the chorus. The other values are constants of the chain and
    // have to be changed in both places.
    QTest::newRow("underwater fixed settings")
        << QStringLiteral("underwater") << Parameters {{"wet", 0.5f}} << ReferenceBuilder([](ChainProcessor& c) {
               c.addStage<BandFilterProcessor>(Mode::LowPass, 500.0f);
               auto* chorus = c.addStage<ChorusProcessor>();
               chorus->setOutGain(0.9f);
               chorus->setDelayMs(50.0f);
               chorus->setDecay(0.4f);
               chorus->setDepthMs(2.0f);
               chorus->setInGain(0.5f);
           });
    QTest::newRow("muffled gain") << QStringLiteral("muffled") << Parameters {{"gain", 0.5f}} << ReferenceBuilder([](ChainProcessor& c) {
        c.addStage<BandFilterProcessor>(Mode::LowPass, 800.0f);
        c.addStage<GainProcessor>(0.5f);
    });
    QTest::newRow("vinyl wobble and flutter") << QStringLiteral("vinyl") << Parameters {{"wobble", 2.0f}, {"flutter", 0.3f}}
                                              << ReferenceBuilder([](ChainProcessor& c) {
                                                     c.addStage<BandFilterProcessor>(Mode::HighPass, 200.0f);
                                                     c.addStage<BandFilterProcessor>(Mode::LowPass, 6000.0f);
                                                     // wobble sets the rate of the vibrato and flutter
                                                     // its depth.
                                                     auto* vibrato = c.addStage<VibratoProcessor>();
                                                     vibrato->setRate(2.0f);
                                                     vibrato->setDepth(0.3f);
                                                 });
}

void TestAudioEffectFactory::matchesStagesBuiltDirectly()
{
    QFETCH(QString, id);
    QFETCH(Parameters, parameters);
    QFETCH(ReferenceBuilder, reference);

    ChainProcessor direct;
    reference(direct);
    // The parameter list is empty because the builder has already set its values, before prepare,
    // whereas the factory chain gets them after it. The stages have to come out the same either
    // way.
    const auto expected = render(direct, {});
    const auto actual = render(id, parameters);
    // Exact comparison of floats is fair here, since both sides should do the same arithmetic in
    // the same order.
    QVERIFY(actual == expected);
    // Guards against a chain that does nothing while its reference does nothing either. Without
    // parameters, only the two bitcrush chains may return the input as it was, and the next check
    // demands it of them.
    QVERIFY(!parameters.isEmpty() || id.startsWith(QLatin1String("bitcrush")) || actual != program(24000));
    if (id.startsWith(QLatin1String("bitcrush")))
        QVERIFY(actual == program(24000));
}

void TestAudioEffectFactory::sameOutput_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("otherId");
    QTest::addColumn<Parameters>("otherParameters");

    // Builds both sides of a row from shared values. Only the threshold differs: tape takes it as
    // a linear level, the compressor in decibels.
    const auto tape = [](float threshold, float db) {
        const Parameters shared {{"ratio", 4.0f}, {"attack", 2.0f}, {"release", 50.0f}};
        return std::make_pair(Parameters(shared) << qMakePair(QStringLiteral("threshold"), threshold),
                              Parameters(shared) << qMakePair(QStringLiteral("threshold"), db));
    };
    // A linear level x is 20·log10(x) dB, so 0.00001 gives 20 × -5 = -100. Zero has no logarithm
    // and is held at the same -100.
    for (const auto& [linear, db, row] : {std::tuple {1.0f, 0.0f, "tape threshold 1 is 0 dB"},
                                          std::tuple {0.5f, audiofx::linearToDecibels(0.5f), "tape threshold 0.5 is -6.0206 dB"},
                                          std::tuple {0.00001f, -100.0f, "tape threshold 0.00001 is -100 dB"},
                                          std::tuple {0.0f, -100.0f, "tape threshold 0 is -100 dB"}}) {
        const auto [ours, theirs] = tape(linear, db);
        QTest::newRow(row) << QStringLiteral("tape") << ours << QStringLiteral("compressor") << theirs;
    }
    // The row for 0.5 takes its expected value from linearToDecibels, so an error there could
    // cancel out; this pins the function to a known number.
    QVERIFY(std::abs(audiofx::linearToDecibels(0.5f) + 6.0206f) < 1e-4f);

    // A name the chain does not use must be ignored without touching the sound; the vinyl cutoff
    // row checks the same.
    QTest::newRow("makeup on tape changes nothing")
        << QStringLiteral("tape") << Parameters {{"threshold", 0.2f}, {"ratio", 6.0f}, {"makeup", 3.0f}}
        << QStringLiteral("tape") << Parameters {{"threshold", 0.2f}, {"ratio", 6.0f}};
    // freq and rate are two names for one value, so the one set last counts. The flanger has the
    // same pairing with speed and rate.
    QTest::newRow("tremolo rate 3 then freq 7 is rate 7")
        << QStringLiteral("tremolo") << Parameters {{"depth", 1.0f}, {"rate", 3.0f}, {"freq", 7.0f}}
        << QStringLiteral("tremolo") << Parameters {{"depth", 1.0f}, {"rate", 7.0f}};
    QTest::newRow("tremolo freq 3 then rate 7 is rate 7")
        << QStringLiteral("tremolo") << Parameters {{"depth", 1.0f}, {"freq", 3.0f}, {"rate", 7.0f}}
        << QStringLiteral("tremolo") << Parameters {{"depth", 1.0f}, {"freq", 7.0f}};
    QTest::newRow("flanger speed 3 then rate 7 is rate 7")
        << QStringLiteral("flanger") << Parameters {{"speed", 3.0f}, {"rate", 7.0f}}
        << QStringLiteral("flanger") << Parameters {{"rate", 7.0f}};
    QTest::newRow("flanger rate 3 then speed 7 is speed 7")
        << QStringLiteral("flanger") << Parameters {{"rate", 3.0f}, {"speed", 7.0f}}
        << QStringLiteral("flanger") << Parameters {{"speed", 7.0f}};
    QTest::newRow("cutoff on vinyl changes nothing")
        << QStringLiteral("vinyl") << Parameters {{"cutoff", 100.0f}} << QStringLiteral("vinyl") << Parameters {};
    // Without a mix set, the crusher's output is not heard, so neither the bits nor the mode may
    // make a difference.
    QTest::newRow("bitcrush_log differs only by mode: same when dry")
        << QStringLiteral("bitcrush_log") << Parameters {{"bits", 4.0f}} << QStringLiteral("bitcrush") << Parameters {{"bits", 4.0f}};
}

void TestAudioEffectFactory::sameOutput()
{
    QFETCH(QString, id);
    QFETCH(Parameters, parameters);
    QFETCH(QString, otherId);
    QFETCH(Parameters, otherParameters);
    const auto actual = render(id, parameters);
    QVERIFY(!actual.empty());
    QVERIFY(actual == render(otherId, otherParameters));
}

void TestAudioEffectFactory::bandLimit()
{
    auto chain = audiofx::createProcessor(QStringLiteral("bandlimit"));
    // Prepared for one channel because gainDb feeds it a single one.
    chain->prepare(StageHarness::spec(kRate, 1));
    // Each call resets the chain first, so the measurements do not affect one another, while
    // parameters set in between stay in force.
    const auto gain = [&chain](double hz) { return StageHarness::gainDb(*chain, hz, kRate); };
    // Second-order edges: 3 dB down at each cut-off, flat in between.
    QVERIFY2(std::abs(gain(300.0) + 3.0103) <= 0.3, qPrintable(QString::number(gain(300.0))));
    QVERIFY2(std::abs(gain(3400.0) + 3.0103) <= 0.3, qPrintable(QString::number(gain(3400.0))));
    QVERIFY(std::abs(gain(1000.0)) < 0.5);
    // A second-order edge falls by about 40 dB per decade, and 30 Hz lies one decade below the 300
    // Hz cut-off.
    QVERIFY(gain(30.0) < -35.0);

    // Set without a new prepare, so the change has to reach a chain that is already running. The
    // upper edge must stay where it was.
    chain->setParameter(QStringLiteral("low_cut"), 1000.0f);
    QVERIFY2(std::abs(gain(1000.0) + 3.0103) <= 0.3, qPrintable(QString::number(gain(1000.0))));
    QVERIFY2(std::abs(gain(3400.0) + 3.0103) <= 0.3, qPrintable(QString::number(gain(3400.0))));
    // 300 Hz is 0.3 of the new cut-off, which a second-order edge lowers by about 21 dB; the bound
    // leaves room.
    QVERIFY(gain(300.0) < -15.0);
}

// Nothing here needs a window system, so a core application is enough and the test also runs
// without a display.
QTEST_GUILESS_MAIN(TestAudioEffectFactory)
#include "tst_audioeffectfactory.moc"
