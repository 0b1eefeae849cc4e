#include "media/AudioOnsets.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ornik {

using namespace detail;

namespace {

constexpr int kMinSamples = 5 * kHop;
constexpr int kLeadingZeros = kFrameSize;
constexpr int kOnsetOffset = 768;      // samples into a frame's window that its time names
constexpr double kMinTempoSeconds = 4.0;
constexpr double kMinBpm = 60.0;
constexpr double kMaxBpm = 200.0;
constexpr double kPreferredBpm = 120.0;

// The forward 1024-point real transform with its FFmpeg buffers, all released by the destructor.
class FrameTransform
{
public:
    // False when a buffer or the transform context cannot be made.
    bool init()
    {
        input_.reset(static_cast<float*>(av_malloc(kFrameSize * sizeof(float))));
        // One complex value more than the 513 bins, as FFmpeg's real transforms may touch it.
        output_.reset(static_cast<AVComplexFloat*>(av_malloc((kBins + 1) * sizeof(AVComplexFloat))));
        if (!input_ || !output_)
            return false;
        AVTXContext* context = nullptr;
        const float scale = 1.0f;
        const int status = av_tx_init(&context, &fn_, AV_TX_FLOAT_RDFT, 0, kFrameSize, &scale, 0);
        context_.reset(context);
        return status >= 0 && context_ && fn_;
    }

    float* input() { return input_.get(); }

    // Transforms input() into bins 0..512; the result stays valid until the next call.
    const AVComplexFloat* run()
    {
        fn_(context_.get(), output_.get(), input_.get(), sizeof(float));
        // FFmpeg 5.1 leaves the imaginary part of the Nyquist bin unwritten; for a real input it is 0,
        // as is that of the DC bin.
        output_.get()[0].im = 0.0f;
        output_.get()[kBins - 1].im = 0.0f;
        return output_.get();
    }

private:
    FfmpegMemory<float> input_;
    FfmpegMemory<AVComplexFloat> output_;
    FfmpegPtr<AVTXContext> context_;
    av_tx_fn fn_ = nullptr;
};

// Periodic Hann window, computed in double precision.
std::array<float, kFrameSize> hannWindow()
{
    std::array<float, kFrameSize> window;
    for (int i = 0; i < kFrameSize; ++i)
        window[i] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / kFrameSize)));
    return window;
}

double framesPerSecond(int sampleRate)
{
    return sampleRate / double(kHop);
}

// A product with the frame rate as a whole number of frames, truncated towards zero.
int truncatedFrames(double frames)
{
    return static_cast<int>(frames);
}

// Time of frame `j`: 768 samples into its window, less the leading zeros.
double frameSeconds(qsizetype j, int sampleRate, double startSeconds)
{
    return double(kHop * j + kOnsetOffset - kLeadingZeros) / sampleRate + startSeconds;
}

// Spectral flux of the whole signal, normalised to its maximum; empty when FFmpeg fails.
std::vector<float> spectralFlux(const float* samples, int count)
{
    FrameTransform transform;
    if (!transform.init())
        return {};

    const int frameCount = count / kHop + 1;
    std::vector<float> working(size_t(count) + kLeadingZeros, 0.0f);
    std::copy(samples, samples + count, working.begin() + kLeadingZeros);
    const std::array<float, kFrameSize> window = hannWindow();

    std::vector<float> flux(frameCount, 0.0f);
    std::vector<float> previous(kBins, 0.0f);
    std::vector<float> current(kBins, 0.0f);
    float* input = transform.input();
    for (int j = 0; j < frameCount; ++j) {
        const float* frame = working.data() + qsizetype(kHop) * j;
        for (int i = 0; i < kFrameSize; ++i)
            input[i] = frame[i] * window[i];
        const AVComplexFloat* bins = transform.run();
        float sum = 0.0f;
        for (int k = 0; k < kBins; ++k) {
            current[k] = log1pf(std::sqrt(bins[k].re * bins[k].re + bins[k].im * bins[k].im));
            sum += std::max(0.0f, current[k] - previous[k]);
        }
        if (j > 0)
            flux[j] = sum;
        std::swap(previous, current);
    }

    const float maxFlux = *std::max_element(flux.begin(), flux.end());
    if (maxFlux > 1e-9f) {
        for (float& value : flux)
            value /= maxFlux;
    }
    return flux;
}

// The phase (0..lag-1) whose frames best match the flux peaks; the first one on equal sums.
int beatPhase(const std::vector<float>& flux, int lag)
{
    const int frameCount = int(flux.size());
    int bestPhase = 0;
    double bestSum = -1.0;
    for (int phase = 0; phase < lag; ++phase) {
        double sum = 0.0;
        for (int k = phase; k < frameCount; k += lag)
            sum += std::max({flux[std::max(0, k - 1)], flux[k], flux[std::min(frameCount - 1, k + 1)]});
        if (sum > bestSum) {
            bestSum = sum;
            bestPhase = phase;
        }
    }
    return bestPhase;
}

struct PickedOnset
{
    int frame = 0;
    float strength = 0.0f;
};

// Local flux maxima at least G frames apart that clear 1.6 times the moving median plus 0.02, their
// strengths relative to the strongest one.
std::vector<PickedOnset> pickOnsetFrames(const float* flux, int frameCount, int sampleRate)
{
    std::vector<PickedOnset> onsets;
    const double fps = framesPerSecond(sampleRate);
    const int halfWidth = std::max(1, truncatedFrames(0.15 * fps));
    const int minGap = std::max(1, truncatedFrames(0.05 * fps));
    std::vector<float> neighbourhood;
    neighbourhood.reserve(size_t(std::min<qsizetype>(2 * qsizetype(halfWidth) + 1, std::max(frameCount, 0))));

    int last = -minGap;
    float maxStrength = 0.0f;
    for (int j = 1; j <= frameCount - 2; ++j) {
        if (flux[j] < flux[j - 1] || flux[j] < flux[j + 1])
            continue;
        if (j - last < minGap)
            continue;
        const int a = std::max(0, j - halfWidth);
        const int b = int(std::min<qsizetype>(frameCount, qsizetype(j) + halfWidth + 1));
        neighbourhood.assign(flux + a, flux + b);
        const auto middle = neighbourhood.begin() + neighbourhood.size() / 2;
        std::nth_element(neighbourhood.begin(), middle, neighbourhood.end());
        if (1.6 * double(*middle) + 0.02 > double(flux[j]))
            continue;
        onsets.push_back({j, flux[j]});
        last = j;
        maxStrength = std::max(maxStrength, flux[j]);
    }

    if (maxStrength > 1e-9f) {
        for (PickedOnset& onset : onsets)
            onset.strength /= maxStrength;
    }
    return onsets;
}

// Sum of the strengths of the onsets within one frame of the beats b = offset, offset + 4, ...
double downbeatWeight(const std::vector<PickedOnset>& onsets, const std::vector<int>& beatFrames, int offset,
                      int beatsPerBar)
{
    double weight = 0.0;
    for (size_t b = size_t(offset); b < beatFrames.size(); b += size_t(beatsPerBar)) {
        auto it = std::lower_bound(onsets.begin(), onsets.end(), beatFrames[b] - 1,
                                   [](const PickedOnset& onset, int frame) { return onset.frame < frame; });
        for (; it != onsets.end() && it->frame <= beatFrames[b] + 1; ++it)
            weight += it->strength;
    }
    return weight;
}

} // namespace

QList<std::complex<float>> detail::windowedSpectrum(const float* frame)
{
    FrameTransform transform;
    if (!frame || !transform.init())
        return {};
    const std::array<float, kFrameSize> window = hannWindow();
    for (int i = 0; i < kFrameSize; ++i)
        transform.input()[i] = frame[i] * window[i];
    const AVComplexFloat* bins = transform.run();
    QList<std::complex<float>> spectrum;
    spectrum.reserve(kBins);
    for (int k = 0; k < kBins; ++k)
        spectrum.append(std::complex<float>(bins[k].re, bins[k].im));
    return spectrum;
}

QList<AudioOnset> detail::pickOnsets(const float* flux, int frameCount, int sampleRate,
                                                double startSeconds)
{
    QList<AudioOnset> onsets;
    if (!flux || sampleRate <= 0)
        return onsets;
    const std::vector<PickedOnset> picked = pickOnsetFrames(flux, frameCount, sampleRate);
    onsets.reserve(qsizetype(picked.size()));
    for (const PickedOnset& onset : picked)
        onsets.append(AudioOnset{frameSeconds(onset.frame, sampleRate, startSeconds), onset.strength});
    return onsets;
}

detail::Tempo detail::findTempo(const float* flux, int frameCount, double fps)
{
    if (!flux || frameCount <= 0 || !(fps > 0.0))
        return {};
    const int minLag = std::max(1, truncatedFrames(60.0 * fps / kMaxBpm));
    const int maxLag = std::min(frameCount / 2, truncatedFrames(60.0 * fps / kMinBpm));
    if (minLag >= maxLag)
        return {};

    double sum = 0.0;
    for (int i = 0; i < frameCount; ++i)
        sum += flux[i];
    const double mean = sum / frameCount;
    std::vector<double> centred(frameCount);
    for (int i = 0; i < frameCount; ++i)
        centred[i] = flux[i] - mean;

    int bestLag = 0;
    double bestScore = 0.0;
    double positiveSum = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double product = 0.0;
        for (int i = 0; i < frameCount - lag; ++i)
            product += centred[i] * centred[i + lag];
        const double correlation = product / (frameCount - lag);
        const double octaves = std::log((60.0 * fps / lag) / kPreferredBpm) / 0.9;
        const double score = correlation * std::exp(-0.5 * octaves * octaves);
        if (score > 0.0) {
            positiveSum += score;
            if (score > bestScore) {
                bestScore = score;
                bestLag = lag;
            }
        }
    }
    const double meanPositive = positiveSum / (maxLag - minLag + 1);
    if (bestLag == 0 || meanPositive <= 1e-12)
        return {};
    const double confidence = std::min(1.0, (bestScore / meanPositive - 1.0) / 3.0);
    if (confidence < 0.25)
        return {};
    return {bestLag, confidence};
}

AudioBeatAnalysis AudioOnsets::analyze(const float* samples, int count, int sampleRate, double startSeconds)
{
    AudioBeatAnalysis result;
    if (!samples || count < kMinSamples || sampleRate <= 0)
        return result;

    const std::vector<float> flux = spectralFlux(samples, count);
    if (flux.empty())
        return result;
    const int frameCount = int(flux.size());
    const std::vector<PickedOnset> onsets = pickOnsetFrames(flux.data(), frameCount, sampleRate);
    result.onsets.reserve(qsizetype(onsets.size()));
    for (const PickedOnset& onset : onsets)
        result.onsets.append(AudioOnset{frameSeconds(onset.frame, sampleRate, startSeconds), onset.strength});

    if (double(count) / sampleRate < kMinTempoSeconds)
        return result;
    const double fps = framesPerSecond(sampleRate);
    const Tempo tempo = findTempo(flux.data(), frameCount, fps);
    if (tempo.lag == 0)
        return result;
    result.bpm = 60.0 * fps / tempo.lag;
    result.confidence = tempo.confidence;

    const int phase = beatPhase(flux, tempo.lag);
    std::vector<int> beatFrames;
    for (int k = phase; k < frameCount; k += tempo.lag) {
        const double seconds = frameSeconds(k, sampleRate, startSeconds);
        if (seconds >= startSeconds) {
            result.beats.append(seconds);
            beatFrames.push_back(k);
        }
    }

    // Onsets and beats lie on the frame grid: "within two frames" of a beat is compared in frames, so that
    // it does not depend on how the time axis rounds.
    double bestWeight = -1.0;
    for (int offset = 0; offset < result.beatsPerBar; ++offset) {
        const double weight = downbeatWeight(onsets, beatFrames, offset, result.beatsPerBar);
        if (weight > bestWeight) {
            bestWeight = weight;
            result.firstDownbeat = offset;
        }
    }
    return result;
}

} // namespace ornik
