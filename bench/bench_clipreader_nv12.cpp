// ClipReader NV12 reads with the read-ahead chain running, against the ffmpeg tool on the same file,
// measured in the same run: 10 s of 1080p30 H.264 read as NV12 into a 960 x 540 box, each read
// followed by read-ahead steps of a 500 ms window until the chain stops (as the reader pool runs
// them between reads), against `ffmpeg -threads 4 -i f -vf scale=960:540:flags=bilinear,format=nv12
// -f null -`, less the tool's start-up (a trivial run right after it). Counters: `ratio` = our time /
// ffmpeg's time (below 1 is faster than the tool).

#include "media/ClipReader.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace ornik;

namespace {

constexpr int kFrames = 300;
constexpr ornik::TimeUs kFrameUs = 33333;
constexpr ornik::TimeUs kReadAheadUs = 500000;

void nv12ReadAhead(benchmark::State& state)
{
    qputenv("ORNIK_NO_VAAPI", "1");
    const QString path = BenchMedia::hdVideo();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the fixture");
        return;
    }
    double totalSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ornik::ClipReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("open failed");
            return;
        }
        ornik::Nv12Frame frame;
        for (int n = 0; n < kFrames; ++n) {
            if (!reader.readVideoFrameAtNv12(n * kFrameUs, frame, 960, 540)) {
                state.SkipWithError("read failed");
                return;
            }
            while (reader.prefetchNextVideoFrameNv12(960, 540, kReadAheadUs)) {
            }
        }
        benchmark::DoNotOptimize(frame.data.constData());
        totalSeconds += timer.nsecsElapsed() / 1e9;
        ++runs;
    }
    const double ours = totalSeconds / std::max(1, runs);
    const double ffmpeg = BenchMedia::toolSeconds({"-threads", "4", "-i", path, "-vf", "scale=960:540:flags=bilinear,format=nv12",
                                       "-f", "null", "-"},
                                      3);
    state.counters["frames_per_s"] = kFrames / ours;
    state.counters["ffmpeg_s"] = ffmpeg;
    if (ffmpeg <= 0.0) {
        state.SkipWithError("ffmpeg failed");
        return;
    }
    state.counters["ratio"] = ours / ffmpeg;
}

} // namespace

BENCHMARK(nv12ReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
