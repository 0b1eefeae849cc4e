/*
 * Drives the rack through configure(), process(), warmUp() and reset() with short synthetic stereo
 * blocks and judges it by what comes out. Most checks lean on one trick: an echo swallows a click
 * and gives it back 100 ms later, so whether the repeat shows up tells if the chain's state
 * survived what happened in between. repeatAfter() packages that trick and takes the event under
 * test as a callable. The other helpers build effect specs and interleaved sample blocks, two
 * floats per frame. Each test owns its racks, so no audio state passes from one test to the next.
 */
#include "audio/AudioEffectRack.h"

#include "AllocationCounter.h"
#include "AudioEffectFactory.h"
#include "ChainBlocks.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr int kRepeatFrame = 4800; // the echo's 100 ms delay at 48 kHz

AudioEffectSpec echo(float decay = 0.5f, int prerollMs = 0)
{
    return { QStringLiteral("echo"), prerollMs, { { "delay", 100.0f }, { "decay", decay } } };
}

AudioEffectSpec chorus()
{
    return { QStringLiteral("chorus"), 0, {} };
}

// Carries no parameters, so it suits tests where only the id, the latency or the pre-roll matters.
AudioEffectSpec named(const QString& processor, int prerollMs = 0)
{
    return { processor, prerollMs, {} };
}

// Widens before doubling, so the sample count is computed in size_t and not in int.
std::vector<float> silence(int frames)
{
    return std::vector<float>(std::size_t(frames) * 2, 0.0f);
}

// One block whose first frame is a full-scale click.
std::vector<float> click(int frames = 1024)
{
    std::vector<float> block = silence(frames);
    block[0] = block[1] = 1.0f;
    return block;
}

// Repeatable pseudo-random samples from a fixed seed: two calls with the same length give equal
// blocks. The multiplication wraps modulo 2^32, which is defined for unsigned types.
std::vector<float> noise(int frames)
{
    std::vector<float> block(std::size_t(frames) * 2);
    quint32 state = 12345;
    for (float& sample : block) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to [-0.5, 0.5). The first state is
        // 87,628,868, which shifts down to 342,300 and gives about -0.48.
        sample = float(state >> 8) / float(1 << 24) - 0.5f;
    }
    return block;
}

float peak(const std::vector<float>& block)
{
    float value = 0.0f;
    for (float sample : block)
        value = std::max(value, std::abs(sample));
    return value;
}

// Peak of the silence following a click, after `between` ran on the rack: what the echo's repeat
// left of the click.
template <typename Between> float repeatAfter(AudioEffectRack& rack, Between between)
{
    // The click sits at frame 0, so its repeat is due at frame 4,800, which is frame 3,776 of the
    // silence. The silence ends at frame 9,216, before the second repeat at 9,600, so for an echo
    // alone the peak equals its decay.
    std::vector<float> first = click();
    rack.process(first.data(), 1024);
    // Runs while the click is inside the delay line and nothing of the repeat has come out yet.
    between();
    std::vector<float> rest = silence(8192);
    rack.process(rest.data(), 8192);
    return peak(rest);
}

// Asks a prepared processor for its latency, so the expected prime lengths follow the processor
// and not a number copied into the test.
int pitchLatency()
{
    std::unique_ptr<ChainProcessor> chain = audiofx::createProcessor(QStringLiteral("pitch"));
    audiofx::prepareChain(*chain, kRate, 1024, 2);
    return chain->latencySamples();
}

} // namespace

class TestAudioEffectRack : public QObject
{
    Q_OBJECT

private slots:
    void signatureKeepsOrRebuilds();
    void rebuiltChainsStartAtConfiguredValues_data();
    void rebuiltChainsStartAtConfiguredValues();
    void parameterChangeReachesRunningChain();
    void emptyAndUnknownSpecs();
    void primeFrames_data();
    void primeFrames();
    void blocksOfAnySize();
    void warmUpAdvancesStateOnly();
    void guardsAndReset();
    void processingAllocatesNothing();
};

void TestAudioEffectRack::signatureKeepsOrRebuilds()
{
    const QList<AudioEffectSpec> specs { echo(), chorus() };

    AudioEffectRack kept;
    QVERIFY(kept.configure(specs, kRate));
    // An equal spec list keeps the running chains, and the click with them. A failing QVERIFY
    // inside the lambda leaves just the lambda; repeatAfter() still finishes.
    QVERIFY(repeatAfter(kept, [&] { QVERIFY(kept.configure(specs, kRate)); }) > 0.1f);

    AudioEffectRack swapped;
    QVERIFY(swapped.configure(specs, kRate));
    // Same effects, other order: the chains are rebuilt and the click is lost, so the silence
    // stays exactly 0.
    QCOMPARE(repeatAfter(swapped, [&] { QVERIFY(swapped.configure({ chorus(), echo() }, kRate)); }), 0.0f);

    AudioEffectRack rate;
    QVERIFY(rate.configure(specs, kRate));
    QCOMPARE(repeatAfter(rate, [&] { QVERIFY(rate.configure(specs, 44100)); }), 0.0f);

    // A rebuild leaves the mixer's bookkeeping alone.
    rate.setLastTimelineEndUs(1000);
    // The rack last ran at 44,100, so going back to 48,000 is a real rebuild.
    QVERIFY(rate.configure(specs, kRate));
    QCOMPARE(rate.lastTimelineEndUs(), qint64(1000));
}

void TestAudioEffectRack::rebuiltChainsStartAtConfiguredValues_data()
{
    QTest::addColumn<QList<AudioEffectSpec>>("before"); // what the rack ran before; empty: a new rack
    QTest::newRow("new rack") << QList<AudioEffectSpec>();
    QTest::newRow("rebuilt from other chains") << QList<AudioEffectSpec> { echo() };
}

// A bitcrusher at 1 bit, fully wet, turns a constant 0.3 into 0 from the first sample on; gliding in
// from its built-in mix would let the dry signal through for the first 20 ms.
void TestAudioEffectRack::rebuiltChainsStartAtConfiguredValues()
{
    QFETCH(QList<AudioEffectSpec>, before);
    AudioEffectRack rack;
    if (!before.isEmpty()) {
        QVERIFY(rack.configure(before, kRate));
        // Fills the old echo with signal, so anything carried over into the new chain would break
        // the zero peak below.
        std::vector<float> block = noise(1024);
        rack.process(block.data(), 1024);
    }
    const AudioEffectSpec crusher { QStringLiteral("bitcrush"), 0,
                                    { { "bits", 1.0f }, { "samples", 1.0f }, { "mix", 1.0f } } };
    QVERIFY(rack.configure({ crusher }, kRate));
    std::vector<float> block(2 * 1024, 0.3f);
    rack.process(block.data(), 1024);
    QCOMPARE(peak(block), 0.0f);
}

void TestAudioEffectRack::parameterChangeReachesRunningChain()
{
    AudioEffectRack rack;
    QVERIFY(rack.configure({ echo(0.5f) }, kRate));
    // Same chains, new decay: the repeat of the earlier click arrives at the new level.
    const float repeat = repeatAfter(rack, [&] { QVERIFY(rack.configure({ echo(0.25f) }, kRate)); });
    // The repeat is due 3,776 frames (about 79 ms) after the change. The tolerance separates 0.25
    // from the old 0.5, and a lost click would read 0.
    QVERIFY2(std::abs(repeat - 0.25f) < 1e-3f, qPrintable(QString::number(repeat)));
}

void TestAudioEffectRack::emptyAndUnknownSpecs()
{
    AudioEffectRack rack;
    QVERIFY(!rack.configure({}, kRate));
    QCOMPARE(rack.primeFrames(), 0);

    QVERIFY(rack.configure({ echo() }, kRate));
    rack.setLastTimelineEndUs(5);
    QVERIFY(!rack.configure({}, kRate));
    // Emptying the rack sets the timeline end back to -1, unlike a rebuild, which keeps it.
    QCOMPARE(rack.lastTimelineEndUs(), qint64(-1));
    std::vector<float> block = click();
    rack.process(block.data(), 1024);
    // With no chains, process() leaves the block as it was.
    QCOMPARE(block, click());

    // Emptied, then rebuilt from fresh state.
    QVERIFY(rack.configure({ echo() }, kRate));
    QVERIFY(repeatAfter(rack, [] {}) > 0.1f);
    QVERIFY(!rack.configure({ echo() }, 0));

    QVERIFY(!rack.configure({ named("reverb"), named("") }, kRate));
    // Asked twice because an unchanged list must still report that there is nothing to run.
    QVERIFY(!rack.configure({ named("reverb"), named("") }, kRate));
    QCOMPARE(rack.primeFrames(), 0);

    // Unknown ids take no chain and no parameters: the echo still gets its own decay.
    QVERIFY(rack.configure({ named("reverb", 2000), echo(0.25f) }, kRate));
    // The 2,000 ms pre-roll belongs to the unknown id and does not count.
    QCOMPARE(rack.primeFrames(), 0);
    QVERIFY(std::abs(repeatAfter(rack, [] {}) - 0.25f) < 1e-3f);
}

void TestAudioEffectRack::primeFrames_data()
{
    QTest::addColumn<QList<AudioEffectSpec>>("specs");
    QTest::addColumn<int>("expected");
    const int latency = pitchLatency();
    // With a latency of 0 the "latency only" row could not be told from "no chains".
    QVERIFY(latency > 0);
    QTest::newRow("pre-roll 500 ms") << QList<AudioEffectSpec> { echo(0.5f, 500) } << 24000;
    QTest::newRow("latency only") << QList<AudioEffectSpec> { named("pitch") } << latency;
    QTest::newRow("latencies add up") << QList<AudioEffectSpec> { named("pitch"), named("pitch") } << 2 * latency;
    // Pre-rolls are not summed (600 ms would be 28,800 frames), and the pitch latency is not added
    // on top of the 500 ms.
    QTest::newRow("longest pre-roll wins")
        << QList<AudioEffectSpec> { named("pitch", 500), echo(0.5f, 100) } << 24000;
    // 2,000,000,000 ms at 48 frames per ms is 96,000,000,000 frames, far beyond an int; the bound
    // gives 10 x 48,000.
    QTest::newRow("huge pre-roll bounded to 10 s")
        << QList<AudioEffectSpec> { named("pitch", 2000000000) } << 480000;
    QTest::newRow("negative pre-roll") << QList<AudioEffectSpec> { named("pitch", -5) } << latency;
    QTest::newRow("no chains") << QList<AudioEffectSpec> { named("reverb", 500) } << 0;
}

void TestAudioEffectRack::primeFrames()
{
    QFETCH(QList<AudioEffectSpec>, specs);
    QFETCH(int, expected);
    AudioEffectRack rack;
    // The result is not checked because the "no chains" row makes configure() return false.
    rack.configure(specs, kRate);
    QCOMPARE(rack.primeFrames(), expected);
}

void TestAudioEffectRack::blocksOfAnySize()
{
    const QList<AudioEffectSpec> specs { echo(), chorus(), named("pitch") };
    const std::vector<float> input = noise(2500);

    AudioEffectRack whole;
    QVERIFY(whole.configure(specs, kRate));
    std::vector<float> once = input;
    whole.process(once.data(), 2500);

    AudioEffectRack pieces;
    QVERIFY(pieces.configure(specs, kRate));
    std::vector<float> split = input;
    pieces.process(split.data(), 1024);
    // Offsets count floats, so a frame position is doubled. The pieces are 1,024 + 1,024 + 452 =
    // 2,500 frames.
    pieces.process(split.data() + 2 * 1024, 1024);
    pieces.process(split.data() + 2 * 2048, 452);

    // Without this, chains that did nothing would pass the comparison below, which is exact.
    QVERIFY(once != input);
    QCOMPARE(once, split);
}

void TestAudioEffectRack::warmUpAdvancesStateOnly()
{
    AudioEffectRack rack;
    QVERIFY(rack.configure({ echo() }, kRate));
    const std::vector<float> input = click();
    rack.warmUp(input.data(), 1024);
    QCOMPARE(input, click());
    std::vector<float> rest = silence(8192);
    rack.process(rest.data(), 8192);
    // Frame 4,800 minus the 1,024 warmed up is frame 3,776, so the left sample has index 7,552.
    const std::size_t repeat = 2 * std::size_t(kRepeatFrame - 1024);
    QVERIFY(std::abs(rest[repeat] - 0.5f) < 1e-3f);
    QVERIFY(std::abs(rest[repeat + 1] - 0.5f) < 1e-3f);
}

void TestAudioEffectRack::guardsAndReset()
{
    AudioEffectRack rack;
    QVERIFY(rack.configure({ echo() }, kRate));
    std::vector<float> block = click();
    rack.process(nullptr, 1024);
    rack.warmUp(nullptr, 1024);
    rack.process(block.data(), 0);
    rack.process(block.data(), -3);
    rack.warmUp(block.data(), 0);
    QCOMPARE(block, click());
    // Nothing above reached the chains: the click now is the first thing they hear.
    QVERIFY(repeatAfter(rack, [] {}) > 0.1f);

    rack.setLastTimelineEndUs(42);
    QCOMPARE(rack.lastTimelineEndUs(), qint64(42));
    // reset() drops the click from the delay line and also sets the timeline end back to -1.
    QCOMPARE(repeatAfter(rack, [&] { rack.reset(); }), 0.0f);
    QCOMPARE(rack.lastTimelineEndUs(), qint64(-1));

    // A moved rack carries its chains and state.
    std::vector<float> first = click();
    rack.process(first.data(), 1024);
    AudioEffectRack moved(std::move(rack));
    std::vector<float> rest = silence(8192);
    moved.process(rest.data(), 8192);
    QVERIFY(peak(rest) > 0.1f);
    // Assigns into a rack that was moved from, which has to be usable as a target again.
    rack = std::move(moved);
    QCOMPARE(rack.primeFrames(), 0);
}

void TestAudioEffectRack::processingAllocatesNothing()
{
    // The pitch shifter's queues grow during its first blocks; a fresh rack has that behind it.
    AudioEffectRack rack;
    QVERIFY(rack.configure({ echo(), chorus(), named("pitch"), named("compressor") }, kRate));
    // Both buffers are created before the counting scope opens, so the count covers the rack calls
    // alone.
    std::vector<float> block = noise(3000);
    const std::vector<float> input = noise(1500);

    const AllocationCounter::Scope scope;
    rack.warmUp(input.data(), 1500);
    rack.process(block.data(), 3000);
    rack.process(block.data(), 452);
    rack.reset();
    rack.warmUp(input.data(), 1024);
    rack.process(block.data(), 1);
    QCOMPARE(scope.allocations(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TestAudioEffectRack)
#include "tst_audioeffectrack.moc"
