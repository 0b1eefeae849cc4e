#include "audio/AudioMixer.h"

#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "audio/AudioEffectRack.h"
#include "audio/ClipAudioReadAhead.h"
#include "media/ClipReaderPool.h"
#include "model/Clip.h"
#include "model/Project.h"
#include "model/Track.h"
#include "model/Transition.h"

#include <QMutexLocker>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// Blocks closer than this to the previous block's end continue its rack and stretch.
constexpr qint64 kContinuityUs = 2000;
// Smallest feed while a stretched block is short: atempo releases its output a window at a time, so
// feeding only the few frames still missing would take many small reads to get there.
constexpr int kMinFeedFrames = 256;
// A running stretch that has drifted more than this from its clip's source position leans its tempo
// back, closing the distance at one part in kDriftCatchUpSeconds per second of drift.
constexpr double kDriftToleranceSeconds = 0.02;
constexpr double kDriftCatchUpSeconds = 1.0;

qint64 blockEndUs(qint64 startUs, int frames, int sampleRate)
{
    return startUs + qint64(frames) * kUsPerSecond / sampleRate;
}

qint64 frameTimeUs(qint64 startUs, int frame, int sampleRate)
{
    return startUs + qint64(frame) * kUsPerSecond / sampleRate;
}

// Source time of source frame `frame`, rounded down; the reader rounds it back to the same frame.
qint64 sourceFrameUs(qint64 frame, int sampleRate)
{
    return frame * kUsPerSecond / sampleRate;
}

qint64 sourceUsFrame(qint64 us, int sampleRate)
{
    return std::llround(double(us) * sampleRate / double(kUsPerSecond));
}

// The first frame i of a block whose time t_i = floor(i x 1e6 / rate) is at least `offsetUs` past the
// block's start (rounded up, also below zero).
qint64 firstFrameAtOrAfter(qint64 offsetUs, int sampleRate)
{
    const qint64 scaled = offsetUs * sampleRate;
    return scaled / kUsPerSecond + (scaled % kUsPerSecond > 0 ? 1 : 0);
}

bool overlapsBlock(const Clip& clip, qint64 startUs, qint64 endUs)
{
    return clip.timelineStartUs < endUs && clip.timelineEndUs() > startUs;
}

// The constant speed of a clip; a value <= 0 (or not a number) counts as 1.
double constantSpeed(const Clip& clip)
{
    return clip.speed > 0.0 && std::isfinite(clip.speed) ? clip.speed : 1.0;
}

void reverseFrames(float* interleaved, int frames)
{
    for (int a = 0, b = frames - 1; a < b; ++a, --b) {
        std::swap(interleaved[2 * a], interleaved[2 * b]);
        std::swap(interleaved[2 * a + 1], interleaved[2 * b + 1]);
    }
}

// Source audio through the clip's read-ahead when it has one, else straight from the reader pool.
int readAudio(ClipAudioReadAhead* ahead, const QString& path, qint64 sourceUs, int frames, int sampleRate, float* out)
{
    if (ahead)
        return ahead->read(path, sourceUs, frames, sampleRate, out);
    return std::max(0, ClipReaderPool::instance().readAudioInterleaved(path, sourceUs, frames, sampleRate, out));
}

int readSource(ClipAudioReadAhead* ahead, const QString& path, qint64 sourceFrame, int frames, int sampleRate,
               float* out)
{
    if (frames < 1)
        return 0;
    return readAudio(ahead, path, sourceFrameUs(sourceFrame, sampleRate), frames, sampleRate, out);
}

float* chunkFor(ClipStretchState& state, int frames)
{
    const size_t size = 2 * size_t(frames);
    if (state.chunk.size() < size)
        state.chunk.resize(size);
    std::fill(state.chunk.begin(), state.chunk.begin() + std::ptrdiff_t(size), 0.0f);
    return state.chunk.data();
}

// Starts the stream at `sourceFrame`: the lead-in is the source just before it in playing order (after
// it in the file for a reverse clip); missing source is silence.
bool restartStretch(ClipStretchState& state, ClipAudioReadAhead* ahead, const Clip& clip, qint64 sourceFrame,
                    int sampleRate, double tempo, int& leadIn)
{
    if (!state.stream.start(sampleRate, tempo)) {
        state.reset();
        return false;
    }
    state.path = clip.path;
    state.reverse = clip.reverse;
    state.nextSourceFrame = sourceFrame;
    state.leadKnown = false;

    leadIn = AudioTempoStream::leadInFrames(sampleRate, tempo);
    float* buffer = chunkFor(state, leadIn);
    if (clip.reverse) {
        readSource(ahead, clip.path, sourceFrame, leadIn, sampleRate, buffer);
        reverseFrames(buffer, leadIn);
    } else {
        const int available = int(std::min<qint64>(leadIn, std::max<qint64>(sourceFrame, 0)));
        readSource(ahead, clip.path, sourceFrame - available, available, sampleRate,
                   buffer + 2 * (leadIn - available));
    }
    state.stream.pushLeadIn(buffer, leadIn);
    return true;
}

// The tempo for a running stretch whose block starts at source frame `sourceFrame`: the clip's speed,
// leaned up to 10 % against the distance the stream has drifted from that position since it settled.
// The filter moves its place a little at each change of tempo, so a speed curve that changes it on
// every block would otherwise run ahead of its picture by seconds over a minute.
double trackingTempo(ClipStretchState& state, qint64 sourceFrame, double speed, int sampleRate)
{
    // Source fed ahead of the block's start, less what the stream has queued: the filter's own
    // hold-back. That is about a window of input and a window of output at the tempo, so while the
    // stream runs true it stays in proportion to 1 + tempo.
    const qint64 fedAhead = state.reverse ? sourceFrame - state.nextSourceFrame : state.nextSourceFrame - sourceFrame;
    const qint64 lead = fedAhead - std::llround(state.stream.available() * state.stream.tempo());
    if (!state.leadKnown) {
        state.settledLead = lead / (1.0 + state.stream.tempo());
        state.leadKnown = true;
        return speed;
    }
    const double driftSeconds = (double(lead) - state.settledLead * (1.0 + state.stream.tempo())) / sampleRate;
    if (std::abs(driftSeconds) <= kDriftToleranceSeconds)
        return speed;
    const double tempo = speed * std::clamp(1.0 - driftSeconds / kDriftCatchUpSeconds, 0.9, 1.1);
    return state.stream.needsRestart(tempo) && !state.stream.needsRestart(speed) ? speed : tempo;
}

// Feeds `frames` more source frames, continuing where feeding stopped; the end of the source closes the
// stream's input.
void feedStretch(ClipStretchState& state, ClipAudioReadAhead* ahead, int frames, int sampleRate)
{
    if (state.reverse) {
        const int n = int(std::min<qint64>(frames, state.nextSourceFrame));
        if (n <= 0) {
            state.stream.endOfInput();
            return;
        }
        float* buffer = chunkFor(state, n);
        readSource(ahead, state.path, state.nextSourceFrame - n, n, sampleRate, buffer);
        reverseFrames(buffer, n);
        state.nextSourceFrame -= n;
        state.stream.push(buffer, n);
        if (state.nextSourceFrame <= 0)
            state.stream.endOfInput();
        return;
    }
    float* buffer = chunkFor(state, frames);
    const int got = readSource(ahead, state.path, state.nextSourceFrame, frames, sampleRate, buffer);
    state.nextSourceFrame += got;
    if (got > 0)
        state.stream.push(buffer, got);
    if (got < frames)
        state.stream.endOfInput();
}

// Writes the clip's audio for the block into `out` (2 x `frames` floats, zeroed by the caller). Source
// reads go through `ahead` when not null.
void readClipInto(const Clip& clip, qint64 startUs, int frames, int sampleRate, float* out, ClipStretchState& stretch,
                  ClipAudioReadAhead* ahead)
{
    if (frames < 1 || sampleRate < 1 || clip.path.isEmpty())
        return;
    const qint64 endUs = blockEndUs(startUs, frames, sampleRate);
    if (!overlapsBlock(clip, startUs, endUs))
        return;

    const qint64 firstUs = std::max<qint64>(startUs, clip.timelineStartUs);
    // The clip's frames are those with t_i in [start, end): from the first i with t_i >= start, so that
    // at a cut between two samples the frame there is heard from one clip only.
    const qint64 off = std::max<qint64>(0, firstFrameAtOrAfter(firstUs - startUs, sampleRate));
    const qint64 beforeEnd = firstFrameAtOrAfter(clip.timelineEndUs() - startUs, sampleRate);
    if (off >= frames)
        return;
    const int need = int(std::max<qint64>(1, std::min<qint64>(frames, beforeEnd) - off));

    const qint64 spanUs = clip.srcOutUs - clip.srcInUs;
    const bool curve = clip.speedCurve.isActive();
    const double speed
        = curve ? clip.speedCurve.speedAtTimelineOffset(firstUs - clip.timelineStartUs, spanUs) : constantSpeed(clip);
    const qint64 localUs = std::clamp<qint64>(firstUs - clip.timelineStartUs, 0, clip.timelineDurationUs);
    const qint64 srcOffUs
        = curve ? clip.speedCurve.sourceOffsetForTimelineOffset(localUs, spanUs) : std::llround(localUs * speed);
    const qint64 srcEndUs = clip.srcOutUs > clip.srcInUs
        ? clip.srcOutUs - std::min(srcOffUs, spanUs)
        : clip.srcInUs;
    float* target = out + 2 * off;

    if (qFuzzyCompare(speed, 1.0)) {
        if (stretch.stream.isOpen())
            stretch.reset();
        // A block that follows the clip's previous one goes on from the source frame where that one
        // stopped: block times are whole microseconds, and rounding them anew could repeat or skip a frame.
        const bool continues = stretch.lastTimelineEndUs >= 0 && std::abs(startUs - stretch.lastTimelineEndUs) <= 1
            && stretch.rate == sampleRate && stretch.reverse == clip.reverse && stretch.path == clip.path;
        // The source frame under the block's frame `off`, counted from that frame's place on the sample
        // grid (a block time is its first frame's time rounded down), so that the two halves of a split
        // clip meet on the same source frames as the whole clip did.
        qint64 frame = sourceUsFrame(std::max<qint64>(0, clip.reverse ? srcEndUs : clip.srcInUs + srcOffUs),
                                     sampleRate);
        if (!curve) {
            const double gridFrame = double(firstFrameAtOrAfter(startUs, sampleRate) + off);
            const double perUs = double(sampleRate) / double(kUsPerSecond);
            frame = clip.reverse ? std::llround(double(clip.srcOutUs + clip.timelineStartUs) * perUs - gridFrame)
                                 : std::llround(double(clip.srcInUs - clip.timelineStartUs) * perUs + gridFrame);
            frame = std::max<qint64>(0, frame);
        }
        if (continues && std::abs(stretch.nextSourceFrame - frame) <= 1)
            frame = stretch.nextSourceFrame;
        if (clip.reverse)
            frame = std::max<qint64>(0, frame - need);
        const int got = readSource(ahead, clip.path, frame, need, sampleRate, target);
        if (clip.reverse && got > 1)
            reverseFrames(target, got);
        stretch.path = clip.path;
        stretch.reverse = clip.reverse;
        stretch.rate = sampleRate;
        stretch.nextSourceFrame = clip.reverse ? frame : frame + need;
        stretch.lastTimelineEndUs = endUs;
        return;
    }

    const qint64 sourceFrame
        = sourceUsFrame(std::max<qint64>(0, clip.reverse ? srcEndUs : clip.srcInUs + srcOffUs), sampleRate);
    bool continuous = stretch.stream.isOpen() && stretch.lastTimelineEndUs >= 0
        && std::abs(startUs - stretch.lastTimelineEndUs) <= kContinuityUs && stretch.stream.sampleRate() == sampleRate
        && stretch.reverse == clip.reverse && stretch.path == clip.path;
    if (continuous && !stretch.stream.isEnded()) {
        const double tempo = trackingTempo(stretch, sourceFrame, speed, sampleRate);
        if (!qFuzzyCompare(stretch.stream.tempo(), tempo))
            continuous = stretch.stream.setTempo(tempo);
    }

    int leadIn = 0;
    if (!continuous && !restartStretch(stretch, ahead, clip, sourceFrame, sampleRate, speed, leadIn))
        return;
    // Feed until the block is full or the source ends. The stream holds back up to about one window per
    // stage (half the lead-in) at the source rate; a budget of the block's own source plus twice that
    // only stops a stream that takes input without giving any out.
    const qint64 budget = qint64(std::ceil(need * speed))
        + qint64(std::ceil(AudioTempoStream::leadInFrames(sampleRate, speed) * std::max(1.0, speed)));
    qint64 fed = 0;
    // A fresh stream holds back its windows from the start: ask for them at once.
    int extra = leadIn / 2;
    while (stretch.stream.available() < need && !stretch.stream.isEnded() && fed < budget) {
        const int step = int(std::min<qint64>(
            std::max(stretch.stream.sourceFramesFor(need) + extra, kMinFeedFrames), budget - fed));
        feedStretch(stretch, ahead, step, sampleRate);
        fed += step;
        extra = 0;
    }
    stretch.stream.pull(target, need);
    stretch.lastTimelineEndUs = endUs;
}

double volumeAt(const Clip& clip, qint64 tUs)
{
    const auto& volume = clip.volume;
    if (volume.keyframes.isEmpty())
        return 1.0;
    const double value = volume.enabled ? volume.evaluateAt(std::max<qint64>(tUs - clip.timelineStartUs, 0))
                                        : volume.keyframes.cbegin().value().value;
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 2.0);
}


// A transition window of the clip's track that meets the block, with its audio curve looked up once.
struct BlockTransition
{
    ornik::TimeUs startUs = 0;
    ornik::TimeUs endUs = 0;
    int role = 0; // 1 the clip is outgoing, 2 incoming, 0 neither
    QString curve;
};
using BlockTransitions = QVarLengthArray<BlockTransition, 4>;

// The track's windows meeting [startUs, endUs) in list order, so that the first one holding a frame's
// time is the transition `activeTransitionAt` gives for it.
void collectTransitions(const Track& track, const Clip& clip, qint64 startUs, qint64 endUs, BlockTransitions& out)
{
    for (const ornik::Transition& transition : track.transitions) {
        BlockTransition window;
        if (!ornik::transitionWindow(track, transition, window.startUs, window.endUs)
            || window.startUs >= window.endUs || window.startUs >= endUs || window.endUs <= startUs)
            continue;
        window.role = clip.id == transition.fromClipId ? 1 : clip.id == transition.toClipId ? 2 : 0;
        const ornik::TransitionPresetEntry* entry = ornik::transitionDefForId(transition.kind);
        window.curve = entry ? entry->audioCurve : QStringLiteral("crossfade");
        out.append(window);
    }
}

double transitionGainAt(const BlockTransitions& windows, qint64 tUs)
{
    for (const BlockTransition& window : windows) {
        if (tUs < window.startUs || tUs >= window.endUs)
            continue;
        if (window.role == 0)
            return 1.0;
        const auto gains = ornik::transitionAudioGains(
            window.curve, ornik::transitionProgress(tUs, window.startUs, window.endUs));
        return window.role == 1 ? gains.first : gains.second;
    }
    return 1.0;
}

float softLimit(float x)
{
    constexpr float knee = 0.95f;
    constexpr float k = 1.0f - knee;
    const float magnitude = std::fabs(x);
    if (magnitude <= knee)
        return x;
    return std::copysign(knee + k * std::tanh((magnitude - knee) / k), x);
}

} // namespace

struct AudioMixer::ClipState
{
    ornik::AudioEffectRack rack;
    ClipStretchState stretch;
    ClipAudioReadAhead readAhead;

    // The specs of the clip's effects, rebuilt only when the effect list or the catalog changes.
    const QList<ornik::AudioEffectSpec>& effectSpecs(const QList<ornik::Effect>& effects)
    {
        const void* catalog = &ornik::audioEffectCatalog();
        if (catalog != specsCatalog || effects != specsEffects) {
            specs = ornik::audioEffectSpecsFor(effects);
            specsEffects = effects;
            specsCatalog = catalog;
        }
        return specs;
    }

private:
    QList<ornik::AudioEffectSpec> specs;
    QList<ornik::Effect> specsEffects; // the effect list `specs` was made from
    const void* specsCatalog = nullptr; // the catalog list it was made with; every reload makes a new one
};

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

void AudioMixer::setProject(const Project* newProject)
{
    if (newProject != project.load(std::memory_order_acquire)) {
        QMutexLocker lock(&racksMutex);
        racks.clear();
    }
    project.store(newProject, std::memory_order_release);
}

void AudioMixer::resetEffectRacks()
{
    QMutexLocker lock(&racksMutex);
    racks.clear();
}

std::shared_ptr<AudioMixer::ClipState> AudioMixer::clipState(const QString& clipId) const
{
    QMutexLocker lock(&racksMutex);
    std::shared_ptr<ClipState>& entry = racks[clipId];
    if (!entry)
        entry = std::make_shared<ClipState>();
    return entry;
}

void AudioMixer::mix(qint64 startUs, int frames, int sampleRate, float* interleavedStereo) const
{
    const Project* current = project.load(std::memory_order_acquire);
    if (!interleavedStereo || frames < 1 || !current || sampleRate < 1)
        return;
    std::fill(interleavedStereo, interleavedStereo + 2 * qsizetype(frames), 0.0f);
    for (const Track& track : current->tracks) {
        if (track.muted || track.hidden)
            continue;
        const bool audioTrack = track.type == ornik::TrackType::Audio;
        if (!audioTrack && track.type != ornik::TrackType::Video)
            continue;
        for (const Clip& clip : track.clips) {
            if (!audioTrack && (clip.type != ornik::ClipType::Video || clip.suppressEmbeddedAudio))
                continue;
            accumulateClipAudio(clip, track, startUs, frames, sampleRate, interleavedStereo);
        }
    }
    for (qsizetype i = 0; i < 2 * qsizetype(frames); ++i)
        interleavedStereo[i] = softLimit(interleavedStereo[i]);
}

void AudioMixer::accumulateClipAudio(const Clip& clip, const Track& track, qint64 startUs, int frames, int sampleRate,
                                     float* out) const
{
    const qint64 endUs = blockEndUs(startUs, frames, sampleRate);
    if (clip.path.isEmpty() || !overlapsBlock(clip, startUs, endUs))
        return;

    // Every clip keeps its read-ahead from block to block; a clip at speed 1 never starts a stretch.
    const bool hasEffects = !clip.audioEffects.isEmpty();
    const std::shared_ptr<ClipState> state = clipState(clip.id);
    ClipStretchState& stretch = state->stretch;
    ClipAudioReadAhead* ahead = &state->readAhead;

    clipSamples.assign(2 * size_t(frames), 0.0f);
    float* samples = clipSamples.data();
    if (!hasEffects) {
        readClipInto(clip, startUs, frames, sampleRate, samples, stretch, ahead);
    } else {
        ornik::AudioEffectRack& rack = state->rack;
        const qint64 lastEndUs = rack.lastTimelineEndUs();
        const bool continuous = lastEndUs >= 0 && std::abs(startUs - lastEndUs) <= kContinuityUs;
        const bool active = rack.configure(state->effectSpecs(clip.audioEffects), sampleRate);
        // A chain that delays its audio (a pitch shifter) is fed that much ahead, so that what comes out
        // is the block's own time: in step with the picture and heard to the clip's end.
        const qint64 aheadUs = active ? qint64(rack.latencyFrames()) * kUsPerSecond / sampleRate : 0;
        if (active && !continuous) {
            // Settle the chains on the audio just before what they are fed (silence before the clip's start).
            rack.reset();
            const int prime = rack.primeFrames();
            const qint64 warmStartUs = startUs + aheadUs - qint64(prime) * kUsPerSecond / sampleRate;
            // An oscillator swings as it does when the clip is played from its start, wherever playback began.
            rack.seekTo(sourceUsFrame(warmStartUs - clip.timelineStartUs, sampleRate));
            if (prime > 0) {
                warmSamples.assign(2 * size_t(prime), 0.0f);
                readClipInto(clip, warmStartUs, prime, sampleRate, warmSamples.data(), stretch, ahead);
                rack.warmUp(warmSamples.data(), prime);
            }
        }
        readClipInto(clip, startUs + aheadUs, frames, sampleRate, samples, stretch, ahead);
        if (active)
            rack.process(samples, frames);
        rack.setLastTimelineEndUs(endUs);
    }

    BlockTransitions transitions;
    collectTransitions(track, clip, startUs, endUs, transitions);
    for (int i = 0; i < frames; ++i) {
        const float left = samples[2 * i];
        const float right = samples[2 * i + 1];
        if (left == 0.0f && right == 0.0f)
            continue;
        const qint64 tUs = frameTimeUs(startUs, i, sampleRate);
        const float gain = float(volumeAt(clip, tUs) * transitionGainAt(transitions, tUs) * clip.fadeGainAt(tUs));
        out[2 * i] += gain * left;
        out[2 * i + 1] += gain * right;
    }
}

QList<float> AudioMixer::readClipAudio(const Clip& clip, qint64 startUs, int frames, int sampleRate)
{
    ClipStretchState fresh;
    return readClipAudio(clip, startUs, frames, sampleRate, fresh);
}

QList<float> AudioMixer::readClipAudio(
    const Clip& clip, qint64 startUs, int frames, int sampleRate, ClipStretchState& stretch)
{
    if (frames < 1)
        return {};
    QList<float> result(2 * qsizetype(frames), 0.0f);
    readClipInto(clip, startUs, frames, sampleRate, result.data(), stretch, nullptr);
    return result;
}

} // namespace ornik
