#pragma once

// JUCE types of the interface, declared here so that this header can be used without JUCE's headers
// (which only the audiofx library and its tests include).
namespace juce::dsp {
struct ProcessSpec;
template <typename SampleType>
class AudioBlock;
} // namespace juce::dsp

namespace ornik {

// One DSP stage of an audio effect. Audio is 32-bit float, processed in place in non-interleaved
// blocks. All calls on one stage come from one thread at a time (the thread that owns its chain).
class AudioEffectProcessor
{
public:
    virtual ~AudioEffectProcessor() = default;

    // Creates the per-channel state for the given sample rate, largest block and channel count. Must come
    // before the first `process`; may be called again for a new spec.
    virtual void prepare(const juce::dsp::ProcessSpec& spec) = 0;
    // Reads and overwrites every channel and frame of the block. Allocates nothing.
    virtual void process(juce::dsp::AudioBlock<float>& block) = 0;
    // Back to a fresh start with the current settings: history cleared, running ramps landed.
    virtual void reset() = 0;
    // How many samples the stage delays its input.
    virtual int latencySamples() const { return 0; }
    // Places the stage's oscillators at the phase they hold `frame` frames after the start of its clip
    // (negative: before it), at the current settings; the frame is the next one processed. Call after
    // `reset`, so that a run started part way swings as one started at the clip's start.
    virtual void seekTo(long long frame) { (void)frame; }

protected:
    AudioEffectProcessor() = default;
    AudioEffectProcessor(const AudioEffectProcessor&) = delete;
    AudioEffectProcessor& operator=(const AudioEffectProcessor&) = delete;
};

} // namespace ornik
