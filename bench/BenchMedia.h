#pragma once

// Running the ffmpeg tool from a benchmark: generated fixtures, kept in one temp folder between runs,
// and the tool's own time as the outside reference.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace BenchMedia {

// Runs `ffmpeg -v error args`; true when it ends normally with exit code 0.
inline bool runTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Seconds the ffmpeg tool takes for `args`, best of `repeats`; 0 when a run fails.
inline double toolSeconds(const QStringList& args, int repeats)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!runTool(args))
            return 0.0;
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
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

} // namespace BenchMedia
