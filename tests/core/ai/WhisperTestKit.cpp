#include "WhisperTestKit.h"

#include "OrtTestKit.h"

#include <QDir>
#include <QFile>

namespace WhisperTestKit {

namespace {

// The graph kind of each graph file, or "" for the hand-written files.
QString graphKind(const QString& name, const QString& decoderKind)
{
    if (name == QLatin1String("encoder_model_fp16.onnx"))
        return QStringLiteral("whisper-encoder");
    if (name == QLatin1String("decoder_model_fp16.onnx"))
        return decoderKind;
    if (name == QLatin1String("decoder_with_past_model_fp16.onnx"))
        return QStringLiteral("whisper-decoder-with-past");
    return {};
}

} // namespace

QStringList modelFiles()
{
    return { QStringLiteral("encoder_model_fp16.onnx"), QStringLiteral("decoder_model_fp16.onnx"),
        QStringLiteral("decoder_with_past_model_fp16.onnx"), QStringLiteral("vocab.json"),
        QStringLiteral("generation_config.json") };
}

QString putModelFile(const QString& folder, const QString& name, const QString& decoderKind)
{
    const QString kind = graphKind(name, decoderKind);
    QString error;
    const QString source = kind.isEmpty() ? QDir(QStringLiteral(ORNIK_TEST_WHISPER_FILES)).filePath(name)
                                          : OrtTestKit::graph(kind, &error);
    if (source.isEmpty())
        return error;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    return QFile::copy(source, target) ? QString() : QStringLiteral("cannot copy %1 to %2").arg(source, target);
}

QString makeModelFolder(const QString& folder, const QStringList& omit, const QString& decoderKind)
{
    for (const QString& name : modelFiles()) {
        if (omit.contains(name))
            continue;
        const QString error = putModelFile(folder, name, decoderKind);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace WhisperTestKit
