// Prompts, masks and tracking of the cut-out engine on the scripted test graphs (make_cutout_graph.py).
// The engine loads once in this process; a test that swaps in another graph puts the normal one back.
#include "ai/Sam2Segmenter.h"
#include "ai/Sam2Track.h"

#include "CutoutTestKit.h"
#include "OrtTestKit.h"
#include "Sam2SegmenterTestAccess.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;
using Impl = Sam2Segmenter::Impl;
using State = Sam2Segmenter::Track::State;

namespace {

constexpr size_t kMemory = State::kMemorySize;
constexpr size_t kPointerRows = 28672;

// An embedding made by hand: every map filled with `value`, `feats2NoMem` with `logits`.
Sam2Embedding handEmbedding(QSize sourceSize, float value = 0.0f, float logits = 0.0f)
{
    Sam2Embedding embedding;
    embedding.feats0.assign(Sam2Embedding::kFeats0Size, value);
    embedding.feats1.assign(Sam2Embedding::kFeats1Size, value);
    embedding.feats2.assign(Sam2Embedding::kFeats2Size, value);
    embedding.feats2NoMem.assign(Sam2Embedding::kFeats2Size, logits);
    embedding.visionPosEmbed.assign(Sam2Embedding::kFeats2Size, value);
    embedding.sourceSize = sourceSize;
    embedding.valid = true;
    return embedding;
}

Sam2Prompt prompt(const QList<QPointF>& points, const QList<int>& labels)
{
    return Sam2Prompt { points, labels };
}

int level(const QImage& grey, int x, int y)
{
    return grey.constScanLine(y)[x];
}

// Row `row` (64 values) of a memory layout.
const float* rowOf(const std::vector<float>& layout, size_t row)
{
    return layout.data() + row * State::kMemDim;
}

// The temporal table of the kit's constants: value (r, c) = r + c / 100.
float tableValue(int row, int c)
{
    return float(row + c / 100.0);
}

// Whether slot `slot` holds `memory` and `positions` plus table row `tableRow`.
bool slotHolds(const std::vector<float>& outMemory, const std::vector<float>& outPositions, int slot,
    const std::vector<float>& memory, const std::vector<float>& positions, int tableRow)
{
    const size_t base = size_t(slot) * kMemory;
    for (size_t i = 0; i < kMemory; ++i) {
        if (outMemory[base + i] != memory[i]
            || outPositions[base + i] != positions[i] + tableValue(tableRow, int(i % State::kMemDim)))
            return false;
    }
    return true;
}

} // namespace

class TestCutoutTrack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void memoryLayout();
    void pointerPositions_data();
    void pointerPositions();
    void pointerRows();
    void decoderResults();
    void promptChecks();
    void promptPointsFarOff();
    void trackBoundsAndReseed();
    void graphFailures_data();
    void graphFailures();

private:
    // Replaces graph `index` by `kind`, or by its normal graph for an empty kind.
    void useGraph(Impl::GraphIndex index, const QString& kind);
    std::unique_ptr<Sam2Segmenter::Track> seededTrack(const Sam2Embedding& embedding);

    QTemporaryDir temp_;
    Sam2Embedding frame_; // a real encoded 1920 x 1080 frame
};

void TestCutoutTrack::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    qputenv("ORNIK_SAM2_MODEL_DIR", temp_.path().toLocal8Bit());
    qputenv("ORNIK_ORT_EP", "cpu");
    QCOMPARE(CutoutTestKit::makeModelFolder(temp_.path()), QString());
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    frame_ = engine->encode(picture);
    QVERIFY2(frame_.valid, qPrintable(engine->lastError()));
}

void TestCutoutTrack::useGraph(Impl::GraphIndex index, const QString& kind)
{
    static const char* const normal[]
        = { "cutout-encoder", "cutout-decoder", "cutout-memory-encoder", "cutout-memory-attention", "cutout-pointer" };
    QString error;
    const QString path = CutoutTestKit::graphPath(kind.isEmpty() ? QLatin1String(normal[index]) : kind, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(Sam2SegmenterTestAccess::replaceGraph(index, path), QString());
}

std::unique_ptr<Sam2Segmenter::Track> TestCutoutTrack::seededTrack(const Sam2Embedding& embedding)
{
    std::unique_ptr<Sam2Segmenter::Track> track = Sam2Segmenter::instance()->newTrack();
    if (!track)
        return track;
    const Sam2MaskResult seeded = track->seed(embedding, prompt({ QPointF(960, 540) }, { 1 }));
    if (!seeded.ok)
        qWarning("seed failed: %s", qPrintable(seeded.error));
    return seeded.ok ? std::move(track) : nullptr;
}

// The seven slots: the conditioning memory while no recent one exists, then the recent ones newest
// first, the oldest repeated; each slot's positions carry its table row.
void TestCutoutTrack::memoryLayout()
{
    std::unique_ptr<Sam2Segmenter::Track> track = Sam2Segmenter::instance()->newTrack();
    QVERIFY(track);
    State& state = Sam2SegmenterTestAccess::state(*track);
    state.conditioningMemory.resize(kMemory);
    state.conditioningPositions.resize(kMemory);
    for (size_t i = 0; i < kMemory; ++i) {
        state.conditioningMemory[i] = float(i % 997);
        state.conditioningPositions[i] = float(i % 13) / 4.0f;
    }
    std::vector<float> pointer(256);
    for (size_t i = 0; i < pointer.size(); ++i)
        pointer[i] = float(i) + 0.25f;
    state.pointers = { pointer };
    state.pointerFrames = { 0 };
    state.frameCounter = 1;

    std::vector<float> memory;
    std::vector<float> positions;
    QString error;
    QVERIFY2(state.buildMemory(memory, positions, &error), qPrintable(error));
    QCOMPARE(memory.size(), size_t(1839104));
    QCOMPARE(positions.size(), size_t(1839104));
    for (int slot = 0; slot < 7; ++slot) {
        QVERIFY2(slotHolds(memory, positions, slot, state.conditioningMemory, state.conditioningPositions, 6),
            qPrintable(QStringLiteral("slot %1").arg(slot)));
    }
    // One pointer at frame 0, counter 1: the pointer graph gets 16 times 1 / 1.
    for (size_t i = 0; i < 16; ++i) {
        for (size_t t = 0; t < 4; ++t) {
            const float* values = rowOf(memory, kPointerRows + 4 * i + t);
            const float* encoded = rowOf(positions, kPointerRows + 4 * i + t);
            for (size_t c = 0; c < 64; ++c) {
                QCOMPARE(values[c], pointer[64 * t + c]);
                QCOMPARE(encoded[c], 1.0f);
            }
        }
    }

    // Three recent memories: slots 1 to 3 newest to oldest with rows 0 to 2, slots 4 to 6 the oldest.
    for (int n = 0; n < 3; ++n) {
        state.recentMemories.push_back(std::vector<float>(kMemory, float(10 + n)));
        state.recentPositions.push_back(std::vector<float>(kMemory, float(n) / 10.0f));
    }
    QVERIFY2(state.buildMemory(memory, positions, &error), qPrintable(error));
    QVERIFY(slotHolds(memory, positions, 0, state.conditioningMemory, state.conditioningPositions, 6));
    const int expectedRecent[] = { 2, 1, 0, 0, 0, 0 };
    for (int slot = 1; slot <= 6; ++slot) {
        const int index = expectedRecent[slot - 1];
        QVERIFY2(slotHolds(memory, positions, slot, state.recentMemories[size_t(index)],
                     state.recentPositions[size_t(index)], slot - 1),
            qPrintable(QStringLiteral("slot %1").arg(slot)));
    }
}

void TestCutoutTrack::pointerPositions_data()
{
    QTest::addColumn<int>("pointers"); // at frames 0, 1, ..., pointers - 1
    QTest::addColumn<int>("counter");
    QTest::addColumn<QList<float>>("inputs"); // the pointer graph's 16 inputs, read back from its rows

    QList<float> two { 1.0f };
    for (int i = 1; i < 16; ++i)
        two.append(2.0f);
    QTest::newRow("two pointers at counter 2: divisor 1") << 2 << 2 << two;
    QList<float> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.append(float(i + 1) / 15.0f);
    QTest::newRow("sixteen pointers at counter 16: divisor 15") << 16 << 16 << sixteen;
}

// The relative times of the pointers, newest first, as the pointer graph (row i = its input i) hands
// them back into the positions of rows 28,672 + 4i + t.
void TestCutoutTrack::pointerPositions()
{
    QFETCH(int, pointers);
    QFETCH(int, counter);
    QFETCH(QList<float>, inputs);
    std::unique_ptr<Sam2Segmenter::Track> track = Sam2Segmenter::instance()->newTrack();
    State& state = Sam2SegmenterTestAccess::state(*track);
    state.conditioningMemory.assign(kMemory, 0.0f);
    state.conditioningPositions.assign(kMemory, 0.0f);
    for (int k = 0; k < pointers; ++k) {
        state.pointers.push_back(std::vector<float>(256, float(k)));
        state.pointerFrames.push_back(k);
    }
    state.frameCounter = counter;
    std::vector<float> memory;
    std::vector<float> positions;
    QString error;
    QVERIFY2(state.buildMemory(memory, positions, &error), qPrintable(error));
    for (int i = 0; i < 16; ++i) {
        const int newestFirst = pointers - 1 - std::min(i, pointers - 1);
        for (size_t t = 0; t < 4; ++t) {
            const size_t row = kPointerRows + 4 * size_t(i) + t;
            QCOMPARE(rowOf(positions, row)[63], inputs.at(i));
            QCOMPARE(rowOf(memory, row)[5], float(newestFirst));
        }
    }
}

// A pointer under 256 values leaves its rows 0; without pointers the rows stay 0 and the pointer
// graph is not run (here it would throw).
void TestCutoutTrack::pointerRows()
{
    std::unique_ptr<Sam2Segmenter::Track> track = Sam2Segmenter::instance()->newTrack();
    State& state = Sam2SegmenterTestAccess::state(*track);
    state.conditioningMemory.assign(kMemory, 1.0f);
    state.conditioningPositions.assign(kMemory, 1.0f);
    state.pointers = { std::vector<float>(256, 3.0f), std::vector<float>(255, 4.0f) };
    state.pointerFrames = { 0, 1 };
    state.frameCounter = 2;
    std::vector<float> memory;
    std::vector<float> positions;
    QString error;
    QVERIFY2(state.buildMemory(memory, positions, &error), qPrintable(error));
    // Position 0 is the short newest pointer; positions 1 to 15 repeat the full oldest one.
    for (size_t t = 0; t < 4; ++t) {
        QCOMPARE(rowOf(memory, kPointerRows + t)[0], 0.0f);
        QCOMPARE(rowOf(positions, kPointerRows + t)[0], 0.0f);
        QCOMPARE(rowOf(memory, kPointerRows + 4 + t)[0], 3.0f);
        QCOMPARE(rowOf(positions, kPointerRows + 4 + t)[0], 2.0f);
    }

    useGraph(Impl::PointerPositions, QStringLiteral("cutout-pointer-throws"));
    state.pointers.clear();
    state.pointerFrames.clear();
    const bool built = state.buildMemory(memory, positions, &error);
    useGraph(Impl::PointerPositions, {});
    QVERIFY2(built, qPrintable(error));
    for (size_t row = kPointerRows; row < kPointerRows + 64; ++row) {
        QVERIFY(std::all_of(rowOf(memory, row), rowOf(memory, row) + 64, [](float v) { return v == 0.0f; }));
        QVERIFY(std::all_of(rowOf(positions, row), rowOf(positions, row) + 64, [](float v) { return v == 0.0f; }));
    }
}

void TestCutoutTrack::decoderResults()
{
    Sam2Segmenter* engine = Sam2Segmenter::instance();

    // Points move into model space (the test decoder's "iou" is the first coordinate, and its pointer
    // adds the sum of the coordinates to feats0).
    const Sam2MaskResult edge = engine->segmentSeed(frame_, prompt({ QPointF(1920, 540) }, { 1 }));
    QVERIFY2(edge.ok, qPrintable(edge.error));
    QCOMPARE(edge.iou, 1024.0f);
    QCOMPARE(edge.mask.size(), QSize(1920, 1080));
    QCOMPARE(edge.mask.format(), QImage::Format_Grayscale8);
    std::unique_ptr<Sam2Segmenter::Track> track = engine->newTrack();
    QVERIFY(track->seed(frame_, prompt({ QPointF(480, 270), QPointF(1920, 1080) }, { 1, 0 })).ok);
    const State& state = Sam2SegmenterTestAccess::state(*track);
    QCOMPARE(state.pointers.back().front() - frame_.feats0.front(), float(256 + 256 + 1024 + 1024));

    // 255 x sigmoid(logit) + 0.5, truncated: a logit of 0 gives 128 (set), -0.01 gives 127 (not set).
    Sam2Embedding square = handEmbedding(QSize(1024, 1024));
    std::fill(square.feats2NoMem.begin() + Sam2Embedding::kFeats2Size / 2, square.feats2NoMem.end(), -0.01f);
    const Sam2MaskResult half = engine->segmentSeed(square, prompt({ QPointF(1, 1) }, { 1 }));
    QVERIFY2(half.ok, qPrintable(half.error));
    QCOMPARE(level(half.mask, 3, 0), 255);
    QCOMPARE(level(half.mask, 3, 511), 255);
    QCOMPARE(level(half.mask, 3, 512), 0);
    QCOMPARE(half.coverage, 0.5);
    QVERIFY(!half.objectAbsent);

    // The object score (feats1[0] plus the labels' sum) of 0 or less: an empty mask, still ok; NaN is present.
    const Sam2MaskResult absent = engine->segmentSeed(square, prompt({ QPointF(1, 1) }, { 0 }));
    QVERIFY(absent.ok);
    QVERIFY(absent.objectAbsent);
    QCOMPARE(absent.coverage, 0.0);
    QCOMPARE(absent.mask.size(), QSize(1024, 1024));
    QCOMPARE(level(absent.mask, 3, 0), 0);
    Sam2Embedding notANumber = square;
    notANumber.feats1[0] = std::numeric_limits<float>::quiet_NaN();
    const Sam2MaskResult present = engine->segmentSeed(notANumber, prompt({ QPointF(1, 1) }, { 0 }));
    QVERIFY(present.ok);
    QVERIFY(!present.objectAbsent);
    QCOMPARE(present.coverage, 0.5);

    // A 512 x 512 mask (its first 262,144 logits: the top half set) is scaled to the frame's size.
    useGraph(Impl::MaskDecoder, QStringLiteral("cutout-decoder-mask-512"));
    Sam2Embedding small = handEmbedding(QSize(300, 200), 0.0f, 5.0f);
    std::fill(small.feats2NoMem.begin() + 512 * 256, small.feats2NoMem.end(), -5.0f);
    const Sam2MaskResult scaled = engine->segmentSeed(small, prompt({ QPointF(1, 1) }, { 1 }));
    useGraph(Impl::MaskDecoder, {});
    QVERIFY2(scaled.ok, qPrintable(scaled.error));
    QCOMPARE(scaled.mask.size(), QSize(300, 200));
    QCOMPARE(level(scaled.mask, 150, 10), 255);
    QCOMPARE(level(scaled.mask, 150, 190), 0);
    QVERIFY(qAbs(scaled.coverage - 0.5) < 0.02);
}

// The prompt and state checks come before any graph runs.
void TestCutoutTrack::promptChecks()
{
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    const QString noPoint = QStringLiteral("SAM2 needs at least one prompt point");
    QCOMPARE(engine->segmentSeed(frame_, prompt({}, {})).error, noPoint);
    QCOMPARE(
        engine->segmentSeed(frame_, prompt({ QPointF(1, 1), QPointF(2, 2), QPointF(3, 3) }, { 1, 1 })).error, noPoint);
    QCOMPARE(engine->segmentSeed(Sam2Embedding(), prompt({ QPointF(1, 1) }, { 1 })).error,
        QStringLiteral("SAM2 called without a valid embedding"));

    std::unique_ptr<Sam2Segmenter::Track> track = engine->newTrack();
    const QString badSeed = QStringLiteral("SAM2 track seed needs a valid frame and prompt");
    QCOMPARE(track->seed(Sam2Embedding(), prompt({ QPointF(1, 1) }, { 1 })).error, badSeed);
    QCOMPARE(track->seed(frame_, prompt({}, {})).error, badSeed);
    QCOMPARE(track->seed(frame_, prompt({ QPointF(1, 1) }, { 1, 0 })).error, badSeed);
    QVERIFY(!track->isSeeded());
    const Sam2MaskResult early = track->step(frame_);
    QVERIFY(!early.ok);
    QCOMPARE(early.error, QStringLiteral("SAM2 track stepped before it was seeded"));
    QCOMPARE(Sam2SegmenterTestAccess::state(*track).frameCounter, 0);

    QVERIFY(track->seed(frame_, prompt({ QPointF(1, 1) }, { 1 })).ok);
    QVERIFY(track->isSeeded());
    QCOMPARE(track->step(Sam2Embedding()).error, QStringLiteral("SAM2 track stepped with an invalid frame"));
    QCOMPARE(Sam2SegmenterTestAccess::state(*track).frameCounter, 0);
    QCOMPARE(engine->lastError(), QString());
}

// Points into the 1024-pixel model space: a point no float holds is the largest float of its sign, and
// one that is no number is 0.
void TestCutoutTrack::promptPointsFarOff()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();
    std::vector<float> coords;
    std::vector<int32_t> labels;
    Impl::scalePrompt(prompt({ QPointF(320, 90), QPointF(1e300, -1e300), QPointF(nan, 3.4e38) }, { 1, 0, 1 }),
        QSize(640, 360), &coords, &labels);
    QCOMPARE(coords, (std::vector<float> { 512.0f, 256.0f, largest, -largest, 0.0f, largest }));
    QCOMPARE(labels, (std::vector<int32_t> { 1, 0, 1 }));
}

void TestCutoutTrack::trackBoundsAndReseed()
{
    std::unique_ptr<Sam2Segmenter::Track> track = seededTrack(frame_);
    QVERIFY(track);
    State& state = Sam2SegmenterTestAccess::state(*track);
    const std::vector<float> seedMemory = state.conditioningMemory;
    QCOMPARE(seedMemory.size(), kMemory);

    // An absent object (score feats1[0] - 1 <= 0) still yields ok and stores the frame.
    const Sam2Embedding dark = handEmbedding(QSize(64, 36));
    const Sam2MaskResult absent = track->step(dark);
    QVERIFY2(absent.ok, qPrintable(absent.error));
    QVERIFY(absent.objectAbsent);
    QCOMPARE(absent.mask.size(), QSize(64, 36));
    QCOMPARE(state.recentMemories.size(), size_t(1));

    for (int i = 1; i < 20; ++i) {
        const Sam2MaskResult stepped = track->step(frame_);
        QVERIFY2(stepped.ok, qPrintable(stepped.error));
        QCOMPARE(stepped.mask.size(), QSize(1920, 1080));
        // Step i + 1 just ran: the seed's pointer (frame 0) is gone after 16 steps.
        if (i == 14)
            QCOMPARE(state.pointerFrames.front(), 0);
        if (i == 15)
            QCOMPARE(state.pointerFrames.front(), 1);
    }
    QCOMPARE(state.frameCounter, 20);
    QCOMPARE(state.recentMemories.size(), size_t(6));
    QCOMPARE(state.recentPositions.size(), size_t(6));
    QCOMPARE(state.pointers.size(), size_t(16));
    QCOMPARE(state.pointerFrames.back(), 20);
    QVERIFY(state.conditioningMemory == seedMemory);

    // A re-seed whose memory encoding fails keeps the earlier seed exactly; a good one starts over.
    useGraph(Impl::MemoryEncoder, QStringLiteral("cutout-memory-encoder-throws"));
    const Sam2MaskResult failed = track->seed(dark, prompt({ QPointF(1, 1) }, { 1 }));
    useGraph(Impl::MemoryEncoder, {});
    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.startsWith(QStringLiteral("SAM2 memory encode failed: ")), qPrintable(failed.error));
    QVERIFY(state.conditioningMemory == seedMemory);
    QCOMPARE(state.frameCounter, 20);
    QCOMPARE(state.recentMemories.size(), size_t(6));

    QVERIFY(track->seed(dark, prompt({ QPointF(1, 1) }, { 1 })).ok);
    QVERIFY(state.conditioningMemory != seedMemory);
    QCOMPARE(state.frameCounter, 0);
    QVERIFY(state.recentMemories.empty());
    QVERIFY(state.recentPositions.empty());
    QCOMPARE(state.pointers.size(), size_t(1));
    QCOMPARE(state.pointerFrames.front(), 0);
}

void TestCutoutTrack::graphFailures_data()
{
    QTest::addColumn<int>("graph");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("atSeed"); // the seed fails, else the first step
    QTest::addColumn<QString>("error"); // a text ending in ": " is a prefix

    QTest::newRow("no mask") << int(Impl::MaskDecoder) << QStringLiteral("cutout-decoder-no-mask") << true
                             << QStringLiteral("SAM2 decoder returned no mask");
    QTest::newRow("decoder throws") << int(Impl::MaskDecoder) << QStringLiteral("cutout-decoder-throws") << true
                                    << QStringLiteral("SAM2 decode failed: ");
    QTest::newRow("mask under 1024 x 1024") << int(Impl::MaskDecoder) << QStringLiteral("cutout-decoder-mask-512")
                                            << true << QStringLiteral("SAM2 decoder returned unexpected outputs");
    QTest::newRow("short object pointer") << int(Impl::MaskDecoder) << QStringLiteral("cutout-decoder-short-pointer")
                                          << true << QStringLiteral("SAM2 decoder returned unexpected outputs");
    QTest::newRow("memory encoder throws") << int(Impl::MemoryEncoder) << QStringLiteral("cutout-memory-encoder-throws")
                                           << true << QStringLiteral("SAM2 memory encode failed: ");
    QTest::newRow("memory one value short")
        << int(Impl::MemoryEncoder) << QStringLiteral("cutout-memory-encoder-short-memory") << true
        << QStringLiteral("");
    QTest::newRow("short memory positions")
        << int(Impl::MemoryEncoder) << QStringLiteral("cutout-memory-encoder-short-positions") << true
        << QStringLiteral("SAM2 memory encoder returned unexpected outputs");
    QTest::newRow("memory attention throws")
        << int(Impl::MemoryAttention) << QStringLiteral("cutout-memory-attention-throws") << false
        << QStringLiteral("SAM2 memory attention failed: ");
    QTest::newRow("short attention output")
        << int(Impl::MemoryAttention) << QStringLiteral("cutout-memory-attention-short") << false
        << QStringLiteral("SAM2 memory attention returned unexpected outputs");
    QTest::newRow("pointer graph throws") << int(Impl::PointerPositions) << QStringLiteral("cutout-pointer-throws")
                                          << false << QStringLiteral("SAM2 pointer encoding failed: ");
    QTest::newRow("short pointer output")
        << int(Impl::PointerPositions) << QStringLiteral("cutout-pointer-short") << false
        << QStringLiteral("SAM2 pointer encoder returned unexpected outputs");
}

// Every failing graph gives `ok` false with its text, and never a read past an output's end (the
// AddressSanitizer build runs these).
void TestCutoutTrack::graphFailures()
{
    QFETCH(int, graph);
    QFETCH(QString, kind);
    QFETCH(bool, atSeed);
    QFETCH(QString, error);
    std::unique_ptr<Sam2Segmenter::Track> track = atSeed ? Sam2Segmenter::instance()->newTrack() : seededTrack(frame_);
    QVERIFY(track);
    useGraph(Impl::GraphIndex(graph), kind);
    const Sam2MaskResult result = atSeed ? track->seed(frame_, prompt({ QPointF(5, 5) }, { 1 })) : track->step(frame_);
    useGraph(Impl::GraphIndex(graph), {});
    QVERIFY(!result.ok);
    if (error.endsWith(QStringLiteral(": ")))
        QVERIFY2(result.error.startsWith(error) && result.error.size() > error.size(), qPrintable(result.error));
    else
        QCOMPARE(result.error, error);
    QCOMPARE(track->isSeeded(), !atSeed);
    QCOMPARE(Sam2Segmenter::instance()->lastError(), QString());
}

QTEST_GUILESS_MAIN(TestCutoutTrack)
#include "tst_cutouttrack.moc"
