/*
 * Tells, for a kind string, where a model or the runtime goes when placed by hand, which
 * environment variable points to it and which files it needs. These answers come from one constant
 * table searched by placeOf, while the folder a model resolves to now is asked from that model's
 * own class. missingModelText joins the table's texts and the placement folder into a sentence for
 * the user. An unknown kind gives an empty result throughout.
 */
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
    const char* model;     // the sentence's name of the model
    const char* files;     // what its folder must hold
};

// The row order is the order modelKinds returns. The runtime's row has no model name or files, and
// the empty files text is what keeps it out of missingModelText.
constexpr Place kPlaces[] = {
    { "whisper-model", "models/whisper-small", "ORNIK_WHISPER_MODEL_DIR", "Whisper speech model",
        "encoder_model_fp16.onnx, decoder_model_fp16.onnx, decoder_with_past_model_fp16.onnx, vocab.json and "
        "generation_config.json" },
    { "sam2-model", "models/sam2", "ORNIK_SAM2_MODEL_DIR", "SAM 2.1 cut-out model",
        "constants.json, vision_encoder.onnx, mask_decoder.onnx, memory_encoder.onnx, memory_attention.onnx and "
        "pointer_tpos.onnx (the .onnx files may also sit in a sub-folder named onnx)" },
    { "face-model", "models/face", "ORNIK_FACE_MODEL_DIR", "Face tracking model",
        "constants.json, face_detector.onnx and face_landmark.onnx" },
    { "denoise-model", "models/deepfilternet3", "ORNIK_DENOISE_MODEL_DIR", "DeepFilterNet3 noise removal model",
        "deepfilter.onnx, deepfilter-auxiliary.bin and config.json" },
    { ort::kRuntimeKind, ort::kRuntimeKind, "ORNIK_ONNXRUNTIME_DIR", "", "" },
};

// Matches the whole kind, case-sensitively. The pointer leads into the constant table, so it stays
// valid and nobody frees it; it is null for an unknown kind.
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
        // The runtime shares the table but is not a model. The wrappers make this compare the
        // characters, not the pointers.
        if (QLatin1String(place.kind) != QLatin1String(ort::kRuntimeKind))
            kinds.append(QLatin1String(place.kind));
    }
    return kinds;
}

QString placementFolder(const QString& kind)
{
    const Place* place = placeOf(kind);
    const QString data = fs::appFolderPath(fs::AppFolder::AppData);
    // Without a data folder the subfolder alone would be a relative path, so the result stays
    // empty. Otherwise "sam2-model" gives "models/sam2" below the data folder.
    if (!place || data.isEmpty())
        return {};
    return QDir(data).filePath(QLatin1String(place->subfolder));
}

QString environmentVariable(const QString& kind)
{
    const Place* place = placeOf(kind);
    return place ? QLatin1String(place->variable) : QString();
}

// The kinds are spelled out again here, so a model added to the table also needs a branch, or it
// resolves to an empty folder.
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

QString expectedFiles(const QString& kind)
{
    const Place* place = placeOf(kind);
    return place ? QString::fromUtf8(place->files) : QString();
}

QString missingModelText(const QString& kind, bool offerAddon)
{
    const Place* place = placeOf(kind);
    if (!place || !*place->files)
        return {};
    QString folder = QDir::toNativeSeparators(placementFolder(kind));
    if (folder.isEmpty())
        folder = QLatin1String(place->subfolder);
    const QString model = QString::fromUtf8(place->model);
    const QString files = QString::fromUtf8(place->files);
    const QString variable = QLatin1String(place->variable);
    if (offerAddon) {
        // One `arg` call with four texts replaces the markers in a single pass, so a folder name
        // containing "%4" is not mistaken for a marker.
        return QStringLiteral("%1 not found. Install it from the add-on manager, or place %2 in %3, or set %4 to "
                              "the folder that holds them.")
            .arg(model, files, folder, variable);
    }
    return QStringLiteral("%1 not found. Place %2 in %3, or set %4 to the folder that holds them.")
        .arg(model, files, folder, variable);
}

} // namespace ornik::ModelPlacement
