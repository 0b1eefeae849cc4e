// The speech engine's one-time load and first uses. The load is final per process, so ctest runs each
// test function in a process of its own (whisper_scenarios_<function>).
#include "ai/OrtRuntime.h"
#include "ai/WhisperTensors.h"
#include "ai/WhisperTokens.h"
#include "ai/WhisperTranscriber.h"
#include "fs/AppFolders.h"

#include "OrtTestKit.h"
#include "WhisperTestKit.h"
#include "WhisperTranscriberTestAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <latch>
#include <map>
#include <thread>

using namespace ornik;

namespace {

// What the engine says while no folder holds the model: its files and the data folder's place for them.
QString notFoundText()
{
    // Built when a test asks for it, after initTestCase has switched on the test mode of the
    // standard paths. The tests compare the whole text, so a change to the engine's wording has to
    // be made here too.
    return QStringLiteral("Whisper speech model not found. Place encoder_model_fp16.onnx, decoder_model_fp16.onnx, "
                          "decoder_with_past_model_fp16.onnx, vocab.json and generation_config.json in ")
        + QDir(fs::appFolderPath(fs::AppFolder::AppData)).filePath(QStringLiteral("models/whisper-small"))
        + QStringLiteral(", or set ORNIK_WHISPER_MODEL_DIR to the folder that holds them.");
}

// Expected for a missing file as well as for one of the wrong shape; the engine does not tell the
// two apart.
const QString kTokenizerFailure = QStringLiteral("Failed to load Whisper tokenizer (vocab.json).");
const QString kLanguageFailure = QStringLiteral("Failed to load Whisper language map (generation_config.json).");

using Names = std::vector<std::string>;

} // namespace

// Each function prepares a model folder in a certain state, touches the engine for the first time
// and checks what that one load left behind. The engine is a single instance that keeps its first
// result, so two functions in one process would see each other's load. The failure tests go
// through expectFinalFailure, which repairs the folder or the environment afterwards to show that
// nothing is tried again.
class WhisperScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void loaded();
    void noFolder();
    void noEncoder();
    void noDecoder();
    void noVocab();
    void vocabArray();
    void noGenerationConfig();
    void emptyLanguageMap();
    void noRuntime();
    void languagesLater();
    void concurrentFirstUse();

private:
    // Only names the path; each test decides whether the folder exists and what it holds.
    QString modelFolder() const { return temp_.filePath(QStringLiteral("model")); }
    QString modelFile(const QString& name) const { return QDir(modelFolder()).filePath(name); }
    // The load fails with a text that `matches`; a second call repeats it at once, also after `repair`.
    void expectFinalFailure(const std::function<bool(const QString&)>& matches, const std::function<void()>& repair);
    void expectFinalFailure(const QString& expected, const std::function<void()>& repair);
    void putBack(const QString& name);

    QTemporaryDir temp_;
};

void WhisperScenarios::initTestCase()
{
    // Moves Qt's standard paths to test locations, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    // The folder need not exist yet: the engine looks at it on its first use, inside the test
    // functions.
    qputenv("ORNIK_WHISPER_MODEL_DIR", modelFolder().toLocal8Bit());
    // A value inherited from the shell would otherwise reach the engine and make results depend on
    // the machine.
    qunsetenv("ORNIK_ORT_EP");
}

// Asks three times: the first call runs the load, the second must repeat the same text, and the
// third comes after the cause has been removed. Only this last one tells a kept failure from a
// load that is tried again and fails again. A failed check leaves this helper alone, not the test
// that called it.
void WhisperScenarios::expectFinalFailure(
    const std::function<bool(const QString&)>& matches, const std::function<void()>& repair)
{
    WhisperTranscriber& engine = WhisperTranscriber::instance();
    QVERIFY(!engine.available());
    const QString first = engine.lastError();
    QVERIFY2(matches(first), qPrintable(first));
    QVERIFY(!engine.available());
    QCOMPARE(engine.lastError(), first);
    repair();
    QVERIFY(!engine.available());
    QCOMPARE(engine.lastError(), first);
    QVERIFY(!WhisperTranscriberTestAccess::impl().loaded);
}

void WhisperScenarios::expectFinalFailure(const QString& expected, const std::function<void()>& repair)
{
    // Capturing by reference is enough, since the check is used only while this call runs.
    expectFinalFailure([&expected](const QString& text) { return text == expected; }, repair);
}

void WhisperScenarios::putBack(const QString& name)
{
    // The kit returns an empty string on success, otherwise a text that the failed comparison
    // prints.
    QCOMPARE(WhisperTestKit::putModelFile(modelFolder(), name), QString());
}

// Follows a good load from end to end: graph names, suppression lists, tokenizer, encoder, then
// one step of each decoder. It reads the engine's inner state through the test access, so renaming
// those members breaks it.
void WhisperScenarios::loaded()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    WhisperTranscriber& engine = WhisperTranscriber::instance();
    QVERIFY2(engine.available(), qPrintable(engine.lastError()));
    QCOMPARE(engine.lastError(), QString());
    QVERIFY(engine.available());

    WhisperTranscriber::Impl& impl = WhisperTranscriberTestAccess::impl();
    QCOMPARE(impl.modelFolder, modelFolder());
    // The lists keep the graph's own order, and the runs below pair names with values by position,
    // so order is compared too.
    QCOMPARE(impl.encoderInputs, Names { "input_features" });
    QCOMPARE(impl.encoderOutputs, Names { "last_hidden_state" });
    QCOMPARE(impl.decoderInputs, (Names { "input_ids", "encoder_hidden_states" }));
    QCOMPARE(impl.decoderOutputs,
        (Names { "logits", "present.0.decoder.key", "present.0.decoder.value", "present.0.encoder.key",
            "present.0.encoder.value" }));
    QCOMPARE(impl.decoderWithPastInputs,
        (Names { "input_ids", "past_key_values.0.decoder.key", "past_key_values.0.decoder.value",
            "past_key_values.0.encoder.key", "past_key_values.0.encoder.value", "cache_position" }));
    // The step with past takes the encoder caches as input but does not return them. Those of the
    // first step therefore have to be kept for later steps.
    QCOMPARE(impl.decoderWithPastOutputs, (Names { "logits", "present.0.decoder.key", "present.0.decoder.value" }));

    // generation_config.json: "suppress_tokens" [220, 99999, -4, 3.5, "x"], "begin_suppress_tokens"
    // [220, 50257], three languages.
    QCOMPARE(impl.suppressionMask.size(), size_t(WhisperTokens::kVocabularySize));
    // The two set ids are 220 from the file and the no-timestamps token, which is suppressed
    // although the file does not list it. 99999, -4, 3.5 and "x" are no ids of the vocabulary and
    // are dropped.
    QCOMPARE(std::count(impl.suppressionMask.begin(), impl.suppressionMask.end(), 1), std::ptrdiff_t(2));
    QCOMPARE(impl.suppressionMask[220], uint8_t(1));
    QCOMPARE(impl.suppressionMask[WhisperTokens::kNoTimestamps], uint8_t(1));
    // Kept as a list apart from the mask, because it holds for the first step only.
    QCOMPARE(impl.firstStepSuppression, (std::vector<int> { 220, 50257 }));
    QCOMPARE(impl.languageTokens, (std::vector<int> { 50261, 50259, 50265 }));
    QCOMPARE(impl.tokenizer.decode({ 15496, 11, 995, 0 }), QStringLiteral("Hello, world!"));

    // The encoder of the test model doubles its input.
    std::vector<float> samples(16000);
    // A sawtooth from -0.5 to 0.49 that repeats every 100 samples, so the encoder gets more than
    // silence.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 100) / 100.0f - 0.5f;
    std::vector<float> mel = impl.logMel(samples.data(), int(samples.size()));
    ort::Value state = impl.runEncoder(mel);
    const ort::Value::Shape shape = state.shape();
    QCOMPARE(shape.elementType, ort::elementTypeOf<float>());
    QCOMPARE(shape.dimensions, (std::vector<int64_t> { 1, 80, 3000 }));
    const float* values = state.data<float>();
    // Spot checks. 997 shares no factor with the 3000 columns, so each step lands in another
    // column: 0, 997, 1994, 2991, then 988 in the second row.
    for (size_t i = 0; i < mel.size(); i += 997)
        QCOMPARE(values[i], 2.0f * mel[i]);
    ort::Value view = WhisperTensors::floatView(state, ort::cpuMemory());
    QCOMPARE(view.shape().dimensions, shape.dimensions);
    // The same address shows that the view reads the encoder's own output.
    QCOMPARE(view.data<float>(), values);

    // One decoding step as the decoders are fed: the first step on a view of the encoder state, then the
    // step with past on the first step's caches, each stored under its cache name.
    std::vector<int64_t> ids { WhisperTokens::kStartOfTranscript, WhisperTokens::kEnglish };
    std::vector<ort::Value> firstInputs;
    firstInputs.push_back(ort::Value::tensor(ort::cpuMemory(), ids.data(), ids.size(), { 1, 2 }));
    // A view borrows the memory of `state`, which must stay alive until the run is over.
    firstInputs.push_back(WhisperTensors::floatView(state, ort::cpuMemory()));
    const std::vector<const char*> firstIn = ort::cstrs(impl.decoderInputs);
    const std::vector<const char*> firstOut = ort::cstrs(impl.decoderOutputs);
    std::vector<ort::Value> first
        = impl.decoder->run(firstIn.data(), firstInputs.data(), 2, firstOut.data(), firstOut.size());
    QCOMPARE(first[0].shape().dimensions, (std::vector<int64_t> { 1, 2, WhisperTokens::kVocabularySize }));
    // This is id 7 in the logits of the second position. The test decoder puts the position's
    // input token there, so kEnglish shows that the ids arrived in order.
    QCOMPARE(first[0].data<float>()[WhisperTokens::kVocabularySize + 7], float(WhisperTokens::kEnglish));
    // Takes over the caches from `first`, which afterwards holds only the logits. The views made
    // from the map stay valid as long as the map does.
    std::map<std::string, ort::Value> cache;
    for (size_t i = 1; i < first.size(); ++i)
        cache.emplace(WhisperTensors::presentToPast(impl.decoderOutputs[i]), std::move(first[i]));
    int64_t next = 50360;
    // The two prompt tokens took positions 0 and 1, so the next one is at 2.
    int64_t position = 2;
    std::vector<ort::Value> stepInputs;
    // Walks the graph's input names, so the values line up with them whatever their order. at()
    // throws on a name that no first-step output was stored under, which catches a wrong mapping.
    for (const std::string& name : impl.decoderWithPastInputs) {
        if (name == "input_ids")
            stepInputs.push_back(ort::Value::tensor(ort::cpuMemory(), &next, 1, { 1, 1 }));
        else if (name == "cache_position")
            stepInputs.push_back(ort::Value::tensor(ort::cpuMemory(), &position, 1, { 1 }));
        else
            stepInputs.push_back(WhisperTensors::floatView(cache.at(name), ort::cpuMemory()));
    }
    const std::vector<const char*> stepIn = ort::cstrs(impl.decoderWithPastInputs);
    const std::vector<const char*> stepOut = ort::cstrs(impl.decoderWithPastOutputs);
    std::vector<ort::Value> step
        = impl.decoderWithPast->run(stepIn.data(), stepInputs.data(), stepIn.size(), stepOut.data(), stepOut.size());
    // 50360 + 2 = 50362: the test decoder adds the token and its position, which proves that both
    // inputs reached it.
    QCOMPARE(step[0].data<float>()[0], float(next + position));
    // The third dimension is the cache's length: two prompt tokens plus the one just fed.
    QCOMPARE(step[1].shape().dimensions, (std::vector<int64_t> { 1, 1, 3, 2 }));

    QCOMPARE(engine.supportedLanguages().size(), 3);
}

void WhisperScenarios::noFolder()
{
    // The folder exists but is empty, and still counts as not holding the model.
    QDir().mkpath(modelFolder());
    expectFinalFailure(notFoundText(), [this] { QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString()); });
}

// A missing encoder file gives the same text as an empty folder, whereas the other files tested
// below each lead to a load error of their own.
void WhisperScenarios::noEncoder()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder(), { QStringLiteral("encoder_model_fp16.onnx") }), QString());
    expectFinalFailure(notFoundText(), [this] { putBack(QStringLiteral("encoder_model_fp16.onnx")); });
}

void WhisperScenarios::noDecoder()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder(), { QStringLiteral("decoder_model_fp16.onnx") }), QString());
    // Checked by a condition rather than a whole text: only the opening and the name of the
    // missing file are fixed here.
    expectFinalFailure(
        [](const QString& text) {
            return text.startsWith(QStringLiteral("Failed to load Whisper model: "))
                && text.contains(QStringLiteral("decoder_model_fp16.onnx"));
        },
        [this] { putBack(QStringLiteral("decoder_model_fp16.onnx")); });
    // The encoder loaded before the failure stays; nothing after it was made.
    QVERIFY(WhisperTranscriberTestAccess::impl().encoder);
    // A null pointer here also pins the load order: encoder, decoder, then the decoder with past.
    QVERIFY(!WhisperTranscriberTestAccess::impl().decoderWithPast);
}

void WhisperScenarios::noVocab()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder(), { QStringLiteral("vocab.json") }), QString());
    expectFinalFailure(kTokenizerFailure, [this] { putBack(QStringLiteral("vocab.json")); });
}

void WhisperScenarios::vocabArray()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    // Valid JSON with an array on the outside; the tokenizer accepts only an object. It replaces
    // the good file after the folder is complete, so nothing else can cause the failure.
    QVERIFY(OrtTestKit::writeFile(modelFile(QStringLiteral("vocab.json")), R"([{"Hello": 15496}])"));
    expectFinalFailure(kTokenizerFailure, [this] { putBack(QStringLiteral("vocab.json")); });
}

void WhisperScenarios::noGenerationConfig()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder(), { QStringLiteral("generation_config.json") }), QString());
    expectFinalFailure(kLanguageFailure, [this] { putBack(QStringLiteral("generation_config.json")); });
}

// A readable file is not enough: without a single language the load fails with the same text as
// for a missing file.
void WhisperScenarios::emptyLanguageMap()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    QVERIFY(OrtTestKit::writeFile(
        modelFile(QStringLiteral("generation_config.json")), R"({"suppress_tokens": [1], "lang_to_id": {}})"));
    expectFinalFailure(kLanguageFailure, [this] { putBack(QStringLiteral("generation_config.json")); });
}

void WhisperScenarios::noRuntime()
{
    const QString empty = temp_.filePath(QStringLiteral("no-runtime"));
    QDir().mkpath(empty);
    // Overrides the folder set in initTestCase, which is possible because nothing has loaded the
    // runtime up to here.
    qputenv("ORNIK_ONNXRUNTIME_DIR", empty.toLocal8Bit());
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    QString runtimeText;
    // The runtime's own failure text is fetched first, as the engine must pass it on unchanged.
    // The model folder is complete, so the runtime is the only thing absent.
    QVERIFY(!ort::ensureLoaded(&runtimeText));
    QVERIFY(!runtimeText.isEmpty());
    // Putting the real folder back does not help: the runtime's failure is kept just like the
    // engine's.
    expectFinalFailure(runtimeText,
        [] { qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit()); });
}

// The language list can be had before the load. An empty list is not kept, so the list appears
// once the folder does, while a filled one stays.
void WhisperScenarios::languagesLater()
{
    WhisperTranscriber& engine = WhisperTranscriber::instance();
    // Asked twice without a folder: neither call may fix the empty answer or count as the engine's
    // one load.
    QCOMPARE(engine.supportedLanguages(), QVariantList());
    QCOMPARE(engine.supportedLanguages(), QVariantList());
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    const QVariantList languages = engine.supportedLanguages();
    QCOMPARE(languages.size(), 3);
    // The order is part of the check: English first, then French and German.
    QCOMPARE(languages.at(0).toMap().value(QStringLiteral("code")).toString(), QStringLiteral("en"));
    QCOMPARE(languages.at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("French"));
    QCOMPARE(languages.at(2).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("German"));
    // Filled once: a changed file is not read again, and the load keeps the map.
    QVERIFY(OrtTestKit::writeFile(modelFile(QStringLiteral("generation_config.json")),
        R"({"lang_to_id": {"<|ja|>": 50266}})"));
    QCOMPARE(engine.supportedLanguages(), languages);
    // The early calls without a folder have not spoiled the load, which runs only here.
    QVERIFY2(engine.available(), qPrintable(engine.lastError()));
    QCOMPARE(engine.supportedLanguages(), languages);
}

// The worker's load and the interface's language list meet on the engine's mutex (run under
// ThreadSanitizer; std::thread because the hand-offs of Debian's Qt are invisible to it).
void WhisperScenarios::concurrentFirstUse()
{
    QCOMPARE(WhisperTestKit::makeModelFolder(modelFolder()), QString());
    WhisperTranscriber& engine = WhisperTranscriber::instance();
    // Both threads wait for each other, so the load and the language list start as close together
    // as possible. Which one gets the mutex first is left open, and both orders must pass.
    std::latch start(2);
    // Written by the worker and read here only after join, which orders the two accesses, so these
    // variables need no lock of their own.
    bool loaded = false;
    QString error;
    std::thread worker([&] {
        start.arrive_and_wait();
        loaded = engine.available();
        error = engine.lastError();
    });
    start.arrive_and_wait();
    const QVariantList languages = engine.supportedLanguages();
    worker.join();
    QVERIFY2(loaded, qPrintable(error));
    // Three languages, whether the list was read by this call or already by the load.
    QCOMPARE(languages.size(), 3);
    QCOMPARE(engine.supportedLanguages(), languages);
}

// The generated main takes function names as arguments, which lets ctest start one function per
// process; initTestCase still runs before it.
QTEST_GUILESS_MAIN(WhisperScenarios)
#include "whisper_scenarios.moc"
