#pragma once

#include "audio/ClipStretchState.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

namespace ornik {

struct Clip;
struct Project;
struct Track;

// Mixes the project's timeline into interleaved stereo 32-bit float blocks at the caller's rate: which
// clips sound, each clip's source mapping (in and out points, speed, speed curve, reverse), reads through
// the clip reader pool, a tempo stretch and an effect rack per clip that flow on from block to block,
// the per-frame gain (volume keys, transition curves, fades), the sum and a soft limiter.
//
// Threads: `mix` runs on one mixing thread at a time (the playback audio thread, the exporter, an
// analysis job). A clip's reads that continue its previous block are served from audio decoded ahead
// on the reader pool's thread (see ClipAudioReadAhead); other reads block on the reader pool. `setProject` and `resetEffectRacks` may come from another
// thread while it mixes: a block in progress keeps the per-clip state it took. The caller keeps the
// project unchanged during `mix`; the mixer takes no lock on it.
class AudioMixer
{
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A different pointer drops every clip's rack and stretch; the same pointer keeps them. Not owned.
    void setProject(const ornik::Project* project);
    // Drops every clip's rack and stretch: each clip starts over (with a warm-up) on its next block.
    void resetEffectRacks();

    // Writes `frames` x 2 floats for [startUs, startUs + frames / sampleRate). Leaves the buffer untouched
    // for a null buffer, `frames` < 1, no project or a rate below 1.
    void mix(qint64 startUs, int frames, int sampleRate, float* interleavedStereo) const;

    // The clip's own audio for the block, before effects, gain and mixing: always `frames` x 2 samples
    // (none for `frames` < 1), silent where the clip has no audio and everywhere for a rate below 1.
    // A clip at a speed other than 1 is stretched by a stream of its own, so separate calls may not join
    // seamlessly; continuous callers pass their own stretch state instead.
    static QList<float> readClipAudio(const ornik::Clip& clip, qint64 startUs, int frames, int sampleRate);
    // The same, continuing the stretch kept in `stretch` when the block follows the previous one.
    static QList<float> readClipAudio(
        const ornik::Clip& clip, qint64 startUs, int frames, int sampleRate, ClipStretchState& stretch);

private:
    struct ClipState;

    // The clip's entry in the table, created when missing. Takes racksMutex for the lookup only.
    std::shared_ptr<ClipState> clipState(const QString& clipId) const;
    // Adds one clip's block, with its effects and gain, to `out`.
    void accumulateClipAudio(const ornik::Clip& clip, const ornik::Track& track, qint64 startUs, int frames,
                             int sampleRate, float* out) const;

    std::atomic<const ornik::Project*> project{nullptr};
    mutable QMutex racksMutex;
    // Per-clip rack, stretch and read-ahead by clip id, guarded by racksMutex. Shared so that a block in progress
    // keeps its entry alive while another thread clears the table.
    mutable QHash<QString, std::shared_ptr<ClipState>> racks;
    mutable std::vector<float> clipSamples; // mixing thread only: one clip's block
    mutable std::vector<float> warmSamples; // mixing thread only: a rack's warm-up audio
};

} // namespace ornik
