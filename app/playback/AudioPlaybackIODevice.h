#pragma once

#include <QIODevice>

#include <functional>

// Pull source of the playback audio sink: answers every read in full with interleaved stereo 32-bit
// float frames from its fill function, so the sink never waits and never underruns.
//
// Threads: lives on the playback audio thread with its sink; readData and the fill function run there.
class AudioPlaybackIODevice : public QIODevice
{
    Q_OBJECT

public:
    // Writes `frames` stereo frames to `interleaved` and returns the number written (silence included).
    using FillFunction = std::function<int(float* interleaved, int frames)>;

    static constexpr int kBytesPerFrame = 2 * int(sizeof(float));
    static constexpr qint64 kExtraBytesAvailable = 1048576;

    // Opened read-only and unbuffered. The fill function is set once and called on the device's thread.
    explicit AudioPlaybackIODevice(FillFunction fill, QObject* parent = nullptr);

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    FillFunction fill;
};
