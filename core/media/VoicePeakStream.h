#pragma once

#include "media/WaveformBiquad.h"

#include <QList>
#include <QVariantList>

#include <cstdint>

namespace ornik {

// The speech-band (300 to 3000 Hz) envelope of a stereo signal that arrives in blocks: frame i of
// `totalFrames` goes to value i x count / totalFrames, each value the largest filtered magnitude in it,
// normalised to the loudest in 0.05..1. Frames skipped count as silence. Holds only the values, so a
// long signal costs no more memory than a short one. Not shared between threads.
class VoicePeakStream
{
public:
    VoicePeakStream(int sampleRate, std::int64_t totalFrames, int count);

    // Appends `frames` interleaved stereo frames (2 x frames values).
    void push(const float* stereo, int frames);

    // Moves on to frame `frame` as if silence came until there; the filters start again from rest.
    void skipTo(std::int64_t frame);

    std::int64_t framesDone() const { return done_; }

    // `count` values; empty when the stream was made with no frames, no values or no sample rate.
    QVariantList values() const;

private:
    void resetFilters();

    int sampleRate_;
    std::int64_t total_;
    int count_;
    waveform::Biquad sections_[4];
    QList<float> buckets_;
    float loudest_ = 0.0f;
    std::int64_t done_ = 0;
};

} // namespace ornik
