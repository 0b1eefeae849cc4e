/*
 * Finds the speech model's folder, loads everything a transcription needs from it once, and runs
 * the spectrogram and encoder steps. The public entry points take `mutex` and call the `...Locked`
 * methods, which expect it to be held; the mutex is not recursive, so a `...Locked` method must
 * not call back into a public one that locks. The language map can also be filled alone, from the
 * configuration file, without creating the sessions. `logMel` and `runEncoder` take no lock and
 * rely on a load that has already succeeded.
 */
#include "ai/WhisperTranscriberImpl.h"

#include "addons/GpuPackageParse.h"
#include "ai/ModelPlacement.h"
#include "ai/OrtRuntime.h"
#include "ai/WhisperGenerationConfig.h"
#include "ai/WhisperJson.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace ornik {

namespace {

const char* const kEncoderFile = "encoder_model_fp16.onnx";
const char* const kDecoderFile = "decoder_model_fp16.onnx";
const char* const kDecoderWithPastFile = "decoder_with_past_model_fp16.onnx";
const char* const kVocabFile = "vocab.json";
const char* const kGenerationConfigFile = "generation_config.json";
constexpr int kDisableAllOptimizations = 0;

// Returns owned bytes. Callers use constData() inside one full expression, so the temporary lives
// until the session constructor returns; a pointer kept longer would dangle.
QByteArray filePath(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QLatin1String(name)).toUtf8();
}

} // namespace

// The first speech-model search path holding the encoder graph, or "".
QString WhisperTranscriber::Impl::resolveModelFolder()
{
    const QStringList folders = GpuPackageParse::defaultSearchPaths(QStringLiteral("ORNIK_WHISPER_MODEL_DIR"),
        QStringLiteral("models/whisper-small"), QStringLiteral("whisper-model"));
    for (const QString& folder : folders) {
        // Only the encoder file is tested: a folder that lacks another model file is still chosen,
        // and the search does not go on to the next one.
        if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(kEncoderFile))))
            return folder;
    }
    return {};
}

WhisperTranscriber::Impl::Impl()
    : random(std::random_device()())
{
}

WhisperTranscriber::Impl::~Impl() = default;

bool WhisperTranscriber::Impl::ensureLoaded()
{
    std::lock_guard<std::mutex> lock(mutex);
    return ensureLoadedLocked();
}

QString WhisperTranscriber::Impl::lastErrorText() const
{
    // A load on another thread may be writing the text, so the copy is made under the lock; the
    // call waits while a load runs.
    std::lock_guard<std::mutex> lock(mutex);
    return lastError;
}

QHash<QString, int> WhisperTranscriber::Impl::languages()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!ensureLanguageMapLocked())
        return {};
    return languageMap;
}

bool WhisperTranscriber::Impl::ensureLoadedLocked()
{
    if (attempted)
        return loaded;
    // Set before the first step that can fail, so a failed load is not repeated: later calls
    // return false and the error text stays.
    attempted = true;
    modelFolder = resolveModelFolder();
    if (modelFolder.isEmpty()) {
        lastError = ModelPlacement::missingModelText(QStringLiteral("whisper-model"), false);
        return false;
    }
    if (!ort::ensureLoaded(&lastError))
        return false;
    try {
        ort::Env& env = ort::env();
        ort::SessionOptions options;
        options.setIntraOpNumThreads(std::max(1, QThread::idealThreadCount()));
        options.setGraphOptimizationLevel(kDisableAllOptimizations);
        // No execution provider: the speech model always runs on the CPU.
        encoder = std::make_unique<ort::Session>(env, filePath(modelFolder, kEncoderFile).constData(), options);
        decoder = std::make_unique<ort::Session>(env, filePath(modelFolder, kDecoderFile).constData(), options);
        decoderWithPast
            = std::make_unique<ort::Session>(env, filePath(modelFolder, kDecoderWithPastFile).constData(), options);
        encoderInputs = ort::sessionNames(*encoder, true);
        encoderOutputs = ort::sessionNames(*encoder, false);
        decoderInputs = ort::sessionNames(*decoder, true);
        decoderOutputs = ort::sessionNames(*decoder, false);
        decoderWithPastInputs = ort::sessionNames(*decoderWithPast, true);
        decoderWithPastOutputs = ort::sessionNames(*decoderWithPast, false);
    } catch (const ort::Exception& e) {
        // Sessions created before the throw stay in their members, so `loaded`, not a non-null
        // pointer, tells whether the model is usable.
        lastError = QStringLiteral("Failed to load Whisper model: ") + e.message();
        return false;
    }
    if (!tokenizer.load(QDir(modelFolder).filePath(QLatin1String(kVocabFile)))) {
        lastError = QStringLiteral("Failed to load Whisper tokenizer (vocab.json).");
        return false;
    }
    // A file that cannot be read suppresses only the no-timestamps token; the language map then fails.
    bool opened = false;
    const QJsonObject config
        = WhisperJson::readObject(QDir(modelFolder).filePath(QLatin1String(kGenerationConfigFile)), &opened);
    WhisperGenerationConfig::readSuppression(config, &suppressionMask, &firstStepSuppression);
    // An earlier `languages()` call may have filled the map already; this then returns true at
    // once.
    if (!ensureLanguageMapLocked()) {
        lastError = QStringLiteral("Failed to load Whisper language map (generation_config.json).");
        return false;
    }
    if (!frontEnd.init()) {
        lastError = QStringLiteral("Failed to initialize FFT (av_tx).");
        return false;
    }
    // Set last, so that no early return above can leave a partly loaded model marked as usable.
    loaded = true;
    return true;
}

bool WhisperTranscriber::Impl::ensureLanguageMapLocked()
{
    if (!languageMap.isEmpty())
        return true;
    // A folder found earlier is kept and only an empty one is searched for again. Unlike the load,
    // a failure here is not remembered, so the next `languages()` call tries again.
    if (modelFolder.isEmpty())
        modelFolder = resolveModelFolder();
    if (modelFolder.isEmpty())
        return false;
    bool opened = false;
    const QJsonObject config
        = WhisperJson::readObject(QDir(modelFolder).filePath(QLatin1String(kGenerationConfigFile)), &opened);
    if (!opened)
        return false;
    WhisperGenerationConfig::readLanguages(config, &languageMap, &languageTokens);
    return !languageMap.isEmpty();
}

std::vector<float> WhisperTranscriber::Impl::logMel(const float* samples, int count)
{
    return frontEnd.compute(samples, count);
}

ort::Value WhisperTranscriber::Impl::runEncoder(std::vector<float>& mel)
{
    std::vector<ort::Value> inputs;
    // The tensor is a view of `mel`, which must hold kBands x kFrames floats: 80 x 3000 = 240000
    // for a batch of one window.
    inputs.push_back(ort::Value::tensor(ort::cpuMemory(), mel.data(), mel.size(),
        { 1, WhisperLogMel::kBands, WhisperLogMel::kFrames }));
    // The names point into strings owned by the members and filled by the load; before it the
    // lists are empty and front() is undefined.
    const char* inputName = encoderInputs.front().c_str();
    const char* outputName = encoderOutputs.front().c_str();
    std::vector<ort::Value> outputs = encoder->run(&inputName, inputs.data(), 1, &outputName, 1);
    return std::move(outputs.front());
}

} // namespace ornik
