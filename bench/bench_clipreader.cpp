// ClipReader video reads against the ffmpeg tool on the same file, measured in the same run.
//  - Sequential: 10 s of 1080p30 H.264 read frame by frame into a 960 x 540 box, against
//    `ffmpeg -threads 4 -i f -vf scale=960:540:flags=bilinear,format=rgba -f null -` less the tool's start-up
//    (a trivial run right after it, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`).
//  - Scrub: reads at 60 random times (key frames every 2 s) into the same box, median and 95th
//    percentile, against libavformat and libavcodec called in this process on the same times with the
//    same decoder threads: a seek to the key frame before each time, decoding on to the frame nearest
//    to it, and swscale's bilinear conversion to 960 x 540 RGBA (LibavFrameReader).
// Counters: `ratio` = our time / the reference's time (below 1 is faster than the reference).

#include "media/ClipReader.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"
#include "LibavFrameReader.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace ornik;

namespace {

constexpr int kFrames = 300;
constexpr ornik::TimeUs kFrameUs = 33333;
constexpr int kScrubReads = 60;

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
        ornik::ClipReader reader;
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
    if (ffmpeg <= 0.0) {
        state.SkipWithError("ffmpeg failed");
        return;
    }
    state.counters["ratio"] = ours / ffmpeg;
}

// The scrub times, the same for our reader and the reference.
const std::vector<ornik::TimeUs>& scrubTimes()
{
    static const std::vector<ornik::TimeUs> times = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<ornik::TimeUs> anyTime(0, 9900000);
        std::vector<ornik::TimeUs> list(kScrubReads);
        for (ornik::TimeUs& t : list)
            t = anyTime(random);
        return list;
    }();
    return times;
}

// Median and 95th percentile of latencies in milliseconds; sorts them.
std::pair<double, double> medianAndP95(std::vector<double>& latencies)
{
    std::sort(latencies.begin(), latencies.end());
    return {latencies[latencies.size() / 2], latencies[std::min(latencies.size() - 1, latencies.size() * 95 / 100)]};
}

void scrub(benchmark::State& state)
{
    const QString path = BenchMedia::hdVideo();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the fixture");
        return;
    }
    const std::vector<ornik::TimeUs>& times = scrubTimes();
    std::vector<double> latencies;
    ornik::ClipReader reader;
    if (!reader.open(path)) {
        state.SkipWithError("open failed");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        const ornik::TimeUs t = times[next++ % times.size()];
        QImage image;
        QElapsedTimer timer;
        timer.start();
        if (!reader.readVideoFrameAt(t, image, 960, 540)) {
            state.SkipWithError("read failed");
            return;
        }
        latencies.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto [median, p95] = medianAndP95(latencies);

    LibavFrameReader reference;
    if (!reference.open(path, ornik::ClipReader::softwareDecoderThreadCount(QThread::idealThreadCount()))) {
        state.SkipWithError("reference open failed");
        return;
    }
    std::vector<double> referenceLatencies;
    for (const ornik::TimeUs t : times) {
        QElapsedTimer timer;
        timer.start();
        if (!reference.decodeAt(t, true, 960, 540, AV_PIX_FMT_RGBA)) {
            state.SkipWithError("reference read failed");
            return;
        }
        benchmark::DoNotOptimize(reference.picture()->data[0]);
        referenceLatencies.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto [referenceMedian, referenceP95] = medianAndP95(referenceLatencies);
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["libav_median_ms"] = referenceMedian;
    state.counters["libav_p95_ms"] = referenceP95;
    state.counters["ratio"] = median / referenceMedian;
    state.counters["ratio_p95"] = p95 / referenceP95;
}

} // namespace

BENCHMARK(sequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(scrub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kScrubReads);

BENCHMARK_MAIN();
