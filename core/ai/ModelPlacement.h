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

} // namespace ornik::ModelPlacement
