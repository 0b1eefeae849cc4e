#pragma once

#include "model/TimeUs.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

// Time base of sound-driven playback. A run's time moves with the wall clock from its start, so the
// picture moves at once; the sound joins where the picture is: the first block asked of a run starts at
// the time reached then, and the produce time counts the samples handed to the sink from there (where
// the next block starts). Once the sink reports its processed time, the current time follows it from
// the sound's start, extrapolated by wall time and never going backwards (what is heard now).
//
// Threads: the audio thread calls produceTimeUs, onAudioSamplesRendered and syncPlaybackUs; the GUI thread
// the rest. The owner resets and starts the clock only while its sink is stopped.
class PlaybackClock
{
public:
    // Monotonic reading in nanoseconds; replaces nowNs() as the wall clock, for tests.
    using TimeSource = std::function<qint64()>;

    PlaybackClock() = default;
    explicit PlaybackClock(TimeSource timeSource);
    PlaybackClock(const PlaybackClock&) = delete;
    PlaybackClock& operator=(const PlaybackClock&) = delete;

    // Stops the clock at max(0, timeUs) with max(1, sampleRate), dropping the run's time and count.
    void reset(ornik::TimeUs timeUs, int sampleRate);
    // Begins a run from the position.
    void start();
    // Freezes the time reached into the position.
    void pause();
    // Pauses and clears the rendered-frame count.
    void stop();

    // Timeline time of the next block's first sample; the first call of a run fixes where the sound
    // starts. Audio thread.
    ornik::TimeUs produceTimeUs() const;
    // Counts frames handed to the sink. Audio thread.
    void onAudioSamplesRendered(int frames);
    // The sink's processed time since it was started. Audio thread.
    void syncPlaybackUs(ornik::TimeUs processedUs);

    // Timeline time heard now. GUI thread; raises the floor of the next reading.
    ornik::TimeUs currentTimeUs() const;

    bool isRunning() const { return running; }
    ornik::TimeUs positionUs() const { return position; }
    int sampleRate() const { return rate; }
    qint64 renderedFrameCount() const { return renderedFrames.load(); }

    // The process's monotonic steady clock in nanoseconds.
    static qint64 nowNs();

private:
    qint64 wallNs() const;
    // The run's time by the wall clock alone at `now`. Expects mutex held.
    ornik::TimeUs wallTimeLocked(qint64 now) const { return startTime + std::max<qint64>(0, now - startWallNs) / 1000; }

    TimeSource timeSource; // set at construction, read-only after

    // Written by the GUI thread only while the audio thread does not use the clock.
    ornik::TimeUs startTime = 0;
    ornik::TimeUs position = 0;
    int rate = 48000;
    bool running = false;

    std::atomic<qint64> renderedFrames{0};
    // Timeline time of the run's first sample, -1 until the first block is asked for; written under mutex.
    mutable std::atomic<ornik::TimeUs> soundStartUs{-1};

    // Guarded by mutex.
    mutable std::mutex mutex;
    ornik::TimeUs syncedProcessedUs = 0;
    qint64 syncWallNs = 0; // 0: no sync yet in this run
    qint64 startWallNs = 0;
    mutable ornik::TimeUs lastReportedUs = 0;
};
