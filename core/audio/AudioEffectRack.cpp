#include "audio/AudioEffectRack.h"

#include "AudioEffectFactory.h"
#include "ChainBlocks.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <vector>

namespace ornik {

namespace {

constexpr int kBlockFrames = 1024;
constexpr int kChannels = 2;
// Longest pre-roll the rack runs: a longer one would make every seek read and process minutes of
// audio on the playback thread.
constexpr qint64 kMaxPrerollMs = 10000;
// Blocks of silence a new chain runs before its first use: a stage may size its buffers during its
// first blocks (the pitch shifter's queues do), which must not happen on the mixing thread's hot path.
constexpr int kSettleBlocks = 16;

// Whether `signature` is the one `configure` builds for these specs at this rate: the decimal rate, then
// "|" and each spec's processor id. Compares in place, so that an unchanged rack allocates nothing.
bool signatureMatches(QStringView signature, const QList<AudioEffectSpec>& specs, int sampleRate)
{
    char digits[16];
    const auto [end, failed] = std::to_chars(std::begin(digits), std::end(digits), sampleRate);
    const QLatin1StringView rate(digits, end - digits);
    if (failed != std::errc() || !signature.startsWith(rate))
        return false;
    signature = signature.sliced(rate.size());
    for (const AudioEffectSpec& spec : specs) {
        if (!signature.startsWith(QLatin1Char('|')) || !signature.sliced(1).startsWith(spec.processor))
            return false;
        signature = signature.sliced(1 + spec.processor.size());
    }
    return signature.isEmpty();
}

} // namespace

struct AudioEffectRack::Impl
{
    QString signature; // rate, then "|" and the processor id of each spec
    int sampleRate = 0;
    qint64 longestPreroll = 0; // frames
    qint64 lastTimelineEndUs = -1;
    std::vector<std::unique_ptr<ChainProcessor>> chains;
    std::vector<float> scratch; // kChannels x kBlockFrames, channel after channel

    void resetChains()
    {
        for (auto& chain : chains)
            chain->reset();
        lastTimelineEndUs = -1;
    }

    void settle(ChainProcessor& chain)
    {
        float* channels[kChannels] = { scratch.data(), scratch.data() + kBlockFrames };
        for (int i = 0; i < kSettleBlocks; ++i) {
            std::fill(scratch.begin(), scratch.end(), 0.0f);
            audiofx::processChain(chain, channels, kChannels, kBlockFrames);
        }
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        chain.reset();
    }

    void rebuild(const QList<AudioEffectSpec>& specs, int rate)
    {
        chains.clear();
        sampleRate = rate;
        scratch.assign(std::size_t(kChannels) * kBlockFrames, 0.0f);
        longestPreroll = 0;
        for (const AudioEffectSpec& spec : specs) {
            std::unique_ptr<ChainProcessor> chain = audiofx::createProcessor(spec.processor);
            if (!chain)
                continue;
            audiofx::prepareChain(*chain, double(rate), kBlockFrames, kChannels);
            settle(*chain);
            const qint64 prerollMs = std::clamp<qint64>(spec.prerollMs, 0, kMaxPrerollMs);
            longestPreroll = std::max(longestPreroll, prerollMs * rate / 1000);
            chains.push_back(std::move(chain));
        }
    }

    qint64 latency() const
    {
        qint64 sum = 0;
        for (const auto& chain : chains)
            sum += std::max(chain->latencySamples(), 0);
        return sum;
    }

    void applyParameters(const QList<AudioEffectSpec>& specs)
    {
        std::size_t index = 0;
        for (const AudioEffectSpec& spec : specs) {
            if (index >= chains.size())
                break;
            if (!audiofx::hasProcessor(spec.processor))
                continue;
            ChainProcessor& chain = *chains[index++];
            for (auto it = spec.params.cbegin(); it != spec.params.cend(); ++it)
                chain.setParameter(it.key(), it.value());
        }
    }

    // The block loop of warmUp (out null) and process (out == in).
    void run(const float* in, float* out, int frames)
    {
        float* channels[kChannels] = { scratch.data(), scratch.data() + kBlockFrames };
        for (int offset = 0; offset < frames; offset += kBlockFrames) {
            const int n = std::min(kBlockFrames, frames - offset);
            const float* source = in + std::size_t(offset) * kChannels;
            for (int i = 0; i < n; ++i) {
                channels[0][i] = source[2 * i];
                channels[1][i] = source[2 * i + 1];
            }
            for (auto& chain : chains)
                audiofx::processChain(*chain, channels, kChannels, n);
            if (out) {
                float* target = out + std::size_t(offset) * kChannels;
                for (int i = 0; i < n; ++i) {
                    target[2 * i] = channels[0][i];
                    target[2 * i + 1] = channels[1][i];
                }
            }
        }
    }
};

AudioEffectRack::AudioEffectRack() : d(std::make_unique<Impl>()) {}

AudioEffectRack::~AudioEffectRack() = default;

AudioEffectRack::AudioEffectRack(AudioEffectRack&& other) noexcept = default;

AudioEffectRack& AudioEffectRack::operator=(AudioEffectRack&& other) noexcept = default;

bool AudioEffectRack::configure(const QList<AudioEffectSpec>& specs, int sampleRate)
{
    if (specs.isEmpty() || sampleRate < 1) {
        d->resetChains();
        d->chains.clear();
        d->signature.clear();
        d->longestPreroll = 0;
        return false;
    }

    const bool rebuilt = !signatureMatches(d->signature, specs, sampleRate);
    if (rebuilt) {
        d->signature = QString::number(sampleRate);
        for (const AudioEffectSpec& spec : specs) {
            d->signature += QLatin1Char('|');
            d->signature += spec.processor;
        }
        d->rebuild(specs, sampleRate);
    }
    if (d->chains.empty())
        return false;
    d->applyParameters(specs);
    // Fresh chains start at their configured values instead of gliding there from the stages' defaults.
    if (rebuilt) {
        for (auto& chain : d->chains)
            chain->reset();
    }
    return true;
}

int AudioEffectRack::primeFrames() const
{
    return d->chains.empty() ? 0 : int(std::clamp<qint64>(std::max(d->latency(), d->longestPreroll), 0, INT_MAX));
}

int AudioEffectRack::latencyFrames() const
{
    return int(std::min<qint64>(d->latency(), INT_MAX));
}

void AudioEffectRack::warmUp(const float* interleaved, int frames)
{
    if (!interleaved || frames <= 0 || d->chains.empty())
        return;
    d->run(interleaved, nullptr, frames);
}

void AudioEffectRack::process(float* interleaved, int frames)
{
    if (!interleaved || frames <= 0 || d->chains.empty())
        return;
    d->run(interleaved, interleaved, frames);
}

void AudioEffectRack::reset()
{
    d->resetChains();
}

void AudioEffectRack::seekTo(qint64 frame)
{
    for (auto& chain : d->chains)
        chain->seekTo(frame);
}

qint64 AudioEffectRack::lastTimelineEndUs() const
{
    return d->lastTimelineEndUs;
}

void AudioEffectRack::setLastTimelineEndUs(qint64 endUs)
{
    d->lastTimelineEndUs = endUs;
}

} // namespace ornik
