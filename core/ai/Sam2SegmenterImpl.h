#pragma once

#include "ai/OrtSession.h"
#include "ai/Sam2Constants.h"
#include "ai/Sam2Segmenter.h"

#include <QString>

#include <array>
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

private:
    bool ensureLoadedLocked();
    void releaseSessions();
};

} // namespace ornik
