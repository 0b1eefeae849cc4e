/*
 * Passes the public calls on to the one `Impl` owned by the process-wide instance. `available` and
 * `transcribe` go through the same load step, so neither has to be called before the other, and
 * failures of the load or the model run end up as text in the result.
 */
#include "ai/WhisperTranscriber.h"

#include "ai/WhisperGenerationConfig.h"
#include "ai/WhisperTranscriberImpl.h"

#include <exception>

namespace ornik {

WhisperTranscriber& WhisperTranscriber::instance()
{
    // Initialisation of a function-local static is thread-safe, so concurrent first callers get
    // the same engine.
    static WhisperTranscriber engine;
    return engine;
}

WhisperTranscriber::WhisperTranscriber()
    : impl_(std::make_unique<Impl>())
{
}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it.
WhisperTranscriber::~WhisperTranscriber() = default;

QString WhisperTranscriber::modelFolder()
{
    return Impl::resolveModelFolder();
}

bool WhisperTranscriber::modelPresent()
{
    return !modelFolder().isEmpty();
}

bool WhisperTranscriber::available()
{
    return impl_->ensureLoaded();
}

QString WhisperTranscriber::lastError() const
{
    return impl_->lastErrorText();
}

TranscriptionResult WhisperTranscriber::transcribe(
    const std::vector<float>& samples, const Progress& progress, const QString& language)
{
    TranscriptionResult result;
    if (!impl_->ensureLoaded()) {
        result.error = impl_->lastErrorText();
        return result;
    }
    // A failed model run must not leave the caller's pool thread as an exception.
    try {
        impl_->transcribe(samples, progress, language, result);
    } catch (const std::exception& e) { // ort::Exception among them
        // Discards the cues of windows finished before the exception, so a failed run returns no
        // partial transcript.
        result = {};
        result.error = QStringLiteral("Transcription failed: ") + QString::fromUtf8(e.what());
    }
    return result;
}

QVariantList WhisperTranscriber::supportedLanguages()
{
    return WhisperGenerationConfig::languageList(impl_->languages());
}

} // namespace ornik
