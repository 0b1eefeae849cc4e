// The preview at each quality in the whole main window (Main.qml, with its timeline) on the real controller
// and playback engine: a generated 10 s 1080p30 H.264 clip with a title over it plays in Fast mode from
// the start to the end, once per quality (Full, Half, Quarter), and the benchmark prints the distinct frames
// the window presented per second (a window frame counts when a new preview frame reached the preview
// since the window's last frame; the time runs from the run's second presented frame to its last) against
// the 30 fps of the clip, with the frames the engine composed and dropped and the window's frames. The
// goals: at least 29 at half and quarter, 24 at full. The reference is the clip's own rate; no outside
// program draws this preview. Needs a display (xvfb-run). Arguments: the qualities to play (default: full
// half quarter); ORNIK_BENCH_PREVIEW_SECONDS sets the length.

#include "app/ManyClipsProject.h"
#include "controller/EditorState.h"
#include "library/AssetLibrary.h"
#include "model/Project.h"
#include "playback/PlaybackEngine.h"
#include "shell/AppStartup.h"
#include "shell/RenderLoopChoice.h"

#include "BenchMedia.h"
#include "BenchWindowSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/qtestsystem.h>

#include <cstdio>
#include <sys/resource.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

namespace {

constexpr double kClipFps = 30.0;

// CPU seconds the process has used, on every thread.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The clip, made once and kept in the build folder's cache.
QString makeClip(int seconds)
{
    const QString folder = QDir::current().filePath(QStringLiteral("bench-media"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("preview-1080p30-%1s.mp4").arg(seconds));
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=s=1920x1080:r=30:d=%1").arg(seconds), "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
                  "veryfast", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-shortest", path});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QApplication app(argc, argv);
    RenderLoopChoice::apply();

    const int seconds = qEnvironmentVariableIsSet("ORNIK_BENCH_PREVIEW_SECONDS")
        ? std::max(1, qEnvironmentVariableIntValue("ORNIK_BENCH_PREVIEW_SECONDS"))
        : 10;
    const QString clipPath = makeClip(seconds);
    QTemporaryDir dir;
    if (clipPath.isEmpty() || !dir.isValid()) {
        std::printf("failed: no test media\n");
        return 1;
    }
    const ornik::TimeUs durationUs = ornik::TimeUs(seconds) * ornik::kUsPerSecond;
    const QString bundle = dir.filePath(QStringLiteral("preview.ornik"));
    if (!ManyClipsProject::writeBundle(bundle, BenchWindow::oneClipProject(clipPath, durationUs))) {
        std::printf("failed: bundle\n");
        return 1;
    }

    BenchWindow::WindowSession session;
    if (!session.open(bundle)) {
        std::printf("failed: the project did not open in the window\n");
        return 1;
    }
    EditorState* controller = &session.controller;
    QQuickWindow* window = session.window;
    // The title over the whole clip, in the controller's default text layout.
    for (int at = 0; at < seconds; at += 5)
        controller->addTextClip(QStringLiteral("Preview title"), double(at));
    PlaybackEngine* playback = controller->playback();
    if (!QTest::qWaitFor([&] { return playback->hasFrame(); }, 20000)) {
        std::printf("failed: the preview showed no frame\n");
        return 1;
    }
    playback->setPlaybackMode(QStringLiteral("fast"));

    QStringList qualities;
    for (int i = 1; i < argc; ++i)
        qualities << QString::fromLocal8Bit(argv[i]);
    if (qualities.isEmpty())
        qualities = {QStringLiteral("full"), QStringLiteral("half"), QStringLiteral("quarter")};

    std::printf("%d s of a 1080p30 clip with a title, Fast playback in the %dx%d main window\n", seconds, window->width(),
                window->height());
    bool allPlayed = true;
    for (const QString& quality : qualities) {
        // The first frame at this quality, composed before the run starts.
        int refreshed = 0;
        const auto refreshing
            = QObject::connect(playback, &PlaybackEngine::currentFrameChanged, [&] { ++refreshed; });
        playback->setPreviewQuality(quality);
        playback->setPlayheadUs(0);
        const bool refreshedInTime = QTest::qWaitFor([&] { return refreshed > 0; }, 20000);
        QObject::disconnect(refreshing);
        if (!refreshedInTime) {
            std::printf("%-7s: failed (no frame at this quality)\n", qPrintable(quality));
            allPlayed = false;
            continue;
        }
        QTest::qWait(500);

        // A window frame presents a new preview frame when one reached the preview since the window's
        // last frame. Presented frames are timed from the second of the run to the last.
        int swaps = 0;
        qint64 presented = 0;
        bool pending = false;
        QElapsedTimer run;
        qint64 secondPresentedNs = -1;
        qint64 lastPresentedNs = -1;
        double lowestFactor = 1.0;
        const auto shown = QObject::connect(playback, &PlaybackEngine::currentFrameChanged, [&] {
            if (!playback->isPlaying())
                return;
            lowestFactor = std::min(lowestFactor, playback->compositor().adaptiveScaleFactor());
            pending = true;
        });
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
            ++swaps;
            if (!pending)
                return;
            pending = false;
            ++presented;
            lastPresentedNs = run.nsecsElapsed();
            if (presented == 2)
                secondPresentedNs = lastPresentedNs;
        });
        const double cpuBefore = processCpuSeconds();
        run.start();
        playback->play();
        const bool ended = QTest::qWaitFor([&] { return !playback->isPlaying(); }, seconds * 4000 + 20000);
        const double wallSeconds = double(run.nsecsElapsed()) / 1e9;
        const double cpuSeconds = processCpuSeconds() - cpuBefore;
        QObject::disconnect(counting);
        QObject::disconnect(shown);
        if (!ended || secondPresentedNs < 0 || lastPresentedNs <= secondPresentedNs) {
            playback->pause();
            std::printf("%-7s: failed (the run did not end or presented no frames)\n", qPrintable(quality));
            allPlayed = false;
            continue;
        }
        const PlaybackEngine::RunFrameCounts counts = playback->runFrameCounts();
        const double presentedSeconds = double(lastPresentedNs - secondPresentedNs) / 1e9;
        const double presentedPerSecond = double(presented - 2) / presentedSeconds;
        const double goal = quality == QLatin1String("full") ? 24.0 : 29.0;
        std::printf("%-7s: %.1f frames presented per second against the clip's %.0f (%.2fx; goal %.0f), %lld "
                    "presented, %lld composed, %lld dropped, %d window frames; run %.2f s, second presented "
                    "after %.0f ms, CPU %.1f ms a frame presented, adaptive scale down to %.2f, load %.1f\n",
                    qPrintable(quality), presentedPerSecond, kClipFps, presentedPerSecond / kClipFps, goal,
                    qlonglong(presented), qlonglong(counts.shown), qlonglong(counts.dropped), swaps, wallSeconds,
                    double(secondPresentedNs) / 1e6, 1000.0 * cpuSeconds / double(std::max<qint64>(1, presented)),
                    lowestFactor, BenchMedia::loadAverage());
        std::fflush(stdout);
    }
    return allPlayed ? 0 : 1;
}
