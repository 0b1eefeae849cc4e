/*
 * Changes the tempo of stereo audio by passing the whole input through one tempo stream, or copies
 * it when the tempo is 1. The text functions describe the same kind of chain as filter arguments,
 * using the stage split of `forEachStage`.
 */
#include "audio/AudioAtempo.h"

#include "audio/AudioTempoStream.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ornik {

namespace {

// Builds, runs and frees one tempo graph over the whole input.
QList<float> runAtempoGraph(const float* interleaved, int inFrames, int sampleRate, double tempo, int outFrames)
{
    if (inFrames <= 0 || sampleRate <= 0 || !interleaved)
        return {};
    AudioTempoStream stream;
    if (!stream.start(sampleRate, tempo) || !stream.push(interleaved, inFrames) || !stream.endOfInput())
        return {};
    QList<float> result(2 * qsizetype(outFrames), 0.0f);
    stream.pull(result.data(), outFrames);
    return result;
}

} // namespace

QList<float> AudioAtempo::apply(const float* interleaved, int inFrames, int sampleRate, double tempo, int outFrames)
{
    if (outFrames <= 0)
        return {};
    if (!qFuzzyCompare(tempo, 1.0))
        return runAtempoGraph(interleaved, inFrames, sampleRate, tempo, outFrames);

    QList<float> result(2 * qsizetype(outFrames), 0.0f);
    // With 100 frames in and 150 out, 100 frames are copied and 50 stay silent. Null input gives
    // only silence here, but an empty list at other tempos.
    const int copied = interleaved ? std::clamp(inFrames, 0, outFrames) : 0;
    if (copied > 0)
        std::memcpy(result.data(), interleaved, sizeof(float) * 2 * size_t(copied));
    return result;
}

QStringList AudioAtempo::stageArguments(double tempo)
{
    QStringList stages;
    forEachStage(tempo, [&stages](double t, bool last) {
        // Only the last stage needs digits: 3.0 gives "2.0", "1.5000" and 0.3 gives "0.5",
        // "0.6000".
        stages.append(last ? QString::number(t, 'f', 4) : t > 1.0 ? QStringLiteral("2.0") : QStringLiteral("0.5"));
    });
    return stages;
}

QString AudioAtempo::chainText(double tempo)
{
    return QStringLiteral("[in] atempo=%1 [out]").arg(stageArguments(tempo).join(QStringLiteral(",atempo=")));
}

} // namespace ornik
