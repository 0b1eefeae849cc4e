/*
 * Assembles speech-model folders from generated graphs and hand-written files. putModelFile()
 * decides by file name where a file comes from, and makeModelFolder() calls it for each name that
 * is not omitted. makeHelloModelFolder() starts from such a complete folder, then puts in its own
 * vocabulary and has a Python script write decoders with a fixed output.
 */
#include "WhisperTestKit.h"

#include "ChildProcess.h"
#include "OrtTestKit.h"
#include "ai/WhisperTokens.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace WhisperTestKit {

namespace {

// The graph kind of each graph file, or "" for the hand-written files.
QString graphKind(const QString& name, const QString& decoderKind)
{
    if (name == QLatin1String("encoder_model_fp16.onnx"))
        return QStringLiteral("whisper-encoder");
    // The decoder is the one graph a caller can vary; the other two kinds are fixed.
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
    // An empty kind means a hand-written file. A name that is not in modelFiles() takes that path
    // too, and fails in the copy if no such file exists.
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
        // Skipping a file does not delete it: one left in `folder` by an earlier call stays there.
        if (omit.contains(name))
            continue;
        const QString error = putModelFile(folder, name, decoderKind);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

QString makeHelloModelFolder(const QString& folder, double closingSeconds)
{
    constexpr int kHello = 1000;
    constexpr int kGerman = 50261;
    const auto timestamp = [](double seconds) {
        // Timestamp tokens count in steps of 0.02 s: 0 s is kFirstTimestamp itself and 2 s is 100
        // tokens later. Rounding keeps a quotient just below a whole number from losing a step in
        // the conversion to int.
        return ornik::WhisperTokens::kFirstTimestamp + int(std::lround(seconds / 0.02));
    };
    // The encoder and "generation_config.json" of the ordinary folder stay in use, so it is filled
    // first.
    const QString error = makeModelFolder(folder);
    if (!error.isEmpty())
        return error;
    // U+0120 is how byte-level BPE vocabularies write the space before a word.
    const QJsonObject vocab { { QString(QChar(0x120)) + QStringLiteral("hello"), kHello } };
    if (!OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("vocab.json")), QJsonDocument(vocab).toJson()))
        return QStringLiteral("cannot write vocab.json");
    // The opening timestamp comes from the first decoder and the rest from the one with past. For
    // a `closingSeconds` of 2 the tokens are kFirstTimestamp, 1000 and kFirstTimestamp + 100. The
    // id 1000 must match the vocabulary entry above.
    const QJsonArray spec {
        QJsonObject { { "file", "decoder_model_fp16.onnx" }, { "kind", "decoder" }, { "first", timestamp(0) },
            { "language", kGerman } },
        QJsonObject { { "file", "decoder_with_past_model_fp16.onnx" }, { "kind", "decoder-with-past" },
            { "script", QJsonArray { kHello, timestamp(closingSeconds) } } }
    };
    const QString specPath = QDir(folder).filePath(QStringLiteral("spec.json"));
    if (!OrtTestKit::writeFile(specPath, QJsonDocument(spec).toJson()))
        return QStringLiteral("cannot write the graph spec");
    const ChildResult python = ChildProcess::run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ORNIK_TEST_SCRIPTED_WHISPER_GRAPHS), specPath, folder }, 60000, ChildProcess::Channels::Merged);
    // Removed before the result is looked at, so the spec does not stay in the model folder after
    // a failed run either.
    QFile::remove(specPath);
    return python.succeeded() ? QString() : QString::fromLocal8Bit(python.standardOutput);
}

} // namespace WhisperTestKit
