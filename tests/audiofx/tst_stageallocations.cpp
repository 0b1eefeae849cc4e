/*
 * Proves that running a chain of effects allocates no memory once it is set up. Both tests build a
 * chain, bind parameter names to stage setters, and do the work that may allocate, such as
 * creating strings and preparing, before an AllocationCounter::Scope opens. Inside the scope they
 * set parameters and process blocks of changing shape, then reset, and the count must still be 0.
 * The samples are checked at the end so that a chain turning out infinities or NaNs doesn't pass.
 */
#include "AllocationCounter.h"
#include "ChainProcessor.h"
#include "StageHarness.h"
#include "stages/AutoPanProcessor.h"
#include "stages/BandFilterProcessor.h"
#include "stages/BitCrusherProcessor.h"
#include "stages/ChorusProcessor.h"
#include "stages/CompressorProcessor.h"
#include "stages/CrystalizerProcessor.h"
#include "stages/DeEsserProcessor.h"
#include "stages/EchoProcessor.h"
#include "stages/FlangerProcessor.h"
#include "stages/GainProcessor.h"
#include "stages/GateProcessor.h"
#include "stages/LevelerProcessor.h"
#include "stages/LimiterProcessor.h"
#include "stages/PhaserProcessor.h"
#include "stages/StereoWidenProcessor.h"
#include "stages/ThreeBandEqProcessor.h"
#include "stages/TremoloProcessor.h"
#include "stages/VibratoProcessor.h"

#include <QtTest>

using namespace ornik;

// The rack's pattern on the audio thread: every parameter set again, then one block processed.
class TestStageAllocations : public QObject
{
    Q_OBJECT

private slots:
    void processAllocatesNothing();
    void dynamicsAndModulationAllocateNothing();
};

void TestStageAllocations::processAllocatesNothing()
{
    ChainProcessor chain;
    auto* gain = chain.addStage<GainProcessor>(0.8f);
    auto* crystalizer = chain.addStage<CrystalizerProcessor>();
    auto* crusher = chain.addStage<BitCrusherProcessor>(BitCrusherProcessor::Logarithmic, 6.0f);
    auto* highPass = chain.addStage<BandFilterProcessor>(BandFilterProcessor::HighPass, 300.0f);
    auto* bandPass = chain.addStage<BandFilterProcessor>(BandFilterProcessor::BandPass, 1500.0f);
    auto* eq = chain.addStage<ThreeBandEqProcessor>();
    // A chain is itself a stage, so it can sit inside another one. This covers the nested path
    // through prepare, process and reset as well.
    auto* nested = chain.addStage<ChainProcessor>();
    nested->addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 8.0f)->setMix(1.0f);

    // The names are made here, before counting starts, and reused in each round. Building a
    // QString inside setAll could allocate and be counted against the stages.
    const QString gainName = QStringLiteral("gain");
    const QString intensityName = QStringLiteral("intensity");
    const QString mixName = QStringLiteral("mix");
    const QString samplesName = QStringLiteral("samples");
    const QString lowCutName = QStringLiteral("low_cut");
    const QString widthName = QStringLiteral("width");
    const QString lowName = QStringLiteral("low");
    const QString midName = QStringLiteral("mid");
    const QString highName = QStringLiteral("high");
    chain.bind(gainName, gain, &GainProcessor::setGain);
    chain.bind(intensityName, crystalizer, &CrystalizerProcessor::setIntensity);
    chain.bind(mixName, crusher, &BitCrusherProcessor::setMix);
    chain.bind(samplesName, crusher, &BitCrusherProcessor::setSampleReduction);
    chain.bind(lowCutName, highPass, &BandFilterProcessor::setFrequency);
    chain.bind(widthName, bandPass, &BandFilterProcessor::setWidthHz);
    chain.bind(lowName, eq, &ThreeBandEqProcessor::setLowGainDb);
    chain.bind(midName, eq, &ThreeBandEqProcessor::setMidGainDb);
    chain.bind(highName, eq, &ThreeBandEqProcessor::setHighGainDb);

    // Runs inside the counted part, so neither this lambda nor the lookup and setter behind
    // setParameter may allocate. The moduli 7, 5 and 3 make the gain, intensity and mix change at
    // different paces.
    const auto setAll = [&](int block) {
        // Ramped values move every block; the filter values come back unchanged, as from the rack.
        chain.setParameter(gainName, 0.5f + 0.01f * float(block % 7));
        chain.setParameter(intensityName, 0.1f * float(block % 5));
        chain.setParameter(mixName, 0.3f + 0.1f * float(block % 3));
        chain.setParameter(samplesName, 3.0f);
        chain.setParameter(lowCutName, 250.0f);
        chain.setParameter(widthName, 400.0f);
        chain.setParameter(lowName, 3.0f);
        chain.setParameter(midName, -4.0f);
        chain.setParameter(highName, 2.0f);
    };

    chain.prepare(StageHarness::spec(48000, 2, 1024));
    // The first round of values goes in before counting, and the reset makes the stages start from
    // those values.
    setAll(0);
    chain.reset();

    StageHarness::Channels audio {StageHarness::noise(1024, 61), StageHarness::noise(1024, 62)};
    // The block is only a view of these two buffers. audio must outlive it and must not be resized
    // while it is in use.
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    juce::dsp::AudioBlock<float> block(pointers, 2, 1024);

    // Counting starts here, so anything that needs memory for the test itself has to stay above
    // this line.
    AllocationCounter::Scope scope;
    for (int i = 0; i < 50; ++i) {
        setAll(i);
        chain.process(block);
        // Shorter blocks as well.
        auto part = block.getSubBlock(0, 333);
        chain.process(part);
    }
    // Still inside the counted part: resetting must not allocate either.
    chain.reset();
    QCOMPARE(scope.allocations(), size_t(0));

    // The same buffers were processed in place 100 times, so a stage that became unstable would
    // probably have left values that are not finite by now.
    for (const auto& channel : audio)
        for (float v : channel)
            QVERIFY(std::isfinite(v));
}

void TestStageAllocations::dynamicsAndModulationAllocateNothing()
{
    ChainProcessor chain;
    auto* leveler = chain.addStage<LevelerProcessor>();
    auto* compressor = chain.addStage<CompressorProcessor>();
    auto* limiter = chain.addStage<LimiterProcessor>();
    auto* gate = chain.addStage<GateProcessor>();
    auto* deEsser = chain.addStage<DeEsserProcessor>();
    auto* tremolo = chain.addStage<TremoloProcessor>();
    auto* autoPan = chain.addStage<AutoPanProcessor>();
    auto* flanger = chain.addStage<FlangerProcessor>();
    auto* vibrato = chain.addStage<VibratoProcessor>();
    auto* widener = chain.addStage<StereoWidenProcessor>();
    auto* echo = chain.addStage<EchoProcessor>();
    auto* chorus = chain.addStage<ChorusProcessor>();
    auto* phaser = chain.addStage<PhaserProcessor>();

    // One name per setter, bound as the factory would.
    struct Binding
    {
        QString name;
        float base;
    };
    std::vector<Binding> bindings;
    // Being generic, it accepts any stage type with its matching setter. It creates strings and
    // grows the vector, so it may be used only before the scope opens.
    const auto bind = [&](const char* name, auto* stage, auto setter, float base) {
        chain.bind(QString::fromLatin1(name), stage, setter);
        bindings.push_back({QString::fromLatin1(name), base});
    };
    bind("strength", leveler, &LevelerProcessor::setStrength, 4.0f);
    bind("peak", leveler, &LevelerProcessor::setPeak, 0.9f);
    // Prefixes keep the names distinct within the one chain, because several stages have setters
    // of the same name, such as setRatio here and in the gate.
    bind("c_threshold", compressor, &CompressorProcessor::setThresholdDb, -12.0f);
    bind("c_ratio", compressor, &CompressorProcessor::setRatio, 3.0f);
    bind("c_attack", compressor, &CompressorProcessor::setAttackMs, 4.0f);
    bind("c_release", compressor, &CompressorProcessor::setReleaseMs, 60.0f);
    bind("makeup", compressor, &CompressorProcessor::setMakeupLinear, 1.2f);
    bind("drive", limiter, &LimiterProcessor::setDriveLinear, 1.5f);
    bind("ceiling", limiter, &LimiterProcessor::setCeilingLinear, 0.9f);
    bind("g_threshold", gate, &GateProcessor::setThresholdLinear, 0.01f);
    bind("g_ratio", gate, &GateProcessor::setRatio, 5.0f);
    bind("g_attack", gate, &GateProcessor::setAttackMs, 1.0f);
    bind("g_release", gate, &GateProcessor::setReleaseMs, 80.0f);
    bind("intensity", deEsser, &DeEsserProcessor::setIntensity, 0.5f);
    bind("amount", deEsser, &DeEsserProcessor::setAmount, 0.5f);
    bind("frequency", deEsser, &DeEsserProcessor::setFrequency, 0.4f);
    bind("t_rate", tremolo, &TremoloProcessor::setRate, 6.0f);
    bind("t_depth", tremolo, &TremoloProcessor::setDepth, 0.5f);
    bind("p_rate", autoPan, &AutoPanProcessor::setRate, 0.7f);
    bind("p_amount", autoPan, &AutoPanProcessor::setAmount, 0.6f);
    bind("level_in", autoPan, &AutoPanProcessor::setLevelIn, 0.9f);
    bind("level_out", autoPan, &AutoPanProcessor::setLevelOut, 1.1f);
    bind("f_delay", flanger, &FlangerProcessor::setDelayMs, 4.0f);
    bind("f_depth", flanger, &FlangerProcessor::setDepthMs, 3.0f);
    bind("regen", flanger, &FlangerProcessor::setRegenPercent, 30.0f);
    bind("f_mix", flanger, &FlangerProcessor::setWidthPercent, 60.0f);
    bind("f_rate", flanger, &FlangerProcessor::setRate, 0.4f);
    bind("phase", flanger, &FlangerProcessor::setPhaseDegrees, 90.0f);
    bind("invert", flanger, &FlangerProcessor::setInvertRight, 1.0f);
    bind("v_rate", vibrato, &VibratoProcessor::setRate, 5.0f);
    bind("v_depth", vibrato, &VibratoProcessor::setDepth, 0.3f);
    bind("w_delay", widener, &StereoWidenProcessor::setDelayMs, 15.0f);
    bind("feedback", widener, &StereoWidenProcessor::setFeedback, 0.3f);
    bind("crossfeed", widener, &StereoWidenProcessor::setCrossfeed, 0.3f);
    bind("drymix", widener, &StereoWidenProcessor::setDryMix, 0.8f);
    bind("e_delay", echo, &EchoProcessor::setDelayMs, 80.0f);
    bind("e_decay", echo, &EchoProcessor::setDecay, 0.4f);
    bind("e_in", echo, &EchoProcessor::setInGain, 0.9f);
    bind("e_out", echo, &EchoProcessor::setOutGain, 0.9f);
    bind("ch_in", chorus, &ChorusProcessor::setInGain, 0.9f);
    bind("ch_out", chorus, &ChorusProcessor::setOutGain, 0.9f);
    bind("ch_delay", chorus, &ChorusProcessor::setDelayMs, 20.0f);
    bind("ch_decay", chorus, &ChorusProcessor::setDecay, 0.5f);
    bind("ch_speed", chorus, &ChorusProcessor::setRate, 1.5f);
    bind("ch_depth", chorus, &ChorusProcessor::setDepthMs, 3.0f);
    bind("ph_in", phaser, &PhaserProcessor::setInGain, 0.9f);
    bind("ph_out", phaser, &PhaserProcessor::setOutGain, 0.9f);
    bind("ph_delay", phaser, &PhaserProcessor::setDelayMs, 2.0f);
    bind("ph_decay", phaser, &PhaserProcessor::setDecay, 0.5f);
    bind("ph_speed", phaser, &PhaserProcessor::setRate, 0.8f);

    // Every value moves a little from block to block, as keyframed parameters do.
    const auto setAll = [&](int block) {
        // Runs from 1.00 to 1.04 and starts over every five blocks. A delay of 80 ms therefore
        // moves between 80 and 83.2 ms, which makes the delay stages change their length while
        // running.
        const float wobble = 1.0f + 0.01f * float(block % 5);
        for (const auto& binding : bindings)
            chain.setParameter(binding.name, binding.base * wobble);
    };

    chain.prepare(StageHarness::spec(48000, 2, 1024));
    setAll(0);
    chain.reset();
    QCOMPARE(chain.latencySamples(), 0);
    // The stages are asked one by one as well as through the chain. The list names the base class
    // because the pointers have different types and could not be deduced to a common one.
    for (AudioEffectProcessor* stage : std::initializer_list<AudioEffectProcessor*> {
             leveler, compressor, limiter, gate, deEsser, tremolo, autoPan, flanger, vibrato, widener, echo, chorus, phaser})
        QCOMPARE(stage->latencySamples(), 0);

    StageHarness::Channels audio {StageHarness::noise(1024, 71), StageHarness::noise(1024, 72)};
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    juce::dsp::AudioBlock<float> block(pointers, 2, 1024);
    // Views channel 0 of the same buffers, so the mono pass works on samples that the stereo
    // passes have just written.
    juce::dsp::AudioBlock<float> mono(pointers, 1, 1024);

    AllocationCounter::Scope scope;
    for (int i = 0; i < 50; ++i) {
        setAll(i);
        chain.process(block);
        auto part = block.getSubBlock(0, 333);
        chain.process(part);
        // Going from two channels to one and back in each round shows that a change of channel
        // count doesn't make a stage set up its buffers again.
        chain.process(mono);
    }
    chain.reset();
    // The allocation count is read before the loop below and while the scope is still open, so it
    // covers the parameter changes, the 150 process calls and the reset.
    QCOMPARE(scope.allocations(), size_t(0));

    for (const auto& channel : audio)
        for (float v : channel)
            QVERIFY(std::isfinite(v));
}

// Generates a main function that runs the slots under a QCoreApplication, so the test needs no
// display. The .moc include after it is required because the Q_OBJECT class is declared in a
// source file, not in a header.
QTEST_GUILESS_MAIN(TestStageAllocations)
#include "tst_stageallocations.moc"
