#pragma once

#include "ai/OrtSession.h"
#include "ai/OrtValue.h"
#include "ai/WhisperLogMel.h"
#include "ai/WhisperTokenizer.h"
#include "ai/WhisperTranscriber.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace ornik {

// The engine's private record: the load, the model's sessions and data, the language map and the front
// end. Included only by the engine's sources and its tests.
class WhisperTranscriber::Impl
{
public:
    Impl();
    ~Impl();

    // The first speech-model search path holding the encoder graph, or "".
    static QString resolveModelFolder();
    // Loads once, under `mutex`; later calls return the first result at once, without a new search.
    bool ensureLoaded();
    QString lastErrorText() const;
    // A copy of the language map, filled first when it is empty (under `mutex`); empty when no model
    // folder with a usable "lang_to_id" is found.
    QHash<QString, int> languages();

    // The log-mel spectrogram (80 x 3000, band-major) of the window starting at `samples`. Requires a
    // successful load; one caller at a time (it reuses the transform's buffers).
    std::vector<float> logMel(const float* samples, int count);
    // The encoder state of one window: `mel` (a logMel result, not copied, kept alive by the caller
    // during the call) run through the encoder. Throws ort::Exception when the runtime fails.
    ort::Value runEncoder(std::vector<float>& mel);

    // Status lines of a decoding attempt (passed on as progress; the answer is ignored).
    using Log = std::function<void(const QString& text)>;

    // The cues of `samples` into `result` (transcription without the load and the catch of
    // WhisperTranscriber::transcribe). Requires a successful load. Throws ort::Exception and
    // std::exception when the model fails or breaks its contract.
    void transcribe(const std::vector<float>& samples, const WhisperTranscriber::Progress& progress,
        const QString& language, TranscriptionResult& result);
    // The first-step decoder run on `ids` (1 x n) and a view of `encoderState`: all its outputs, the
    // logits (checked: n rows) first. Throws like `transcribe`.
    std::vector<ort::Value> runDecoder(std::vector<int64_t>& ids, ort::Value& encoderState);
    // The tokens of one window after `prompt`, decoded at the first acceptable temperature (else the
    // attempt with the most closed segments). `encoderState` is only viewed. Throws like `transcribe`.
    std::vector<int> decodeWindow(ort::Value& encoderState, const std::vector<int64_t>& prompt, const Log& log);
    // WhisperSampler::sampleToken with this model's suppression and generator.
    int sampleToken(const float* logits, const std::vector<int>& tokens, int minTimestamp, bool first,
        float temperature);

    // Guarded by `mutex`.
    mutable std::mutex mutex;
    bool loaded = false;
    bool attempted = false; // the load ran; its result is final for the process
    QString lastError;
    QString modelFolder; // the folder of the last resolution
    // Language code to language token, and the tokens in the key order of "lang_to_id". Filled once by
    // the load or by `languages()`; once not empty it never changes, so code that runs after a
    // successful load reads it without the lock.
    QHash<QString, int> languageMap;
    std::vector<int> languageTokens;

    // Set by the successful load, read-only afterwards.
    std::unique_ptr<ort::Session> encoder;
    std::unique_ptr<ort::Session> decoder;
    std::unique_ptr<ort::Session> decoderWithPast;
    std::vector<std::string> encoderInputs;
    std::vector<std::string> encoderOutputs;
    std::vector<std::string> decoderInputs;
    std::vector<std::string> decoderOutputs;
    std::vector<std::string> decoderWithPastInputs;
    std::vector<std::string> decoderWithPastOutputs;
    WhisperTokenizer tokenizer;
    std::vector<uint8_t> suppressionMask; // kVocabularySize bytes: 1 = never sampled
    std::vector<int> firstStepSuppression; // never the first sampled token of a window

    // The front end: built by the load, used by one transcription at a time.
    WhisperLogMel frontEnd;
    // Draws for sampling above temperature 0: seeded once from the system's random device and never
    // reseeded, so transcriptions continue one sequence. Used by one transcription at a time.
    std::mt19937 random;

private:
    bool ensureLoadedLocked();
    bool ensureLanguageMapLocked();
};

} // namespace ornik
