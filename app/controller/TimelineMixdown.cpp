/*
 * Turns a time range of a project into mixed samples, either as one buffer or block by block
 * through a sink. Each mixdown call sets up its own mixer, and the mono version runs on top of the
 * stereo blocks. The range helpers only do arithmetic on times, so a caller can trim a range
 * before asking for its frames.
 */
#include "controller/TimelineMixdown.h"

#include "audio/AudioMixer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {
// Sizes the stereo and mono buffers alike, so a block's count always fits both.
constexpr int kMixBlockFrames = 8192;
} // namespace

int mixdownFrameCount(ornik::TimeUs durUs, int sampleRate)
{
    const double frames = double(durUs) / 1000000.0 * double(sampleRate);
    if (!(frames >= 1.0))
        return 0;
    // Half of INT_MAX, so that 2 x frames still fits an int. As an ordinary case, 1,500,000 us at
    // 48,000 Hz gives 72,000 frames.
    constexpr int kMaxFrames = INT_MAX / 2;
    return frames >= double(kMaxFrames) ? kMaxFrames : int(frames);
}

std::vector<float> mixdownStereo(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate)
{
    if (frames < 1)
        return {};
    std::vector<float> buffer(size_t(frames) * 2, 0.0f);
    ornik::AudioMixer mixer;
    mixer.setProject(&project);
    mixer.mix(startUs, frames, sampleRate, buffer.data());
    return buffer;
}

ornik::TimeUs audibleRangeUs(const ornik::Project& project, ornik::TimeUs startUs, ornik::TimeUs durUs)
{
    const ornik::TimeUs endUs = project.durationUs();
    if (durUs <= 0 || startUs >= endUs)
        return 0;
    // A start at 8 s asking for 5 s of a 10 s timeline gives 2 s. Unlike audibleSpan(), time
    // before 0 is not cut off.
    return std::min(durUs, endUs - startUs);
}

AudibleSpan audibleSpan(const ornik::Project& project, ornik::TimeUs startUs, ornik::TimeUs durUs)
{
    if (durUs <= 0)
        return {};
    // A start below 0 plus any duration stays in range; a positive one saturates.
    const ornik::TimeUs askedEndUs
        = startUs > 0 && durUs > std::numeric_limits<ornik::TimeUs>::max() - startUs
        ? std::numeric_limits<ornik::TimeUs>::max()
        : startUs + durUs;
    const ornik::TimeUs endUs = std::min(askedEndUs, project.durationUs());
    // A start of -2 s with a duration of 5 s ends at 3 s, so on a longer timeline the span is 0 to
    // 3 s.
    const ornik::TimeUs from = std::max<ornik::TimeUs>(0, startUs);
    if (endUs <= from)
        return {};
    return {from, endUs - from};
}

void mixdownStereoBlocks(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate,
                         const std::function<void(const float* stereo, int count)>& sink)
{
    if (frames < 1 || sampleRate < 1)
        return;
    std::vector<float> stereo(size_t(kMixBlockFrames) * 2, 0.0f);
    ornik::AudioMixer mixer;
    mixer.setProject(&project);
    for (int done = 0; done < frames;) {
        const int count = std::min(kMixBlockFrames, frames - done);
        // Block starts on the exact frame grid, so that every block continues the one before.
        const ornik::TimeUs blockStartUs = startUs + std::llround(double(done) * 1000000.0 / sampleRate);
        // The buffer still holds the previous block; without this, old samples could reach the
        // mixer.
        std::fill(stereo.begin(), stereo.begin() + 2 * count, 0.0f);
        mixer.mix(blockStartUs, count, sampleRate, stereo.data());
        sink(stereo.data(), count);
        done += count;
    }
}

void mixdownMonoBlocks(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate,
                       const std::function<void(const float* mono, int count)>& sink)
{
    std::vector<float> mono(size_t(kMixBlockFrames), 0.0f);
    mixdownStereoBlocks(project, startUs, frames, sampleRate, [&](const float* stereo, int count) {
        for (int i = 0; i < count; ++i)
            mono[size_t(i)] = (stereo[2 * size_t(i)] + stereo[2 * size_t(i) + 1]) * 0.5f;
        sink(mono.data(), count);
    });
}
