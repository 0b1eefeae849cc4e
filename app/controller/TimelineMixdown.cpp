#include "controller/TimelineMixdown.h"

#include "audio/AudioMixer.h"

#include <algorithm>
#include <climits>
#include <cmath>

int mixdownFrameCount(ornik::TimeUs durUs, int sampleRate)
{
    const double frames = double(durUs) / 1000000.0 * double(sampleRate);
    if (!(frames >= 1.0))
        return 0;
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
    return std::min(durUs, endUs - startUs);
}

void mixdownMonoBlocks(const ornik::Project& project, ornik::TimeUs startUs, int frames, int sampleRate,
                       const std::function<void(const float* mono, int count)>& sink)
{
    constexpr int kBlockFrames = 8192;
    if (frames < 1 || sampleRate < 1)
        return;
    std::vector<float> stereo(size_t(kBlockFrames) * 2, 0.0f);
    std::vector<float> mono(size_t(kBlockFrames), 0.0f);
    ornik::AudioMixer mixer;
    mixer.setProject(&project);
    for (int done = 0; done < frames;) {
        const int count = std::min(kBlockFrames, frames - done);
        // Block starts on the exact frame grid, so that every block continues the one before.
        const ornik::TimeUs blockStartUs = startUs + std::llround(double(done) * 1000000.0 / sampleRate);
        std::fill(stereo.begin(), stereo.begin() + 2 * count, 0.0f);
        mixer.mix(blockStartUs, count, sampleRate, stereo.data());
        for (int i = 0; i < count; ++i)
            mono[size_t(i)] = (stereo[2 * size_t(i)] + stereo[2 * size_t(i) + 1]) * 0.5f;
        sink(mono.data(), count);
        done += count;
    }
}
