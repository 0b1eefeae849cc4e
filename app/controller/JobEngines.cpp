/*
 * Binds each function slot of JobEngines to the process-wide object that does the work. The
 * lambdas fetch that object when they are called, not when real() runs, so building the struct
 * touches no engine instance. Calls on the segmenter instance and its tracks share one mutex,
 * while the speech, face, denoiser and media calls are forwarded without a lock here. The static
 * modelPresent() and installedVariant() queries need no instance and take no lock either.
 */
#include "controller/JobEngines.h"

#include "ai/DeepFilterDenoiser.h"
#include "ai/FaceLandmarker.h"
#include "ai/Sam2Segmenter.h"
#include "ai/Sam2Track.h"
#include "ai/WhisperTranscriber.h"
#include "media/ClipReaderPool.h"

#include <memory>
#include <mutex>

using ornik::Sam2Embedding;
using ornik::Sam2Prompt;
using ornik::Sam2Segmenter;
using ornik::TimeUs;
using ornik::WhisperTranscriber;

namespace {

// Held for every call into the cut-out segmenter: the cut-out job and the cut-out window's frame and
// preview jobs call it from pool threads at once.
std::mutex& segmenterLock()
{
    // A function-local static is constructed once, on first use, even when several pool threads
    // arrive together.
    static std::mutex mutex;
    return mutex;
}

JobEngines::Segmenter realSegmenter()
{
    JobEngines::Segmenter s;
    s.available = [] {
        const std::lock_guard lock(segmenterLock());
        return Sam2Segmenter::instance()->available();
    };
    s.lastError = [] {
        const std::lock_guard lock(segmenterLock());
        return Sam2Segmenter::instance()->lastError();
    };
    s.encode = [](const QImage& frame) {
        // The guard lives until the result has been built, so the whole encode is covered, and
        // other segmenter calls, available() included, wait for it to finish.
        const std::lock_guard lock(segmenterLock());
        return Sam2Segmenter::instance()->encode(frame);
    };
    s.newTrack = []() -> std::optional<JobEngines::SegmentTrack> {
        std::shared_ptr<Sam2Segmenter::Track> track;
        {
            // The lock is held only while the track is made. The mutex is not recursive, so seed
            // and step, which lock it themselves, must not be called with it held.
            const std::lock_guard lock(segmenterLock());
            track = Sam2Segmenter::instance()->newTrack();
        }
        // A null track becomes an empty optional, so a caller tests the optional once and never
        // receives a SegmentTrack whose functions would dereference null.
        if (!track)
            return std::nullopt;
        // Both lambdas hold the same shared_ptr, so seed and step act on one tracking state, which
        // lives until the last copy of either function is gone.
        return JobEngines::SegmentTrack{
            [track](const Sam2Embedding& embedding, const Sam2Prompt& prompt) {
                const std::lock_guard lock(segmenterLock());
                return track->seed(embedding, prompt);
            },
            [track](const Sam2Embedding& embedding) {
                const std::lock_guard lock(segmenterLock());
                return track->step(embedding);
            }};
    };
    s.segmentSeed = [](const Sam2Embedding& embedding, const Sam2Prompt& prompt) {
        const std::lock_guard lock(segmenterLock());
        return Sam2Segmenter::instance()->segmentSeed(embedding, prompt);
    };
    s.modelPresent = [] { return Sam2Segmenter::modelPresent(); };
    s.installedVariant = [] { return Sam2Segmenter::installedVariant(); };
    return s;
}

JobEngines::FaceEngine realFaceEngine()
{
    using ornik::FaceLandmarker;
    JobEngines::FaceEngine f;
    f.available = [] { return FaceLandmarker::instance().available(); };
    f.lastError = [] { return FaceLandmarker::instance().lastError(); };
    f.detect = [](const QImage& frame, const QList<ornik::FaceAnchors>* previous) {
        return FaceLandmarker::instance().detect(frame, previous);
    };
    f.modelPresent = [] { return FaceLandmarker::modelPresent(); };
    return f;
}

JobEngines::Denoiser realDenoiser()
{
    using ornik::DeepFilterDenoiser;
    JobEngines::Denoiser d;
    d.available = [] { return DeepFilterDenoiser::instance()->available(); };
    d.lastError = [] { return DeepFilterDenoiser::instance()->lastError(); };
    d.denoise = [](const std::vector<float>& samples, const std::function<bool(double)>& progress) {
        return DeepFilterDenoiser::instance()->denoise(samples, progress);
    };
    d.modelPresent = [] { return DeepFilterDenoiser::modelPresent(); };
    return d;
}

} // namespace

JobEngines JobEngines::real()
{
    // The lambdas set here capture nothing, so a job's copy of the struct does not depend on this
    // one, and all copies reach the same engine objects.
    JobEngines engines;
    engines.speechAvailable = [] { return WhisperTranscriber::instance().available(); };
    engines.speechLastError = [] { return WhisperTranscriber::instance().lastError(); };
    engines.speechLanguages = [] { return WhisperTranscriber::instance().supportedLanguages(); };
    engines.transcribe = [](const std::vector<float>& samples, const SpeechProgress& progress,
                            const QString& language) {
        return WhisperTranscriber::instance().transcribe(samples, progress, language);
    };
    // The buffer is passed straight through unchecked: the caller provides two floats per frame,
    // so 480 frames need room for 960.
    engines.readAudioInterleaved = [](const QString& path, TimeUs sourceStartUs, int frames, int sampleRate,
                                      float* out) {
        return ornik::ClipReaderPool::instance().readAudioInterleaved(path, sourceStartUs, frames, sampleRate, out);
    };
    engines.readVideoFrame = [](const QString& path, TimeUs sourceUs, int maxWidth, int maxHeight) {
        return ornik::ClipReaderPool::instance().readVideoFrame(path, sourceUs, maxWidth, maxHeight);
    };
    engines.segmenter = realSegmenter();
    engines.face = realFaceEngine();
    engines.denoiser = realDenoiser();
    return engines;
}
