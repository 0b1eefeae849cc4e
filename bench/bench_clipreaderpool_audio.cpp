// Audio blocks through the reader pool, against the ffmpeg tool on the same file, measured in the same
// run: 60 s of 44.1 kHz stereo AAC read as 1,024-frame blocks of 48 kHz stereo float (as the mixer
// reads them), against `ffmpeg -i a.m4a -f f32le -ac 2 -ar 48000 -y /dev/null` less the tool's start-up (a
// trivial run right after it, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`). Counters: `ratio` =
// our time / ffmpeg's time; `p99_block_ms`, the 99th-percentile time of one block, must stay far below
// the 21.3 ms a block lasts.

#include "media/ClipReaderPool.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace ornik;

namespace {

constexpr int kBlock = 1024;
constexpr int kRate = 48000;
constexpr int kBlocks = 60 * kRate / kBlock;

QString benchAudio()
{
    return BenchMedia::make(QStringLiteral("tone-44100-stereo-60s.m4a"),
                            {"-f", "lavfi", "-i",
                             "aevalsrc=exprs=0.5*sin(2*PI*(300+4*t)*t)|0.4*sin(2*PI*(520+2*t)*t):s=44100:d=60", "-c:a",
                             "aac", "-b:a", "192k"});
}

void poolAudioBlocks(benchmark::State& state)
{
    const QString path = benchAudio();
    if (path.isEmpty()) {
        state.SkipWithError("could not make the fixture");
        return;
    }
    std::vector<float> block(2 * kBlock);
    std::vector<double> blockMs;
    double totalSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A new spelling per run: a worker of its own, which starts from a seek.
        const QString key = QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("./").repeated(runs + 1))
            + QFileInfo(path).fileName();
        QElapsedTimer total;
        total.start();
        for (qint64 k = 0; k < kBlocks; ++k) {
            QElapsedTimer timer;
            timer.start();
            const int got = ornik::ClipReaderPool::instance().readAudioInterleaved(key, k * kBlock * 1000000 / kRate, kBlock,
                                                                            kRate, block.data());
            blockMs.push_back(timer.nsecsElapsed() / 1e6);
            if (got != kBlock && k < kBlocks - 2) {
                state.SkipWithError("short read");
                return;
            }
        }
        benchmark::DoNotOptimize(block.data());
        totalSeconds += total.nsecsElapsed() / 1e9;
        ++runs;
    }
    std::sort(blockMs.begin(), blockMs.end());
    const double ours = totalSeconds / std::max(1, runs);
    const double ffmpeg = BenchMedia::toolSeconds({"-i", path, "-f", "f32le", "-ac", "2", "-ar", "48000", "-y", "/dev/null"}, 3);
    state.counters["realtime_x"] = 60.0 / ours;
    state.counters["p99_block_ms"] = blockMs[std::min(blockMs.size() - 1, blockMs.size() * 99 / 100)];
    state.counters["max_block_ms"] = blockMs.back();
    state.counters["ffmpeg_s"] = ffmpeg;
    if (ffmpeg <= 0.0) {
        state.SkipWithError("ffmpeg failed");
        return;
    }
    state.counters["ratio"] = ours / ffmpeg;
}

} // namespace

BENCHMARK(poolAudioBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
