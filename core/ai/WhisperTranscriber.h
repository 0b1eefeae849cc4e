#pragma once

#include "ai/TranscriptionResult.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class WhisperTranscriberTestAccess;

namespace ornik {

// The process-wide speech-recognition engine: a speech model exported as three graphs (encoder, first
// decoder step, decoder with a key/value cache), run on the CPU through ONNX Runtime, with its own
// log-mel front end and token decoder.
//
// The model folder is the first of the speech-model search paths that holds "encoder_model_fp16.onnx".
// The first `available()` loads everything once; success or failure is final for the process.
//
// Threads: every function may be called from any thread. One mutex guards the load, the error text and
// the language map; what the load builds is read-only once it has succeeded.
class WhisperTranscriber
{
public:
    class Impl;

    // Progress of a transcription: (fraction 0..1, status text); false asks to stop.
    using Progress = std::function<bool(double fraction, const QString& text)>;

    // The engine, created on the first call.
    static WhisperTranscriber& instance();

    // The model folder that resolves now, "" without one; whether there is one. Load nothing.
    static QString modelFolder();
    static bool modelPresent();

    // Loads on the first call; later calls repeat the first result at once.
    bool available();
    // The text of the failed load ("" before a load or after success).
    QString lastError() const;
    // {"code", "label"} per language of the model's language map, sorted by label; empty while no model
    // folder with a language map is found (tried again on the next call).
    QVariantList supportedLanguages();

    // Subtitle cues of `samples` (16 kHz mono), in 30 s windows, re-flowed into one-line cues of at most
    // 42 characters. `language` is a code of `supportedLanguages()`, or "" to detect it from the first
    // window. `progress` (may be empty) reports each window and can cancel. Loads on first use; every
    // failure, also of the model run, comes back in the result. Runs on the caller's thread; one
    // transcription at a time.
    TranscriptionResult transcribe(const std::vector<float>& samples, const Progress& progress, const QString& language);

private:
    friend class ::WhisperTranscriberTestAccess;

    WhisperTranscriber();
    ~WhisperTranscriber();
    WhisperTranscriber(const WhisperTranscriber&) = delete;
    WhisperTranscriber& operator=(const WhisperTranscriber&) = delete;

    std::unique_ptr<Impl> impl_;
};

} // namespace ornik
