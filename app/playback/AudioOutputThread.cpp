/*
 * Runs an audio output and its source device on a dedicated thread. The owner's calls become tasks
 * that run() posts or waits for, and the output is made, started and stopped inside those tasks.
 * ensureOutput has to come before startOutput, which starts nothing while no output exists.
 */
#include "playback/AudioOutputThread.h"

#include "playback/AudioPlaybackIODevice.h"
#include "playback/AudioSinkPlaybackOutput.h"

AudioOutputThread::AudioOutputThread(const QString& threadName, AudioPlaybackIODevice* device,
                                     OutputFactory factory)
    : outputFactory(std::move(factory))
    , thread_(threadName, ornik::WorkerThread::Loop::QtEvents)
    , device_(device)
{
    if (!outputFactory) {
        outputFactory = [](int sampleRate, QObject* parent) {
            return std::make_unique<AudioSinkPlaybackOutput>(sampleRate, parent);
        };
    }
    // moveToThread needs a parentless device and a call from the thread the device lives on now.
    device_->moveToThread(thread_.qtThread());
}

AudioOutputThread::~AudioOutputThread()
{
    thread_.call([this] {
        if (output_) {
            output_->stop();
            output_.reset();
        }
    });
    thread_.stop();
    // Without an application object (at process exit) the thread takes no tasks, so the output is
    // still here: it goes before the device, which parents its Qt objects (the sink deletes its own).
    output_.reset();
    delete device_;
}

void AudioOutputThread::run(Handover handover, std::function<void()> task)
{
    if (handover == Handover::Wait)
        thread_.call(task);
    else
        thread_.post(std::move(task));
}

void AudioOutputThread::ensureOutput(int sampleRate, Handover handover)
{
    // An output already at 48000 is kept when 48000 is asked for; asking for 44100 replaces it.
    run(handover, [this, sampleRate] {
        if (output_ && output_->sampleRate() == sampleRate)
            return;
        if (output_) {
            output_->stop();
            output_.reset();
        }
        output_ = outputFactory(sampleRate, device_);
    });
}

void AudioOutputThread::startOutput(Handover handover, std::function<void()> beforeStart)
{
    // The hook and the start share one task, so no other queued task comes between them.
    run(handover, [this, beforeStart = std::move(beforeStart)] {
        if (beforeStart)
            beforeStart();
        if (output_)
            output_->start(device_);
    });
}

void AudioOutputThread::stopOutput()
{
    thread_.call([this] {
        if (output_)
            output_->stop();
    });
}
