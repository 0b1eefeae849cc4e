#include "controller/TimelineMixdown.h"

#include "audio/AudioMixer.h"

#include <climits>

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
