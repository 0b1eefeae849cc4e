#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace ornik {

// Peak envelopes of audio for drawing waveforms. Stateless: every call opens and closes its own
// FFmpeg contexts, blocks the calling thread (meant for pool threads) and may run on any number of
// threads at once. Failures give an empty (or default) result; nothing is logged.
class MediaWaveform
{
public:
    struct DensePeaks
    {
        QList<float> peaks;          // peak magnitudes in time order; 1.0 is integer full scale
        double durationSeconds = 0.0; // length of the audio the peaks stand for; 0 when there is none
    };

    // Decodes the first audio stream of the whole file, front to back, and returns about
    // `peaksPerSecond` peaks per second of audio, at most `maxCount` of them.
    static DensePeaks densePeaks(const QString& path, int peaksPerSecond, int maxCount);

    // One peak per 1/peaksPerSecond seconds of [startSeconds, endSeconds) in stream time (a negative
    // start counts as 0): ceil((end - start) * peaksPerSecond) values, 0 where no sample fell. Seeks
    // once and stops at the end of the range. Empty when nothing in the range decodes.
    static QList<float> peaksForRange(const QString& path, double startSeconds, double endSeconds,
                                      int peaksPerSecond);

    // Speech-band (300 to 3000 Hz) envelope of interleaved stereo float samples (2 * frames values),
    // `count` values in 0.05..1 normalised to the loudest. Reads `samples` only during the call.
    static QVariantList voicePeaksFromPcm(const float* samples, int frames, int sampleRate, int count);
};

} // namespace ornik
