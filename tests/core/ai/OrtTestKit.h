#pragma once

#include <QString>

namespace ornik::ort {
class SessionOptions;
}

// Test kit of the ONNX Runtime binding and the model engines: the real runtime the dependency installer
// fetched, the stand-in runtime and plug-in libraries built with the tests, runtime and provider folders
// made in a temporary folder, and tiny graphs written at test time by python3-onnx.
namespace OrtTestKit {

// The real runtime's folder (holding lib/libonnxruntime.so.1), or "" when the installer has not fetched
// it; tests that need it fail on missingRuntimeText().
QString realRuntimeFolder();
QString realLibrary();
QString missingRuntimeText();
// The stand-in runtime (OrtStandIn.cpp) and the provider library with no factory (TestEpLibrary.cpp).
QString standInLibrary();
QString testEpLibrary();

// A runtime folder `folder` whose `libraryPath` (relative, e.g. "lib/libonnxruntime.so.1") is a link to
// `target`; `runtimeJson` (when not empty) is written as its runtime.json.
bool makeRuntimeFolder(const QString& folder, const QString& target,
    const QString& libraryPath = QStringLiteral("lib/libonnxruntime.so.1"), const QByteArray& runtimeJson = {});
// Writes `contents` to `path`, making its folder.
bool writeFile(const QString& path, const QByteArray& contents);

// Path of graph `kind` ("add": float "A" + "B" -> "C", 2 x 3) in the test-media folder, made when missing;
// "" with the generator's output in *error on failure.
QString graph(const QString& kind, QString* error);
// The same for graph `kind` of another generator script (called as `script <kind> <output path>`).
QString graph(const QString& script, const QString& kind, QString* error);

// Creates a session of the Add graph with `options` in the process-wide environment, runs it on
// cpuMemory() tensors and checks the sums and the output shape. "" when all is right, else what went wrong.
QString runAddGraph(ornik::ort::SessionOptions& options);

} // namespace OrtTestKit
