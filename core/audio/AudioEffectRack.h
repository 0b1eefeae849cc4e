#pragma once

#include "audio/AudioEffectSpec.h"

#include <QList>
#include <QtGlobal>

#include <memory>

namespace ornik {

// Runs one clip's audio through that clip's audio effects: one processor chain per spec, kept with
// its state from block to block. Audio is interleaved stereo float, processed in blocks of at most
// 1,024 frames. Not thread-safe: one thread at a time. Movable; a moved-from rack may only be
// destroyed or assigned to.
class AudioEffectRack
{
public:
    AudioEffectRack();
    ~AudioEffectRack();
    AudioEffectRack(AudioEffectRack&& other) noexcept;
    AudioEffectRack& operator=(AudioEffectRack&& other) noexcept;
    AudioEffectRack(const AudioEffectRack&) = delete;
    AudioEffectRack& operator=(const AudioEffectRack&) = delete;

    // Makes the chains match the specs and applies their parameter values. The chains are rebuilt
    // from fresh state only when the rate or the ordered processor ids change, and then start at the
    // given values; keeping them allocates nothing. True when the rack then holds at least one chain.
    // Empty specs or a rate below 1 leave the rack empty (after a reset).
    bool configure(const QList<AudioEffectSpec>& specs, int sampleRate);

    // Frames to warm the chains up with after a reset: the larger of the chains' summed latency and
    // the longest pre-roll (bounded to 0 ... 10 s). 0 without chains.
    int primeFrames() const;
    // Frames by which the chains delay the audio at their present settings (a pitch shifter's latency
    // follows its ratio). 0 without chains.
    int latencyFrames() const;

    // Runs the chains over the frames and drops the output; the input is left as it is. Allocates
    // nothing. Does nothing for a null buffer, frames <= 0 or no chains.
    void warmUp(const float* interleaved, int frames);
    // Runs the chains over the frames in place. Allocates nothing; same guards as warmUp.
    void process(float* interleaved, int frames);

    // Clears every chain's state and the last end.
    void reset();
    // Places the chains' oscillators at the phase they hold `frame` frames after the clip's start
    // (negative: before it); the frame is the next one fed. Call after reset, before the warm-up.
    void seekTo(qint64 frame);

    // Timeline end of the clip's last processed block as the mixer reports it; -1 when new or reset.
    qint64 lastTimelineEndUs() const;
    void setLastTimelineEndUs(qint64 endUs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ornik
