// A four-track export against the peer engine `melt`, both as processes of their own, timed from start
// to exit (wall and user + system CPU), in interleaved runs. The timeline, 60 s at 1920 x 1080 30 fps:
//  - a main track of two generated 1080p H.264 clips with their own tone, the second from 30 s, with a
//    1 s crossfade of picture and sound;
//  - above it a picture-in-picture: a third 1080p clip (no sound) scaled to 480 x 270 at (1380, 60),
//    70 % opacity, over the whole timeline;
//  - a text title over the whole timeline;
//  - an MP3 on an audio track, mixed in.
// Both sides encode H.264 "medium" crf 23 (-g 60, 2 B-frames) with AAC 192 kbit/s into an mp4; ffprobe
// checks the frame count and duration of every output, and the first run prints a pixel inside the inset
// of both, so that it shows melt blending the inset as we do. Prints each run and the wall and CPU ratios
// (ours / melt) per run and of the medians.
//
// Usage: bench_export_fourtrack [runs]   (default 3)

#include "model/Project.h"
#include "render/Exporter.h"

#include "BenchExportSettings.h"
#include "FourTrackProject.h"
#include "BenchMedia.h"

#include <QGuiApplication>

#include <QDir>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace ornik;
using namespace FourTrack;

namespace {

constexpr char kExportOnceFlag[] = "--export-once";

// melt's form of the same timeline: track 0 the main clips with a 30-frame luma mix and a sound mix,
// track 1 the inset composited at 480 x 270 and 70 %, track 2 a pango title, track 3 the MP3 mixed in.
QStringList meltArgs(const Media& m, const QString& out)
{
    const int last = framesOf(kTimelineUs) - 1;
    return {"-silent", "-profile", "atsc_1080p_30",
            m.first, "in=0", QStringLiteral("out=%1").arg(framesOf(kFirstUs) - 1),
            m.second, "in=0", QStringLiteral("out=%1").arg(framesOf(kSecondUs) - 1),
            "-mix", QString::number(framesOf(kCrossfadeUs)), "-mixer", "luma", "-mixer", "mix:-1",
            "-track", m.pip, "in=0", QStringLiteral("out=%1").arg(last),
            "-track", "pango", QStringLiteral("text=%1").arg(QString::fromLatin1(kTitle)), "size=72",
            "fgcolour=0xffffffff", QStringLiteral("out=%1").arg(last),
            "-track", m.music, "in=0", QStringLiteral("out=%1").arg(last),
            "-transition", "composite", "a_track=0", "b_track=1", "in=0", QStringLiteral("out=%1").arg(last),
            // The opacity as a fraction: melt 7 reads "70" as 70 times opaque, an inset it does not blend.
            QStringLiteral("geometry=%1/%2:%3x%4:%5").arg(kPipX).arg(kPipY).arg(kPipWidth).arg(kPipHeight)
                .arg(kPipOpacity),
            "always_active=1",
            "-transition", "composite", "a_track=0", "b_track=2", "in=0", QStringLiteral("out=%1").arg(last),
            "always_active=1",
            "-transition", "mix", "a_track=0", "b_track=3", "in=0", QStringLiteral("out=%1").arg(last), "sum=1",
            "always_active=1",
            "-consumer", QStringLiteral("avformat:") + out, "vcodec=libx264", "preset=medium", "crf=23", "g=60",
            "bf=2", "pix_fmt=yuv420p", "acodec=aac", "ab=192k", "channels=2", "frequency=48000", "real_time=-1"};
}

// What a child process took from spawn to exit.
struct ChildRun
{
    bool ok = false;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0; // user + system, of the child and everything it waited for
};

// Runs `program args` with its output thrown away. The CPU time is what the finished child adds to
// this process's count of waited-for children (QProcess reaps it).
ChildRun runChild(const QString& program, const QStringList& args)
{
    const auto cpuOfChildren = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto seconds = [](const timeval& tv) { return double(tv.tv_sec) + tv.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ChildRun run;
    const double cpuBefore = cpuOfChildren();
    const auto start = std::chrono::steady_clock::now();
    process.start(program, args);
    if (!process.waitForFinished(-1))
        return run;
    run.wallSeconds = BenchMedia::secondsSince(start);
    run.cpuSeconds = cpuOfChildren() - cpuBefore;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// The RGB of one pixel of frame `frame` of `path`, as ffmpeg decodes it: "r,g,b", empty on failure.
QString pixelOf(const QString& path, int frame, int x, int y)
{
    QByteArray rgb;
    if (!BenchMedia::runProgram(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-i", path, "-vf",
                                 QStringLiteral("select=eq(n\\,%1),format=rgb24,crop=1:1:%2:%3").arg(frame).arg(x).arg(y),
                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                &rgb)
        || rgb.size() < 3)
        return {};
    return QStringLiteral("%1,%2,%3").arg(uchar(rgb[0])).arg(uchar(rgb[1])).arg(uchar(rgb[2]));
}

// True when ffprobe finds the timeline's frames and duration in `path`.
bool outputIsComplete(const QString& path)
{
    const BenchMedia::ProbedVideo probed = BenchMedia::probeVideo(path);
    const bool complete = probed.frames == framesOf(kTimelineUs)
        && std::abs(probed.durationSeconds - kTimelineUs / 1e6) <= 2.0 / kFps;
    if (!complete)
        std::printf("  ffprobe finds %lld frames and %.3f s in %s\n", static_cast<long long>(probed.frames),
                    probed.durationSeconds, qPrintable(path));
    return complete;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int benchmarkRuns(int runs)
{
    const Media m = media();
    if (!m.isComplete()) {
        std::printf("failed: ffmpeg could not make the input media\n");
        return 2;
    }
    const QDir folder(BenchMedia::folder());
    const QString ours = folder.filePath(QStringLiteral("fourtrack-ours.mp4"));
    const QString theirs = folder.filePath(QStringLiteral("fourtrack-melt.mp4"));
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    std::vector<double> oursWall, oursCpu, meltWall, meltCpu;
    bool failed = false;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(ours);
        QFile::remove(theirs);
        const ChildRun a = runChild(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kExportOnceFlag), ours});
        const ChildRun b = runChild(QStringLiteral("melt"), meltArgs(m, theirs));
        const bool okA = a.ok && outputIsComplete(ours);
        const bool okB = b.ok && outputIsComplete(theirs);
        if (!okA || !okB) {
            std::printf("run %d: failed (%s)\n", i + 1, !okA ? "ours" : "melt");
            failed = true;
            continue;
        }
        if (i == 0) {
            // Both sides blend the 70 % inset over the main clip: a pixel inside it, frame 45.
            const int x = kPipX + kPipWidth / 2;
            const int y = kPipY + kPipHeight / 2;
            std::printf("inset pixel (%d, %d) of frame 45: ours %s, melt %s\n", x, y, qPrintable(pixelOf(ours, 45, x, y)),
                        qPrintable(pixelOf(theirs, 45, x, y)));
        }
        oursWall.push_back(a.wallSeconds);
        oursCpu.push_back(a.cpuSeconds);
        meltWall.push_back(b.wallSeconds);
        meltCpu.push_back(b.cpuSeconds);
        wallRatios.push_back(a.wallSeconds / b.wallSeconds);
        cpuRatios.push_back(a.cpuSeconds / b.cpuSeconds);
        std::printf("run %d: ours %.2f s wall, %.2f s CPU; melt %.2f s wall, %.2f s CPU; wall %.4fx, CPU %.4fx\n",
                    i + 1, a.wallSeconds, a.cpuSeconds, b.wallSeconds, b.cpuSeconds, wallRatios.back(),
                    cpuRatios.back());
        std::fflush(stdout);
    }
    if (wallRatios.empty()) {
        std::printf("four-track export / melt: failed\n");
        return 1;
    }
    std::printf("four-track export / melt, medians: wall %.2f s / %.2f s = %.4fx, CPU %.2f s / %.2f s = %.4fx "
                "(per run: wall %.4f..%.4fx, CPU %.4f..%.4fx)\n",
                median(oursWall), median(meltWall), median(oursWall) / median(meltWall), median(oursCpu),
                median(meltCpu), median(oursCpu) / median(meltCpu),
                *std::min_element(wallRatios.begin(), wallRatios.end()),
                *std::max_element(wallRatios.begin(), wallRatios.end()),
                *std::min_element(cpuRatios.begin(), cpuRatios.end()),
                *std::max_element(cpuRatios.begin(), cpuRatios.end()));
    return failed ? 1 : 0;
}

int exportOnce(const QString& out)
{
    const Media m = media();
    if (!m.isComplete())
        return 2;
    QString error;
    if (!Exporter::run(fourTrackProject(m), BenchExport::settings(), out, &error, {})) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kExportOnceFlag) == 0)
        return exportOnce(QString::fromLocal8Bit(argv[2]));
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3;
    return benchmarkRuns(runs);
}
