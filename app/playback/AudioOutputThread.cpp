#include "playback/AudioOutputThread.h"

#include "playback/AudioPlaybackIODevice.h"
#include "playback/AudioSinkPlaybackOutput.h"

#include <QMetaObject>

AudioOutputThread::AudioOutputThread(const QString& threadName, AudioPlaybackIODevice* device,
                                     OutputFactory factory)
    : outputFactory(std::move(factory))
    , device_(device)
{
    if (!outputFactory) {
        outputFactory = [](int sampleRate, QObject* parent) {
            return std::make_unique<AudioSinkPlaybackOutput>(sampleRate, parent);
        };
    }
    thread_.setObjectName(threadName);
    device_->moveToThread(&thread_);
    thread_.start(QThread::InheritPriority);
}

AudioOutputThread::~AudioOutputThread()
{
    QMetaObject::invokeMethod(
        device_,
        [this] {
            if (output_) {
                output_->stop();
                output_.reset();
            }
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete device_;
}

void AudioOutputThread::ensureOutput(int sampleRate, Qt::ConnectionType connection)
{
    QMetaObject::invokeMethod(
        device_,
        [this, sampleRate] {
            if (output_ && output_->sampleRate() == sampleRate)
                return;
            if (output_) {
                output_->stop();
                output_.reset();
            }
            output_ = outputFactory(sampleRate, device_);
        },
        connection);
}

void AudioOutputThread::startOutput(Qt::ConnectionType connection, std::function<void()> beforeStart)
{
    QMetaObject::invokeMethod(
        device_,
        [this, beforeStart = std::move(beforeStart)] {
            if (beforeStart)
                beforeStart();
            if (output_)
                output_->start(device_);
        },
        connection);
}

void AudioOutputThread::stopOutput()
{
    QMetaObject::invokeMethod(
        device_,
        [this] {
            if (output_)
                output_->stop();
        },
        Qt::BlockingQueuedConnection);
}
