#include "media/AudioOnsets.h"

#include "media/SpectralFluxStream.h"

#include <algorithm>
#include <cmath>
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
// The period is refined on the correlation peaks at up to this many times the best lag.
constexpr int kMaxPeriodMultiple = 16;
// A beat moves onto the strongest onset this far (a share of the period, at least two frames) from
// where one period after the last beat puts it.
constexpr double kBeatWindowShare = 0.1;
constexpr double kMinBeatWindowFrames = 2.0;
// The period fitted through the beats that found an onset replaces the correlation's when it is
// within this share of it and at least this many beats found one.
constexpr double kMaxFitDeviation = 0.03;
constexpr int kMinFitBeats = 4;
// Each beat on the grid is the line through the onsets of the beats this many places on each side
// of it, when at least three of them found one: a grid that follows the music without the jitter of
// the frame grid.
constexpr int kSmoothingBeats = 4;

double framesPerSecond(int sampleRate)
{
    return sampleRate / double(kHop);
}

// A product with the frame rate as a whole number of frames, truncated towards zero.
int truncatedFrames(double frames)
{
    return static_cast<int>(frames);
}

// Time of (fractional) frame `x`: 768 samples into its window, less the leading zeros.
double frameSeconds(double x, int sampleRate, double startSeconds)
{
    return (kHop * x + double(kOnsetOffset - kLeadingZeros)) / sampleRate + startSeconds;
}

std::vector<float> normalisedFlux(std::vector<float> flux)
{
    if (flux.empty())
        return flux;
    const float maxFlux = *std::max_element(flux.begin(), flux.end());
    if (maxFlux > 1e-9f) {
        for (float& value : flux)
            value /= maxFlux;
    }
    return flux;
}

// Where between its neighbours the peak of three equally spaced values lies, in -0.5..0.5; 0 when the
// middle one is no peak.
double peakOffset(double before, double at, double after)
{
    const double curvature = before - 2.0 * at + after;
    if (!(curvature < 0.0))
        return 0.0;
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

// The mean-free flux's correlation with itself `lag` frames later, per product.
double correlationAt(const std::vector<double>& centred, int lag)
{
    const int frameCount = int(centred.size());
    if (lag < 1 || lag >= frameCount)
        return 0.0;
    double product = 0.0;
    for (int i = 0; i < frameCount - lag; ++i)
        product += centred[i] * centred[i + lag];
    return product / (frameCount - lag);
}

// The best lag refined to a fraction of a frame: the parabola through the correlation's peak next to it
// and that peak's neighbours, then the same near twice, three times ... the period, each peak divided by
// its multiple, as long as the peaks stay clear and the lag leaves half of the flux to compare.
double refinedPeriod(const std::vector<double>& centred, int lag)
{
    const auto peakNear = [&](double at, double* refined) {
        const int centre = int(std::lround(at));
        int best = centre;
        double bestValue = correlationAt(centred, centre);
        for (int candidate : {centre - 1, centre + 1}) {
            const double value = correlationAt(centred, candidate);
            if (value > bestValue) {
                best = candidate;
                bestValue = value;
            }
        }
        const double before = correlationAt(centred, best - 1);
        const double after = correlationAt(centred, best + 1);
        if (!(bestValue > 0.0) || before > bestValue || after > bestValue)
            return false;
        *refined = best + peakOffset(before, bestValue, after);
        return true;
    };

    double period = lag;
    double refined = 0.0;
    if (peakNear(lag, &refined))
        period = refined;
    const double limit = double(centred.size()) / 2.0;
    for (int multiple = 2; multiple <= kMaxPeriodMultiple && multiple * period + 2.0 < limit; ++multiple) {
        if (!peakNear(multiple * period, &refined))
            break;
        period = refined / multiple;
    }
    return period;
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

// The phase (0 .. period) whose frames, one period apart, best match the flux peaks; the first one on
// equal sums.
int beatPhase(const std::vector<float>& flux, double period)
{
    const int frameCount = int(flux.size());
    int bestPhase = 0;
    double bestSum = -1.0;
    for (int phase = 0; phase < int(std::ceil(period)); ++phase) {
        double sum = 0.0;
        for (int m = 0;; ++m) {
            const long k = std::lround(phase + m * period);
            if (k >= frameCount)
                break;
            sum += std::max({flux[std::max(0L, k - 1)], flux[k], flux[std::min(long(frameCount) - 1, k + 1)]});
        }
        if (sum > bestSum) {
            bestSum = sum;
            bestPhase = phase;
        }
    }
    return bestPhase;
}

struct TrackedBeat
{
    double frame = 0.0; // fractional frame
    bool onOnset = false;
};

// The flux peak of an onset to a fraction of a frame.
double onsetPosition(const std::vector<float>& flux, int frame)
{
    if (frame < 1 || frame + 1 >= int(flux.size()))
        return frame;
    return frame + peakOffset(flux[frame - 1], flux[frame], flux[frame + 1]);
}

// Beats from the phase on, each one period after the last and moved onto the strongest onset near
// there when there is one. The period stays as it is, so a stretch without onsets keeps the grid and
// the next onset puts it back onto the music.
std::vector<TrackedBeat> trackBeats(const std::vector<float>& flux, const std::vector<PickedOnset>& onsets,
                                    double period)
{
    std::vector<TrackedBeat> beats;
    const double frameCount = double(flux.size());
    const double window = std::max(kMinBeatWindowFrames, kBeatWindowShare * period);
    auto next = onsets.begin();
    for (double predicted = beatPhase(flux, period); predicted < frameCount;) {
        next = std::lower_bound(next, onsets.end(), predicted - window,
                                [](const PickedOnset& onset, double frame) { return onset.frame < frame; });
        const PickedOnset* strongest = nullptr;
        for (auto it = next; it != onsets.end() && it->frame <= predicted + window; ++it) {
            if (!strongest || it->strength > strongest->strength
                || (it->strength == strongest->strength
                    && std::abs(it->frame - predicted) < std::abs(strongest->frame - predicted)))
                strongest = &*it;
        }
        TrackedBeat beat{predicted, false};
        if (strongest)
            beat = {onsetPosition(flux, strongest->frame), true};
        beats.push_back(beat);
        predicted = beat.frame + period;
    }
    return beats;
}

struct Line
{
    double at = 0.0;    // position at index 0
    double slope = 0.0; // per index
};

// Least-squares line through the beats that found an onset among beats[first .. last], indexed from
// `origin`; false with fewer than `minimum` of them.
bool fitBeats(const std::vector<TrackedBeat>& beats, size_t first, size_t last, double origin, int minimum, Line* line)
{
    double n = 0.0, sumI = 0.0, sumX = 0.0, sumII = 0.0, sumIX = 0.0;
    for (size_t i = first; i <= last && i < beats.size(); ++i) {
        if (!beats[i].onOnset)
            continue;
        const double index = double(i) - origin;
        n += 1.0;
        sumI += index;
        sumX += beats[i].frame;
        sumII += index * index;
        sumIX += index * beats[i].frame;
    }
    const double spread = n * sumII - sumI * sumI;
    if (n < minimum || !(spread > 0.0))
        return false;
    line->slope = (n * sumIX - sumI * sumX) / spread;
    line->at = (sumX - line->slope * sumI) / n;
    return true;
}

// Each beat as the line through its neighbours' onsets evaluated at its place; a beat with too few
// of them keeps its own position.
std::vector<double> smoothedBeats(const std::vector<TrackedBeat>& beats)
{
    std::vector<double> frames(beats.size());
    for (size_t i = 0; i < beats.size(); ++i) {
        const size_t first = i >= size_t(kSmoothingBeats) ? i - kSmoothingBeats : 0;
        Line line;
        frames[i] = fitBeats(beats, first, i + kSmoothingBeats, double(i), 3, &line) ? line.at : beats[i].frame;
    }
    for (size_t i = 1; i < frames.size(); ++i)
        frames[i] = std::max(frames[i], frames[i - 1]); // never out of order
    return frames;
}

// Sum of the strengths of the onsets within two frames of the beats b = offset, offset + 4, ...
double downbeatWeight(const std::vector<PickedOnset>& onsets, const std::vector<double>& beatFrames, int offset,
                      int beatsPerBar)
{
    double weight = 0.0;
    for (size_t b = size_t(offset); b < beatFrames.size(); b += size_t(beatsPerBar)) {
        auto it = std::lower_bound(onsets.begin(), onsets.end(), beatFrames[b] - 2.0,
                                   [](const PickedOnset& onset, double frame) { return onset.frame <= frame; });
        for (; it != onsets.end() && it->frame < beatFrames[b] + 2.0; ++it)
            weight += it->strength;
    }
    return weight;
}

} // namespace

QList<AudioOnset> detail::pickOnsets(const float* flux, int frameCount, int sampleRate, double startSeconds)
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
        const double correlation = correlationAt(centred, lag);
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
    return {bestLag, confidence, refinedPeriod(centred, bestLag)};
}

AudioBeatAnalysis AudioOnsets::analyze(const float* samples, int count, int sampleRate, double startSeconds)
{
    if (!samples || count < kMinSamples || sampleRate <= 0)
        return {};
    SpectralFluxStream stream;
    stream.push(samples, count);
    return analyzeStream(stream, sampleRate, startSeconds);
}

AudioBeatAnalysis AudioOnsets::analyzeStream(const SpectralFluxStream& stream, int sampleRate, double startSeconds)
{
    AudioBeatAnalysis result;
    if (!stream.isValid() || stream.sampleCount() < kMinSamples || sampleRate <= 0)
        return result;

    const std::vector<float> flux = normalisedFlux(stream.flux());
    const int frameCount = int(flux.size());
    const std::vector<PickedOnset> onsets = pickOnsetFrames(flux.data(), frameCount, sampleRate);
    result.onsets.reserve(qsizetype(onsets.size()));
    for (const PickedOnset& onset : onsets)
        result.onsets.append(AudioOnset{frameSeconds(onset.frame, sampleRate, startSeconds), onset.strength});

    if (double(stream.sampleCount()) / sampleRate < kMinTempoSeconds)
        return result;
    const double fps = framesPerSecond(sampleRate);
    const Tempo tempo = findTempo(flux.data(), frameCount, fps);
    if (tempo.lag == 0)
        return result;

    // Check the period against the onsets: the line through the beats that found one gives the
    // period the music keeps, and the beats are tracked again with it.
    double period = tempo.period;
    std::vector<TrackedBeat> tracked = trackBeats(flux, onsets, period);
    Line line;
    if (fitBeats(tracked, 0, tracked.size(), 0.0, kMinFitBeats, &line)
        && std::abs(line.slope - period) <= kMaxFitDeviation * period) {
        period = line.slope;
        tracked = trackBeats(flux, onsets, period);
        if (fitBeats(tracked, 0, tracked.size(), 0.0, kMinFitBeats, &line)
            && std::abs(line.slope - period) <= kMaxFitDeviation * period)
            period = line.slope;
    }
    result.bpm = 60.0 * fps / period;
    result.confidence = tempo.confidence;

    std::vector<double> beatFrames;
    for (double frame : smoothedBeats(tracked)) {
        const double seconds = frameSeconds(frame, sampleRate, startSeconds);
        if (seconds >= startSeconds) {
            result.beats.append(seconds);
            beatFrames.push_back(frame);
        }
    }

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
