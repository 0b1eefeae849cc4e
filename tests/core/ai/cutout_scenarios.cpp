// The cut-out engine's load and frame encoding. The load happens once per process, so ctest runs each
// test function in a process of its own (cutout_scenarios_<function>).
#include "ai/OrtRuntime.h"
#include "ai/Sam2Segmenter.h"
#include "ai/Sam2Track.h"
#include "fs/AppFolders.h"

#include "CutoutTestKit.h"
#include "OrtTestKit.h"
#include "Sam2SegmenterTestAccess.h"

#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace ornik;

namespace {

// What the engine says while no folder holds the model: its files and the data folder's place for them.
QString notFoundText()
{
    // Built on each call rather than kept as a constant, because a constant here would be
    // initialised before initTestCase() has switched QStandardPaths to test mode.
    return QStringLiteral("SAM 2.1 cut-out model not found. Place constants.json, vision_encoder.onnx, "
                          "mask_decoder.onnx, memory_encoder.onnx, memory_attention.onnx and pointer_tpos.onnx (the "
                          ".onnx files may also sit in a sub-folder named onnx) in ")
        + QDir(fs::appFolderPath(fs::AppFolder::AppData)).filePath(QStringLiteral("models/sam2"))
        + QStringLiteral(", or set ORNIK_SAM2_MODEL_DIR to the folder that holds them.");
}

// Shared by the two encoder tests whose run succeeds but whose outputs are refused. A run that
// fails has a different text, see encoderFor512().
const QString kUnexpectedOutputs = QStringLiteral("SAM2 vision encoder returned unexpected outputs");

using Names = std::vector<std::string>;

// The largest distance of `values[begin, end)` from `expected`.
double largestError(const std::vector<float>& values, size_t begin, size_t end, double expected)
{
    // The range is half-open and must lie inside `values`; an empty range gives 0.
    double largest = 0.0;
    for (size_t i = begin; i < end; ++i)
        largest = std::max(largest, std::abs(double(values[i]) - expected));
    return largest;
}

// The normalised value of byte 255 or 0 in channel c with the default mean and deviation.
double normalised(int byte, int c)
{
    // Worked values: byte 255 in channel 0 gives (1 - 0.485) / 0.229 = 2.249, and byte 0 in
    // channel 1 gives -0.456 / 0.224 = -2.036. `c` must be 0, 1 or 2, in the order R, G, B.
    const double mean[] = { 0.485, 0.456, 0.406 };
    const double deviation[] = { 0.229, 0.224, 0.225 };
    return (byte / 255.0 - mean[c]) / deviation[c];
}

QImage filled(QSize size, Qt::GlobalColor colour)
{
    // A QImage made from a size has uninitialised pixels, so the fill has to come before any use.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The tests share one process-wide engine and one temporary folder. initTestCase() only names the
// model folder; each test builds its content before, or deliberately after, the first use of the
// engine. The expect... helpers use QVERIFY and QCOMPARE, which on failure return from the helper
// alone, so the calling test goes on with its next statement.
class CutoutScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void loaded();
    void notFoundThenInstalled();
    void noRuntime();
    void constantsEmpty();
    void constantsNotJson();
    void constantsSixRows();
    void constantsShortRow();
    void constantsFeatSize();
    void constantsFolder();
    void graphBroken();
    void encoderWithoutFeats1();
    void encoderSmallFeats0();
    void encoderFor512();

private:
    // Only a path: nothing exists there until a test calls makeModelFolder(), and
    // notFoundThenInstalled() relies on that.
    QString modelFolder() const { return temp_.filePath(QStringLiteral("model")); }
    QString modelFile(const QString& name) const { return QDir(modelFolder()).filePath(name); }
    // The load fails with a text that `matches`; later calls repeat it, also after `repair`.
    void expectFinalFailure(const std::function<bool(const QString&)>& matches, const std::function<void()>& repair);
    // The model folder with `constants` as its "constants.json"; the load fails for good with `expected`.
    void expectConstantsFailure(const QByteArray& constants, const QString& expected);
    // A model whose vision encoder is of `kind`: it loads, and encoding a frame fails with a text that
    // `matches`.
    void expectEncodeFailure(const QString& kind, const std::function<bool(const QString&)>& matches);

    // Owns everything the tests write and deletes it when the test object goes away.
    QTemporaryDir temp_;
};

void CutoutScenarios::initTestCase()
{
    // Qt Test runs this before the first test function, so the environment is in place before the
    // engine is first used. From here on QStandardPaths hands out test locations instead of the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    // If this check fails, Qt Test runs none of the test functions, so a machine without the
    // runtime shows this one text instead of a failure in each test.
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    qputenv("ORNIK_SAM2_MODEL_DIR", modelFolder().toLocal8Bit());
    qputenv("ORNIK_ORT_EP", "cpu");
}

void CutoutScenarios::expectFinalFailure(
    const std::function<bool(const QString&)>& matches, const std::function<void()>& repair)
{
    // Checks the failure in three stages: it appears, it is repeated unchanged, and it outlives a
    // repair of the folder. `matches` judges the first text only; after that, each comparison is
    // exact.
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    QVERIFY(!engine->available());
    const QString first = engine->lastError();
    QVERIFY2(matches(first), qPrintable(first));
    QVERIFY(!engine->available());
    QCOMPARE(engine->lastError(), first);
    // The repair must come after the first failure. Done earlier, the load would find a good model
    // and succeed.
    repair();
    // modelPresent() looks at the folder and not at the result of the load. That it is true here
    // shows that the refusal below comes from the remembered failure and not from missing files.
    QVERIFY(Sam2Segmenter::modelPresent());
    QVERIFY(!engine->available());
    QCOMPARE(engine->lastError(), first);
    // A real frame is needed here: a null one would give an invalid embedding even with a loaded
    // model, as the end of loaded() shows.
    QVERIFY(!engine->encode(filled(QSize(8, 8), Qt::red)).valid);
    QCOMPARE(engine->lastError(), first);
}

void CutoutScenarios::expectConstantsFailure(const QByteArray& constants, const QString& expected)
{
    // makeModelFolder() returns an empty string on success and otherwise the reason, which
    // QCOMPARE then prints.
    QCOMPARE(
        CutoutTestKit::makeModelFolder(modelFolder(), {}, {}, QStringLiteral("cutout-encoder"), constants), QString());
    // Capturing `expected` by reference is fine because both callbacks run before
    // expectFinalFailure() returns.
    expectFinalFailure([&expected](const QString& text) { return text == expected; },
        [this] {
            // On failure this returns from the lambda only; the comparisons in
            // expectFinalFailure() still follow.
            QVERIFY(OrtTestKit::writeFile(modelFile(QStringLiteral("constants.json")), CutoutTestKit::constantsJson()));
        });
    // When the constants are refused, no variant is kept. A failure in a later graph does keep it,
    // see graphBroken().
    QCOMPARE(Sam2Segmenter::instance()->modelVariant(), QString());
}

void CutoutScenarios::expectEncodeFailure(const QString& kind, const std::function<bool(const QString&)>& matches)
{
    // `kind` replaces the vision encoder alone, so the load itself has to succeed and the fault
    // shows up only when a frame is encoded.
    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder(), {}, {}, kind), QString());
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    const Sam2Embedding embedding = engine->encode(filled(QSize(64, 48), Qt::red));
    QVERIFY(!embedding.valid);
    // (-1, -1) is what a default-constructed QSize holds: a failed run does not leave the frame's
    // size in the result.
    QCOMPARE(embedding.sourceSize, QSize(-1, -1));
    QVERIFY2(matches(engine->lastError()), qPrintable(engine->lastError()));
    // A failed frame does not undo the load. lastError() can therefore hold a text while
    // available() is true, and callers must not take the text as the sign of a missing engine.
    QVERIFY(engine->available());
}

void CutoutScenarios::loaded()
{
    // The .onnx files go into the "onnx" sub-folder here; the other tests keep them next to
    // constants.json, so both layouts are covered.
    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder(), QStringLiteral("onnx")), QString());
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    QCOMPARE(engine->lastError(), QString());
    QCOMPARE(engine->modelVariant(), QStringLiteral("tiny"));

    Sam2Segmenter::Impl& impl = Sam2SegmenterTestAccess::impl();
    // The engine remembers the folder that was configured, not the "onnx" sub-folder in which the
    // graphs were found.
    QCOMPARE(impl.modelFolder, modelFolder());
    using Impl = Sam2Segmenter::Impl;
    // The vectors are compared element by element, so the order of the names counts as well as
    // their spelling.
    QCOMPARE(impl.graphs[Impl::VisionEncoder].inputs, Names { "pixel_values" });
    QCOMPARE(impl.graphs[Impl::VisionEncoder].outputs,
        (Names { "feats0", "feats1", "feats2", "feats2_no_mem", "vision_pos_embed" }));
    QCOMPARE(impl.graphs[Impl::MaskDecoder].inputs,
        (Names { "high_res_feats_0", "high_res_feats_1", "image_embed", "point_coords", "point_labels" }));
    QCOMPARE(impl.graphs[Impl::MaskDecoder].outputs,
        (Names { "high_res_mask", "iou", "object_score_logits", "object_pointer" }));
    QCOMPARE(impl.graphs[Impl::MemoryEncoder].inputs,
        (Names { "vision_features", "high_res_mask", "object_score_logits", "is_mask_from_pts" }));
    QCOMPARE(impl.graphs[Impl::MemoryEncoder].outputs, (Names { "memory_tokens", "memory_pos" }));
    QCOMPARE(impl.graphs[Impl::MemoryAttention].inputs,
        (Names { "current_vision_feat", "current_vision_pos_embed", "memory", "memory_pos" }));
    QCOMPARE(impl.graphs[Impl::MemoryAttention].outputs, Names { "image_embed" });
    QCOMPARE(impl.graphs[Impl::PointerPositions].inputs, Names { "rel_pos" });
    QCOMPARE(impl.graphs[Impl::PointerPositions].outputs, Names { "tpos" });
    // The rows lie one after another with 64 values each: index 6 * 64 + 1 = 385 is the second
    // value of the last of the seven rows. A wrong row length or order would put another value
    // there.
    QCOMPARE(impl.constants.temporalPositions[6 * 64 + 1], float(6.01));

    // Any size is stretched to the model's square; the embedding keeps the frame's own size.
    QImage wide(QSize(1920, 1080), QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const Sam2Embedding hd = engine->encode(wide);
    QVERIFY2(hd.valid, qPrintable(engine->lastError()));
    QCOMPARE(hd.sourceSize, QSize(1920, 1080));
    // 2097152 is 2 * 1024 * 1024 and 1048576 is 1024 * 1024. None of the sizes depends on the 1920
    // x 1080 of the frame.
    QCOMPARE(hd.feats0.size(), size_t(2097152));
    QCOMPARE(hd.feats1.size(), size_t(1048576));
    QCOMPARE(hd.feats2.size(), size_t(1048576));
    QCOMPARE(hd.feats2NoMem.size(), size_t(1048576));
    QCOMPARE(hd.visionPosEmbed.size(), size_t(1048576));

    // The test encoder hands back its input planes: feats0 = R and G, feats1 = B, feats2 = R,
    // feats2_no_mem = G, vision_pos_embed = B.
    constexpr size_t kPlane = 1024 * 1024;
    const Sam2Embedding red = engine->encode(filled(QSize(33, 17), Qt::red));
    QVERIFY2(red.valid, qPrintable(engine->lastError()));
    QCOMPARE(red.sourceSize, QSize(33, 17));
    // Pure red gives about 2.249 throughout the R plane, -2.036 in G and -1.804 in B. The two
    // planes of feats0 follow each other, so the second begins at kPlane; interleaved channels or
    // a swap of R and B would fail here.
    QVERIFY(largestError(red.feats0, 0, kPlane, normalised(255, 0)) <= 1e-6);
    QVERIFY(largestError(red.feats0, kPlane, 2 * kPlane, normalised(0, 1)) <= 1e-6);
    QVERIFY(largestError(red.feats1, 0, kPlane, normalised(0, 2)) <= 1e-6);
    QVERIFY(largestError(red.feats2, 0, kPlane, normalised(255, 0)) <= 1e-6);
    QVERIFY(largestError(red.feats2NoMem, 0, kPlane, normalised(0, 1)) <= 1e-6);
    QVERIFY(largestError(red.visionPosEmbed, 0, kPlane, normalised(0, 2)) <= 1e-6);

    // Red on the left half, blue on the right: the halves stay apart after stretching to 1024 columns.
    QImage halves = filled(QSize(100, 50), Qt::red);
    // The temporary painter is destroyed at the end of this statement, which finishes the painting
    // before encode() reads the image.
    QPainter(&halves).fillRect(50, 0, 50, 50, Qt::blue);
    const Sam2Embedding split = engine->encode(halves);
    QVERIFY2(split.valid, qPrintable(engine->lastError()));
    // The colour edge at column 50 of 100 lands on column 512 of 1024. Columns 0 to 480 and 544 to
    // 1023 must be pure; the 63 columns between them, about three source pixels to each side, may
    // hold blended values. Every row is checked, and on failure its number is printed.
    for (size_t y = 0; y < 1024; ++y) {
        const size_t row = y * 1024;
        QVERIFY2(
            largestError(split.feats2, row, row + 481, normalised(255, 0)) <= 1e-6, qPrintable(QString::number(y)));
        QVERIFY2(largestError(split.visionPosEmbed, row, row + 481, normalised(0, 2)) <= 1e-6,
            qPrintable(QString::number(y)));
        QVERIFY2(largestError(split.feats2, row + 544, row + 1024, normalised(0, 0)) <= 1e-6,
            qPrintable(QString::number(y)));
        QVERIFY2(largestError(split.visionPosEmbed, row + 544, row + 1024, normalised(255, 2)) <= 1e-6,
            qPrintable(QString::number(y)));
    }

    // A null frame gives an invalid embedding and leaves the error text alone.
    impl.setLastError(QStringLiteral("earlier failure"));
    // The text set just before tells "left alone" apart from "cleared", which an empty text could
    // not do.
    const Sam2Embedding none = engine->encode(QImage());
    QVERIFY(!none.valid);
    QVERIFY(none.feats0.empty());
    QCOMPARE(none.sourceSize, QSize(-1, -1));
    QCOMPARE(engine->lastError(), QStringLiteral("earlier failure"));
}

// A model installed while the program runs is found by the next use.
void CutoutScenarios::notFoundThenInstalled()
{
    Sam2Segmenter* engine = Sam2Segmenter::instance();
    // No model folder has been made yet, so the search comes up empty.
    QVERIFY(!Sam2Segmenter::modelPresent());
    QCOMPARE(Sam2Segmenter::installedVariant(), QString());
    QVERIFY(!engine->available());
    QCOMPARE(engine->lastError(), notFoundText());
    // Each entry point is tried without a model, and each has to report the same text as
    // available().
    QVERIFY(!engine->encode(filled(QSize(8, 8), Qt::red)).valid);
    QCOMPARE(engine->lastError(), notFoundText());
    QCOMPARE(engine->modelVariant(), QString());
    QVERIFY(!engine->newTrack());
    QCOMPARE(engine->lastError(), notFoundText());
    // The embedding passed in is invalid too, yet the missing model is what gets reported: the
    // engine checks its load before its arguments. This call hands the text back in its result.
    QCOMPARE(engine->segmentSeed(Sam2Embedding(), Sam2Prompt { { QPointF(1, 1) }, { 1 } }).error, notFoundText());

    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder()), QString());
    QVERIFY(Sam2Segmenter::modelPresent());
    QCOMPARE(Sam2Segmenter::installedVariant(), QStringLiteral("tiny"));
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    // A successful load clears the text left by the failed search.
    QCOMPARE(engine->lastError(), QString());
    QCOMPARE(engine->modelVariant(), QStringLiteral("tiny"));
    QVERIFY(engine->newTrack());
}

// Without a runtime every use reports the runtime's own text; the load is not counted as tried.
void CutoutScenarios::noRuntime()
{
    // An existing but empty folder replaces the real one from initTestCase(). This has to happen
    // before the first call that loads the runtime.
    const QString empty = temp_.filePath(QStringLiteral("no-runtime"));
    QDir().mkpath(empty);
    qputenv("ORNIK_ONNXRUNTIME_DIR", empty.toLocal8Bit());
    // The model is complete here, so the error below can only come from the runtime.
    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder()), QString());
    QString runtimeText;
    // The runtime is asked directly first, to learn the text that the engine must pass on
    // unchanged.
    QVERIFY(!ort::ensureLoaded(&runtimeText));
    QVERIFY(!runtimeText.isEmpty());

    Sam2Segmenter* engine = Sam2Segmenter::instance();
    // Two rounds show that the state is stable: `attempted` stays false after each call, whereas a
    // bad model is remembered as a final failure.
    for (int call = 0; call < 2; ++call) {
        QVERIFY(!engine->available());
        QCOMPARE(engine->lastError(), runtimeText);
        QVERIFY(!engine->encode(filled(QSize(8, 8), Qt::red)).valid);
        QCOMPARE(engine->lastError(), runtimeText);
        QVERIFY(!Sam2SegmenterTestAccess::impl().attempted);
    }
    QVERIFY(Sam2Segmenter::modelPresent());
}

void CutoutScenarios::constantsEmpty()
{
    // Empty constants are not reported as a separate kind of error: they simply count as zero
    // rows.
    expectConstantsFailure({}, QStringLiteral("SAM2 temporal positional encoding has 0 rows, expected 7"));
}

void CutoutScenarios::constantsNotJson()
{
    // Text that does not parse ends the same way as empty constants, with zero rows found.
    expectConstantsFailure("{ not json", QStringLiteral("SAM2 temporal positional encoding has 0 rows, expected 7"));
}

void CutoutScenarios::constantsSixRows()
{
    // Starts from the kit's valid constants and drops one of the seven rows, so the row count is
    // the only thing wrong.
    QJsonArray rows = QJsonDocument::fromJson(CutoutTestKit::constantsJson())
                          .object()
                          .value(QStringLiteral("memory_temporal_positional_encoding"))
                          .toArray();
    rows.removeLast();
    expectConstantsFailure(CutoutTestKit::constantsJson({ { "memory_temporal_positional_encoding", rows } }),
        QStringLiteral("SAM2 temporal positional encoding has 6 rows, expected 7"));
}

void CutoutScenarios::constantsShortRow()
{
    QJsonArray rows = QJsonDocument::fromJson(CutoutTestKit::constantsJson())
                          .object()
                          .value(QStringLiteral("memory_temporal_positional_encoding"))
                          .toArray();
    // toArray() returns a copy, so the shortened row has to be put back with replace(). The
    // message counts rows from zero: the fourth row is row 3.
    QJsonArray fourth = rows.at(3).toArray();
    fourth.removeLast();
    rows.replace(3, fourth);
    expectConstantsFailure(CutoutTestKit::constantsJson({ { "memory_temporal_positional_encoding", rows } }),
        QStringLiteral("SAM2 temporal positional encoding row 3 is malformed"));
}

void CutoutScenarios::constantsFeatSize()
{
    // Only this one value differs from the valid constants; the seven rows stay intact.
    expectConstantsFailure(CutoutTestKit::constantsJson({ { "feat_size", 32 } }),
        QStringLiteral("SAM2 model has unexpected shape constants"));
}

// A folder where the file should be passes the search (the name exists) but cannot be read.
void CutoutScenarios::constantsFolder()
{
    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder()), QString());
    // The file must go first, because mkpath() cannot create a folder where a file of that name
    // exists.
    QFile::remove(modelFile(QStringLiteral("constants.json")));
    QVERIFY(QDir().mkpath(modelFile(QStringLiteral("constants.json"))));
    expectFinalFailure([](const QString& text) { return text == QStringLiteral("SAM2 constants.json missing"); },
        [this] {
            // The repair has the reverse order: a file cannot be written while a folder holds its
            // name.
            QVERIFY(QDir(modelFile(QStringLiteral("constants.json"))).removeRecursively());
            QVERIFY(OrtTestKit::writeFile(modelFile(QStringLiteral("constants.json")), CutoutTestKit::constantsJson()));
        });
}

// A graph that does not load: the sessions made before it are released, the variant stays.
void CutoutScenarios::graphBroken()
{
    QCOMPARE(CutoutTestKit::makeModelFolder(modelFolder()), QString());
    // Replaces one graph of a complete model, so the search for the files still succeeds and the
    // failure arises while the graph is loaded.
    QVERIFY(OrtTestKit::writeFile(modelFile(QStringLiteral("memory_encoder.onnx")), "not a model"));
    expectFinalFailure(
        [](const QString& text) {
            // Only the fixed start and the file's name are checked; the rest of the text is left
            // open.
            return text.startsWith(QStringLiteral("Failed to load SAM2 model: "))
                && text.contains(QStringLiteral("memory_encoder.onnx"));
        },
        [this] {
            QCOMPARE(CutoutTestKit::putGraph(
                         modelFolder(), QStringLiteral("memory_encoder.onnx"), QStringLiteral("cutout-memory-encoder")),
                QString());
        });
    // Covers all graphs, including those that are valid: after a failure neither a session nor any
    // input names may remain.
    for (const Sam2Segmenter::Impl::Graph& graph : Sam2SegmenterTestAccess::impl().graphs) {
        QVERIFY(!graph.session);
        QVERIFY(graph.inputs.empty());
    }
    // The constants were accepted before the graphs were loaded, which is why the variant is known
    // here and empty in expectConstantsFailure().
    QCOMPARE(Sam2Segmenter::instance()->modelVariant(), QStringLiteral("tiny"));
}

void CutoutScenarios::encoderWithoutFeats1()
{
    // An output missing from the encoder does not stop the load; it is noticed when the first
    // frame is encoded.
    expectEncodeFailure(
        QStringLiteral("cutout-encoder-no-feats1"), [](const QString& text) { return text == kUnexpectedOutputs; });
}

// Later stages read "feats0" at its full size: a short one is refused, not copied.
void CutoutScenarios::encoderSmallFeats0()
{
    expectEncodeFailure(
        QStringLiteral("cutout-encoder-small-feats0"), [](const QString& text) { return text == kUnexpectedOutputs; });
}

void CutoutScenarios::encoderFor512()
{
    // The prefix is 20 characters long, so a size above 20 means that a reason follows it.
    expectEncodeFailure(QStringLiteral("cutout-encoder-512"), [](const QString& text) {
        return text.startsWith(QStringLiteral("SAM2 encode failed: ")) && text.size() > 20;
    });
}

// Creates a QCoreApplication only, so no display is needed; painting plain rectangles into a
// QImage works without one. The .moc include below is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(CutoutScenarios)
#include "cutout_scenarios.moc"
