/*
 * Computes two times for a playback run: where the next sound block starts and what is heard now.
 * reset() sets position and rate, start() begins a run, and pause() freezes the time reached.
 * Until the first sync the current time is plain wall time; after it the sink's processed time
 * leads, with wall time filling the gaps between syncs.
 */
#include "playback/PlaybackClock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

PlaybackClock::PlaybackClock(TimeSource timeSource)
    : timeSource(std::move(timeSource))
{
}

qint64 PlaybackClock::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 PlaybackClock::wallNs() const
{
    return timeSource ? timeSource() : nowNs();
}

void PlaybackClock::reset(ornik::TimeUs timeUs, int sampleRate)
{
    startTime = position = std::max<ornik::TimeUs>(0, timeUs);
    rate = std::max(1, sampleRate);
    renderedFrames.store(0);
    running = false;
    const std::lock_guard<std::mutex> lock(mutex);
    soundStartUs.store(-1);
    syncedProcessedUs = 0;
    syncWallNs = 0;
    lastReportedUs = position;
}

void PlaybackClock::start()
{
    startTime = position;
    renderedFrames.store(0);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        soundStartUs.store(-1);
        syncedProcessedUs = 0;
        syncWallNs = 0;
        startWallNs = wallNs();
        lastReportedUs = startTime;
    }
    running = true;
}

void PlaybackClock::pause()
{
    if (!running)
        return;
    // Read before running is cleared, because a stopped clock returns the old position.
    position = currentTimeUs();
    running = false;
}

void PlaybackClock::stop()
{
    pause();
    renderedFrames.store(0);
}

ornik::TimeUs PlaybackClock::produceTimeUs() const
{
    if (!running)
        return position;
    ornik::TimeUs base = soundStartUs.load();
    if (base < 0) {
        const qint64 now = wallNs();
        const std::lock_guard<std::mutex> lock(mutex);
        // The sound joins no earlier than the last time reported, so it does not start behind the
        // picture.
        base = std::max(wallTimeLocked(now), lastReportedUs);
        soundStartUs.store(base);
    }
    // From a base of 1000000, 24000 frames at 48000 Hz give 1500000.
    return base + renderedFrames.load(std::memory_order_relaxed) * ornik::kUsPerSecond / rate;
}

void PlaybackClock::onAudioSamplesRendered(int frames)
{
    if (frames > 0)
        renderedFrames.fetch_add(frames, std::memory_order_relaxed);
}

void PlaybackClock::syncPlaybackUs(ornik::TimeUs processedUs)
{
    const qint64 now = wallNs();
    const std::lock_guard<std::mutex> lock(mutex);
    syncedProcessedUs = std::max<ornik::TimeUs>(0, processedUs);
    syncWallNs = now;
}

ornik::TimeUs PlaybackClock::currentTimeUs() const
{
    if (!running)
        return position;
    const qint64 now = wallNs();
    const std::lock_guard<std::mutex> lock(mutex);
    ornik::TimeUs t;
    if (syncWallNs != 0) {
        const ornik::TimeUs soundStart = soundStartUs.load();
        // A sound start of 5000000, 200000 us processed and a sync 3 ms ago give 5203000.
        t = (soundStart >= 0 ? soundStart : startTime) + syncedProcessedUs;
        const qint64 elapsedNs = now - syncWallNs;
        if (elapsedNs >= 1000)
            t += elapsedNs / 1000;
    } else {
        t = wallTimeLocked(now);
    }
    // A sync that lands behind the extrapolated time holds the reading still instead of moving it
    // back.
    t = std::max(t, lastReportedUs);
    lastReportedUs = t;
    return t;
}
