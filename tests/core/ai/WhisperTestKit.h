#pragma once

#include <QString>
#include <QStringList>

// The tiny speech-model folder of the engine tests: the generated graphs (make_test_graph.py) under the
// model's file names, with the hand-written "vocab.json" and "generation_config.json" of whisper-model/.
namespace WhisperTestKit {

// The five files a model folder holds.
QStringList modelFiles();

// Fills `folder` with the model files except those named in `omit`; the decoder comes from graph kind
// `decoderKind`. "" when done, else what failed.
QString makeModelFolder(const QString& folder, const QStringList& omit = {},
    const QString& decoderKind = QStringLiteral("whisper-decoder"));

// Puts model file `name` into `folder` (replacing it). "" when done, else what failed.
QString putModelFile(const QString& folder, const QString& name,
    const QString& decoderKind = QStringLiteral("whisper-decoder"));

// Fills `folder` with a model whose decoders say "hello" from 0 s to `closingSeconds` (scripted graphs of
// make_transcription_graphs.py, a vocabulary of that one word). "" when done, else what failed.
QString makeHelloModelFolder(const QString& folder, double closingSeconds);

} // namespace WhisperTestKit
