#include "clippreview/ClipPreviewAudioDevice.h"

#include "clippreview/ClipPreviewPlayer.h"

#include <algorithm>
#include <climits>

ClipPreviewAudioDevice::ClipPreviewAudioDevice(ClipPreviewPlayer* player, QObject* parent)
    : QIODevice(parent)
    , player(player)
{
    // Unbuffered: a read-ahead buffer would hold sound of an earlier position across a pause or seek.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ClipPreviewAudioDevice::isSequential() const
{
    return true;
}

qint64 ClipPreviewAudioDevice::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + kExtraBytesAvailable;
}

qint64 ClipPreviewAudioDevice::readData(char* data, qint64 maxSize)
{
    const qint64 frames = std::min<qint64>(maxSize / kBytesPerFrame, INT_MAX / kBytesPerFrame);
    if (!player || frames <= 0)
        return 0;
    // The output hands over a buffer aligned for its sample format (float).
    return qint64(player->fillAudio(reinterpret_cast<float*>(data), int(frames))) * kBytesPerFrame;
}

qint64 ClipPreviewAudioDevice::writeData(const char*, qint64)
{
    return -1;
}
