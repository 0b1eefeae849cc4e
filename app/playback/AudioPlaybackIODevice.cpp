#include "playback/AudioPlaybackIODevice.h"

#include <algorithm>
#include <climits>

AudioPlaybackIODevice::AudioPlaybackIODevice(FillFunction fill, QObject* parent)
    : QIODevice(parent)
    , fill(std::move(fill))
{
    // Unbuffered: every read of the sink reaches readData, so what is mixed is what the sink was given.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool AudioPlaybackIODevice::isSequential() const
{
    return true;
}

qint64 AudioPlaybackIODevice::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + kExtraBytesAvailable;
}

qint64 AudioPlaybackIODevice::readData(char* data, qint64 maxSize)
{
    const qint64 frames = std::min<qint64>(maxSize / kBytesPerFrame, INT_MAX / kBytesPerFrame);
    if (frames <= 0 || !data)
        return 0;
    // The sink hands over a buffer aligned for its sample format (float here).
    auto* out = reinterpret_cast<float*>(data);
    const int written = fill ? fill(out, int(frames)) : 0;
    if (written < int(frames))
        std::fill(out + 2 * qint64(std::max(0, written)), out + 2 * frames, 0.0f);
    return frames * kBytesPerFrame;
}

qint64 AudioPlaybackIODevice::writeData(const char*, qint64)
{
    return -1;
}
