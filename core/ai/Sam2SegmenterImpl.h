#pragma once

#include "ai/OrtSession.h"
#include "ai/Sam2Constants.h"
#include "ai/Sam2Segmenter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ornik {

// The cut-out engine's private record: the load, the five sessions with their names, and the
// constants. Included only by the engine's sources and its tests.
class Sam2Segmenter::Impl
{
public:
    // The graphs, in the order they are looked for and loaded.
    enum GraphIndex { VisionEncoder, MaskDecoder, MemoryEncoder, MemoryAttention, PointerPositions, kGraphCount };
    static const std::array<const char*, kGraphCount> kGraphFiles;

    struct Graph
    {
        std::unique_ptr<ort::Session> session;
        std::vector<std::string> inputs; // in the model's order
        std::vector<std::string> outputs;
    };

    Impl();
    ~Impl();

    // The first cut-out search path holding "constants.json" and the five graphs, or "". Reads the disk
    // on every call.
    static QString resolveModelFolder();

    // Loads on the first call that finds a folder and a runtime (under `mutex`); once the runtime is
    // bound, the result is final.
    bool ensureLoaded();
    QString lastErrorText() const;
    void setLastError(const QString& text);
    QString variantText() const;

    Sam2Embedding encode(const QImage& frame);

    // The mask decoder on the embedding's feats0 and feats1, `imageFeatures` (1,048,576 values) and the
    // points (model space, x and y in turn) with their labels. Each out-parameter may be null; the mask
    // logits (1024 x 1024) and the object pointer (256 values) are checked at full size only when asked
    // for. Graph runs only; the caller has checked the model and the prompt.
    Sam2MaskResult runDecoder(const Sam2Embedding& embedding, const std::vector<float>& imageFeatures,
        const std::vector<float>& pointCoords, const std::vector<int32_t>& pointLabels,
        std::vector<float>* outMaskLogits, std::vector<float>* outObjectPointer, float* outScore) const;
    // The points of `prompt` in the 1024 x 1024 model space of a frame of `sourceSize`, and its labels.
    static void scalePrompt(
        const Sam2Prompt& prompt, QSize sourceSize, std::vector<float>* coords, std::vector<int32_t>* labels);

    // Guarded by `mutex`.
    mutable std::mutex mutex;
    bool loaded = false;
    bool attempted = false; // the runtime was bound and the load ran; its result is final
    QString lastError;
    QString modelFolder; // the folder of the last resolution (not its "onnx" sub-folder)
    QString modelVariant; // set when the constants were accepted

    // Set by the load, read-only once it has succeeded.
    std::array<Graph, kGraphCount> graphs;
    Sam2Constants constants;

    // Runs `graph` on `inputs`, in its input order, asking for all its outputs. Throws ort::Exception.
    static std::vector<ort::Value> runGraph(const Graph& graph, const std::vector<ort::Value>& inputs);
    // A tensor over `values` (not copied; the runtime only reads inputs).
    static ort::Value inputTensor(const std::vector<float>& values, const std::vector<int64_t>& dimensions);

private:
    bool ensureLoadedLocked();
    void releaseSessions();
};

} // namespace ornik
