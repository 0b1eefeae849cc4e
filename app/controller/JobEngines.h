#pragma once

#include "ai/Sam2Embedding.h"
#include "ai/Sam2MaskResult.h"
#include "ai/Sam2Prompt.h"
#include "ai/TranscriptionResult.h"
#include "model/TimeUs.h"
#include "render/FaceTrack.h"

#include <QImage>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

// The engines and blocking media reads the controller's background jobs call, as values a job copies
// at launch. real() gives the process-wide objects; tests install fakes with
// AppController::setJobEngines. Every function runs on the job's pool thread (the language list on the
// GUI thread) and must be safe to call from there.
struct JobEngines
{
    // Speech transcriber (ornik::WhisperTranscriber): load on first use, the load's error text, the
    // model's {"code", "label"} languages without loading it, and one transcription of 16 kHz mono.
    using SpeechProgress = std::function<bool(double fraction, const QString& text)>;
    std::function<bool()> speechAvailable;
    std::function<QString()> speechLastError;
    std::function<QVariantList()> speechLanguages;
    std::function<ornik::TranscriptionResult(const std::vector<float>& samples, const SpeechProgress& progress,
                                             const QString& language)>
        transcribe;

    // ClipReaderPool: up to `frames` interleaved stereo frames at `sampleRate` from `sourceStartUs` into
    // `out` (2 x frames floats), returning the frames written (0 or less: none); the frame at
    // `sourceUs` fitted into the box, null when none was decoded.
    std::function<int(const QString& path, ornik::TimeUs sourceStartUs, int frames, int sampleRate, float* out)>
        readAudioInterleaved;
    std::function<QImage(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)> readVideoFrame;

    // One tracking state of the cut-out segmenter (ornik::Sam2Segmenter::Track): seeded with the prompt
    // on one frame, then stepped once per following frame. Owned by the run that made it; one thread.
    struct SegmentTrack
    {
        std::function<ornik::Sam2MaskResult(const ornik::Sam2Embedding& embedding, const ornik::Sam2Prompt& prompt)>
            seed;
        std::function<ornik::Sam2MaskResult(const ornik::Sam2Embedding& embedding)> step;
    };
    // Cut-out segmenter (ornik::Sam2Segmenter): load on first use, the last load or encoding error, one
    // frame encoded, a new unseeded tracking state (none when the model does not load), the prompt
    // preview of one frame without memory, and the model folder's presence and variant (loads nothing).
    // The real one passes every call, tracking states' included, through one process-wide lock.
    struct Segmenter
    {
        std::function<bool()> available;
        std::function<QString()> lastError;
        std::function<ornik::Sam2Embedding(const QImage& frame)> encode;
        std::function<std::optional<SegmentTrack>()> newTrack;
        std::function<ornik::Sam2MaskResult(const ornik::Sam2Embedding& embedding, const ornik::Sam2Prompt& prompt)>
            segmentSeed;
        std::function<bool()> modelPresent;
        std::function<QString()> installedVariant;
    };
    Segmenter segmenter;

    // Face landmarker (ornik::FaceLandmarker): load on first use, the last load or run error, the slots
    // of one frame (following `previous` when it is not null), and the model folder's presence (loads
    // nothing).
    struct FaceEngine
    {
        std::function<bool()> available;
        std::function<QString()> lastError;
        std::function<QList<ornik::FaceAnchors>(const QImage& frame, const QList<ornik::FaceAnchors>* previous)>
            detect;
        std::function<bool()> modelPresent;
    };
    FaceEngine face;

    // Noise remover (ornik::DeepFilterDenoiser, 48 kHz mono): load on first use, the last load or run
    // error, one cleaned signal as long as its input (empty on failure or when `progress` returned
    // false), and the model folder's presence (loads nothing).
    struct Denoiser
    {
        std::function<bool()> available;
        std::function<QString()> lastError;
        std::function<std::vector<float>(const std::vector<float>& samples, const std::function<bool(double)>& progress)>
            denoise;
        std::function<bool()> modelPresent;
    };
    Denoiser denoiser;

    // The real engines and reads.
    static JobEngines real();
};
