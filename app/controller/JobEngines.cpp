#include "controller/JobEngines.h"

#include "ai/WhisperTranscriber.h"
#include "media/ClipReaderPool.h"

using ornik::TimeUs;
using ornik::WhisperTranscriber;

JobEngines JobEngines::real()
{
    JobEngines engines;
    engines.speechAvailable = [] { return WhisperTranscriber::instance().available(); };
    engines.speechLastError = [] { return WhisperTranscriber::instance().lastError(); };
    engines.speechLanguages = [] { return WhisperTranscriber::instance().supportedLanguages(); };
    engines.transcribe = [](const std::vector<float>& samples, const SpeechProgress& progress,
                            const QString& language) {
        return WhisperTranscriber::instance().transcribe(samples, progress, language);
    };
    engines.readAudioInterleaved = [](const QString& path, TimeUs sourceStartUs, int frames, int sampleRate,
                                      float* out) {
        return ornik::ClipReaderPool::instance().readAudioInterleaved(path, sourceStartUs, frames, sampleRate, out);
    };
    engines.readVideoFrame = [](const QString& path, TimeUs sourceUs, int maxWidth, int maxHeight) {
        return ornik::ClipReaderPool::instance().readVideoFrame(path, sourceUs, maxWidth, maxHeight);
    };
    return engines;
}
