// Where a user waits in the main window (the whole of Main.qml, on the real controller, each window in a
// process of its own with an empty home), against the references in the same run:
//  - Select all on a project of 1,000 clips on six tracks (ManyClipsProject), and the rubber band's
//    setSelection of every clip: from the call (what Ctrl+A and the marquee call) to the end of the frame
//    that shows it, each followed by clearSelection; the goal is 100 ms. Shotcut's Select all is timed from
//    outside by bench_openpeer.
//  - On the same project, a move of a clip, a delete and its undo: from the call to the end of the frame
//    that shows it, against redrawing the unchanged window (measured just before each, in the same
//    rounds); the goal is at most twice the redraw.
//  - Playback start on a 10 s 1080p30 H.264 clip with a title over it: from Play (the controller's
//    setPlaying) to the end of the frame that first presents a frame of a later time than the start's;
//    the goal is 100 ms.
//  - The four-track export (FourTrackProject) from the window, started as the export dialog starts it
//    (exportWithSettings, the progress dialog opening over the window), against the same export in a
//    process of its own (Exporter::run): user + system CPU and wall time of the export alone in each
//    process, interleaved rounds, with the frames the window drew meanwhile; the goal is at most 1.05x
//    in both, the window at rest when its export starts (its pictures and waveforms made). ffprobe checks
//    both outputs.
// Prints the load average with each figure. Needs a display (xvfb-run).
//
// Usage: bench_window [rounds]   (default 3)

#include "app/ManyClipsProject.h"
#include "playback/PlaybackEngine.h"
#include "render/Exporter.h"
#include "shell/RenderLoopChoice.h"

#include "BenchExportSettings.h"
#include "BenchMedia.h"
#include "BenchWindowSession.h"
#include "FourTrackProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

namespace {

using BenchWindow::settle;
using BenchWindow::timedFrame;
using BenchWindow::waitUntil;
using BenchWindow::WindowSession;

constexpr int kClips = 1000;
constexpr ornik::TimeUs kMediaUs = 20000000;
constexpr int kPlaybackSeconds = 10;
constexpr char kMeasuresFlag[] = "--window-measures";
constexpr char kWindowExportFlag[] = "--export-window";
constexpr char kStandaloneExportFlag[] = "--export-standalone";

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Like timedFrame, to the end of the first frame after which `done` holds.
template <typename Act, typename Done>
double timedUntil(QQuickWindow* window, Act act, Done done)
{
    QElapsedTimer timer;
    double endMs = -1;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (endMs < 0 && done())
            endMs = double(timer.nsecsElapsed()) / 1e6;
    });
    timer.start();
    act();
    window->update();
    waitUntil([&] { return endMs >= 0; }, 10000);
    QObject::disconnect(connection);
    return endMs;
}

// The items named `name` in the tree under `item`.
qsizetype itemsNamed(const QQuickItem* item, const QString& name)
{
    qsizetype count = item->objectName() == name ? 1 : 0;
    for (const QQuickItem* child : item->childItems())
        count += itemsNamed(child, name);
    return count;
}

// The series' median and range, against a goal in ms (goalMs above 0) and against a reference's median
// (referenceMs above 0, whose goal is 2x).
void printSeries(const char* what, std::vector<double> ms, double goalMs, double referenceMs = 0)
{
    if (ms.empty() || *std::min_element(ms.begin(), ms.end()) < 0) {
        std::printf("%s: failed (no frame)\n", what);
        return;
    }
    const double median = BenchMedia::median(ms);
    std::printf("%s: median %.1f ms (%.1f to %.1f, %zu runs)", what, median, *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), ms.size());
    if (goalMs > 0)
        std::printf(", %.2fx the goal of %.0f ms", median / goalMs, goalMs);
    if (referenceMs > 0)
        std::printf(", %.2fx the reference's %.1f ms (goal: at most 2x)", median / referenceMs, referenceMs);
    std::printf(", load %.1f\n", BenchMedia::loadAverage());
    std::fflush(stdout);
}

QString playbackClip()
{
    return BenchMedia::make(
        QStringLiteral("window-1080p30-%1s.mp4").arg(kPlaybackSeconds),
        {"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=1920x1080:r=30:d=%1").arg(kPlaybackSeconds), "-f", "lavfi",
         "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(kPlaybackSeconds), "-c:v", "libx264", "-preset",
         "veryfast", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-shortest"});
}

int windowMeasures(int rounds)
{
    const QString media = BenchMedia::make(
        QStringLiteral("openpeer-320x180-25fps-20s.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-f", "lavfi", "-i",
         "sine=frequency=330:sample_rate=48000:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
         "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
    const QString clip = playbackClip();
    QTemporaryDir dir;
    const QString many = dir.filePath(QStringLiteral("many.ornik"));
    const QString playback = dir.filePath(QStringLiteral("playback.ornik"));
    if (media.isEmpty() || clip.isEmpty() || !dir.isValid()
        || !ManyClipsProject::writeBundle(many, ManyClipsProject::make(kClips, media, kMediaUs))
        || !ManyClipsProject::writeBundle(playback, BenchWindow::oneClipProject(clip, ornik::TimeUs(kPlaybackSeconds) * ornik::kUsPerSecond))) {
        std::printf("failed: the projects could not be written\n");
        return 1;
    }
    WindowSession session;
    if (!session.open(many)) {
        std::printf("failed: the %d-clip project did not open\n", kClips);
        return 1;
    }
    QQuickWindow* window = session.window;
    EditorState& controller = session.controller;
    std::printf("window %dx%d, %d clips on %lld tracks, %lld of them with clip items\n", window->width(),
                window->height(), kClips, qlonglong(controller.tracks().size()),
                qlonglong(itemsNamed(window->contentItem(), QStringLiteral("clipBackground"))));
    QVariantList everyClip;
    for (int t = 0; t < controller.tracks().size(); ++t) {
        const int count = int(controller.tracks().at(t).toMap().value(QStringLiteral("clips")).toList().size());
        for (int c = 0; c < count; ++c)
            everyClip.append(QVariantMap{{QStringLiteral("track"), t}, {QStringLiteral("clip"), c}});
    }
    std::vector<double> selectAll, band, cleared, selectAllCall, selectAllParts;
    // The trim bars and fade dots of the selected clips in view, which follow the frame showing the rings.
    const auto partsShown = [&] {
        return itemsNamed(window->contentItem(), QStringLiteral("leftTrimMouseBar"))
               + itemsNamed(window->contentItem(), QStringLiteral("fadeInHandle"));
    };
    controller.selectAllClips();
    settle(window);
    const qsizetype partsWhenSelected = partsShown();
    controller.clearSelection();
    settle(window);
    for (int round = 0; round < rounds; ++round) {
        selectAll.push_back(timedFrame(window, [&] { controller.selectAllClips(); }, &selectAllCall));
        settle(window);
        controller.clearSelection();
        settle(window);
        selectAllParts.push_back(timedUntil(window, [&] { controller.selectAllClips(); },
                                            [&] { return partsShown() >= partsWhenSelected; }));
        settle(window);
        cleared.push_back(timedFrame(window, [&] { controller.clearSelection(); }));
        settle(window);
        band.push_back(timedFrame(window, [&] { controller.setSelection(everyClip); }));
        settle(window);
        cleared.push_back(timedFrame(window, [&] { controller.clearSelection(); }));
        settle(window);
    }
    printSeries("Select all, 1,000 clips, to the frame showing it", selectAll, 100);
    printSeries("  of which the call itself (the controller and the bindings that follow it)", selectAllCall, 100);
    std::printf("  (%lld trim bars and fade dots of the clips in view follow that frame)\n", qlonglong(partsWhenSelected));
    printSeries("  to the frame showing them all", selectAllParts, 0);
    printSeries("Rubber band's setSelection of 1,000 clips, to the frame", band, 100);
    printSeries("Clearing 1,000 selected clips, to the frame", cleared, 100);

    // A move, a delete and an undo on clips in view, each against redrawing the unchanged window just
    // before it; the undo takes back the delete, and the move is taken back after each round.
    std::vector<double> unchanged, moved, deleted, undone, movedCall, deletedCall, undoneCall;
    const auto redraw = [&] {
        unchanged.push_back(timedFrame(window, [] {}));
        settle(window);
    };
    for (int round = 0; round < rounds; ++round) {
        redraw();
        moved.push_back(timedFrame(window, [&] { controller.moveClip(0, 1, 2.5); }, &movedCall));
        settle(window);
        controller.selectClip(0, 3);
        settle(window);
        redraw();
        deleted.push_back(timedFrame(window, [&] { controller.deleteSelectedClip(); }, &deletedCall));
        settle(window);
        redraw();
        undone.push_back(timedFrame(window, [&] { controller.undo(); }, &undoneCall));
        settle(window);
        controller.undo();
        controller.clearSelection();
        settle(window);
    }
    printSeries("Redrawing the unchanged window, 1,000 clips (the edits' reference)", unchanged, 0);
    const double unchangedMs = BenchMedia::median(unchanged);
    printSeries("Moving a clip, to the frame showing it", moved, 0, unchangedMs);
    printSeries("  of which the call itself", movedCall, 0);
    printSeries("Deleting a clip, to the frame", deleted, 0, unchangedMs);
    printSeries("  of which the call itself", deletedCall, 0);
    printSeries("Undoing the delete, to the frame", undone, 0, unchangedMs);
    printSeries("  of which the call itself", undoneCall, 0);

    if (!session.open(playback)) {
        std::printf("failed: the playback project did not open\n");
        return 1;
    }
    PlaybackEngine* engine = controller.playback();
    engine->setPlaybackMode(QStringLiteral("fast"));
    std::vector<double> starts;
    for (int round = 0; round < rounds; ++round) {
        const ornik::TimeUs startUs = ornik::TimeUs(1 + round % 6) * ornik::kUsPerSecond;
        controller.setPlayheadSeconds(double(startUs) / 1e6);
        settle(window);
        const ornik::TimeUs laterUs = startUs + engine->frameStepUs() / 2;
        QElapsedTimer timer;
        bool newFrame = false;
        double presentedMs = -1;
        const auto frames = QObject::connect(engine, &PlaybackEngine::currentFrameChanged, [&] {
            if (engine->isPlaying() && engine->compositor().lastFrameTimeUs() >= laterUs)
                newFrame = true;
        });
        const auto swaps = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
            if (newFrame && presentedMs < 0)
                presentedMs = double(timer.nsecsElapsed()) / 1e6;
        });
        timer.start();
        controller.setPlaying(true);
        waitUntil([&] { return presentedMs >= 0; }, 10000);
        QObject::disconnect(frames);
        QObject::disconnect(swaps);
        controller.setPlaying(false);
        starts.push_back(presentedMs);
        settle(window);
    }
    printSeries("Playback start, Play to the first new frame presented", starts, 100);
    return 0;
}

QVariantMap exportSettingsMap()
{
    const ornik::ExportSettings settings = BenchExport::settings();
    return {{QStringLiteral("targetHeight"), settings.targetHeight},
            {QStringLiteral("videoCodecId"), settings.videoCodecId},
            {QStringLiteral("rateControl"), settings.rateControl},
            {QStringLiteral("crf"), settings.crf},
            {QStringLiteral("videoBitrateKbps"), settings.videoBitrateKbps},
            {QStringLiteral("videoPreset"), settings.videoPreset},
            {QStringLiteral("audioCodecId"), settings.audioCodecId},
            {QStringLiteral("audioBitrateKbps"), settings.audioBitrateKbps}};
}

// Prints "cpu wall frames" of the export alone, as the parent reads it.
int exportFromWindow(const QString& out)
{
    const FourTrack::Media m = FourTrack::media();
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("fourtrack.ornik"));
    if (!m.isComplete() || !ManyClipsProject::writeBundle(bundle, FourTrack::fourTrackProject(m)))
        return 2;
    WindowSession session;
    if (!session.open(bundle))
        return 3;
    // The window at rest first: the open's pictures, filmstrips and waveforms made, as when a user exports.
    for (int second = 0; second < 120; ++second) {
        const double before = cpuSeconds();
        waitUntil([] { return false; }, 1000);
        if (cpuSeconds() - before < 0.05)
            break;
    }
    bool finished = false;
    bool ok = false;
    int frames = 0;
    QObject::connect(&session.controller, &AppController::exportFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    QObject::connect(session.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    QElapsedTimer wall;
    // Until the first fraction above 0 the dialog's ring turns: its seconds and the frames drawn by then.
    double spinSeconds = -1;
    int spinFrames = 0;
    QObject::connect(&session.controller, &AppController::exportProgressChanged, [&] {
        if (spinSeconds < 0 && session.controller.exportProgress() > 0) {
            spinSeconds = double(wall.nsecsElapsed()) / 1e9;
            spinFrames = frames;
        }
    });
    const double cpuBefore = cpuSeconds();
    wall.start();
    session.controller.exportWithSettings(QUrl::fromLocalFile(out), exportSettingsMap());
    waitUntil([&] { return finished; }, 1200000);
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    if (!ok)
        return 1;
    std::printf("%.3f %.3f %d %.3f %d\n", cpu, wallSeconds, frames, spinSeconds, spinFrames);
    return 0;
}

int exportStandalone(const QString& out)
{
    const FourTrack::Media m = FourTrack::media();
    if (!m.isComplete())
        return 2;
    const ornik::Project project = FourTrack::fourTrackProject(m);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QString error;
    if (!ornik::Exporter::run(project, BenchExport::settings(), out, &error, {})) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%.3f %.3f 0 0 0\n", cpuSeconds() - cpuBefore, double(wall.nsecsElapsed()) / 1e9);
    return 0;
}

// A child in an empty home of its own; its standard output, empty when it failed.
QByteArray runChild(const QStringList& args, bool forward)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    if (forward)
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QCoreApplication::applicationFilePath(), args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return forward ? QByteArray("ok") : process.readAllStandardOutput();
}

struct ExportFigures
{
    bool ok = false;
    double cpu = 0;
    double wall = 0;
    int frames = 0;
    double spinSeconds = 0;
    int spinFrames = 0;
};

ExportFigures exportChild(const char* flag, const QString& out)
{
    QFile::remove(out);
    const QList<QByteArray> fields = runChild({QString::fromLatin1(flag), out}, false).trimmed().split(' ');
    ExportFigures figures;
    if (fields.size() != 5)
        return figures;
    figures.cpu = fields.at(0).toDouble();
    figures.wall = fields.at(1).toDouble();
    figures.frames = fields.at(2).toInt();
    figures.spinSeconds = fields.at(3).toDouble();
    figures.spinFrames = fields.at(4).toInt();
    const BenchMedia::ProbedVideo probed = BenchMedia::probeVideo(out);
    figures.ok = probed.frames == FourTrack::framesOf(FourTrack::kTimelineUs);
    if (!figures.ok)
        std::printf("  ffprobe finds %lld frames in %s\n", qlonglong(probed.frames), qPrintable(out));
    return figures;
}

int orchestrate(int rounds)
{
    std::printf("== the window's measures\n");
    std::fflush(stdout);
    const bool measured = !runChild({QString::fromLatin1(kMeasuresFlag), QString::number(std::max(rounds, 5))}, true)
                               .isEmpty();
    std::printf("\n== the four-track export from the window against the same export in its own process\n");
    std::fflush(stdout);
    const QDir folder(BenchMedia::folder());
    const QString windowOut = folder.filePath(QStringLiteral("window-export.mp4"));
    const QString standaloneOut = folder.filePath(QStringLiteral("standalone-export.mp4"));
    std::vector<double> cpuRatios, wallRatios;
    for (int round = 0; round < rounds; ++round) {
        const double load = BenchMedia::loadAverage();
        const bool windowFirst = round % 2 == 1;
        ExportFigures window, standalone;
        if (windowFirst)
            window = exportChild(kWindowExportFlag, windowOut);
        standalone = exportChild(kStandaloneExportFlag, standaloneOut);
        if (!windowFirst)
            window = exportChild(kWindowExportFlag, windowOut);
        if (!window.ok || !standalone.ok) {
            std::printf("round %d: failed (%s)\n", round + 1, !window.ok ? "window" : "standalone");
            continue;
        }
        cpuRatios.push_back(window.cpu / standalone.cpu);
        wallRatios.push_back(window.wall / standalone.wall);
        std::printf("round %d: window %.2f s CPU, %.2f s wall, %d frames drawn (%d in the %.2f s before the first "
                    "fraction); own process %.2f s CPU, %.2f s wall; CPU %.3fx, wall %.3fx; load %.1f\n",
                    round + 1, window.cpu, window.wall, window.frames, window.spinFrames, window.spinSeconds,
                    standalone.cpu, standalone.wall, cpuRatios.back(), wallRatios.back(), load);
        std::fflush(stdout);
    }
    if (cpuRatios.empty()) {
        std::printf("window export / own process: failed\n");
        return 1;
    }
    std::printf("window export / own process, medians: CPU %.3fx (%.3f to %.3f), wall %.3fx (%.3f to %.3f); goal "
                "1.05x\n",
                BenchMedia::median(cpuRatios), *std::min_element(cpuRatios.begin(), cpuRatios.end()),
                *std::max_element(cpuRatios.begin(), cpuRatios.end()), BenchMedia::median(wallRatios),
                *std::min_element(wallRatios.begin(), wallRatios.end()),
                *std::max_element(wallRatios.begin(), wallRatios.end()));
    return measured ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QApplication app(argc, argv);
    const bool child = argc == 3 && argv[1][0] == '-';
    if (child && std::strcmp(argv[1], kStandaloneExportFlag) == 0)
        return exportStandalone(QString::fromLocal8Bit(argv[2]));
    if (child) {
        RenderLoopChoice::apply();
        if (std::strcmp(argv[1], kMeasuresFlag) == 0)
            return windowMeasures(std::max(1, std::atoi(argv[2])));
        if (std::strcmp(argv[1], kWindowExportFlag) == 0)
            return exportFromWindow(QString::fromLocal8Bit(argv[2]));
        return 2;
    }
    return orchestrate(argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3);
}
