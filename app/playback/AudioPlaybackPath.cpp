#include "playback/AudioPlaybackPath.h"

#include "playback/AudioPlaybackIODevice.h"
#include "playback/AudioSinkPlaybackOutput.h"
#include "playback/PlaybackClock.h"

#include "audio/AudioMixer.h"
#include "model/Project.h"

#include <QMetaObject>

#include <algorithm>

AudioPlaybackPath::AudioPlaybackPath(PlaybackClock& clock, AudioMixer& mixer, OutputFactory outputFactory)
    : clock(clock)
    , mixer(mixer)
    , outputFactory(std::move(outputFactory))
{
    if (!this->outputFactory) {
        this->outputFactory = [](int sampleRate, QObject* parent) {
            return std::make_unique<AudioSinkPlaybackOutput>(sampleRate, parent);
        };
    }
    audioDevice = new AudioPlaybackIODevice([this](float* out, int frames) { return fillAudio(out, frames); });
    thread.setObjectName(QStringLiteral("PlaybackAudio"));
    audioDevice->moveToThread(&thread);
    thread.start(QThread::InheritPriority);
}

AudioPlaybackPath::~AudioPlaybackPath()
{
    playing.store(false);
    QMetaObject::invokeMethod(
        audioDevice,
        [this] {
            if (output) {
                output->stop();
                output.reset();
            }
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    delete audioDevice;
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
    QMetaObject::invokeMethod(audioDevice, [this, sampleRate] {
        if (output && output->sampleRate() == sampleRate)
            return;
        if (output) {
            output->stop();
            output.reset();
        }
        output = outputFactory(sampleRate, audioDevice);
    });
}

void AudioPlaybackPath::startOutput()
{
    QMetaObject::invokeMethod(audioDevice, [this] {
        if (output)
            output->start(audioDevice);
    });
}

void AudioPlaybackPath::stopOutput()
{
    QMetaObject::invokeMethod(
        audioDevice,
        [this] {
            if (output)
                output->stop();
        },
        Qt::BlockingQueuedConnection);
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
        mixer.setProject(project.get());
        mixedSnapshot = std::move(project);
    }
    const ornik::TimeUs startUs = clock.produceTimeUs();
    mixer.mix(startUs, frames, clock.sampleRate(), interleaved);
    clock.onAudioSamplesRendered(frames);
    if (output)
        clock.syncPlaybackUs(output->processedUs());
    return frames;
}
