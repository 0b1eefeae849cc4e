// The preview at each quality in a real window on the real controller and playback engine: a generated
// 10 s 1080p30 H.264 clip with a title over it plays in Fast mode from the start to the end, once per
// quality (Full, Half, Quarter), and the benchmark prints the distinct frames shown per second (the
// engine's run counts over the time from the run's second frame to its last) against the 30 fps of the
// clip, with the frames dropped and the frames the window swapped meanwhile. The goals: at least 29 at half and quarter, 24 at full. The reference is
// the clip's own rate; no outside program draws this preview. Needs a display (xvfb-run). Arguments:
// the qualities to play (default: full half quarter); ORNIK_BENCH_PREVIEW_SECONDS sets the length.

#include "app/ManyClipsProject.h"
#include "controller/EditorState.h"
#include "library/AssetLibrary.h"
#include "model/Project.h"
#include "playback/PlaybackEngine.h"
#include "shell/AppStartup.h"
#include "shell/RenderLoopChoice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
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

ornik::Project makeProject(const QString& clipPath, ornik::TimeUs durationUs)
{
    using namespace ornik;
    Project project;
    project.id = QStringLiteral("preview-bench");
    project.projectName = QStringLiteral("Preview bench");
    MediaAsset asset;
    asset.path = clipPath;
    asset.name = QFileInfo(clipPath).fileName();
    asset.kind = MediaKind::Video;
    asset.durationUs = durationUs;
    asset.width = 1920;
    asset.height = 1080;
    asset.fps = 30;
    asset.hasAudio = true;
    asset.hasAudioKnown = true;
    const QString assetId = project.addAsset(asset);
    project.tracks.clear();
    Track track;
    track.type = TrackType::Video;
    Clip clip;
    clip.id = QStringLiteral("clip-video");
    clip.type = ClipType::Video;
    clip.assetId = assetId;
    clip.path = clipPath;
    clip.name = asset.name;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    track.clips.append(clip);
    project.tracks.append(track);
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QGuiApplication app(argc, argv);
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
    if (!ManyClipsProject::writeBundle(bundle, makeProject(clipPath, durationUs))) {
        std::printf("failed: bundle\n");
        return 1;
    }

    AssetLibrary library;
    auto controller = std::make_unique<EditorState>(&library);
    const AppStartup::PublishedServices services{&library, controller.get(), nullptr, nullptr, nullptr};
    AppStartup::publishServices(&services);
    controller->loadProject(QUrl::fromLocalFile(bundle));
    if (!QTest::qWaitFor([&] { return controller->durationSeconds() > seconds - 0.5; }, 60000)) {
        std::printf("failed: the project did not open\n");
        return 1;
    }
    // The title over the whole clip, in the controller's default text layout.
    for (int at = 0; at < seconds; at += 5)
        controller->addTextClip(QStringLiteral("Preview title"), double(at));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    AppStartup::addImageProviders(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ornik\nWindow { width: 1280; height: 800; visible: true\n"
                      "  PreviewPanel { anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/PreviewWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::printf("failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    PlaybackEngine* playback = controller->playback();
    if (!QTest::qWaitFor([&] { return window->isExposed() && playback->hasFrame(); }, 20000)) {
        std::printf("failed: the preview showed no frame\n");
        return 1;
    }
    playback->setPlaybackMode(QStringLiteral("fast"));

    QStringList qualities;
    for (int i = 1; i < argc; ++i)
        qualities << QString::fromLocal8Bit(argv[i]);
    if (qualities.isEmpty())
        qualities = {QStringLiteral("full"), QStringLiteral("half"), QStringLiteral("quarter")};

    std::printf("%d s of a 1080p30 clip with a title, Fast playback in a %dx%d window\n", seconds, window->width(),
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

        // Frames shown are timed from the second of the run to the last: the first stays up while the
        // clock waits for the sound output to start (half a second without a sound device).
        int swaps = 0;
        QElapsedTimer run;
        qint64 firstShownNs = -1;
        qint64 secondShownNs = -1;
        qint64 lastShownNs = -1;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++swaps; });
        double lowestFactor = 1.0;
        const auto shown = QObject::connect(playback, &PlaybackEngine::currentFrameChanged, [&] {
            if (!playback->isPlaying())
                return;
            lowestFactor = std::min(lowestFactor, playback->compositor().adaptiveScaleFactor());
            lastShownNs = run.nsecsElapsed();
            if (firstShownNs < 0)
                firstShownNs = lastShownNs;
            else if (secondShownNs < 0)
                secondShownNs = lastShownNs;
        });
        const double cpuBefore = processCpuSeconds();
        run.start();
        playback->play();
        const bool ended = QTest::qWaitFor([&] { return !playback->isPlaying(); }, seconds * 4000 + 20000);
        const double wallSeconds = double(run.nsecsElapsed()) / 1e9;
        const double cpuSeconds = processCpuSeconds() - cpuBefore;
        QObject::disconnect(counting);
        QObject::disconnect(shown);
        if (!ended || secondShownNs < 0 || lastShownNs <= secondShownNs) {
            playback->pause();
            std::printf("%-7s: failed (the run did not end or showed no frames)\n", qPrintable(quality));
            allPlayed = false;
            continue;
        }
        const PlaybackEngine::RunFrameCounts counts = playback->runFrameCounts();
        const double shownSeconds = double(lastShownNs - secondShownNs) / 1e9;
        const double shownPerSecond = double(counts.shown - 2) / shownSeconds;
        const double goal = quality == QLatin1String("full") ? 24.0 : 29.0;
        std::printf("%-7s: %.1f frames shown per second against the clip's %.0f (%.2fx; goal %.0f), %lld shown, "
                    "%lld dropped, %d window frames; run %.2f s, second frame after %.0f ms, CPU %.1f ms a frame shown, adaptive scale down to %.2f\n",
                    qPrintable(quality), shownPerSecond, kClipFps, shownPerSecond / kClipFps, goal,
                    qlonglong(counts.shown), qlonglong(counts.dropped), swaps, wallSeconds, double(secondShownNs) / 1e6,
                    1000.0 * cpuSeconds / double(std::max<qint64>(1, counts.shown)), lowestFactor);
        std::fflush(stdout);
    }
    root.reset();
    controller.reset();
    return allPlayed ? 0 : 1;
}
