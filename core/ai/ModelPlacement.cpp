#include "ai/ModelPlacement.h"

#include "ai/DeepFilterDenoiser.h"
#include "ai/FaceLandmarker.h"
#include "ai/OrtRuntime.h"
#include "ai/Sam2Segmenter.h"
#include "ai/WhisperTranscriber.h"
#include "fs/AppFolders.h"

#include <QDir>

namespace ornik::ModelPlacement {

namespace {

struct Place
{
    const char* kind;
    const char* subfolder; // below the data folder, as the search names it
    const char* variable;
};

constexpr Place kPlaces[] = {
    { "whisper-model", "models/whisper-small", "ORNIK_WHISPER_MODEL_DIR" },
    { "sam2-model", "models/sam2", "ORNIK_SAM2_MODEL_DIR" },
    { "face-model", "models/face", "ORNIK_FACE_MODEL_DIR" },
    { "denoise-model", "models/deepfilternet3", "ORNIK_DENOISE_MODEL_DIR" },
    { ort::kRuntimeKind, ort::kRuntimeKind, "ORNIK_ONNXRUNTIME_DIR" },
};

const Place* placeOf(const QString& kind)
{
    for (const Place& place : kPlaces) {
        if (kind == QLatin1String(place.kind))
            return &place;
    }
    return nullptr;
}

} // namespace

QStringList modelKinds()
{
    QStringList kinds;
    for (const Place& place : kPlaces) {
        if (QLatin1String(place.kind) != QLatin1String(ort::kRuntimeKind))
            kinds.append(QLatin1String(place.kind));
    }
    return kinds;
}

QString placementFolder(const QString& kind)
{
    const Place* place = placeOf(kind);
    const QString data = fs::appFolderPath(fs::AppFolder::AppData);
    if (!place || data.isEmpty())
        return {};
    return QDir(data).filePath(QLatin1String(place->subfolder));
}

QString environmentVariable(const QString& kind)
{
    const Place* place = placeOf(kind);
    return place ? QLatin1String(place->variable) : QString();
}

QString resolvedModelFolder(const QString& kind)
{
    if (kind == QLatin1String("whisper-model"))
        return WhisperTranscriber::modelFolder();
    if (kind == QLatin1String("sam2-model"))
        return Sam2Segmenter::modelFolder();
    if (kind == QLatin1String("face-model"))
        return FaceLandmarker::modelFolder();
    if (kind == QLatin1String("denoise-model"))
        return DeepFilterDenoiser::modelFolder();
    return {};
}

} // namespace ornik::ModelPlacement
