#pragma once

// A video fixture with a 440 Hz tone and the timeline mix over a span, for tests that check that copies
// of a clip stay silent. Header only; include it from tests that link ornik_app.

#include "audio/AudioMixer.h"
#include "model/Project.h"

#include "TestMedia.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace soundmix {

constexpr int kRate = 48000;

// 1 s of testsrc2 at 64 x 48 with the tone in AAC; empty when ffmpeg fails.
inline QString videoWithSound()
{
    return TestMedia::make(
        QStringLiteral("cutout-with-sound.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=s=64x48:r=30:d=1"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
}

// Interleaved stereo of `project` over [startUs, startUs + frames / 48000) by a fresh mixer.
inline std::vector<float> mixOver(const ornik::Project& project, qint64 startUs, int frames)
{
    ornik::AudioMixer mixer;
    mixer.setProject(&project);
    std::vector<float> out(size_t(kRate) * 2, 0.0f);
    mixer.mix(startUs, frames, kRate, out.data());
    return out;
}

} // namespace soundmix
