/*
 * Gives the base class a callback into the player's fillAudio; readData tests for a null player
 * first, because the callback dereferences it unchecked.
 */
#include "clippreview/ClipPreviewAudioDevice.h"

#include "clippreview/ClipPreviewPlayer.h"

ClipPreviewAudioDevice::ClipPreviewAudioDevice(ClipPreviewPlayer* player, QObject* parent)
    : AudioPlaybackIODevice(
          [player](float* interleaved, int frames) { return player->fillAudio(interleaved, frames); }, parent)
    , player(player)
{
}

qint64 ClipPreviewAudioDevice::readData(char* data, qint64 maxSize)
{
    return player ? AudioPlaybackIODevice::readData(data, maxSize) : 0;
}
