#pragma once

#include "playback/AudioPlaybackOutput.h"

#include <QAudioFormat>

#include <memory>

class QAudioSink;
class QObject;

// The system's default audio output through a Qt Multimedia sink. Without an output device the sink
// never pulls and reports no processed time.
class AudioSinkPlaybackOutput : public AudioPlaybackOutput
{
public:
    // Float stereo at `sampleRate`; the sink is a child of `parent` (the source device).
    AudioSinkPlaybackOutput(int sampleRate, QObject* parent);
    ~AudioSinkPlaybackOutput() override;

    int sampleRate() const override;
    void start(QIODevice* source) override;
    void stop() override;
    qint64 processedUs() const override;

    static QAudioFormat playbackFormat(int sampleRate);

private:
    QAudioSink* sink = nullptr; // owned, deleted with this output
};
