#pragma once

// Running the ffmpeg tool from a benchmark: generated fixtures, kept in one temp folder between runs,
// and the tool's own time as the outside reference, its start-up taken off: the benchmarks time our code
// in this process, which has started already.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

namespace BenchMedia {

// Runs `program args`; true when it ends normally with exit code 0. `output`, when set, receives
// what the program wrote to its standard output.
inline bool runProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, args);
    const bool ran = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = process.readAllStandardOutput();
    return ran;
}

// Runs `ffmpeg -v error args`; true when it ends normally with exit code 0.
inline bool runTool(const QStringList& args)
{
    return runProgram(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args);
}

// What ffprobe finds in a written file: the packets of its first video stream, counted by reading
// them, and the container's duration; -1 for what it could not tell.
struct ProbedVideo
{
    qint64 frames = -1;
    double durationSeconds = -1.0;
};

inline ProbedVideo probeVideo(const QString& path)
{
    ProbedVideo probed;
    QByteArray output;
    if (!runProgram(QStringLiteral("ffprobe"),
                    {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                     "stream=nb_read_packets:format=duration", "-of", "default=noprint_wrappers=1", path},
                    &output))
        return probed;
    for (const QByteArray& line : output.split('\n')) {
        bool ok = false;
        if (line.startsWith("nb_read_packets=")) {
            const qint64 frames = line.mid(16).trimmed().toLongLong(&ok);
            probed.frames = ok ? frames : -1;
        } else if (line.startsWith("duration=")) {
            const double seconds = line.mid(9).trimmed().toDouble(&ok);
            probed.durationSeconds = ok ? seconds : -1.0;
        }
    }
    return probed;
}

// Wall seconds of one run of `program args`; 0 when it fails.
inline double programSeconds(const QString& program, const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    return runProgram(program, args) ? std::max(1e-9, timer.nsecsElapsed() / 1e9) : 0.0;
}

// The arguments of a trivial run of ffmpeg, which only starts, opens an empty source and exits: its time
// is the tool's start-up.
inline QStringList toolStartUpArgs()
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("nullsrc"),
            QStringLiteral("-frames:v"), QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("null"),
            QStringLiteral("-")};
}

// The same for ffprobe: it starts, probes an empty source and exits.
inline QStringList probeStartUpArgs()
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("nullsrc")};
}

// Seconds of the work in one run of the ffmpeg tool for `args`: its wall time less its start-up, timed by a
// trivial run right after it (so both see the same load); 0 when either run fails. Work shorter than the
// start-up's noise counts as a microsecond rather than nothing, which would read as a failure.
inline double toolWorkSeconds(const QStringList& args)
{
    const QStringList quiet{QStringLiteral("-v"), QStringLiteral("error")};
    const double full = programSeconds(QStringLiteral("ffmpeg"), quiet + args);
    const double startUp = full > 0.0 ? programSeconds(QStringLiteral("ffmpeg"), quiet + toolStartUpArgs()) : 0.0;
    if (full <= 0.0 || startUp <= 0.0)
        return 0.0;
    return std::max(1e-6, full - startUp);
}

// Seconds of the ffmpeg tool's work for `args` (start-up taken off, as toolWorkSeconds), best of
// `repeats`; 0 when a run fails.
inline double toolSeconds(const QStringList& args, int repeats)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const double seconds = toolWorkSeconds(args);
        if (seconds <= 0.0)
            return 0.0;
        best = std::min(best, seconds);
    }
    return best;
}

// Times one iteration of a manual-time reference benchmark as the ffmpeg tool's work for `args`; false,
// with the benchmark ended in an error, when the tool fails.
inline bool timeToolIteration(benchmark::State& state, const QStringList& args)
{
    const double seconds = toolWorkSeconds(args);
    if (seconds <= 0.0) {
        state.SkipWithError("ffmpeg failed");
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
}

// The folder the benchmarks keep their media in, made when missing.
inline QString folder()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ornik-bench-media"));
    QDir().mkpath(dir);
    return dir;
}

// Path of `fileName` in folder(), made first with `ffmpeg -y ffmpegArgs <file>` when missing (written to a
// partial file and renamed, so a broken run leaves nothing behind); empty when ffmpeg fails.
inline QString make(const QString& fileName, const QStringList& ffmpegArgs)
{
    const QString path = QDir(folder()).filePath(fileName);
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".part.") + QFileInfo(path).suffix();
        if (!runTool(QStringList{QStringLiteral("-y")} + ffmpegArgs + QStringList{partial})
            || !QFile::rename(partial, path))
            return {};
    }
    return path;
}

// 10 s of 1920 x 1080 H.264 at 30 fps (testsrc2, a key frame every 2 s).
inline QString hdVideo()
{
    return make(QStringLiteral("hd-1920x1080-30fps-10s-g60.mp4"),
                {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-c:v", "libx264", "-preset", "veryfast", "-g",
                 "60", "-pix_fmt", "yuv420p"});
}

// Empties the process's thumbnail folder of its JPEG files. The folder itself stays: the thumbnail code
// makes it only once per process.
inline void removeThumbnails()
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails"));
    for (const QString& name : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        folder.remove(name);
}

// Seconds on the steady clock since `start`.
inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The 1-minute load average of the machine, printed beside times that the load moves.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : 0.0;
}

// The median of `values`; 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

} // namespace BenchMedia
