#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

namespace ornik {

// Pitch-preserving time stretch of interleaved stereo float audio through FFmpeg's atempo filter.
class AudioAtempo
{
public:
    // Stretches `inFrames` frames at `sampleRate` Hz by `tempo` (> 1 shortens) into exactly
    // 2 x `outFrames` floats; frames the filter does not deliver are silent. Returns an empty list when
    // the graph cannot be set up or fed. A tempo of 1 (fuzzy) copies the input, truncated or padded.
    // Builds one filter graph per call and closes its input before draining, so the whole stretched
    // input comes out. Stateless and re-entrant; any thread.
    static QList<float> apply(const float* interleaved, int inFrames, int sampleRate, double tempo, int outFrames);

    // Arguments of the chain's atempo stages for `tempo`: each stage within 0.5 ... 2.0, their product
    // the tempo; a tempo <= 0 counts as 1. 8.0 gives "2.0", "2.0", "2.0000".
    static QStringList stageArguments(double tempo);
    static int stageCount(double tempo)
    {
        int count = 0;
        forEachStage(tempo, [&count](double, bool) { ++count; });
        return count;
    }

    // Calls f(stageTempo, isLast) for each stage of the chain for `tempo`, in chain order: the full
    // stages (2.0 or 0.5), then the last one with the rest. Allocates nothing.
    template <typename F> static void forEachStage(double tempo, F&& f)
    {
        // Not above 0, NaN and infinity (which would halve forever) play at the original tempo.
        double t = tempo > 0.0 && std::isfinite(tempo) ? tempo : 1.0;
        while (t > 2.000001) {
            f(2.0, false);
            t /= 2.0;
        }
        while (t < 0.499999) {
            f(0.5, false);
            t *= 2.0;
        }
        f(t, true);
    }

    // The filter chain text between the "in" source and the "out" sink: "[in] atempo=1.5000 [out]".
    static QString chainText(double tempo);
};

} // namespace ornik
