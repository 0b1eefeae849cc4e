// The noise remover's one-time load and its runs. The load is final per process, also when it fails, so
// ctest runs each test function in a process of its own (denoise_scenarios_<function>).
#include "ai/DeepFilterDenoiser.h"
#include "ai/OrtRuntime.h"
#include "fs/AppFolders.h"

#include "ChildProcess.h"
#include "DenoiseTestKit.h"
#include "OrtTestKit.h"
#include "WarningLog.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace ornik;

namespace {

// What the engine says while no folder holds the model: its files and the data folder's place for them.
QString notFoundText()
{
    return QStringLiteral("DeepFilterNet3 noise removal model not found. Place deepfilter.onnx, "
                          "deepfilter-auxiliary.bin and config.json in ")
        + QDir(fs::appFolderPath(fs::AppFolder::AppData)).filePath(QStringLiteral("models/deepfilternet3"))
        + QStringLiteral(", or set ORNIK_DENOISE_MODEL_DIR to the folder that holds them.");
}

// The anchors make the whole line match. Group 1 is the reason the first attempt failed; `.+` is
// greedy, so brackets inside that reason are kept. brokenAuto() compares the group with the
// engine's error.
const QString kRetryLine = QStringLiteral(
    R"(^info: \[denoise\] the auto-selected execution provider could not create a session \((.+)\); retrying on CPU\.$)");

// The largest difference between the two signals.
double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0;
    // Runs over the length of `a`, so `b` must be at least as long. The callers make sure of equal
    // sizes first.
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, double(std::abs(a[i] - b[i])));
    return largest;
}

} // namespace

// All tests work on one process-wide engine whose first load decides its state for good. A test
// must therefore set up the model folder and the environment before it first calls available() or
// denoise().
class DenoiseScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void identity();
    void matchesReference();
    void progress();
    void cancel();
    void notFound();
    void noRuntime();
    // The config holds just this one key. Absent keys are accepted, since the default "{}" loads,
    // so the error can only come from the value given here.
    void dfOrder() { expectLoadFailure("{\"df_order\": 3}", "config.json reports df_order = 3, but this build implements 5."); }
    void sampleRate()
    {
        expectLoadFailure("{\"sample_rate\": 44100}",
            "config.json reports sample_rate = 44100, but this build implements 48000.");
    }
    void configFolder();
    void auxiliaryShort();
    void threeInputs();
    void brokenAuto();
    void brokenCpu();
    void failingRun();
    void shortGains();

private:
    QString modelFolder() const { return temp_.filePath(QStringLiteral("model")); }
    QString modelFile(const QString& name) const { return QDir(modelFolder()).filePath(name); }
    // The defaults describe a model that loads; a test changes just the argument it is about.
    // 126976 is the exact size the engine accepts, see auxiliaryShort().
    void makeModel(const QString& kind = QStringLiteral("denoise-identity"), const QByteArray& config = "{}",
        int auxiliaryBytes = 126976);
    // The load fails with `expected`, at once again on the next call, also after the model is repaired.
    void expectFinalFailure(const QString& expected);
    void expectLoadFailure(const QByteArray& config, const char* expected);
    // "deepfilter.onnx" is not a model: the load fails, logging these "[denoise]" lines.
    QString failOnBrokenNetwork(QStringList* lines);
    // A run fails with `expected`, warned once; the engine stays loaded.
    void expectRunFailure(const QString& kind, const QString& expected);

    // Holds the model, the home folder and the signal files, and deletes them when the test object
    // is destroyed.
    QTemporaryDir temp_;
};

void DenoiseScenarios::initTestCase()
{
    // All of this must be done before a test first touches the engine, because the load happens
    // once and takes the environment as it is then.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(temp_.isValid());
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    qputenv("ORNIK_DENOISE_MODEL_DIR", modelFolder().toLocal8Bit());
    qputenv("HOME", QFile::encodeName(temp_.filePath(QStringLiteral("home"))));
    // Removes a provider choice inherited from the shell, so the automatic choice applies.
    // brokenCpu() sets its own.
    qunsetenv("ORNIK_ORT_EP");
}

void DenoiseScenarios::makeModel(const QString& kind, const QByteArray& config, int auxiliaryBytes)
{
    // An empty string means success; otherwise it is the reason, printed by the check below. A
    // failure returns from makeModel() only and not from the test that called it.
    const QString made = DenoiseTestKit::makeModelFolder(modelFolder(), kind, config, auxiliaryBytes);
    QVERIFY2(made.isEmpty(), qPrintable(made));
}

void DenoiseScenarios::expectFinalFailure(const QString& expected)
{
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QVERIFY(!engine->available());
    QCOMPARE(engine->lastError(), expected);
    // Removes everything and not just the broken file, since a test may have put a folder where a
    // file belongs. For a folder that never existed this does nothing.
    QDir(modelFolder()).removeRecursively();
    makeModel();
    // The model on disk is now good, so the refusals that follow come from the remembered failure.
    QVERIFY(DeepFilterDenoiser::modelPresent());
    QVERIFY(!engine->available());
    QCOMPARE(engine->lastError(), expected);
    // The input has to be non-empty: an empty one gives an empty result from a loaded engine too,
    // as identity() shows.
    QVERIFY(engine->denoise(DenoiseTestKit::whiteNoise(1000), {}).empty());
}

void DenoiseScenarios::expectLoadFailure(const QByteArray& config, const char* expected)
{
    makeModel(QStringLiteral("denoise-identity"), config);
    expectFinalFailure(QString::fromLatin1(expected));
}

void DenoiseScenarios::identity()
{
    makeModel();
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    QCOMPARE(DeepFilterDenoiser::sampleRate(), 48000);
    // One sample, a single block, and four blocks with context (borders at 2,000, 4,000 and 6,000 frames).
    for (size_t count : { size_t(1), size_t(3 * 48000), size_t(60 * 48000) }) {
        // The frame count is samples / 480 + 2. 60 * 48000 samples give 6002 frames, which leaves
        // a last block of only 2 frames after the border at 6,000; 3 * 48000 samples give 302
        // frames and fit into one block.
        const std::vector<float> input = DenoiseTestKit::whiteNoise(count);
        const std::vector<float> output = engine->denoise(input, {});
        QCOMPARE(output.size(), count);
        // The output must have the length of the input before the two are compared. The limit of
        // 1e-4 allows for rounding, so the signals need not be bit-identical.
        const double difference = largestDifference(input, output);
        QVERIFY2(difference <= 1e-4, qPrintable(QStringLiteral("%1 samples: %2").arg(count).arg(difference)));
    }
    // Empty input returns empty output and is no error.
    QVERIFY(engine->denoise({}, {}).empty());
}

void DenoiseScenarios::matchesReference()
{
    makeModel(QStringLiteral("denoise-feature-copy"));
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    // At 60 seconds the signal crosses three block borders, so the comparison with the reference
    // also covers the joins between blocks.
    const std::vector<float> input = DenoiseTestKit::whiteNoise(60 * 48000);
    const std::vector<float> output = engine->denoise(input, {});
    QCOMPARE(output.size(), input.size());

    const QString inputPath = temp_.filePath(QStringLiteral("input.f32"));
    const QString referencePath = temp_.filePath(QStringLiteral("reference.f32"));
    // The samples are written as raw floats in the machine's own byte order, without a header; the
    // result file is read back below in the same form.
    QVERIFY(OrtTestKit::writeFile(inputPath,
        QByteArray(reinterpret_cast<const char*>(input.data()), qsizetype(input.size() * sizeof(float)))));
    // The script gets the auxiliary file of the very model the engine has loaded, then the input
    // path and the path for its result.
    const ChildResult reference = ChildProcess::run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ORNIK_TEST_DENOISE_REFERENCE), modelFile(QStringLiteral("deepfilter-auxiliary.bin")), inputPath,
            referencePath }, 240000, ChildProcess::Channels::Merged);
    QVERIFY(!reference.timedOut);
    QVERIFY2(reference.succeeded(), reference.standardOutput.constData());
    QFile file(referencePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The size check has to stand before the memcpy: `expected` has room for exactly output.size()
    // floats, and a longer file would write past its end.
    QCOMPARE(size_t(bytes.size()), output.size() * sizeof(float));
    std::vector<float> expected(output.size());
    std::memcpy(expected.data(), bytes.constData(), size_t(bytes.size()));

    double peak = 0;
    for (float sample : expected)
        peak = std::max(peak, double(std::abs(sample)));
    // The limit below scales with the peak: a peak of 0.5 allows a difference of 0.00005.
    // Requiring a peak above 0.1 keeps two nearly silent signals from passing as a match.
    QVERIFY(peak > 0.1);
    const double difference = largestDifference(output, expected);
    QVERIFY2(difference <= 1e-4 * peak, qPrintable(QStringLiteral("%1 against a peak of %2").arg(difference).arg(peak)));
}

void DenoiseScenarios::progress()
{
    makeModel();
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QList<double> reported;
    // Returning true lets the run go on; cancel() covers the answer false.
    const auto record = [&reported](double share) {
        reported.append(share);
        return true;
    };
    QCOMPARE(engine->denoise(DenoiseTestKit::whiteNoise(480000), record).size(), size_t(480000));
    // 480000 samples give 1002 frames, a single block, so only the start and the end are reported.
    QCOMPARE(reported, (QList<double> { 0, 1 }));
    reported.clear();
    QCOMPARE(engine->denoise(DenoiseTestKit::whiteNoise(2880000), record).size(), size_t(2880000));
    // A double, so that 2000 / frames is about 0.333 and not an integer division that gives 0.
    const double frames = 6002;
    // Two calls for each of the four blocks, one before and one after it. The end of a block
    // equals the start of the next, which is why each border appears twice. The values are
    // compared exactly, so the engine has to reach them by the same division.
    QCOMPARE(reported,
        (QList<double> { 0, 2000 / frames, 2000 / frames, 4000 / frames, 4000 / frames, 6000 / frames, 6000 / frames,
            1 }));
}

void DenoiseScenarios::cancel()
{
    makeModel();
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QVERIFY(engine->available());
    // available() was called first so that the load is over and its text settled before it is
    // noted.
    const QString before = engine->lastError();
    const std::vector<float> input = DenoiseTestKit::whiteNoise(2880000);
    // The same input makes eight progress calls when it runs through, see progress(), so each
    // possible place to stop is tried once. Going round again also shows that a cancelled run
    // leaves the engine usable.
    for (int answerAt = 0; answerAt < 8; ++answerAt) {
        int call = 0;
        // With answerAt = 2, calls 0 and 1 return true and call 2 returns false, leaving `call` at
        // 3. The check for answerAt + 1 thus proves that nothing is reported after the refusal.
        const auto stopAt = [&](double) { return call++ != answerAt; };
        QVERIFY2(engine->denoise(input, stopAt).empty(), qPrintable(QString::number(answerAt)));
        QCOMPARE(call, answerAt + 1);
        // Cancelling is not an error, so the text must stay as it was.
        QCOMPARE(engine->lastError(), before);
    }
}

void DenoiseScenarios::notFound()
{
    QVERIFY(!DeepFilterDenoiser::modelPresent());
    // For this engine a missing model is final as well: expectFinalFailure() installs a good one
    // afterwards and still expects the old text.
    expectFinalFailure(notFoundText());
}

void DenoiseScenarios::noRuntime()
{
    // Replaces the folder set in initTestCase(); it has to come before the first attempt to load
    // the runtime. Nothing creates this folder.
    qputenv("ORNIK_ONNXRUNTIME_DIR", temp_.filePath(QStringLiteral("no-runtime")).toLocal8Bit());
    QString runtimeText;
    QVERIFY(!ort::ensureLoaded(&runtimeText));
    // Before the model folder is looked for: none exists yet.
    expectFinalFailure(runtimeText);
}

void DenoiseScenarios::configFolder()
{
    makeModel();
    // The name stays present but can no longer be opened as a file. The file has to be removed
    // first, or mkpath() would fail.
    QVERIFY(QFile::remove(modelFile(QStringLiteral("config.json"))));
    QVERIFY(QDir().mkpath(modelFile(QStringLiteral("config.json"))));
    expectFinalFailure(QStringLiteral("Cannot read config.json."));
}

void DenoiseScenarios::auxiliaryShort()
{
    // One byte less than the required size: the length must match exactly.
    makeModel(QStringLiteral("denoise-identity"), "{}", 126975);
    expectFinalFailure(QStringLiteral("deepfilter-auxiliary.bin is 126975 bytes; expected 126976."));
}

void DenoiseScenarios::threeInputs()
{
    // The number of inputs and outputs is checked while loading. The size of the outputs shows
    // only in a run, see shortGains().
    makeModel(QStringLiteral("denoise-three-inputs"));
    expectFinalFailure(QStringLiteral("deepfilter.onnx has 3 inputs and 2 outputs; expected 2 and 2."));
}

QString DenoiseScenarios::failOnBrokenNetwork(QStringList* lines)
{
    // QVERIFY cannot be used in a function that returns a QString, so a set-up error is returned
    // as the text. It matches nothing the callers expect and appears in their failure message.
    const QString made = DenoiseTestKit::makeModelFolder(modelFolder());
    if (!made.isEmpty())
        return made;
    QFile::remove(modelFile(QStringLiteral("deepfilter.onnx")));
    OrtTestKit::writeFile(modelFile(QStringLiteral("deepfilter.onnx")), "not a model");
    // The log must exist before the call below: the load runs only once, and so do its messages.
    WarningLog log(QStringLiteral("[denoise]"), true);
    const bool loaded = DeepFilterDenoiser::instance()->available();
    *lines = log.messages();
    // "loaded" stands in for an error text if the load succeeds against expectation, so the
    // caller's checks fail with a readable value.
    return loaded ? QStringLiteral("loaded") : DeepFilterDenoiser::instance()->lastError();
}

void DenoiseScenarios::brokenAuto()
{
    QStringList lines;
    const QString error = failOnBrokenNetwork(&lines);
    // The automatic provider's line, then the one retry on the CPU.
    QCOMPARE(lines.size(), 2);
    // Group 1 holds the error of the first attempt. The last comparison requires the engine's
    // final error to be the same text: the retry on the CPU meets the same broken file.
    const QRegularExpressionMatch retry = QRegularExpression(kRetryLine).match(lines[1]);
    QVERIFY2(retry.hasMatch(), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(error.endsWith(QStringLiteral("Protobuf parsing failed.")), qPrintable(error));
    QCOMPARE(error, retry.captured(1));
}

void DenoiseScenarios::brokenCpu()
{
    // Set before the engine is first used. With a provider named explicitly there is no automatic
    // choice to fall back from, hence no retry and no log lines.
    qputenv("ORNIK_ORT_EP", "cpu");
    QStringList lines;
    const QString error = failOnBrokenNetwork(&lines);
    QCOMPARE(lines, QStringList());
    QVERIFY2(error.startsWith(QStringLiteral("Load model from ")), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("Protobuf parsing failed.")), qPrintable(error));
}

void DenoiseScenarios::expectRunFailure(const QString& kind, const QString& expected)
{
    // The model has to load, so the fault must lie in what the network does when it runs.
    makeModel(kind);
    DeepFilterDenoiser* engine = DeepFilterDenoiser::instance();
    QVERIFY2(engine->available(), qPrintable(engine->lastError()));
    // Created after the load, so only messages from the run are collected.
    WarningLog log(QStringLiteral("[denoise]"));
    // 48000 samples give 100 + 2 = 102 frames, which is a single block.
    QVERIFY(engine->denoise(DenoiseTestKit::whiteNoise(48000), {}).empty());
    // `expected` is a regular expression that may match anywhere in the text; a caller who wants
    // the whole text adds the anchors, as shortGains() does.
    QVERIFY2(QRegularExpression(expected).match(engine->lastError()).hasMatch(), qPrintable(engine->lastError()));
    // Comparing the whole list also checks that the warning is logged exactly once.
    QCOMPARE(log.messages(), QStringList { QStringLiteral("[denoise] inference failed: ") + engine->lastError() });
    QVERIFY(engine->available());
}

void DenoiseScenarios::failingRun()
{
    // Fixed to 7 frames: a block of 102 frames does not fit.
    expectRunFailure(QStringLiteral("denoise-fixed-frames"), QStringLiteral("dimensions"));
}

void DenoiseScenarios::shortGains()
{
    // The run itself completes; it is the size of the returned data that gets refused. The dot is
    // escaped because the text is used as a pattern.
    expectRunFailure(QStringLiteral("denoise-short-gains"),
        QStringLiteral("^deepfilter\\.onnx returned outputs of unexpected size$"));
}

QTEST_GUILESS_MAIN(DenoiseScenarios)
#include "denoise_scenarios.moc"
