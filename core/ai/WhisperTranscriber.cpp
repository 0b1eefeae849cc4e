#include "ai/WhisperTranscriber.h"

#include "ai/WhisperGenerationConfig.h"
#include "ai/WhisperTranscriberImpl.h"

namespace ornik {

WhisperTranscriber& WhisperTranscriber::instance()
{
    static WhisperTranscriber engine;
    return engine;
}

WhisperTranscriber::WhisperTranscriber()
    : impl_(std::make_unique<Impl>())
{
}

WhisperTranscriber::~WhisperTranscriber() = default;

bool WhisperTranscriber::available()
{
    return impl_->ensureLoaded();
}

QString WhisperTranscriber::lastError() const
{
    return impl_->lastErrorText();
}

QVariantList WhisperTranscriber::supportedLanguages()
{
    return WhisperGenerationConfig::languageList(impl_->languages());
}

} // namespace ornik
