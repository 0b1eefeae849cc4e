// The recovery copy written every 15 s while there are unsaved changes: the whole envelope of a 10-track,
// 50-clips-per-track project serialised and written beside the old copy, then renamed over it. The GUI
// thread only hands a snapshot over; a worker serialises and writes. The outside reference is the frame
// budget of a 60 Hz display (16.7 ms): "frameRatio" is the GUI thread's time over it, so above 1 an
// autosave drops a frame of the interface; "writeFrameRatio" is the whole write's time until on disk.

#include "controller/AppController.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr ornik::TimeUs kSecond = 1000000;

void writeRecoveryFile(benchmark::State& state)
{
    ControllerFixture fixture;
    auto controller = fixture.make();
    ornik::Project& project = AppControllerTestAccess::project(*controller);
    project.tracks.clear();
    for (int t = 0; t < 10; ++t) {
        ornik::Track track;
        for (int i = 0; i < 50; ++i) {
            ornik::Clip clip;
            clip.id = QStringLiteral("t%1c%2").arg(t).arg(i);
            clip.path = QStringLiteral("/media/clip-%1.mp4").arg(i);
            clip.timelineStartUs = i * kSecond;
            clip.timelineDurationUs = kSecond;
            clip.srcOutUs = kSecond;
            clip.opacity.setKeyframe(0, 1.0);
            clip.opacity.setKeyframe(kSecond / 2, 0.5);
            track.clips.append(clip);
        }
        project.tracks.append(track);
    }
    AppControllerTestAccess::setDirty(*controller, true);

    // The GUI thread's share is the hand-over of the snapshot; the worker's write is waited for outside
    // the timed part, so that every iteration starts idle.
    double seconds = 0.0;
    double wholeSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AppControllerTestAccess::startRecoveryWrite(*controller);
        const auto handedOver = std::chrono::steady_clock::now();
        AppControllerTestAccess::recoveryWriter(*controller).waitForWrites();
        const auto written = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(handedOver - start).count();
        seconds += elapsed;
        wholeSeconds += std::chrono::duration<double>(written - start).count();
        state.SetIterationTime(elapsed);
    }
    const double average = seconds / double(state.iterations());
    const double wholeAverage = wholeSeconds / double(state.iterations());
    state.counters["frameRatio"] = average / kFrameSeconds;
    state.counters["writeFrameRatio"] = wholeAverage / kFrameSeconds;
    state.counters["fileKiB"] = double(QFileInfo(AppController::recoveryFilePath()).size()) / 1024.0;
    std::printf("writeRecoveryFile: %.3f ms on the GUI thread per write, %.3fx a 16.7 ms frame; %.3f ms until "
                "written (worker), %.3fx a frame\n",
                average * 1000.0, average / kFrameSeconds, wholeAverage * 1000.0, wholeAverage / kFrameSeconds);
}

} // namespace

BENCHMARK(writeRecoveryFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_recovery"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(AppController::recoveryFilePath());
    return 0;
}
