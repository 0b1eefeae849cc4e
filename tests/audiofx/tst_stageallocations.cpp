#include "AllocationCounter.h"
#include "ChainProcessor.h"
#include "StageHarness.h"
#include "stages/BandFilterProcessor.h"
#include "stages/BitCrusherProcessor.h"
#include "stages/CrystalizerProcessor.h"
#include "stages/GainProcessor.h"
#include "stages/ThreeBandEqProcessor.h"

#include <QtTest>

using namespace ornik;

// The rack's pattern on the audio thread: every parameter set again, then one block processed.
class TestStageAllocations : public QObject
{
    Q_OBJECT

private slots:
    void processAllocatesNothing();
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
    auto* nested = chain.addStage<ChainProcessor>();
    nested->addStage<BitCrusherProcessor>(BitCrusherProcessor::Linear, 8.0f)->setMix(1.0f);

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
    setAll(0);
    chain.reset();

    StageHarness::Channels audio {StageHarness::noise(1024, 61), StageHarness::noise(1024, 62)};
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    juce::dsp::AudioBlock<float> block(pointers, 2, 1024);

    AllocationCounter::Scope scope;
    for (int i = 0; i < 50; ++i) {
        setAll(i);
        chain.process(block);
        // Shorter blocks as well.
        auto part = block.getSubBlock(0, 333);
        chain.process(part);
    }
    chain.reset();
    QCOMPARE(scope.allocations(), size_t(0));

    for (const auto& channel : audio)
        for (float v : channel)
            QVERIFY(std::isfinite(v));
}

QTEST_GUILESS_MAIN(TestStageAllocations)
#include "tst_stageallocations.moc"
