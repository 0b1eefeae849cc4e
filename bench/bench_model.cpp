// Time per call of the model's per-frame queries: keyframe evaluation and speed-curve lookups, as plain
// times: no outside program evaluates these types, so there is no reference to set them against.
#include "model/KeyframeTrack.h"
#include "model/SpeedCurve.h"

#include <benchmark/benchmark.h>

using namespace ornik;

namespace {

constexpr int kKeys = 64;

// The values cycle through 0 to 4, so neighbouring keys always differ and no segment is flat.
KeyframeTrack<double> easedTrack()
{
    KeyframeTrack<double> track;
    for (int i = 0; i < kKeys; ++i)
        track.setKeyframe(i * 100000, double(i % 5));
    // Runs after the first loop and uses the same times, so each easing is set at a time that
    // already has a key.
    for (int i = 0; i < kKeys; ++i)
        track.setEasing(i * 100000, Interpolation::Ease);
    return track;
}

// Only the middle point gets handle offsets, and they are uneven (-0.1 and 0.2); the other two
// keep their defaults.
SpeedCurve rampCurve()
{
    SpeedPoint a;
    a.speed = 0.5;
    SpeedPoint b;
    b.pos = 0.4;
    b.speed = 4.0;
    b.inDx = -0.1;
    b.outDx = 0.2;
    SpeedPoint c;
    c.pos = 1.0;
    c.speed = 2.0;
    SpeedCurve curve;
    curve.setPoints({a, b, c});
    return curve;
}

TimeUs nextTime(TimeUs& t)
{
    // 7919 shares no factor with the 6400000 span, so every microsecond comes up before any
    // repeats. Keys end at 6300000, so times after that fall past the last one.
    t = (t + 7919) % (kKeys * 100000);
    return t;
}

void BM_KeyframeEvaluateLinear(benchmark::State& state)
{
    KeyframeTrack<double> track;
    for (int i = 0; i < kKeys; ++i)
        track.setKeyframe(i * 100000, double(i % 5));
    TimeUs t = 0;
    // The step of nextTime is timed along with the query, here and in the other loops.
    for (auto _ : state)
        benchmark::DoNotOptimize(track.evaluateAt(nextTime(t)));
}

void BM_KeyframeEvaluateEased(benchmark::State& state)
{
    const auto track = easedTrack();
    TimeUs t = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(track.evaluateAt(nextTime(t)));
}

void BM_SpeedCurveSourceOffset(benchmark::State& state)
{
    const auto curve = rampCurve();
    TimeUs t = 0;
    // Offsets run up to 6399999, so over a third of the calls exceed the 4000000 passed beside
    // them.
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.sourceOffsetForTimelineOffset(nextTime(t), 4000000));
}

void BM_SpeedCurveTimelineOffset(benchmark::State& state)
{
    const auto curve = rampCurve();
    TimeUs t = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.timelineOffsetForSourceOffset(nextTime(t), 4000000));
}

BENCHMARK(BM_KeyframeEvaluateLinear);
BENCHMARK(BM_KeyframeEvaluateEased);
BENCHMARK(BM_SpeedCurveSourceOffset);
BENCHMARK(BM_SpeedCurveTimelineOffset);

} // namespace

BENCHMARK_MAIN();
