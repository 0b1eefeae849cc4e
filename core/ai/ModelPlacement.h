#pragma once

#include <QString>
#include <QStringList>

// Where the assisted tools' pieces go when a user places them by hand: the folders "onnxruntime" and
// "models/..." of the application data folder, which the runtime and model searches cover (after the
// environment variables, the installed add-ons and the program's own folder).
namespace ornik::ModelPlacement {

// The four model kinds, in the order the interface lists them.
QStringList modelKinds();

// The folder under the data folder for the runtime ("onnxruntime") or a model kind ("whisper-model",
// "sam2-model", "face-model", "denoise-model"), as an absolute path; "" for any other kind or when the
// system gives no data folder.
QString placementFolder(const QString& kind);

// The environment variable that names the kind's folders ("ORNIK_WHISPER_MODEL_DIR", ...); "" for an
// unknown kind.
QString environmentVariable(const QString& kind);

// The folder the model of `kind` resolves to now ("" when none holds its files). Loads nothing.
QString resolvedModelFolder(const QString& kind);

// The files a folder of the model `kind` must hold, as a sentence part: "encoder_model_fp16.onnx,
// decoder_model_fp16.onnx, ... and generation_config.json"; "" for an unknown kind.
QString expectedFiles(const QString& kind);

// What a tool says when the model of `kind` is missing: the model, the files it needs, the full path of
// the data folder's place for them (its folder below the data folder when the system gives none) and
// the environment variable; with `offerAddon`, the add-on manager's model add-on first. "" for an
// unknown kind.
QString missingModelText(const QString& kind, bool offerAddon);

} // namespace ornik::ModelPlacement
