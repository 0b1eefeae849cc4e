/*
 * Interleaves the input into SoundTouch, moves whatever it releases into a queue, and overwrites
 * the block from that queue. While priming, the queue fills but is not read, which builds up the
 * reserve that later covers SoundTouch's uneven output. Input and output share the block's memory,
 * so each chunk is read in full before anything is written to it.
 */
#include "stages/SoundTouchPitchProcessor.h"

#include "FloatCompare.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ornik {

SoundTouchPitchProcessor::SoundTouchPitchProcessor()
    : soundTouch(std::make_unique<soundtouch::SoundTouch>())
{
}

SoundTouchPitchProcessor::~SoundTouchPitchProcessor() = default;

void SoundTouchPitchProcessor::setRatio(float newRatio)
{
    const float clamped = std::clamp(newRatio, 0.25f, 4.0f);
    // Compared after clamping: asking for 5 and then 6 gives 4 both times, so the second call
    // stops here.
    if (audiofx::approximatelyEqual(clamped, ratio))
        return;
    ratio = clamped;
    applyRatio();
}

void SoundTouchPitchProcessor::applyRatio()
{
    if (sampleRate <= 0.0)
        return;
    // The pitch must be set before the settings are read, since SoundTouch works out its latency
    // from the current pitch.
    soundTouch->setPitch(double(ratio));
    const int initial = soundTouch->getSetting(SETTING_INITIAL_LATENCY);
    const int nominal = std::max(0, soundTouch->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE));
    cushion = std::max(nominal, 64);
    latency = std::max(initial, 0) + cushion;
    // Room for what steady operation holds: consumed frames up to the compaction point, the
    // unread tail and one drain's headroom.
    outputFifo.reserve(kCompactAfterFloats + 2 * (size_t(nominal) + size_t(latency) + 2048));
}

void SoundTouchPitchProcessor::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    soundTouch->setSampleRate(uint(std::max(spec.sampleRate, 1.0)));
    soundTouch->setChannels(2);
    soundTouch->setTempo(1.0);
    soundTouch->setRate(1.0);
    soundTouch->setSetting(SETTING_USE_QUICKSEEK, 0);
    soundTouch->setSetting(SETTING_USE_AA_FILTER, 1);
    interleaved.assign(2 * kMaxFrames, 0.0f);
    // Must follow the sample rate and the other settings, which the reported latency depends on;
    // the reset then primes with the new latency.
    applyRatio();
    reset();
}

void SoundTouchPitchProcessor::reset()
{
    soundTouch->clear();
    outputFifo.clear();
    readPos = 0;
    priming = true;
    silentFrames = 0;
}

void SoundTouchPitchProcessor::drainIntoFifo()
{
    for (;;) {
        const size_t old = outputFifo.size();
        // Grows the queue by a full chunk so SoundTouch can write straight into it, then cuts it
        // back to what arrived. With 700 frames ready, the first pass takes 700 and the second
        // gets 0 and ends the loop.
        outputFifo.resize(old + 2 * kMaxFrames);
        const uint received = soundTouch->receiveSamples(outputFifo.data() + old, uint(kMaxFrames));
        outputFifo.resize(old + 2 * size_t(received));
        if (received == 0)
            break;
    }
}

void SoundTouchPitchProcessor::process(juce::dsp::AudioBlock<float>& block)
{
    // Nothing to interleave into before `prepare`.
    if (interleaved.empty())
        return;
    const size_t frames = block.getNumSamples();
    // The interleaving buffer holds kMaxFrames stereo frames, so 2500 frames go through as 1024,
    // 1024 and 452.
    for (size_t start = 0; start < frames; start += kMaxFrames) {
        auto chunk = block.getSubBlock(start, std::min(kMaxFrames, frames - start));
        processChunk(chunk);
    }
}

void SoundTouchPitchProcessor::processChunk(juce::dsp::AudioBlock<float>& block)
{
    const size_t n = block.getNumSamples();
    const size_t channels = block.getNumChannels();
    if (n < 1 || channels < 1)
        return;
    float* left = block.getChannelPointer(0);
    float* right = channels >= 2 ? block.getChannelPointer(1) : nullptr;

    // SoundTouch is set to two channels, so a mono signal fills both lanes and only the first is
    // read back.
    const float* rightIn = right ? right : left;
    for (size_t i = 0; i < n; ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = rightIn[i];
    }
    soundTouch->putSamples(interleaved.data(), uint(n));
    drainIntoFifo();

    // After a reset, exactly `latency` frames of silence, then the stream from its start: the
    // delay is then what latencySamples() reports, whatever the block size. SoundTouch's own lag
    // stays below its initial latency, so by then at least a block plus the cushion is queued.
    size_t pos = 0;
    if (priming) {
        // With a latency of 3000 and chunks of 1024, the silence is 1024, 1024 and 952 frames; the
        // third chunk then takes its last 72 frames from the queue.
        const size_t silence = std::min(n, size_t(std::max(latency - silentFrames, 0)));
        std::fill(left, left + silence, 0.0f);
        if (right)
            std::fill(right, right + silence, 0.0f);
        silentFrames += int(silence);
        pos = silence;
        if (silentFrames < latency)
            return;
        priming = false;
    }

    // The queue counts floats, two to a frame.
    const size_t available = (outputFifo.size() - readPos) / 2;
    const size_t k = std::min(n - pos, available);
    const float* queued = outputFifo.data() + readPos;
    for (size_t i = 0; i < k; ++i) {
        left[pos + i] = queued[2 * i];
        if (right)
            right[pos + i] = queued[2 * i + 1];
    }
    // An underrun plays silence; the queue does not prime again.
    std::fill(left + pos + k, left + n, 0.0f);
    if (right)
        std::fill(right + pos + k, right + n, 0.0f);

    readPos += 2 * k;
    // An emptied queue restarts at no cost. Otherwise the unread tail moves to the front only once
    // 8192 floats (4096 frames) have been read, so the copy does not happen on each chunk. The two
    // ranges may overlap, hence memmove.
    if (readPos >= outputFifo.size()) {
        outputFifo.clear();
        readPos = 0;
    } else if (readPos >= kCompactAfterFloats) {
        const size_t unread = outputFifo.size() - readPos;
        std::memmove(outputFifo.data(), outputFifo.data() + readPos, unread * sizeof(float));
        outputFifo.resize(unread);
        readPos = 0;
    }
}

} // namespace ornik
