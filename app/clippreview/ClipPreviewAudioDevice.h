#pragma once

#include "playback/AudioPlaybackIODevice.h"

class ClipPreviewPlayer;

// Pull source of the clip preview's audio output: answers reads in whole stereo float frames from the
// player's fillAudio, so the output never waits. Without a player every read returns 0.
//
// Threads: lives on "ClipPreviewAudio" with the output; readData runs there.
class ClipPreviewAudioDevice : public AudioPlaybackIODevice
{
    Q_OBJECT

public:
    // Opened read-only and unbuffered at once. `player` (not owned, may be null) outlives the device.
    explicit ClipPreviewAudioDevice(ClipPreviewPlayer* player, QObject* parent = nullptr);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    ClipPreviewPlayer* player;
};
