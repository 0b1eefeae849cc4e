#pragma once

#include "ai/DeepFilterDenoiser.h"
#include "ai/OrtSession.h"
#include "media/FfmpegPtr.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ornik {

// The noise remover's private record: the load, the session, the tables of the auxiliary file and the
// two transforms with their buffers. Included only by the engine's sources and its tests.
class DeepFilterDenoiser::Impl
{
public:
    static constexpr int kFrameLength = 960;
    static constexpr int kHop = 480;
    static constexpr int kBins = 481;
    static constexpr int kBands = 32;
    static constexpr int kFilterBins = 96;
    static constexpr int kFilterOrder = 5;
    static constexpr int kLookahead = 2;
    static constexpr int kBlockFrames = 2000;
    static constexpr int kContextFrames = 300;
    static constexpr qint64 kAuxiliaryBytes = 126976;

    // The first search path holding the three model files, or "".
    static QString resolveModelDir();

    // Loads once; later calls report the first outcome.
    bool ensureLoaded();
    // "config.json" checked against the constants above, then the auxiliary tables read.
    bool loadConstants(const QString& folder);
    bool initFft();

    bool loaded = false;
    bool attempted = false;
    QString lastError;
    QString modelFolder;

    std::unique_ptr<ort::Session> session;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;

    std::vector<float> erbForward; // bin f, band b at f x 32 + b
    std::vector<float> erbInverse; // band b, bin f at b x 481 + f
    std::vector<float> window;

    // Made at load, reused by every transform of every call.
    FfmpegPtr<AVTXContext> forward;
    FfmpegPtr<AVTXContext> inverse;
    // FFmpeg's av_tx_fn.
    using TransformFn = void (*)(AVTXContext* context, void* out, void* in, ptrdiff_t stride);
    TransformFn forwardFn = nullptr;
    TransformFn inverseFn = nullptr;
    FfmpegMemory<float> timeBuffer; // 960 samples
    FfmpegMemory<float> spectrumBuffer; // 481 complex bins (re, im) and one to spare
};

} // namespace ornik
