// ClipReader video reads against the ffmpeg tool on the same file, measured in the same run.
//  - Sequential: 10 s of 1080p30 H.264 read frame by frame into a 960 x 540 box, against
//    `ffmpeg -threads 4 -i f -vf scale=960:540:flags=bilinear,format=rgba -f null -`.
//  - Scrub: reads at random times (key frames every 2 s), median and 95th percentile, against
//    `ffmpeg -ss T -i f -frames:v 1 -f null -` less ffmpeg's own start-up on that file.
// Counters: `ratio` = our time / ffmpeg's time (below 1 is faster than the tool).

#include "media/ClipReader.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QElapsedTimer>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr ornik::TimeUs kFrameUs = 33333;

void sequentialRead(benchmark::State& state)
{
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
        ClipReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("open failed");
            return;
        }
        QImage image;
        for (int n = 0; n < kFrames; ++n) {
            if (!reader.readVideoFrameAt(n * kFrameUs, image, 960, 540)) {
                state.SkipWithError("read failed");
                return;
            }
        }
        benchmark::DoNotOptimize(image.constBits());
        totalSeconds += timer.nsecsElapsed() / 1e9;
        ++runs;
    }
    const double ours = totalSeconds / std::max(1, runs);
    const double ffmpeg = BenchMedia::toolSeconds({"-threads", "4", "-i", path, "-vf", "scale=960:540:flags=bilinear,format=rgba",
                                       "-f", "null", "-"},
                                      3);
    state.counters["frames_per_s"] = kFrames / ours;
    state.counters["ffmpeg_s"] = ffmpeg;
    state.counters["ratio"] = ffmpeg > 0 ? ours / ffmpeg : 0.0;
}

void scrub(benchmark::State& state)
{
    const QString path = BenchMedia::hdVideo();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the fixture");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<ornik::TimeUs> anyTime(0, 9900000);
    std::vector<double> latencies;
    ClipReader reader;
    if (!reader.open(path)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        const ornik::TimeUs t = anyTime(random);
        QImage image;
        QElapsedTimer timer;
        timer.start();
        if (!reader.readVideoFrameAt(t, image, 960, 540)) {
            state.SkipWithError("read failed");
            return;
        }
        latencies.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p95 = latencies[std::min(latencies.size() - 1, latencies.size() * 95 / 100)];

    // ffmpeg: time to the first frame after -ss, less the time it takes to open the file and stop.
    const double startup = BenchMedia::toolSeconds({"-i", path, "-frames:v", "0", "-f", "null", "-"}, 5);
    std::vector<double> tool;
    for (int i = 0; i < 9; ++i) {
        const double seconds = QString::number(anyTime(random) / 1e6, 'f', 3).toDouble();
        tool.push_back((BenchMedia::toolSeconds({"-ss", QString::number(seconds, 'f', 3), "-i", path, "-frames:v", "1", "-f",
                                     "null", "-"},
                                    1)
                        - startup)
                       * 1e3);
    }
    std::sort(tool.begin(), tool.end());
    const double toolMedian = std::max(0.001, tool[tool.size() / 2]);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["ffmpeg_median_ms"] = toolMedian;
    state.counters["ratio"] = median / toolMedian;
}

} // namespace

BENCHMARK(sequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(scrub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

BENCHMARK_MAIN();
