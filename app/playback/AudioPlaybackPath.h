#pragma once

#include "playback/AudioOutputThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace ornik {
class AudioMixer;
}
class AudioPlaybackIODevice;
class PlaybackClock;
class QObject;

namespace ornik {
struct Project;
}

// The sound half of fast playback: the "PlaybackAudio" thread, the pull device on it and the output
// that pulls from it. Each pull mixes the next block from a detached project snapshot at the clock's
// produce time, counts it on the clock and syncs the clock to the output's processed time; while not
// playing, or without a snapshot, a pull is answered with silence.
//
// Threads: every public function but fillAudio is for the owner's (GUI) thread. fillAudio runs on
// "PlaybackAudio" and never waits on the GUI thread: its only lock besides the mixer's is the snapshot
// swap. The output is created, started, stopped and deleted on "PlaybackAudio" only.
class AudioPlaybackPath
{
public:
    using OutputFactory = AudioOutputThread::OutputFactory;

    // The clock and the mixer are the owner's and outlive the path. An empty factory uses the system's
    // default output (AudioSinkPlaybackOutput).
    AudioPlaybackPath(PlaybackClock& clock, ornik::AudioMixer& mixer, OutputFactory outputFactory = {});
    // Deletes the output on the audio thread, then ends the thread and deletes the device.
    ~AudioPlaybackPath();
    AudioPlaybackPath(const AudioPlaybackPath&) = delete;
    AudioPlaybackPath& operator=(const AudioPlaybackPath&) = delete;

    // The project the next pulls mix, an immutable copy taken on the GUI thread; null mixes silence.
    void setProjectSnapshot(std::shared_ptr<const ornik::Project> snapshot);
    // Read by the audio thread on every pull.
    void setPlaying(bool playing);
    bool isPlaying() const { return playing.load(); }

    // Queues (without waiting) the creation of the output at `sampleRate`; an output at another rate is
    // stopped and deleted first.
    void ensureOutput(int sampleRate);
    // Queues the start of the output in pull mode on the device.
    void startOutput();
    // Stops the output and waits until it has stopped.
    void stopOutput();

    // Fills `frames` stereo frames and returns `frames` (0 for a null buffer or frames < 1). Audio thread.
    int fillAudio(float* interleaved, int frames);

    QThread* audioThread() { return audio->thread(); }
    AudioPlaybackIODevice* device() const { return audio->device(); }

private:
    PlaybackClock& clock;
    ornik::AudioMixer& mixer;

    std::atomic<bool> playing{false};

    std::mutex snapshotMutex; // guards snapshot only; held for a pointer copy
    std::shared_ptr<const ornik::Project> snapshot;

    // Audio thread only: the snapshot last handed to the mixer, kept alive so its pointer never dangles.
    std::shared_ptr<const ornik::Project> mixedSnapshot;

    std::unique_ptr<AudioOutputThread> audio; // the thread, the device and the output
};
