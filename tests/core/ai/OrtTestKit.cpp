/*
 * Locates the runtime libraries named at build time, lays out runtime folders, generates graphs on
 * demand and runs one of them as a check of the binding. Graphs are kept in the test-media folder
 * and shared by parallel test processes, so graph() publishes a file only when it is complete.
 * Most failures come back as text or an empty path; runAddGraph() also turns the binding's
 * exceptions into text.
 */
#include "OrtTestKit.h"

#include "ChildProcess.h"
#include "TestMedia.h"
#include "ai/OrtRuntime.h"
#include "ai/OrtValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace OrtTestKit {

QString realRuntimeFolder()
{
    const QString folder = QStringLiteral(ORNIK_TEST_ORT_DIR);
    // Looks for the library itself, so a folder left without it counts as missing.
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("lib/libonnxruntime.so.1"))) ? folder : QString();
}

QString realLibrary()
{
    const QString folder = realRuntimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("lib/libonnxruntime.so.1"));
}

QString missingRuntimeText()
{
    return QStringLiteral("ONNX Runtime missing from %1: run scripts/install-deps.sh")
        .arg(QStringLiteral(ORNIK_TEST_ORT_DIR));
}

QString standInLibrary()
{
    return QStringLiteral(ORNIK_TEST_ORT_STANDIN);
}

QString testEpLibrary()
{
    return QStringLiteral(ORNIK_TEST_EP_LIBRARY);
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, as does the -1 that write() returns on an error. Empty
    // contents succeed and leave an empty file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

bool makeRuntimeFolder(
    const QString& folder, const QString& target, const QString& libraryPath, const QByteArray& runtimeJson)
{
    const QString link = QDir(folder).filePath(libraryPath);
    QDir().mkpath(QFileInfo(link).absolutePath());
    // Linking fails when something already exists at the link's path, so each call needs a fresh
    // folder or another `libraryPath`.
    if (!QFile::link(target, link))
        return false;
    return runtimeJson.isEmpty() || writeFile(QDir(folder).filePath(QStringLiteral("runtime.json")), runtimeJson);
}

QString graph(const QString& kind, QString* error)
{
    return graph(QStringLiteral(ORNIK_TEST_GRAPH_SCRIPT), kind, error);
}

QString graph(const QString& script, const QString& kind, QString* error)
{
    // The name holds the kind but not the script, so two generator scripts must not share a kind:
    // the second would be handed the first one's graph.
    const QString path = QDir(TestMedia::folder()).filePath(QStringLiteral("ort-%1.onnx").arg(kind));
    // An existing graph is returned as it is; a change to the script shows only after the file is
    // deleted.
    if (QFileInfo::exists(path))
        return path;
    // Tests run in parallel: write under a unique name, then move into place. Debian's interpreter
    // carries python3-onnx; one earlier in PATH may not.
    const QString partial = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // The channels are merged because the error text below is taken from standardOutput alone, and
    // Python prints its tracebacks to standard error.
    const ChildResult process = ChildProcess::run(QStringLiteral("/usr/bin/python3"), { script, kind, partial }, 60000,
        ChildProcess::Channels::Merged);
    const bool written = process.succeeded();
    // A parallel test may have moved its copy into place first.
    if (!written || (!QFile::rename(partial, path) && !QFileInfo::exists(path))) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("graph %1: %2").arg(kind, QString::fromLocal8Bit(process.standardOutput));
        return {};
    }
    // After a successful rename there is nothing left to remove. When another process was first,
    // this drops the spare copy, whose name carries this process's id.
    QFile::remove(partial);
    return path;
}

QString runAddGraph(ornik::ort::SessionOptions& options)
{
    QString error;
    const QString model = graph(QStringLiteral("add"), &error);
    if (model.isEmpty())
        return error;
    try {
        ornik::ort::Session session(ornik::ort::env(), model.toUtf8().constData(), options);
        const std::vector<std::string> inputs = ornik::ort::sessionNames(session, true);
        const std::vector<std::string> outputs = ornik::ort::sessionNames(session, false);
        // Compares the order and number of the names too; the values below are passed in the order
        // A, B.
        if (inputs != std::vector<std::string> { "A", "B" } || outputs != std::vector<std::string> { "C" })
            return QStringLiteral("unexpected names");
        // The sums are 1.5, 0, 13, 104, 0 and 6.25. Floats hold all of them exactly, so the check
        // below can compare without a tolerance; new inputs should keep to such values.
        std::array<float, 6> a { 1, 2, 3, 4, 5, 6 };
        std::array<float, 6> b { 0.5f, -2, 10, 100, -5, 0.25f };
        std::vector<ornik::ort::Value> values;
        values.push_back(ornik::ort::Value::tensor(ornik::ort::cpuMemory(), a.data(), a.size(), { 2, 3 }));
        values.push_back(ornik::ort::Value::tensor(ornik::ort::cpuMemory(), b.data(), b.size(), { 2, 3 }));
        const std::vector<const char*> inputNames = ornik::ort::cstrs(inputs);
        const std::vector<const char*> outputNames = ornik::ort::cstrs(outputs);
        std::vector<ornik::ort::Value> result
            = session.run(inputNames.data(), values.data(), values.size(), outputNames.data(), outputNames.size());
        const ornik::ort::Value::Shape shape = result.at(0).shape();
        // Type and count are settled before the loop reads six floats through the raw pointer.
        if (shape.elementType != ornik::ort::elementTypeOf<float>() || shape.dimensions != std::vector<int64_t> { 2, 3 }
            || shape.elementCount != 6)
            return QStringLiteral("unexpected output shape");
        const float* sums = result.at(0).data<float>();
        for (size_t i = 0; i < a.size(); ++i) {
            if (sums[i] != a[i] + b[i])
                return QStringLiteral("sum %1 is %2, not %3").arg(i).arg(sums[i]).arg(a[i] + b[i]);
        }
    } catch (const ornik::ort::Exception& e) {
        return QStringLiteral("runtime error %1: %2").arg(e.code()).arg(e.message());
    }
    return {};
}

} // namespace OrtTestKit
