/*
 * Mixes stereo to mono, filters it and keeps the largest magnitude per bucket. Blocks must come in
 * time order, because filter state and the position done_ carry over between calls. Normalising
 * waits until values() is read, which leaves the stream unchanged.
 */
#include "media/VoicePeakStream.h"

#include <algorithm>
#include <cmath>

namespace ornik {

// Any argument below 1 makes count_ 0, which turns push() into a no-op; buckets_ is sized from
// count_, so count_ must stay declared before it.
VoicePeakStream::VoicePeakStream(int sampleRate, std::int64_t totalFrames, int count)
    : sampleRate_(sampleRate)
    , total_(totalFrames)
    , count_(sampleRate > 0 && totalFrames > 0 && count > 0 ? count : 0)
    , buckets_(count_, 0.0f)
{
    resetFilters();
}

void VoicePeakStream::resetFilters()
{
    if (count_ == 0)
        return;
    // Fourth-order Butterworth high-pass at 300 Hz and low-pass at 3000 Hz, two sections each.
    const double rate = sampleRate_;
    sections_[0] = waveform::makeBiquad(300.0, rate, 0.5411961, true);
    sections_[1] = waveform::makeBiquad(300.0, rate, 1.30656296, true);
    sections_[2] = waveform::makeBiquad(3000.0, rate, 0.5411961, false);
    sections_[3] = waveform::makeBiquad(3000.0, rate, 1.30656296, false);
}

void VoicePeakStream::push(const float* stereo, int frames)
{
    if (count_ == 0 || !stereo)
        return;
    float* bucket = buckets_.data();
    for (int i = 0; i < frames && done_ < total_; ++i, ++done_) {
        double x = (double(stereo[2 * std::ptrdiff_t(i)]) + double(stereo[2 * std::ptrdiff_t(i) + 1])) * 0.5;
        for (waveform::Biquad& s : sections_)
            x = s.process(x);
        const auto m = float(std::fabs(x));
        // With 1000 frames and 4 values, frame 249 goes to bucket 0 and frame 250 to bucket 1.
        const auto b = std::min<std::int64_t>(done_ * count_ / total_, count_ - 1);
        bucket[b] = std::max(bucket[b], m);
        loudest_ = std::max(loudest_, m);
    }
}

void VoicePeakStream::skipTo(std::int64_t frame)
{
    if (frame <= done_)
        return;
    // Stopping at total_ makes later pushes add nothing.
    done_ = std::min(frame, total_);
    resetFilters();
}

QVariantList VoicePeakStream::values() const
{
    QVariantList result;
    result.reserve(count_);
    // Near silence gives 0.05 throughout, avoiding a division by zero and noise stretched to full
    // height.
    const bool audible = double(loudest_) > 0.000001;
    for (int b = 0; b < count_; ++b) {
        // Divided rather than scaled by the reciprocal, so that the loudest value is exactly 1.
        const double v = audible ? double(buckets_[b]) / double(loudest_) : 0.0;
        result.append(std::clamp(v, 0.05, 1.0));
    }
    return result;
}

} // namespace ornik
