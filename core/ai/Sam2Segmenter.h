#pragma once

#include "ai/Sam2Embedding.h"
#include "ai/Sam2MaskResult.h"
#include "ai/Sam2Prompt.h"

#include <QImage>
#include <QString>

#include <memory>

class Sam2SegmenterTestAccess;

namespace ornik {

// The process-wide cut-out engine: a video segmentation model exported as five graphs (vision encoder,
// mask decoder, memory encoder, memory attention, object-pointer positions), run through ONNX Runtime
// with the requested execution provider.
//
// The model folder is the first cut-out search path (ORNIK_SAM2_MODEL_DIR, "sam2-model" add-ons,
// "models/sam2") holding "constants.json" and the five graphs, in its "onnx" sub-folder when that holds
// "vision_encoder.onnx". The first use loads the model; a missing folder or runtime is looked for again
// on the next use, any later failure is final for the process.
//
// Threads: any thread (the tools call it from the global thread pool). One mutex guards the load and the
// error text; what the load builds is read-only afterwards, and each call makes its own buffers.
class Sam2Segmenter
{
public:
    class Impl;
    class Track;

    // The engine, created on the heap by the first call and never destroyed.
    static Sam2Segmenter* instance();

    // The last load or encoding failure.
    QString lastError() const;
    // Loads on first use; whether the model is loaded.
    bool available();
    // Whether a model folder resolves now, and which one ("" without one). Load nothing.
    static bool modelPresent();
    static QString modelFolder();
    // Loads as `available`, then the variant read from "constants.json" ("tiny", ...); "" when the
    // constants were never accepted.
    QString modelVariant();
    // The variant of the folder that resolves now, from its "constants.json" alone; "" without one.
    static QString installedVariant();

    // `frame` stretched to 1024 x 1024, normalised and encoded. Invalid on failure, with the reason in
    // lastError() (a null frame leaves that unchanged).
    Sam2Embedding encode(const QImage& frame);

    // The mask of one encoded frame from `prompt`, without memory (the prompt preview). Failures come
    // back in the result; lastError() is not touched.
    Sam2MaskResult segmentSeed(const Sam2Embedding& embedding, const Sam2Prompt& prompt);
    // A new, unseeded track of one subject through a clip (ai/Sam2Track.h), owned by the caller; null
    // when the model does not load (the reason is in lastError()).
    std::unique_ptr<Track> newTrack();

private:
    friend class ::Sam2SegmenterTestAccess;

    Sam2Segmenter();
    ~Sam2Segmenter();
    Sam2Segmenter(const Sam2Segmenter&) = delete;
    Sam2Segmenter& operator=(const Sam2Segmenter&) = delete;

    std::unique_ptr<Impl> impl_;
};

} // namespace ornik
