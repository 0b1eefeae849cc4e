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
// where the tracker put it.
constexpr double kBeatWindowShare = 0.1;
constexpr double kMinBeatWindowFrames = 2.0;
// The period fitted through the beats that found an onset gives the tempo when at least this many did.
constexpr int kMinFitBeats = 4;
// Each beat on the grid is the line through the onsets of the beats this many places on each side
// of it, when at least three of them found one: a grid that follows the music without the jitter of
// the frame grid.
constexpr int kSmoothingBeats = 4;
// The octave between these tempi is preferred when the onsets support it: a tempo below it is doubled
// when at least this share of the places halfway between its beats hold an onset; one above it is
// halved when every other beat lacks one (below this share of what the others hold).
constexpr double kPreferredMinBpm = 80.0;
constexpr double kPreferredMaxBpm = 160.0;
constexpr double kOctaveSupport = 0.5;
// The local tempo: the correlation of windows this long, this far apart, searched within this factor
// of the overall period; a window whose best correlation is below this share of its energy keeps the
// overall period.
constexpr double kLocalWindowSeconds = 8.0;
constexpr double kLocalHopSeconds = 1.0;
constexpr double kLocalPeriodRange = 1.4;
constexpr double kLocalMinCorrelation = 0.1;
constexpr int kLocalMedianWidth = 5;
// How strictly the tracker holds the local period: the cost of a beat interval d against period T is
// kTightness x ln(d / T)^2, against onset strengths in units of their standard deviation.
constexpr double kTightness = 100.0;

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

// Share of the places start, start + step, ... below the last frame that have a picked onset within
// `tolerance` frames.
double onsetShare(const std::vector<PickedOnset>& onsets, int frameCount, double start, double step,
                  double tolerance)
{
    int places = 0;
    int hits = 0;
    auto next = onsets.begin();
    for (double at = start; at < frameCount; at += step) {
        ++places;
        next = std::lower_bound(next, onsets.end(), at - tolerance,
                                [](const PickedOnset& onset, double frame) { return onset.frame < frame; });
        if (next != onsets.end() && next->frame <= at + tolerance)
            ++hits;
    }
    return places > 0 ? double(hits) / places : 0.0;
}

// The period moved into the preferred octave when the onsets hold both readings: doubled tempo when the
// places between the beats carry onsets too, halved when every other beat has none.
double preferredOctave(const std::vector<float>& flux, const std::vector<PickedOnset>& onsets, double period,
                       double fps)
{
    const int frameCount = int(flux.size());
    const double bpm = 60.0 * fps / period;
    const double tolerance = std::max(kMinBeatWindowFrames, 0.5 * kBeatWindowShare * period);
    const double phase = beatPhase(flux, period);
    if (bpm < kPreferredMinBpm && 2.0 * bpm <= kMaxBpm) {
        const double between = onsetShare(onsets, frameCount, phase + 0.5 * period, period, tolerance);
        if (between >= kOctaveSupport)
            return 0.5 * period;
    } else if (bpm > kPreferredMaxBpm && 0.5 * bpm >= kMinBpm) {
        const double even = onsetShare(onsets, frameCount, phase, 2.0 * period, tolerance);
        const double odd = onsetShare(onsets, frameCount, phase + period, 2.0 * period, tolerance);
        const double stronger = std::max(even, odd);
        if (stronger >= kOctaveSupport && std::min(even, odd) < kOctaveSupport * stronger)
            return 2.0 * period;
    }
    return period;
}

// The beat period in frames at every frame: the best correlation of the flux in windows around it,
// near the overall period, smoothed across windows; the overall period where a window shows none.
std::vector<double> localPeriods(const std::vector<float>& flux, double period, double fps)
{
    const int frameCount = int(flux.size());
    const int window = int(kLocalWindowSeconds * fps);
    const int hop = std::max(1, int(kLocalHopSeconds * fps));
    std::vector<double> periods(size_t(frameCount), period);
    if (frameCount < 2 * window)
        return periods;

    const int minLag = std::max(1, int(std::floor(period / kLocalPeriodRange)));
    const int maxLag = std::min(window / 2, int(std::ceil(period * kLocalPeriodRange)));
    std::vector<int> centres;
    std::vector<double> found;
    std::vector<double> centred(static_cast<size_t>(window));
    for (int from = 0; from + window <= frameCount; from += hop) {
        double sum = 0.0;
        for (int i = 0; i < window; ++i)
            sum += flux[size_t(from + i)];
        const double mean = sum / window;
        for (int i = 0; i < window; ++i)
            centred[size_t(i)] = flux[size_t(from + i)] - mean;
        double power = 0.0;
        for (double value : centred)
            power += value * value;
        power /= window;
        int best = 0;
        double bestValue = 0.0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            const double value = correlationAt(centred, lag);
            if (value > bestValue) {
                bestValue = value;
                best = lag;
            }
        }
        centres.push_back(from + window / 2);
        if (best == 0 || !(bestValue > kLocalMinCorrelation * power)) {
            found.push_back(period);
            continue;
        }
        found.push_back(best + peakOffset(correlationAt(centred, best - 1), bestValue, correlationAt(centred, best + 1)));
    }

    // A running median over the windows, then straight lines between their centres.
    std::vector<double> smoothed(found.size());
    std::vector<double> neighbourhood;
    for (size_t i = 0; i < found.size(); ++i) {
        const size_t a = i >= size_t(kLocalMedianWidth / 2) ? i - kLocalMedianWidth / 2 : 0;
        const size_t b = std::min(found.size(), i + kLocalMedianWidth / 2 + 1);
        neighbourhood.assign(found.begin() + qsizetype(a), found.begin() + qsizetype(b));
        const auto middle = neighbourhood.begin() + qsizetype(neighbourhood.size() / 2);
        std::nth_element(neighbourhood.begin(), middle, neighbourhood.end());
        smoothed[i] = *middle;
    }
    for (int frame = 0; frame < frameCount; ++frame) {
        if (frame <= centres.front()) {
            periods[size_t(frame)] = smoothed.front();
        } else if (frame >= centres.back()) {
            periods[size_t(frame)] = smoothed.back();
        } else {
            const size_t k = size_t((frame - centres.front()) / hop);
            const double share = double(frame - centres[k]) / hop;
            periods[size_t(frame)] = smoothed[k] + share * (smoothed[k + 1] - smoothed[k]);
        }
    }
    return periods;
}

// Beat frames by dynamic programming over the onset strength: each frame's best chain of beats is its
// own strength plus the best earlier chain ending half a period to two periods before it, less the cost
// of an interval that is not the local period. The best chain ending in the last period is traced back.
std::vector<int> dynamicBeats(const std::vector<float>& flux, const std::vector<double>& periods)
{
    const int frameCount = int(flux.size());
    double sum = 0.0;
    double squares = 0.0;
    for (float value : flux) {
        sum += value;
        squares += double(value) * value;
    }
    const double mean = sum / frameCount;
    const double deviation = std::sqrt(std::max(0.0, squares / frameCount - mean * mean));
    if (!(deviation > 1e-12))
        return {};

    // Strength in units of its deviation, smoothed by a narrow Gaussian (a 32nd of the period wide).
    std::vector<double> strength(static_cast<size_t>(frameCount));
    for (int t = 0; t < frameCount; ++t) {
        const double width = std::max(0.5, periods[size_t(t)] / 32.0);
        const int reach = int(std::ceil(3.0 * width));
        double weighted = 0.0;
        double weights = 0.0;
        for (int k = std::max(0, t - reach); k <= std::min(frameCount - 1, t + reach); ++k) {
            const double d = (k - t) / width;
            const double w = std::exp(-0.5 * d * d);
            weighted += w * flux[size_t(k)];
            weights += w;
        }
        strength[size_t(t)] = weighted / weights / deviation;
    }

    std::vector<double> score(static_cast<size_t>(frameCount));
    std::vector<int> previous(static_cast<size_t>(frameCount), -1);
    for (int t = 0; t < frameCount; ++t) {
        const double period = periods[size_t(t)];
        const int from = std::max(0, t - int(std::lround(2.0 * period)));
        const int to = t - std::max(1, int(std::lround(0.5 * period)));
        double best = 0.0;
        int bestFrame = -1;
        for (int p = from; p <= to; ++p) {
            const double misfit = std::log((t - p) / period);
            const double value = score[size_t(p)] - kTightness * misfit * misfit;
            if (bestFrame < 0 || value > best) {
                best = value;
                bestFrame = p;
            }
        }
        score[size_t(t)] = strength[size_t(t)] + (bestFrame >= 0 ? best : 0.0);
        previous[size_t(t)] = bestFrame;
    }

    int last = frameCount - 1;
    const int tail = std::max(0, frameCount - int(std::lround(periods.back())));
    for (int t = tail; t < frameCount; ++t) {
        if (score[size_t(t)] > score[size_t(last)])
            last = t;
    }
    std::vector<int> beats;
    for (int t = last; t >= 0; t = previous[size_t(t)])
        beats.push_back(t);
    std::reverse(beats.begin(), beats.end());
    return beats;
}

// Each tracked beat moved onto the strongest onset near it, to a fraction of a frame.
std::vector<TrackedBeat> beatsOnOnsets(const std::vector<float>& flux, const std::vector<PickedOnset>& onsets,
                                       const std::vector<int>& frames, const std::vector<double>& periods)
{
    std::vector<TrackedBeat> beats;
    beats.reserve(frames.size());
    auto next = onsets.begin();
    for (int frame : frames) {
        const double window = std::max(kMinBeatWindowFrames, kBeatWindowShare * periods[size_t(frame)]);
        next = std::lower_bound(next, onsets.end(), frame - window,
                                [](const PickedOnset& onset, double at) { return onset.frame < at; });
        const PickedOnset* strongest = nullptr;
        for (auto it = next; it != onsets.end() && it->frame <= frame + window; ++it) {
            if (!strongest || it->strength > strongest->strength
                || (it->strength == strongest->strength && std::abs(it->frame - frame) < std::abs(strongest->frame - frame)))
                strongest = &*it;
        }
        beats.push_back(strongest ? TrackedBeat{onsetPosition(flux, strongest->frame), true}
                                  : TrackedBeat{double(frame), false});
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

    // The tempo in the preferred octave, followed where it drifts; beats by dynamic programming, each
    // then on its onset, and the grid smoothed through them.
    const double period = preferredOctave(flux, onsets, tempo.period, fps);
    const std::vector<double> periods = localPeriods(flux, period, fps);
    const std::vector<TrackedBeat> tracked = beatsOnOnsets(flux, onsets, dynamicBeats(flux, periods), periods);
    Line line;
    const bool fitted = fitBeats(tracked, 0, tracked.size(), 0.0, kMinFitBeats, &line) && line.slope > 0.0;
    result.bpm = 60.0 * fps / (fitted ? line.slope : period);
    result.confidence = tempo.confidence;

    // Beats stay within the music: none before its first onset or after its last.
    const double reach = std::max(kMinBeatWindowFrames, kBeatWindowShare * period);
    const double firstFrame = onsets.empty() ? -1e300 : onsets.front().frame - reach;
    const double lastFrame = onsets.empty() ? 1e300 : onsets.back().frame + reach;
    std::vector<double> beatFrames;
    for (double frame : smoothedBeats(tracked)) {
        const double seconds = frameSeconds(frame, sampleRate, startSeconds);
        if (seconds >= startSeconds && frame >= firstFrame && frame <= lastFrame) {
            result.beats.append(seconds);
            beatFrames.push_back(frame);
        }
    }
    if (result.beats.isEmpty()) {
        result.bpm = 0.0;
        result.confidence = 0.0;
        return result;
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
