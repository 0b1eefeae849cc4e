#pragma once

#include <QString>

#include <memory>

namespace ornik {

// Writes interleaved float audio as a 16-bit FLAC file. The file is written as "<path>.part" and moved
// over `path` by `finish`, so a cancelled or failed run never leaves a partial file under the target
// name. Samples are clamped to [-1, 1] and scaled by 32767 (NaN becomes 0); the file holds exactly the
// frames written, its last encoder frame shorter when needed. One thread at a time.
class AudioFileWriter
{
public:
    AudioFileWriter();
    // Aborts an unfinished writer: its ".part" file is deleted, the target is left alone.
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Starts a file at `path` (through "<path>.part", replacing a stale one). An open, unfinished run
    // of this writer is aborted first.
    bool open(const QString& path, int sampleRate, int channels, QString* error = nullptr);
    // Appends `frames` frames of `channels` interleaved floats; whole encoder frames are encoded at once.
    bool writeFrames(const float* interleaved, int frames, QString* error = nullptr);
    // Encodes what is pending (a short last frame), closes the file and renames it over the target. True again once finished.
    bool finish(QString* error = nullptr);
    // Frees everything and deletes the ".part" file; does nothing once finished.
    void abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ornik
