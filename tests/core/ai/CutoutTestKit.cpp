/*
 * Builds model folders for the cutout tests: a constants.json plus five ONNX graphs that a script
 * makes by kind and that are copied under the names in graphFiles(). Steps that can fail report an
 * error text, where empty means success, and callers stop at the first one. One call also points
 * the environment at the finished folder and a real runtime.
 */
#include "CutoutTestKit.h"

#include "OrtTestKit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace CutoutTestKit {

namespace {

// Any name not listed gets the pointer graph, the vision encoder's too, so makeModelFolder chooses
// the encoder's kind itself.
QString graphKind(const QString& fileName)
{
    if (fileName == QLatin1String("mask_decoder.onnx"))
        return QStringLiteral("cutout-decoder");
    if (fileName == QLatin1String("memory_encoder.onnx"))
        return QStringLiteral("cutout-memory-encoder");
    if (fileName == QLatin1String("memory_attention.onnx"))
        return QStringLiteral("cutout-memory-attention");
    return QStringLiteral("cutout-pointer");
}

} // namespace

QStringList graphFiles()
{
    return { QStringLiteral("vision_encoder.onnx"), QStringLiteral("mask_decoder.onnx"),
        QStringLiteral("memory_encoder.onnx"), QStringLiteral("memory_attention.onnx"),
        QStringLiteral("pointer_tpos.onnx") };
}

QByteArray constantsJson(const QJsonObject& changes)
{
    QJsonArray table;
    // Seven rows of 64 match num_maskmem and mem_dim below. A cell is row + column / 100, for
    // example 2.05 for row 2 and column 5, so no two cells are equal and a mixed-up index shows.
    for (int r = 0; r < 7; ++r) {
        QJsonArray row;
        for (int i = 0; i < 64; ++i)
            row.append(r + i / 100.0);
        table.append(row);
    }
    QJsonObject constants { { QStringLiteral("model"), QStringLiteral("sam2.1-hiera-tiny") },
        { QStringLiteral("image_size"), 1024 }, { QStringLiteral("feat_size"), 64 },
        { QStringLiteral("hidden_dim"), 256 }, { QStringLiteral("mem_dim"), 64 }, { QStringLiteral("num_maskmem"), 7 },
        { QStringLiteral("max_object_pointers"), 16 },
        { QStringLiteral("memory_temporal_positional_encoding"), table } };
    // Applied last, so a change replaces the value of the same name or adds a new one; it cannot
    // take a key out.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        constants.insert(it.key(), it.value());
    return QJsonDocument(constants).toJson(QJsonDocument::Compact);
}

QString graphPath(const QString& kind, QString* error)
{
    return OrtTestKit::graph(QStringLiteral(ORNIK_TEST_CUTOUT_GRAPH_SCRIPT), kind, error);
}

QString putGraph(const QString& folder, const QString& fileName, const QString& kind)
{
    QString error;
    const QString source = graphPath(kind, &error);
    if (source.isEmpty())
        return error;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(fileName);
    // QFile::copy does not overwrite, so a graph left from an earlier call has to go first.
    QFile::remove(target);
    return QFile::copy(source, target) ? QString() : QStringLiteral("cannot copy %1 to %2").arg(source, target);
}

QString makeModelFolder(const QString& folder, const QString& graphFolder, const QStringList& omit,
    const QString& encoderKind, const QByteArray& constants)
{
    if (!OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("constants.json")), constants))
        return QStringLiteral("cannot write constants.json in %1").arg(folder);
    // The graphs may sit in a subfolder, but constants.json stays in the model folder itself.
    const QString graphs = graphFolder.isEmpty() ? folder : QDir(folder).filePath(graphFolder);
    for (const QString& file : graphFiles()) {
        if (omit.contains(file))
            continue;
        const QString error
            = putGraph(graphs, file, file == QLatin1String("vision_encoder.onnx") ? encoderKind : graphKind(file));
        if (!error.isEmpty())
            return error;
    }
    return {};
}

QString useTinyModelOnCpu(const QString& folder)
{
    const QString error = makeModelFolder(folder);
    if (!error.isEmpty())
        return error;
    const QString runtime = OrtTestKit::realRuntimeFolder();
    if (runtime.isEmpty())
        return OrtTestKit::missingRuntimeText();
    // Set after everything that can fail, so an error leaves the environment as it was. The values
    // hold for the whole process and remain after the call.
    qputenv("ORNIK_SAM2_MODEL_DIR", folder.toLocal8Bit());
    qputenv("ORNIK_ONNXRUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("ORNIK_ORT_EP", "cpu");
    return {};
}

} // namespace CutoutTestKit
