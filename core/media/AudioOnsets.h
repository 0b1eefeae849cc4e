#pragma once

#include "media/AudioBeatAnalysis.h"
#include "media/AudioOnset.h"

#include <QList>

#include <complex>

namespace ornik {

class SpectralFluxStream;

// Onset and tempo analysis of a mono signal: a short-time spectrum (1024-point real transform under a
// periodic Hann window, hop 256), the spectral flux of its log magnitudes, onsets picked against a moving
// median, the tempo from the flux autocorrelation weighted towards 120 bpm and refined to a fraction of a
// frame, moved into the octave of 80 to 160 bpm when the onsets hold both readings, a local tempo that
// may drift, beats tracked on it by dynamic programming over the flux and moved onto their onsets (none
// before the first onset or after the last), and the first downbeat.
class AudioOnsets
{
public:
    // Analyses `count` mono samples at `sampleRate` Hz whose first sample lies at `startSeconds` on the
    // caller's axis. A null signal, fewer than 1,280 samples, a sample rate of 0 or less or a failed FFmpeg
    // allocation give the empty result; under 4 seconds, a flat flux or a weak periodicity give onsets
    // without tempo. Keeps no state and shares nothing: calls may run on several threads at once. Reads
    // the samples only during the call; every buffer and the transform context are freed before it returns,
    // also when a standard allocation throws (the exception passes to the caller).
    static AudioBeatAnalysis analyze(const float* samples, int count, int sampleRate, double startSeconds);

    // The same analysis of a signal whose flux `stream` gathered block by block (its sample count stands
    // for `count`); an invalid stream gives the empty result.
    static AudioBeatAnalysis analyzeStream(const SpectralFluxStream& stream, int sampleRate, double startSeconds);
};

// Steps of AudioOnsets::analyze, open to tests. Same rules: no state, no failure beyond the result.
namespace detail {

constexpr int kFrameSize = 1024;
constexpr int kHop = 256;
constexpr int kBins = kFrameSize / 2 + 1; // DC to Nyquist

// Bins 0..512 of the unnormalised forward transform of `frame` (1024 samples) under the analysis window,
// computed by the same transform the analysis uses. Empty when FFmpeg fails.
QList<std::complex<float>> windowedSpectrum(const float* frame);

// Onsets picked from `frameCount` normalised flux values, their strengths relative to the strongest one.
QList<AudioOnset> pickOnsets(const float* flux, int frameCount, int sampleRate, double startSeconds);

struct Tempo
{
    int lag = 0;             // best whole lag in frames; 0 when no tempo was found
    double confidence = 0.0; // 0.25..1 when a tempo was found, else 0
    double period = 0.0;     // the beat period in frames, the best lag refined to a fraction of a frame
};

// Tempo from the autocorrelation of `frameCount` flux values at `framesPerSecond` (no duration check):
// the confidence judged on whole lags, the period refined by the correlation's peaks at the lag and
// its multiples.
Tempo findTempo(const float* flux, int frameCount, double framesPerSecond);

} // namespace detail

} // namespace ornik
