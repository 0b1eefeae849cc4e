// Where a user of a real-size project waits in the main window (the whole of Main.qml on the real
// controller, an empty home): a project of 3,000 clips on six tracks, one of them a long clip with 1,000
// opacity keys, in a 1280 x 800 window. Each gesture is timed from the call to the end of the window frame
// that shows it, and each piece of long work by the longest time the event loop stood still while it ran
// (a 4 ms timer's longest gap), against the reference the window should keep: 100 ms for a gesture's
// feedback and for any pause of the event loop. Redrawing the unchanged window is measured in the same run.
//  - the inspector on the keyed clip: selecting it, and a key added to it, on the General tab and on the
//    transform tab (its keyed rows and the timeline's keyframe lane shown); one of its keys dragged in the
//    lane by the mouse: each step from the move to the frame that shows it;
//  - the export dialog opening;
//  - a copy of 1,000 clips pasted, its undo and its redo, each also by its call alone (the controller's
//    edit and what the window does while it announces the change; the rest is the window's next frame);
//  - a save of the project (written on a worker; the GUI thread's share and its pauses);
//  - an import of a folder of 1,000 media files into the library: the call, the pauses until the last
//    result, and the total time.
// Prints the load average with each figure. Needs a display (xvfb-run) and ffmpeg.
//
// Usage: bench_waits [rounds] [only] [files]   (default 5 rounds; only: "gestures", "keys", "save" or
// "import"; 1,000 files)

#include "app/ManyClipsProject.h"
#include "shell/RenderLoopChoice.h"

#include "BenchMedia.h"
#include "BenchWindowSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

namespace {

using BenchWindow::settle;
using BenchWindow::timedFrame;
using BenchWindow::waitUntil;
using BenchWindow::WindowSession;

constexpr int kClips = 3000;
constexpr int kKeys = 1000;
int kImportFiles = 1000;
constexpr ornik::TimeUs kMediaUs = 20000000;
constexpr double kGoalMs = 100;

// The event loop's longest pause while it runs: a 4 ms timer's longest gap between two ticks.
class PauseWatch
{
public:
    PauseWatch()
    {
        timer_.setInterval(4);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, double(sinceTick_.nsecsElapsed()) / 1e6);
            sinceTick_.restart();
        });
        sinceTick_.start();
        timer_.start();
    }
    // Counts the time since the last tick too (work still under way when it is read).
    double longestMs() const { return std::max(longestMs_, double(sinceTick_.nsecsElapsed()) / 1e6); }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    double longestMs_ = 0;
};

// CPU milliseconds of the calling thread so far.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void printSeries(const char* what, const std::vector<double>& ms, double referenceMs)
{
    if (ms.empty())
        return; // not measured in this run
    if (*std::min_element(ms.begin(), ms.end()) < 0) {
        std::printf("%s: failed\n", what);
        return;
    }
    const double median = BenchMedia::median(ms);
    std::printf("%s: median %.1f ms (%.1f to %.1f, %zu runs), %.2fx the goal of %.0f ms, %.2fx the unchanged "
                "redraw's %.1f ms, load %.1f\n",
                what, median, *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                ms.size(), median / kGoalMs, kGoalMs, median / referenceMs, referenceMs, BenchMedia::loadAverage());
    std::fflush(stdout);
}

// The many-clips project with its first clip made 60 s long and given `kKeys` opacity keys.
ornik::Project keyedProject(const QString& media)
{
    ornik::Project project = ManyClipsProject::make(kClips, media, kMediaUs);
    ornik::Track& track = project.tracks[0];
    ornik::Clip& clip = track.clips[0];
    const ornik::TimeUs longUs = 60 * ornik::kUsPerSecond;
    const ornik::TimeUs shift = longUs - clip.timelineDurationUs;
    clip.timelineDurationUs = longUs;
    clip.srcInUs = 0;
    clip.srcOutUs = longUs;
    for (int i = 1; i < track.clips.size(); ++i)
        track.clips[i].timelineStartUs += shift;
    for (int k = 0; k < kKeys; ++k)
        clip.opacity.setKeyframe(ornik::TimeUs(k) * (longUs / kKeys), (k % 2) ? 0.25 : 1.0);
    return project;
}

QVariantList clipsOfTracks(const EditorState& controller, int perTrack)
{
    QVariantList pairs;
    for (int t = 0; t < controller.tracks().size(); ++t) {
        const int count = int(controller.tracks().at(t).toMap().value(QStringLiteral("clips")).toList().size());
        for (int c = 1; c < std::min(count, perTrack + 1); ++c)
            pairs.append(QVariantMap{{QStringLiteral("track"), t}, {QStringLiteral("clip"), c}});
    }
    return pairs;
}

int run(int rounds, const QString& only)
{
    const auto wanted = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    const QString media = BenchMedia::make(
        QStringLiteral("openpeer-320x180-25fps-20s.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-f", "lavfi", "-i",
         "sine=frequency=330:sample_rate=48000:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
         "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
    const QString small = BenchMedia::make(
        QStringLiteral("waits-160x90-1s.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=s=160x90:r=25:d=1", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
         "yuv420p", "-c:a", "aac", "-shortest"});
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("waits.ornik"));
    if (media.isEmpty() || small.isEmpty() || !dir.isValid()
        || !ManyClipsProject::writeBundle(bundle, keyedProject(media))) {
        std::printf("failed: the project could not be written\n");
        return 1;
    }
    // A folder of distinct files (links to one small clip, each a file of its own name).
    QDir folder(dir.filePath(QStringLiteral("folder")));
    folder.mkpath(QStringLiteral("."));
    QList<QUrl> importUrls;
    for (int i = 0; i < kImportFiles; ++i) {
        const QString path = folder.filePath(QStringLiteral("take-%1.mp4").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(small, path)) {
            std::printf("failed: the import folder could not be written\n");
            return 1;
        }
        importUrls.append(QUrl::fromLocalFile(path));
    }

    WindowSession session;
    if (!session.open(bundle)) {
        std::printf("failed: the project did not open\n");
        return 1;
    }
    QQuickWindow* window = session.window;
    EditorState& controller = session.controller;
    window->resize(1280, 800);
    settle(window);
    std::printf("window %dx%d, %d clips on %lld tracks, a clip of %d keys\n", window->width(), window->height(),
                kClips, qlonglong(controller.tracks().size()), kKeys);

    std::vector<double> unchanged, select, addKey, exportOpen, paste, undo, redo, saveCall, savePause, saveWall;
    const auto redraw = [&] {
        unchanged.push_back(timedFrame(window, [] {}));
        settle(window);
    };
    QObject* exportDialog = session.root->findChild<QObject*>(QStringLiteral("exportDialog"));
    const QVariantList copied = clipsOfTracks(controller, kClips / 18);
    QObject* properties = session.root->findChild<QObject*>(QStringLiteral("propertiesPanel"));
    QQuickItem* lane = session.root->findChild<QQuickItem*>(QStringLiteral("keyframesBar"));
    std::vector<double> selectLane, addKeyLane, dragStep, pasteCall, undoCall, redoCall;
    // The keyed clip selected and a key added, on the tab `tab`.
    const auto selectAndKey = [&](int tab, std::vector<double>& selected, std::vector<double>& keyed, int round) {
        if (properties)
            properties->setProperty("activeTab", tab);
        settle(window);
        redraw();
        selected.push_back(timedFrame(window, [&] { controller.selectClip(0, 0); }));
        settle(window);
        keyed.push_back(timedFrame(window, [&] { controller.setClipKeyframe(0, 0, QStringLiteral("opacity"), 0.03 + round * 0.001, 0.5); }));
        settle(window);
        controller.undo();
        settle(window);
    };
    // One of the lane's diamonds pressed, moved in 24 steps of 3 px, released; each step to its frame.
    const auto dragKey = [&] {
        QQuickItem* diamond = nullptr;
        std::vector<QQuickItem*> pending{lane};
        while (lane && lane->isVisible() && !pending.empty() && !diamond) {
            QQuickItem* item = pending.back();
            pending.pop_back();
            if (item->property("editSeconds").isValid() && item->mapToScene(QPointF(7, 7)).x() > 400
                && item->mapToScene(QPointF(7, 7)).x() < window->width() - 200)
                diamond = item;
            for (QQuickItem* child : item->childItems())
                pending.push_back(child);
        }
        if (!diamond) {
            dragStep.push_back(-1);
            return;
        }
        QPoint at = diamond->mapToScene(QPointF(diamond->width() / 2, diamond->height() / 2)).toPoint();
        // The offer of an autosave left by an earlier run would take the mouse.
        if (controller.recoveryAvailable())
            controller.discardAutosave();
        if (QObject* recovery = session.root->findChild<QObject*>(QStringLiteral("recoveryDialog"))) {
            QMetaObject::invokeMethod(recovery, "close");
            settle(window);
        }
        // Pressed until a diamond takes the press.
        for (int attempt = 0; attempt < 5; ++attempt) {
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            settle(window, 100);
            QQuickItem* grabber = window->mouseGrabberItem();
            if (grabber && grabber->parentItem() && grabber->parentItem()->property("editSeconds").isValid())
                break; // this diamond or one lying over it
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            settle(window, 300);
        }
        for (int step = 0; step < 24; ++step) {
            at += QPoint(3, step % 2 ? 1 : -1);
            dragStep.push_back(timedFrame(window, [&] { QTest::mouseMove(window, at); }));
        }
        if (!lane->property("draggingKey").toBool())
            dragStep.push_back(-1); // the press did not become a key drag
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        settle(window);
        controller.undo();
        settle(window);
    };
    for (int round = 0; round < rounds && (wanted("gestures") || wanted("keys")); ++round) {
        selectAndKey(0, select, addKey, round);
        controller.clearSelection();
        settle(window);
        selectAndKey(2, selectLane, addKeyLane, round);
        dragKey();
        controller.clearSelection();
        if (properties)
            properties->setProperty("activeTab", 0);
        settle(window);
        if (only == QLatin1String("keys"))
            continue;

        redraw();
        if (exportDialog) {
            exportOpen.push_back(timedFrame(window, [&] { QMetaObject::invokeMethod(exportDialog, "openDialog"); }));
            settle(window);
            QMetaObject::invokeMethod(exportDialog, "close");
            settle(window);
        }

        controller.setSelection(copied);
        controller.copySelection();
        controller.clearSelection();
        settle(window);
        redraw();
        paste.push_back(timedFrame(window, [&] { controller.pasteAtPlayhead(); }, &pasteCall));
        settle(window);
        undo.push_back(timedFrame(window, [&] { controller.undo(); }, &undoCall));
        settle(window);
        redo.push_back(timedFrame(window, [&] { controller.redo(); }, &redoCall));
        settle(window);
        controller.undo();
        controller.clearSelection();
        settle(window);
    }
    for (int round = 0; round < rounds && wanted("save"); ++round) {
        redraw();
        {
            const QString path = dir.filePath(QStringLiteral("saved-%1.ornik").arg(round));
            QSignalSpy finished(&controller, &EditorState::saveFinished);
            PauseWatch pauses;
            QElapsedTimer timer;
            timer.start();
            controller.saveProject(QUrl::fromLocalFile(path));
            saveCall.push_back(double(timer.nsecsElapsed()) / 1e6);
            waitUntil([&] { return !finished.isEmpty(); }, 60000);
            saveWall.push_back(double(timer.nsecsElapsed()) / 1e6);
            savePause.push_back(pauses.longestMs());
            settle(window);
        }
    }
    const double reference = BenchMedia::median(unchanged);
    printSeries("Unchanged redraw", unchanged, reference);
    printSeries("Select the clip of 1,000 keys, to the frame", select, reference);
    printSeries("Add a key to it, to the frame", addKey, reference);
    printSeries("Select it on the transform tab (its rows and lane shown), to the frame", selectLane, reference);
    printSeries("Add a key to it there, to the frame", addKeyLane, reference);
    printSeries("Drag one of its keys in the lane: each step to the frame", dragStep, reference);
    printSeries("Open the export dialog, to the frame", exportOpen, reference);
    printSeries("Paste 1,000 clips, to the frame", paste, reference);
    printSeries("  its undo, to the frame", undo, reference);
    printSeries("  its redo, to the frame", redo, reference);
    printSeries("Paste 1,000 clips: the call", pasteCall, reference);
    printSeries("  its undo: the call", undoCall, reference);
    printSeries("  its redo: the call", redoCall, reference);
    printSeries("Save: the call", saveCall, reference);
    printSeries("Save: the longest pause of the event loop until it is written", savePause, reference);
    printSeries("Save: until written", saveWall, reference);

    // The folder's import, once: the call, the longest pause until the last result, the whole.
    if (wanted("import")) {
        QSignalSpy finished(&session.library, &AssetLibrary::importFinished);
        PauseWatch pauses;
        int frames = 0;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        session.library.importUrls(importUrls);
        const double callMs = double(timer.nsecsElapsed()) / 1e6;
        const double callCpuMs = threadCpuMs() - cpuBefore;
        waitUntil([&] { return !finished.isEmpty(); }, 600000);
        const double wallMs = double(timer.nsecsElapsed()) / 1e6;
        const double pauseMs = pauses.longestMs();
        settle(window);
        QObject::disconnect(counting);
        std::printf("Import of %d files: the call %.1f ms (%.1f ms of the GUI thread's CPU), the longest pause %.1f ms (%.2fx the goal of %.0f ms), "
                    "all read in %.2f s, %d frames drawn meanwhile, %d assets, load %.1f\n",
                    kImportFiles, callMs, callCpuMs, pauseMs, pauseMs / kGoalMs, kGoalMs, wallMs / 1000, frames,
                    session.library.count(), BenchMedia::loadAverage());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QApplication app(argc, argv);
    RenderLoopChoice::apply();
    if (argc >= 4)
        kImportFiles = std::max(1, std::atoi(argv[3]));
    return run(argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5, argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
}
