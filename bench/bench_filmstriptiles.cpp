// Filmstrip tiles against outside references, measured in the same run.
//  - tile() of a remembered tile and of a miss whose file exists, against one stat(2) of that file
//    (each call timed on its own, steady clock).
//  - generateTiles of 24 tiles against 24 separate generateAtTime calls on the same file, and against
//    the ffmpeg tool writing the same 24 key-frame tiles (`ffmpeg -ss T -i f -frames:v 1 -s 120x68`).

#include "media/FilmstripTileCache.h"
#include "media/MediaThumbnail.h"

#include "BenchMedia.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kTiles = 24;
constexpr int kLevel = 1; // 2 s per tile

std::unique_ptr<QTemporaryDir> cacheHome;

// 60 s of 640 x 360 at 25 fps, a key frame every 2 s.
QString benchVideo()
{
    return BenchMedia::make(QStringLiteral("tiles-640x360-25fps-60s-g50.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=60", "-c:v", "libx264", "-preset",
                             "veryfast", "-g", "50", "-pix_fmt", "yuv420p"});
}

QList<qint64> tileIndices()
{
    QList<qint64> indices;
    for (qint64 i = 0; i < kTiles; ++i)
        indices.append(i);
    return indices;
}

void tileRemembered(benchmark::State& state)
{
    const QString video = benchVideo();
    FilmstripTileCache cache;
    MediaThumbnail::generateTiles(video, kLevel, {3});
    if (cache.tile(video, kLevel, 3).isEmpty()) {
        state.SkipWithError("tile missing");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cache.tile(video, kLevel, 3));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void tileFoundOnDisk(benchmark::State& state)
{
    const QString video = benchVideo();
    MediaThumbnail::generateTiles(video, kLevel, {3});
    for (auto _ : state) {
        // A fresh cache each time, so that the file is looked for again; only the call is timed.
        FilmstripTileCache cache;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cache.tile(video, kLevel, 3));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void statReference(benchmark::State& state)
{
    const QByteArray file = QFile::encodeName(MediaThumbnail::tilePath(benchVideo(), kLevel, 3));
    struct stat info;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(::stat(file.constData(), &info));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void generateTiles24(benchmark::State& state)
{
    const QString video = benchVideo();
    for (auto _ : state) {
        state.PauseTiming();
        BenchMedia::removeThumbnails();
        state.ResumeTiming();
        if (MediaThumbnail::generateTiles(video, kLevel, tileIndices()).size() != kTiles)
            state.SkipWithError("tiles missing");
    }
}

void generateAtTime24(benchmark::State& state)
{
    const QString video = benchVideo();
    for (auto _ : state) {
        state.PauseTiming();
        BenchMedia::removeThumbnails();
        state.ResumeTiming();
        for (qint64 index : tileIndices())
            benchmark::DoNotOptimize(MediaThumbnail::generateAtTime(video, index * 2.0));
    }
}

void ffmpegTool24(benchmark::State& state)
{
    const QString video = benchVideo();
    const QString out = cacheHome->filePath(QStringLiteral("ffmpeg-tile.jpg"));
    for (auto _ : state) {
        for (qint64 index : tileIndices()) {
            if (!BenchMedia::runTool({"-y", "-ss", QString::number(index * 2), "-i", video, "-frames:v", "1", "-s", "120x68",
                          "-q:v", "3", out}))
                state.SkipWithError("ffmpeg failed");
        }
    }
}

} // namespace

BENCHMARK(tileRemembered)->UseManualTime();
BENCHMARK(tileFoundOnDisk)->UseManualTime();
BENCHMARK(statReference)->UseManualTime();
BENCHMARK(generateTiles24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(generateAtTime24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ffmpegTool24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    // The thumbnail folder is fixed on first use: keep the benchmark's tiles out of the user's cache.
    cacheHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cacheHome->path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"tileRemembered/manual_time", "statReference/manual_time"},
                            {"tileFoundOnDisk/manual_time", "statReference/manual_time"},
                            {"generateTiles24/iterations:5/real_time", "generateAtTime24/iterations:5/real_time"},
                            {"generateTiles24/iterations:5/real_time", "ffmpegTool24/iterations:2/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    cacheHome.reset();
    return 0;
}
