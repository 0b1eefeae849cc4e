#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ornik {

// The process-wide speech noise remover: a deep-filter network run through ONNX Runtime, with the
// short-time transform, the network's features and the application of its gains and filter done here.
//
// The model folder is the first noise-removal search path holding "deepfilter.onnx",
// "deepfilter-auxiliary.bin" and "config.json". The first `available()` or `denoise()` loads once; its
// outcome, also a missing model, is final for the process.
//
// Threads: no lock. `denoise` calls never overlap (one job at a time); `modelPresent()` touches no engine
// state.
class DeepFilterDenoiser
{
public:
    class Impl;

    // The engine, created on the first call and destroyed at exit.
    static DeepFilterDenoiser* instance();
    static int sampleRate() { return 48000; }
    // A model folder resolves, and which one ("" without one). Load nothing.
    static bool modelPresent();
    static QString modelFolder();

    bool available();
    QString lastError() const;

    // `samples` (one channel at sampleRate()) with the noise removed, exactly as long; empty for empty
    // input, a failed load or run (text in lastError()), or when `progress` (share of frames done, may be
    // empty) returns false. Runs on the caller's thread.
    std::vector<float> denoise(const std::vector<float>& samples, const std::function<bool(double)>& progress);

    ~DeepFilterDenoiser();

private:
    DeepFilterDenoiser();
    DeepFilterDenoiser(const DeepFilterDenoiser&) = delete;
    DeepFilterDenoiser& operator=(const DeepFilterDenoiser&) = delete;

    std::unique_ptr<Impl> impl_;
};

} // namespace ornik
