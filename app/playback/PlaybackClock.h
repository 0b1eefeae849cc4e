#pragma once

#include "model/TimeUs.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>

// Time base of sound-driven playback. The produce time counts the samples handed to the sink (where the
// next block starts); the current time follows the sink's processed time, extrapolated by wall time and
// never going backwards (what is heard now).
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
    // Begins a run from the position, with a new start-up grace.
    void start();
    // Freezes the time reached into the position.
    void pause();
    // Pauses and clears the rendered-frame count.
    void stop();

    // Timeline time of the next block's first sample. Audio thread.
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
    static constexpr qint64 kGraceNs = 500000000;

    qint64 wallNs() const;

    TimeSource timeSource; // set at construction, read-only after

    // Written by the GUI thread only while the audio thread does not use the clock.
    ornik::TimeUs startTime = 0;
    ornik::TimeUs position = 0;
    int rate = 48000;
    bool running = false;

    std::atomic<qint64> renderedFrames{0};

    // Guarded by mutex.
    mutable std::mutex mutex;
    ornik::TimeUs syncedProcessedUs = 0;
    qint64 syncWallNs = 0; // 0: no sync yet in this run
    qint64 startWallNs = 0;
    mutable ornik::TimeUs lastReportedUs = 0;
};
