/*
 * Checks that a chain forwards prepare, process and reset to its stages in the order they were
 * added, sums their latencies and routes named parameters to bound setters. Logging stages write
 * their calls into a shared list that the tests compare as a whole, so both order and number of
 * calls count. Chains can be nested, and the same checks cover stages inside an inner chain. The
 * chain owns its stages; the pointers from addStage are only borrowed and are valid while the
 * chain lives.
 */
#include "ChainProcessor.h"
#include "StageHarness.h"

#include <QtTest>

#include <stdexcept>

using namespace ornik;

namespace {

// A stage that logs its calls, reports a fixed latency and maps each sample to x * scale + offset.
class Probe final : public AudioEffectProcessor
{
public:
    // The log is borrowed and even the destructor writes to it, so it has to outlive the stage.
    // The tests declare it before the chain, which makes it go last.
    Probe(QStringList* log, QString name, int latency = 0)
        : log(log)
        , name(std::move(name))
        , latency(latency)
    {
    }
    ~Probe() override { log->append(name + ".destroy"); }

    void setOffset(float v) { offset = v; }
    void setScale(float v) { scale = v; }

    void prepare(const juce::dsp::ProcessSpec& spec) override
    {
        log->append(name + ".prepare@" + QString::number(spec.sampleRate));
    }
    void process(juce::dsp::AudioBlock<float>& block) override
    {
        // One entry is written per block, not per run, so tests that compare the log use buffers
        // short enough for a single block.
        log->append(name + ".process");
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                block.getChannelPointer(c)[i] = block.getChannelPointer(c)[i] * scale + offset;
    }
    void reset() override { log->append(name + ".reset"); }
    int latencySamples() const override { return latency; }

    // Left public so that tests can read what a bound setter has stored.
    float offset = 0.0f;
    float scale = 1.0f;

private:
    QStringList* log;
    QString name;
    int latency;
};

// Counts live instances of the member it is part of, to show a failed construction leaks nothing.
struct Tracked
{
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};

class ThrowingStage final : public AudioEffectProcessor
{
public:
    // Members are built before the constructor body, so the counter and the buffer both exist when
    // this throws. The language then destroys them, though the destructor of ThrowingStage itself
    // never runs.
    ThrowingStage() { throw std::runtime_error("no stage"); }
    void prepare(const juce::dsp::ProcessSpec&) override {}
    void process(juce::dsp::AudioBlock<float>&) override {}
    void reset() override {}

private:
    Tracked tracked;
    std::vector<float> buffer = std::vector<float>(4096);
};

StageHarness::Channels ramp(int frames)
{
    StageHarness::Channels audio(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i) {
        // The channels have opposite signs, so swapping them would be noticed.
        audio[0][size_t(i)] = float(i) / float(frames);
        audio[1][size_t(i)] = -float(i) / float(frames);
    }
    return audio;
}

} // namespace

class TestChainProcessor : public QObject
{
    Q_OBJECT

private slots:
    void emptyChainPassesAudio();
    void stagesRunInOrder();
    void nestedChainReachesInnerStages();
    void latencyIsTheSum_data();
    void latencyIsTheSum();
    void bindingTable();
    void failedStageConstructionAddsNothing();
    void destructionOrder();
};

void TestChainProcessor::emptyChainPassesAudio()
{
    ChainProcessor chain;
    chain.prepare(StageHarness::spec(48000));
    // No name is bound in this chain, so the call must have no effect.
    chain.setParameter(QStringLiteral("gain"), 2.0f);
    auto audio = ramp(1500);
    const auto input = audio;
    StageHarness::run(chain, audio);
    chain.reset();
    QVERIFY(audio == input);
    QCOMPARE(chain.latencySamples(), 0);
}

void TestChainProcessor::stagesRunInOrder()
{
    QStringList log;
    ChainProcessor chain;
    // addStage builds the stage from the given arguments and returns a typed pointer, which allows
    // setters specific to Probe to be called on it.
    chain.addStage<Probe>(&log, QStringLiteral("a"))->setOffset(1.0f);
    chain.addStage<Probe>(&log, QStringLiteral("b"))->setScale(2.0f);
    chain.prepare(StageHarness::spec(44100));
    StageHarness::Channels audio {{0.5f, -1.0f}};
    StageHarness::run(chain, audio);
    chain.reset();
    // Each stage works on the output of the one before: (x + 1) * 2.
    QCOMPARE(audio[0][0], 3.0f);
    // (-1 + 1) * 2 = 0, and the first sample gives (0.5 + 1) * 2 = 3. In reverse order the results
    // would be -1 and 2.
    QCOMPARE(audio[0][1], 0.0f);
    QCOMPARE(log, QStringList({"a.prepare@44100", "b.prepare@44100", "a.process", "b.process", "a.reset", "b.reset"}));
}

void TestChainProcessor::nestedChainReachesInnerStages()
{
    QStringList log;
    ChainProcessor outer;
    outer.addStage<Probe>(&log, QStringLiteral("first"));
    // A chain is itself a stage, so it can be added like one. The returned pointer is needed to
    // fill it and to set its parameters.
    auto* inner = outer.addStage<ChainProcessor>();
    auto* innerStage = inner->addStage<Probe>(&log, QStringLiteral("inner"));
    inner->bind(QStringLiteral("offset"), innerStage, &Probe::setOffset);
    outer.addStage<Probe>(&log, QStringLiteral("last"));

    // The inner chain's names belong to it, not to the outer chain.
    outer.setParameter(QStringLiteral("offset"), 5.0f);
    // Still the initial value: the outer chain does not search nested chains for a name it lacks.
    QCOMPARE(innerStage->offset, 0.0f);
    inner->setParameter(QStringLiteral("offset"), 5.0f);

    outer.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {{1.0f}};
    StageHarness::run(outer, audio);
    outer.reset();
    // 1 + 5 = 6, as the outer stages keep their neutral scale and offset.
    QCOMPARE(audio[0][0], 6.0f);
    // The inner stage appears exactly where its chain was added, between first and last, for each
    // of the three calls.
    QCOMPARE(log, QStringList({"first.prepare@48000", "inner.prepare@48000", "last.prepare@48000", "first.process",
                               "inner.process", "last.process", "first.reset", "inner.reset", "last.reset"}));
}

void TestChainProcessor::latencyIsTheSum_data()
{
    QTest::addColumn<QList<int>>("outer");
    QTest::addColumn<QList<int>>("inner"); // empty: no nested chain
    QTest::addColumn<int>("expected");

    QTest::newRow("0, 0, 1024") << QList<int> {0, 0, 1024} << QList<int> {} << 1024;
    // 0 + 7 from the outer stages and 1024 + 5 from the nested chain make 1036.
    QTest::newRow("nested adds its sum") << QList<int> {0, 7} << QList<int> {1024, 5} << 1036;
    // The inner list holds a single stage without latency, so a nested chain is built and
    // contributes 0 to the sum.
    QTest::newRow("nested empty chain") << QList<int> {3} << QList<int> {0} << 3;
}

void TestChainProcessor::latencyIsTheSum()
{
    QFETCH(QList<int>, outer);
    QFETCH(QList<int>, inner);
    QFETCH(int, expected);

    QStringList log;
    ChainProcessor chain;
    for (int latency : outer)
        chain.addStage<Probe>(&log, QStringLiteral("outer"), latency);
    if (!inner.isEmpty()) {
        auto* nested = chain.addStage<ChainProcessor>();
        for (int latency : inner)
            nested->addStage<Probe>(&log, QStringLiteral("inner"), latency);
    }
    // prepare has not been called, so the sum must be available as soon as the stages are added.
    QCOMPARE(chain.latencySamples(), expected);
}

void TestChainProcessor::bindingTable()
{
    QStringList log;
    ChainProcessor chain;
    auto* stage = chain.addStage<Probe>(&log, QStringLiteral("tremolo"));
    // -1 is never sent to these setters, so a variable that still holds it shows that its setter
    // did not run.
    float first = -1.0f;
    float second = -1.0f;

    // Binding a name again replaces the earlier setter.
    chain.bind(QStringLiteral("depth"), [&first](float v) { first = v; });
    chain.bind(QStringLiteral("depth"), [&second](float v) { second = v; });
    chain.setParameter(QStringLiteral("depth"), 0.25f);
    // The replaced setter must not run alongside the new one.
    QCOMPARE(first, -1.0f);
    QCOMPARE(second, 0.25f);

    // Two names on one setter both drive it; the later call wins.
    chain.bind(QStringLiteral("rate"), stage, &Probe::setOffset);
    chain.bind(QStringLiteral("freq"), stage, &Probe::setOffset);
    chain.setParameter(QStringLiteral("rate"), 3.0f);
    QCOMPARE(stage->offset, 3.0f);
    chain.setParameter(QStringLiteral("freq"), 7.0f);
    QCOMPARE(stage->offset, 7.0f);

    // Names are exact: another case, an unknown name or an empty one change nothing.
    chain.setParameter(QStringLiteral("Depth"), 0.75f);
    chain.setParameter(QStringLiteral("RATE"), 1.0f);
    chain.setParameter(QStringLiteral("unknown"), 1.0f);
    chain.setParameter(QString(), 1.0f);
    QCOMPARE(second, 0.25f);
    QCOMPARE(stage->offset, 7.0f);
    QCOMPARE(stage->scale, 1.0f);

    // Values pass unchanged, whatever their range.
    chain.setParameter(QStringLiteral("depth"), -1e9f);
    QCOMPARE(second, -1e9f);

    // An empty setter is ignored rather than called.
    chain.bind(QStringLiteral("depth"), std::function<void(float)>());
    // The empty setter does replace the earlier one: if that were still bound, second would become
    // 1. The call has to find the empty function and return without invoking it, which would throw
    // std::bad_function_call.
    chain.setParameter(QStringLiteral("depth"), 1.0f);
    QCOMPARE(second, -1e9f);
}

void TestChainProcessor::failedStageConstructionAddsNothing()
{
    QStringList log;
    ChainProcessor chain;
    chain.addStage<Probe>(&log, QStringLiteral("kept"), 1024)->setScale(0.5f);

    // The exception must come out of addStage unchanged, and the half-built stage must not stay in
    // the chain.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, chain.addStage<ThrowingStage>());
    QCOMPARE(Tracked::alive, 0);

    // The earlier stage is still there and nothing was added beside it: the latency is unchanged,
    // 1 * 0.5 = 0.5, and the log shows one prepare and one process.
    QCOMPARE(chain.latencySamples(), 1024);
    chain.prepare(StageHarness::spec(48000));
    StageHarness::Channels audio {{1.0f}};
    StageHarness::run(chain, audio);
    QCOMPARE(audio[0][0], 0.5f);
    QCOMPARE(log, QStringList({"kept.prepare@48000", "kept.process"}));
}

void TestChainProcessor::destructionOrder()
{
    QStringList log;
    {
        // The inner scope ends the chain's life while the log still exists to receive the entries.
        ChainProcessor chain;
        auto* a = chain.addStage<Probe>(&log, QStringLiteral("a"));
        chain.addStage<Probe>(&log, QStringLiteral("b"));
        chain.addStage<Probe>(&log, QStringLiteral("c"));
        // A setter that notes its own destruction.
        struct Witness
        {
            explicit Witness(QStringList* l) : log(l) {}
            ~Witness() { log->append(QStringLiteral("setter.destroy")); }
            QStringList* log;
        };
        // Shared ownership keeps the setter copyable, as std::function requires, while the
        // destructor entry is still written only once, when the last copy goes.
        auto witness = std::make_shared<Witness>(&log);
        chain.bind(QStringLiteral("x"), [witness, a](float v) { a->setOffset(v); });
        // Drops the local reference, leaving the bound setter as the owner, so the entry marks the
        // moment the chain releases its bindings.
        witness.reset();
    }
    // Setters go before the stages because they may hold raw pointers to them, as this one does to
    // a. The stages then follow in the order they were added.
    QCOMPARE(log, QStringList({"setter.destroy", "a.destroy", "b.destroy", "c.destroy"}));
}

QTEST_GUILESS_MAIN(TestChainProcessor)
#include "tst_chainprocessor.moc"
