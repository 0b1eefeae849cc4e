/*
 * Wraps a QAudioSink that pulls float stereo from the source device it is started on, and answers
 * rate and time queries from the sink itself.
 */
#include "playback/AudioSinkPlaybackOutput.h"

#include <QAudioSink>

AudioSinkPlaybackOutput::AudioSinkPlaybackOutput(int sampleRate, QObject* parent)
    : sink(new QAudioSink(playbackFormat(sampleRate), parent))
{
}

AudioSinkPlaybackOutput::~AudioSinkPlaybackOutput()
{
    // The parent would delete the sink with its other children, so this destructor has to run
    // before the parent goes.
    sink->stop();
    delete sink;
}

QAudioFormat AudioSinkPlaybackOutput::playbackFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Float);
    format.setChannelCount(2);
    format.setSampleRate(sampleRate);
    return format;
}

int AudioSinkPlaybackOutput::sampleRate() const
{
    return sink->format().sampleRate();
}

void AudioSinkPlaybackOutput::start(QIODevice* source)
{
    sink->start(source);
}

void AudioSinkPlaybackOutput::stop()
{
    sink->stop();
}

qint64 AudioSinkPlaybackOutput::processedUs() const
{
    return sink->processedUSecs();
}
