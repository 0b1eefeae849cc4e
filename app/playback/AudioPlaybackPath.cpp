/*
 * Answers the audio sink's pulls with mixed project sound. The owner hands over a project
 * snapshot, sets playing, then asks for the output and its start; from there the audio thread
 * calls fillAudio, which takes the current snapshot, mixes at the clock's produce time and reports
 * back to the clock.
 */
#include "playback/AudioPlaybackPath.h"

#include "playback/AudioPlaybackIODevice.h"
#include "playback/PlaybackClock.h"

#include "audio/AudioMixer.h"
#include "model/Project.h"

#include <algorithm>

// audio is declared last, so what fillAudio uses is in place before the thread starts.
AudioPlaybackPath::AudioPlaybackPath(PlaybackClock& clock, ornik::AudioMixer& mixer, OutputFactory outputFactory)
    : clock(clock)
    , mixer(mixer)
    , audio(std::make_unique<AudioOutputThread>(
          QStringLiteral("PlaybackAudio"),
          new AudioPlaybackIODevice([this](float* out, int frames) { return fillAudio(out, frames); }),
          std::move(outputFactory)))
{
}

AudioPlaybackPath::~AudioPlaybackPath()
{
    // Pulls that still arrive during the teardown get silence.
    playing.store(false);
    audio.reset();
    // No pull can run any more.
    mixer.setProject(nullptr);
    mixedSnapshot.reset();
}

void AudioPlaybackPath::setProjectSnapshot(std::shared_ptr<const ornik::Project> next)
{
    std::shared_ptr<const ornik::Project> previous;
    {
        std::lock_guard lock(snapshotMutex);
        previous = std::exchange(snapshot, std::move(next));
    }
    // previous is released here, outside the lock; a pull in progress keeps its own reference.
}

void AudioPlaybackPath::setPlaying(bool isPlaying)
{
    playing.store(isPlaying);
}

void AudioPlaybackPath::ensureOutput(int sampleRate)
{
    audio->ensureOutput(sampleRate, AudioOutputThread::Handover::Post);
}

void AudioPlaybackPath::startOutput()
{
    audio->startOutput(AudioOutputThread::Handover::Post);
}

void AudioPlaybackPath::stopOutput()
{
    audio->stopOutput();
}

int AudioPlaybackPath::fillAudio(float* interleaved, int frames)
{
    if (!interleaved || frames <= 0)
        return 0;
    std::shared_ptr<const ornik::Project> project;
    if (playing.load()) {
        std::lock_guard lock(snapshotMutex);
        project = snapshot;
    }
    if (!project) {
        std::fill(interleaved, interleaved + 2 * qint64(frames), 0.0f);
        return frames;
    }
    if (project != mixedSnapshot) {
        // The mixer moves to the new project before the old snapshot is let go, so its pointer
        // stays valid throughout.
        mixer.setProject(project.get());
        mixedSnapshot = std::move(project);
    }
    // The time is read before the count grows: 480 frames at 48000 Hz move the next block's start
    // by 10000 us.
    const ornik::TimeUs startUs = clock.produceTimeUs();
    mixer.mix(startUs, frames, clock.sampleRate(), interleaved);
    clock.onAudioSamplesRendered(frames);
    if (const AudioPlaybackOutput* output = audio->output())
        clock.syncPlaybackUs(output->processedUs());
    return frames;
}
