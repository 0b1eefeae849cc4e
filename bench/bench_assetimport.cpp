// Importing 100 clips into the asset library, against the outside reference of the same work done by the
// tools: `ffprobe` plus a one-frame `ffmpeg` thumbnail per file, run in parallel with `xargs -P$(nproc)`.
//  - importLibrary: from the importFiles call to the last result applied on the GUI thread (the call's own
//    return time is the counter "callReturnMs").
//  - toolsReference: the same files through the tools, less the 200 launches' start-up: the same xargs run
//    right after it with trivial commands in their place (`ffprobe -v error -f lavfi -i nullsrc` and
//    `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`, counter "startUpMs"), as our import runs in this
//    process, started already.
// Both start each iteration without cached pictures.

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "BenchMedia.h"
#include "RatioReporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kClips = 100;

std::unique_ptr<QTemporaryDir> cacheHome;
std::unique_ptr<QTemporaryDir> clipFolder;
QStringList clipPaths;

// 1 s of 320 x 240 H.264 at 25 fps with stereo AAC.
QString benchClip()
{
    return BenchMedia::make(QStringLiteral("import-320x240-25fps-1s-aac.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset",
                             "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
}

// The clip copied under 100 names: each path has pictures of its own.
bool makeClips()
{
    const QString source = benchClip();
    if (source.isEmpty())
        return false;
    clipFolder = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < kClips; ++i) {
        const QString path = clipFolder->filePath(QStringLiteral("clip-%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
        if (!QFile::copy(source, path))
            return false;
        clipPaths.append(path);
    }
    return true;
}

void importLibrary(benchmark::State& state)
{
    double callReturnSeconds = 0.0;
    for (auto _ : state) {
        BenchMedia::removeThumbnails();
        ornik::Project project;
        AssetLibrary library;
        library.setProject(&project);
        int pending = kClips;
        QObject::connect(&library, &AssetLibrary::assetMetadataChanged, [&pending] { --pending; });
        QObject::connect(&library, &QAbstractItemModel::rowsRemoved, [&pending] { --pending; });

        const auto start = std::chrono::steady_clock::now();
        library.importFiles(clipPaths);
        callReturnSeconds += BenchMedia::secondsSince(start);
        while (pending > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(BenchMedia::secondsSince(start));
        if (library.count() != kClips || library.thumbnailAt(kClips - 1).isEmpty())
            state.SkipWithError("import incomplete");
    }
    state.counters["callReturnMs"] = benchmark::Counter(callReturnSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

// Seconds `perFile` takes run by sh for every clip, in parallel with xargs -P$(nproc); the clip's path is
// $1 and the output folder $2. 0 when a run fails.
double xargsSeconds(const QString& perFile, const QString& outFolder)
{
    const QString script = QStringLiteral("ls \"$1\"/*.mp4 | xargs -P\"$(nproc)\" -I{} sh -c '%1' _ {} \"$2\"").arg(perFile);
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), clipFolder->path(), outFolder});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return 0.0;
    return std::max(1e-9, BenchMedia::secondsSince(start));
}

void toolsReference(benchmark::State& state)
{
    QTemporaryDir out;
    const QString work = QStringLiteral(
        "ffprobe -v error -show_streams -show_format \"$1\" >/dev/null && "
        "ffmpeg -v error -y -i \"$1\" -frames:v 1 -vf scale=320:-2 \"$2/$(basename \"$1\").jpg\"");
    const QString startUp = QStringLiteral("ffprobe %1 >/dev/null && ffmpeg -v error %2")
                                .arg(BenchMedia::probeStartUpArgs().join(QLatin1Char(' ')),
                                     BenchMedia::toolStartUpArgs().join(QLatin1Char(' ')));
    double startUpTotal = 0.0;
    for (auto _ : state) {
        const double full = xargsSeconds(work, out.path());
        const double launches = full > 0.0 ? xargsSeconds(startUp, out.path()) : 0.0;
        if (full <= 0.0 || launches <= 0.0) {
            state.SkipWithError("tools failed");
            break;
        }
        startUpTotal += launches;
        state.SetIterationTime(std::max(1e-6, full - launches));
    }
    state.counters["startUpMs"] = benchmark::Counter(startUpTotal * 1000.0, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(importLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(toolsReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The thumbnail folder is fixed on first use: keep the benchmark's pictures out of the user's cache.
    cacheHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cacheHome->path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!makeClips()) {
        std::fprintf(stderr, "could not make the clips\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"importLibrary/iterations:3/manual_time", "toolsReference/iterations:3/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    clipFolder.reset();
    cacheHome.reset();
    return 0;
}
