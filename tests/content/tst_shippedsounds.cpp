// Every shipped audio-effect package on a test signal: through the effect rack (as the mixer runs it)
// it sounds exactly like its chain built and set directly, it changes the signal (level or spectrum),
// and each of its parameters is one its chain answers to.
#include "audio/AudioEffectCatalog.h"
#include "audio/AudioEffectRack.h"
#include "model/Effect.h"

#include "AudioEffectFactory.h"
#include "ChainBlocks.h"
#include "ChainProcessor.h"

#include <QDir>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = kRate; // one second
constexpr int kBlock = 1024;

// Interleaved stereo: three tones whose level steps between loud and quiet every 125 ms, with a little
// noise that differs between the channels.
std::vector<float> testSignal()
{
    std::vector<float> signal(size_t(kFrames) * 2);
    uint32_t seed = 12345;
    for (int i = 0; i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const float level = (i / (kRate / 8)) % 2 == 0 ? 0.6f : 0.04f;
        const float tone = float(0.5 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 1500 * t)
                                 + 0.2 * std::sin(2 * M_PI * 6000 * t));
        seed = seed * 1664525u + 1013904223u;
        const float noise = (float(seed >> 8) / float(1 << 24) - 0.5f) * 0.05f;
        signal[size_t(i) * 2] = level * tone + noise;
        signal[size_t(i) * 2 + 1] = level * tone * 0.8f - noise;
    }
    return signal;
}

// The chain for `processor` built, prepared and set as the rack does it, then run block by block.
std::vector<float> runChainDirectly(const QString& processor, const QMap<QString, float>& values)
{
    std::unique_ptr<ChainProcessor> chain = audiofx::createProcessor(processor);
    if (!chain)
        return {};
    audiofx::prepareChain(*chain, kRate, kBlock, 2);
    std::vector<float> left(kBlock, 0.0f);
    std::vector<float> right(kBlock, 0.0f);
    float* channels[2] = {left.data(), right.data()};
    for (int i = 0; i < 16; ++i) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        audiofx::processChain(*chain, channels, 2, kBlock);
    }
    chain->reset();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        chain->setParameter(it.key(), it.value());
    chain->reset();
    std::vector<float> out = testSignal();
    for (int offset = 0; offset < kFrames; offset += kBlock) {
        const int n = std::min(kBlock, kFrames - offset);
        for (int i = 0; i < n; ++i) {
            left[i] = out[size_t(offset + i) * 2];
            right[i] = out[size_t(offset + i) * 2 + 1];
        }
        audiofx::processChain(*chain, channels, 2, n);
        for (int i = 0; i < n; ++i) {
            out[size_t(offset + i) * 2] = left[i];
            out[size_t(offset + i) * 2 + 1] = right[i];
        }
    }
    return out;
}

std::vector<float> runRack(const QList<AudioEffectSpec>& specs)
{
    AudioEffectRack rack;
    if (!rack.configure(specs, kRate))
        return {};
    std::vector<float> out = testSignal();
    rack.process(out.data(), kFrames);
    return out;
}

// Energy of the difference relative to the energy of `reference`.
double relativeDifference(const std::vector<float>& a, const std::vector<float>& reference)
{
    double diff = 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < reference.size(); ++i) {
        diff += double(a[i] - reference[i]) * (a[i] - reference[i]);
        energy += double(reference[i]) * reference[i];
    }
    return std::sqrt(diff / std::max(energy, 1e-12));
}

} // namespace

class TestShippedSounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        reloadAudioEffectCatalog({QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("audio-effects"))});
        QCOMPARE(audioEffectCatalog().size(), 26);
    }

    void packagesSoundLikeTheirChains_data()
    {
        QTest::addColumn<QString>("id");
        for (const AudioEffectEntry& entry : audioEffectCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    void packagesSoundLikeTheirChains()
    {
        QFETCH(QString, id);
        const AudioEffectEntry* entry = audioEffectDefForId(id);
        QVERIFY(entry);
        Effect effect;
        effect.catalogId = id;
        const QList<AudioEffectSpec> specs = audioEffectSpecsFor({effect});
        QCOMPARE(specs.size(), 1);
        QCOMPARE(specs.first().params.size(), entry->parameters.size());

        const std::vector<float> dry = testSignal();
        const std::vector<float> wet = runRack(specs);
        QCOMPARE(wet.size(), dry.size());
        const std::vector<float> direct = runChainDirectly(entry->processor, specs.first().params);
        QCOMPARE(direct.size(), dry.size());
        QVERIFY2(relativeDifference(wet, direct) < 1e-6, qPrintable(QString::number(relativeDifference(wet, direct))));
        const double change = relativeDifference(wet, dry);
        QVERIFY2(change > 0.02, qPrintable(QStringLiteral("relative change %1").arg(change)));

        // Each parameter moves the sound: its two ends differ.
        for (const EffectParamSpec& param : entry->parameters) {
            QMap<QString, float> low = specs.first().params;
            QMap<QString, float> high = low;
            low[param.key] = float(param.minValue);
            high[param.key] = float(param.maxValue);
            const double moved = relativeDifference(runChainDirectly(entry->processor, low),
                                                    runChainDirectly(entry->processor, high));
            QVERIFY2(moved > 1e-4, qPrintable(param.key + QStringLiteral(" moves %1").arg(moved)));
        }
    }
};

QTEST_GUILESS_MAIN(TestShippedSounds)
#include "tst_shippedsounds.moc"
