/*
 * Finds the model folder, reads its constants and creates the detector and landmark sessions, then
 * runs either of them on a square image tensor. `ensureLoaded()` drives the load in a fixed order:
 * folder, runtime, constants, sessions, names of inputs and outputs. A missing folder or runtime
 * can be tried again, while a failure after that point is kept. The detector and landmark steps
 * depend on the sizes, thresholds and name lists stored here.
 */
#include "ai/FaceLandmarkerImpl.h"

#include "addons/GpuPackageParse.h"
#include "ai/ModelPlacement.h"
#include "ai/OrtCpuRetry.h"
#include "ai/OrtRuntime.h"
#include "ai/OrtSessionOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ornik {

namespace {

const char* const kConstantsFile = "constants.json";
const char* const kDetectorFile = "face_detector.onnx";
const char* const kLandmarkFile = "face_landmark.onnx";
// Input sides above this would size buffers from an untrusted file; no face model needs them.
constexpr int kLargestInputSize = 4096;

// `value` as a whole number, or `fallback` when it is not a number without a fraction in int range.
int wholeNumber(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range is tested before the cast, because converting a double outside the range of int is
    // undefined. 640.0 passes as 640; 640.5 fails the first test.
    if (number != std::floor(number) || number < double(INT_MIN) || number > double(INT_MAX))
        return fallback;
    return int(number);
}

// A missing key gives an undefined JSON value, which is not a number either, so the fallback
// covers it too.
double numberOr(const QJsonValue& value, double fallback)
{
    return value.isDouble() ? value.toDouble() : fallback;
}

// At the limit one input is already 3 x 4096 x 4096 floats, about 201 million bytes.
bool usableSize(int size)
{
    return size >= 1 && size <= kLargestInputSize;
}

// Both sessions from `options`, detector first; each replaces the one held before. Throws ort::Exception.
void createSessions(FaceLandmarker::Impl& impl, ort::Env& env, const ort::SessionOptions& options)
{
    const QDir folder(impl.modelFolder);
    impl.detector = std::make_unique<ort::Session>(
        env, folder.filePath(QLatin1String(kDetectorFile)).toUtf8().constData(), options);
    impl.landmark = std::make_unique<ort::Session>(
        env, folder.filePath(QLatin1String(kLandmarkFile)).toUtf8().constData(), options);
}

} // namespace

FaceLandmarker::Impl::Impl() = default;
FaceLandmarker::Impl::~Impl() = default;

QString FaceLandmarker::Impl::resolveModelFolder()
{
    const QStringList folders = GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_FACE_MODEL_DIR"), QStringLiteral("models/face"), QStringLiteral("face-model"));
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // All three files must be in the same folder; a folder with only some of them is passed
        // over for the next one.
        if (QFileInfo::exists(dir.filePath(QLatin1String(kConstantsFile)))
            && QFileInfo::exists(dir.filePath(QLatin1String(kDetectorFile)))
            && QFileInfo::exists(dir.filePath(QLatin1String(kLandmarkFile))))
            return folder;
    }
    return {};
}

bool FaceLandmarker::Impl::ensureLoaded()
{
    if (attempted)
        return loaded;
    // `attempted` is still false here, so a return before it is set lets the next call search
    // again, for example once the model has been put in place.
    modelFolder = resolveModelFolder();
    if (modelFolder.isEmpty()) {
        lastError = ModelPlacement::missingModelText(QStringLiteral("face-model"), false);
        return false;
    }
    if (!ort::ensureLoaded(&lastError))
        return false;
    // Set before the work starts, so a failure below is final as well: later calls return
    // `loaded`, still false, without reading the files again.
    attempted = true;

    if (!loadConstants(modelFolder))
        return false;
    try {
        ort::Env& env = ort::env();
        // One callback builds both sessions, so they share the same options, and running it again
        // replaces the pair.
        ort::createWithCpuRetry(
            env, "face", [&](const ort::SessionOptions& options) { createSessions(*this, env, options); });
        detectorInputs = ort::sessionNames(*detector, true);
        detectorOutputs = ort::sessionNames(*detector, false);
        landmarkInputs = ort::sessionNames(*landmark, true);
        landmarkOutputs = ort::sessionNames(*landmark, false);
    } catch (const ort::Exception& e) {
        lastError = QStringLiteral("Failed to load face model: ") + e.message();
        // The detector may already exist when the landmark session fails; neither is kept.
        releaseSessions();
        return false;
    }
    loaded = true;
    return true;
}

bool FaceLandmarker::Impl::loadConstants(const QString& folder)
{
    QFile file(QDir(folder).filePath(QLatin1String(kConstantsFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = QStringLiteral("Face model constants.json missing");
        return false;
    }
    const QJsonObject constants = QJsonDocument::fromJson(file.readAll()).object();
    // Each field is its own fallback, so a missing or malformed number leaves the value it had.
    detectorInputSize = wholeNumber(constants.value(QLatin1String("detector_input_size")), detectorInputSize);
    landmarkInputSize = wholeNumber(constants.value(QLatin1String("landmark_input_size")), landmarkInputSize);
    scoreThreshold = numberOr(constants.value(QLatin1String("detector_score_threshold")), scoreThreshold);
    suppressionThreshold = numberOr(constants.value(QLatin1String("detector_nms_threshold")), suppressionThreshold);
    cropScale = numberOr(constants.value(QLatin1String("roi_scale")), cropScale);
    presenceThreshold = numberOr(constants.value(QLatin1String("face_presence_threshold")), presenceThreshold);
    const QJsonValue strideValue = constants.value(QLatin1String("detector_strides"));
    // A missing or empty list keeps the strides already set.
    if (strideValue.isArray() && !strideValue.toArray().isEmpty()) {
        strides.clear();
        // The fallback 0 marks a malformed element: [8, "x", 32] becomes 8, 0, 32 and is refused
        // by the check below instead of being silently shortened.
        for (const QJsonValue& element : strideValue.toArray())
            strides.append(wholeNumber(element, 0));
    }
    // Strides divide the input side and set how many detector values are read: each must be positive.
    const bool stridesUsable
        = !strides.isEmpty() && std::all_of(strides.begin(), strides.end(), [](int stride) { return stride >= 1; });
    if (!usableSize(detectorInputSize) || !usableSize(landmarkInputSize) || !stridesUsable) {
        lastError = QStringLiteral("Face model constants.json has unusable values");
        return false;
    }
    return true;
}

std::vector<ort::Value> FaceLandmarker::Impl::runSquareInput(ort::Session& session,
    const std::vector<std::string>& inputNames, const std::vector<std::string>& outputNames,
    std::vector<float>& input, int side)
{
    std::vector<ort::Value> inputs;
    // The tensor uses the memory of `input`, which must stay alive and unresized until the run
    // ends and must hold 3 x side x side floats: 1,228,800 for side 640.
    inputs.push_back(ort::Value::tensor(ort::cpuMemory(), input.data(), input.size(), { 1, 3, side, side }));
    const char* inputName = inputNames.front().c_str();
    // These pointers refer to the strings in `outputNames`. All names are requested in list order,
    // so result i belongs to name i, which the lookups by name rely on.
    const std::vector<const char*> outputs = ort::cstrs(outputNames);
    return session.run(&inputName, inputs.data(), 1, outputs.data(), outputs.size());
}

// The name lists go with the sessions: with empty input lists `runDetector()` and `runLandmark()`
// stop with an error before they use a session.
void FaceLandmarker::Impl::releaseSessions()
{
    detector.reset();
    landmark.reset();
    detectorInputs.clear();
    detectorOutputs.clear();
    landmarkInputs.clear();
    landmarkOutputs.clear();
}

} // namespace ornik
