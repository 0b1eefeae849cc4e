#pragma once

#include <QtGlobal>

class QIODevice;

// Where the playback sound goes: a pull-mode output fed by a source device. Created, started, stopped
// and deleted on the playback audio thread only.
class AudioPlaybackOutput
{
public:
    virtual ~AudioPlaybackOutput() = default;

    // Frames per second of the output's format.
    virtual int sampleRate() const = 0;
    // Starts pulling from `source`, counting the processed time from 0 again.
    virtual void start(QIODevice* source) = 0;
    virtual void stop() = 0;
    // Time of the sound processed since the last start, in microseconds.
    virtual qint64 processedUs() const = 0;
};
