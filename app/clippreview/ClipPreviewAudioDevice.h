#pragma once

#include <QIODevice>

class ClipPreviewPlayer;

// Pull source of the clip preview's audio output: answers reads in whole stereo float frames from the
// player's fillAudio, so the output never waits.
//
// Threads: lives on "ClipPreviewAudio" with the output; readData runs there.
class ClipPreviewAudioDevice : public QIODevice
{
    Q_OBJECT

public:
    static constexpr int kBytesPerFrame = 2 * int(sizeof(float));
    static constexpr qint64 kExtraBytesAvailable = 1048576;

    // Opened read-only and unbuffered at once. `player` (not owned, may be null) outlives the device.
    ClipPreviewAudioDevice(ClipPreviewPlayer* player, QObject* parent = nullptr);

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    ClipPreviewPlayer* player;
};
