// The timeline panel in a real window on the real controller: a project of 300 and of 1,000 clips on
// six tracks (ManyClipsProject) is opened from its bundle file, and the benchmark times the open up to
// the first frame painted with the clips, then the frames while the view zooms (Ctrl+wheel, in and out
// again) and scrolls (the wheel, across the whole project). A frame's time runs from the wheel event to
// the end of the frame it caused. There is no outside program that draws this panel, so the times are
// plain, set against the goals (open within 3 s, no frame over 50 ms) and the 16.7 ms of a 60 Hz frame.
// The zoom also prints the most clip items the rows held and how many remain at the widest zoom. A zoom
// holds back the items of clips that come until it rests; back at zoom 1 the benchmark waits for them
// (the window drawing nothing for half a second) and prints the event loop's longest hold-up meanwhile,
// as after the open.
// Needs a display (xvfb-run); the machine's load shows in the times. Once the clips' pictures have all
// come in (the window draws nothing for half a second), the frame that redraws an unchanged picture is
// printed as the machine's own floor. Arguments: other clip counts. With ORNIK_BENCH_QML_IMPORT naming
// a folder that holds a copy of build/qml/Ornik, the panel's QML is read from there, so that two
// versions of it can be compared without a rebuild.

#include "app/ControllerFixture.h"
#include "app/ManyClipsProject.h"
#include "controller/EditorState.h"
#include "library/AssetLibrary.h"
#include "shell/AppStartup.h"
#include "shell/RenderLoopChoice.h"

#include "BenchWindowSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

using BenchWindow::waitUntil;

// Milliseconds from `act` to the end of the next frame of `window`.
template <typename Act>
double timedFrame(QQuickWindow* window, Act act)
{
    QElapsedTimer timer;
    bool swapped = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    timer.start();
    act();
    window->update();
    waitUntil([&] { return swapped; }, 5000);
    QObject::disconnect(connection);
    return double(timer.nsecsElapsed()) / 1e6;
}

void sendWheel(QQuickWindow* window, QPointF at, int deltaY, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

struct Settling
{
    double ms = 0;           // until the last frame
    int frames = 0;          // drawn meanwhile
    double longestBusyMs = 0; // the longest wait of a 1 ms timer: the event loop's longest hold-up
};

// Runs the event loop until the window has drawn nothing for half a second (at most 30 s).
Settling settle(QQuickWindow* window)
{
    Settling settling;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        ++settling.frames;
        sinceFrame.restart();
    });
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        settling.longestBusyMs = std::max(settling.longestBusyMs, double(sinceTick.nsecsElapsed()) / 1e6 - 1.0);
        sinceTick.restart();
    });
    ticks.start(1);
    waitUntil([&] { return sinceFrame.elapsed() >= 500; }, 30000);
    QObject::disconnect(counting);
    settling.ms = double(clock.elapsed() - sinceFrame.elapsed());
    return settling;
}

struct Series
{
    std::vector<double> ms;

    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
};

void report(const char* what, int clips, const Series& series)
{
    std::printf("%4d clips, %s: %zu frames, median %.1f ms (%.2fx a 60 Hz frame), worst %.1f ms (goal 50 ms)\n",
                clips, what, series.ms.size(), series.median(), series.median() / kFrameMs, series.worst());
}

bool makeMedia(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-f", "lavfi", "-i",
                  "sine=frequency=330:duration=20", "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-shortest", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Clip items the track rows hold: the rows of the tracks' clip models.
int clipItems(QObject* panel)
{
    QQmlExpression count(qmlContext(panel), panel,
                         QStringLiteral("{ let n = 0; for (let i = 0; i < trackModel.count; ++i) "
                                        "n += trackModel.clipModel(i).count; n }"));
    return count.evaluate().toInt();
}

int clipTotal(EditorState& controller)
{
    int total = 0;
    for (const QVariant& track : controller.tracks())
        total += int(track.toMap().value(QStringLiteral("clips")).toList().size());
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QGuiApplication app(argc, argv);
    RenderLoopChoice::apply();

    QTemporaryDir dir;
    const QString media = dir.filePath(QStringLiteral("many-clips.mp4"));
    if (!dir.isValid() || !makeMedia(media)) {
        std::printf("failed: no test media\n");
        return 1;
    }

    AssetLibrary library;
    ControllerFixture fixture;
    std::unique_ptr<EditorState> controller = fixture.make<EditorState>(&library);
    const AppStartup::PublishedServices services{&library, controller.get(), nullptr, nullptr, nullptr};
    AppStartup::publishServices(&services);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (qEnvironmentVariableIsSet("ORNIK_BENCH_QML_IMPORT"))
        engine.addImportPath(qEnvironmentVariable("ORNIK_BENCH_QML_IMPORT"));
    AppStartup::addImageProviders(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ornik\nWindow { width: 1600; height: 560; visible: true\n"
                      "  TimelinePanel { objectName: \"panel\"; anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/TimelineWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::printf("failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject* panel = window->findChild<QObject*>(QStringLiteral("panel"));
    QObject* flick = window->findChild<QObject*>(QStringLiteral("flick"));
    waitUntil([&] { return window->isExposed(); }, 5000);
    timedFrame(window, [] {});

    // Clip counts from the command line, 300 and 1,000 by default.
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(QByteArray(argv[i]).toInt());
    if (counts.empty())
        counts = {300, 1000};
    for (const int clips : counts) {
        controller->newProject();
        timedFrame(window, [] {});
        const QString bundle = dir.filePath(QStringLiteral("many-%1.ornik").arg(clips));
        if (!ManyClipsProject::writeBundle(bundle, ManyClipsProject::make(clips, media, 20000000))) {
            std::printf("failed: bundle\n");
            return 1;
        }

        // Open: from the call to the end of the first frame painted once the clips are in.
        QElapsedTimer open;
        int framesAfterLoad = -1;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
            if (framesAfterLoad >= 0)
                ++framesAfterLoad;
        });
        open.start();
        controller->loadProject(QUrl::fromLocalFile(bundle));
        const bool loaded = waitUntil([&] { return clipTotal(*controller) == clips; }, 60000);
        framesAfterLoad = 0;
        window->update();
        const bool painted = loaded && waitUntil([&] { return framesAfterLoad > 0; }, 60000);
        QObject::disconnect(counting);
        const double openMs = double(open.nsecsElapsed()) / 1e6;
        if (!painted) {
            std::printf("%4d clips, open: failed\n", clips);
            continue;
        }
        std::printf("%4d clips, open to the first painted frame: %.0f ms (goal 3000 ms)\n", clips, openMs);

        // The pictures of the clips keep arriving after the open.
        const Settling opened = settle(window);
        std::printf("%4d clips, the window settles %.0f ms after the first frame, %d frames drawn meanwhile, "
                    "the event loop held up at most %.1f ms\n",
                    clips, opened.ms, opened.frames, opened.longestBusyMs);

        // The machine's own cost of a frame: the same picture drawn again.
        Series still;
        for (int step = 0; step < 20; ++step)
            still.ms.push_back(timedFrame(window, [] {}));
        report("an unchanged frame", clips, still);

        const QPointF overTracks(600, window->height() - 200);
        Series zoom;
        int mostItems = 0;
        for (int step = 0; step < 24; ++step) {
            zoom.ms.push_back(timedFrame(window, [&] { sendWheel(window, overTracks, 120, Qt::ControlModifier); }));
            mostItems = std::max(mostItems, clipItems(panel));
        }
        for (int step = 0; step < 48; ++step) {
            zoom.ms.push_back(timedFrame(window, [&] { sendWheel(window, overTracks, -120, Qt::ControlModifier); }));
            mostItems = std::max(mostItems, clipItems(panel));
        }
        report("zooming", clips, zoom);
        std::printf("%4d clips, zooming: at most %d clip items, %d at the widest zoom\n", clips, mostItems,
                    clipItems(panel));

        // Back at zoom 1, the items the zoom held back come in turns.
        panel->setProperty("zoom", 1.0);
        flick->setProperty("contentX", 0);
        timedFrame(window, [] {});
        const Settling rested = settle(window);
        std::printf("%4d clips, after the zoom the window settles in %.0f ms (%d frames, %d clip items), the event "
                    "loop held up at most %.1f ms (goal 50 ms)\n",
                    clips, rested.ms, rested.frames, clipItems(panel), rested.longestBusyMs);
        Series scroll;
        const double end = flick->property("contentWidth").toDouble() - flick->property("width").toDouble();
        while (flick->property("contentX").toDouble() < end && scroll.ms.size() < 2000)
            scroll.ms.push_back(timedFrame(window, [&] { sendWheel(window, overTracks, -240, Qt::ShiftModifier); }));
        report("scrolling", clips, scroll);
    }
    root.reset();
    controller.reset();
    return 0;
}
