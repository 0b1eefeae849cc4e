// The timeline view QML re-reads after every edit, undo step, preview-drag move and live trim: the
// controller's `tracks` property, built from the live project on each read, with the clip maps of clips
// unchanged since the previous read reused. readTracksAllChanged changes every clip between reads (the
// first read of a project, or an edit that moves every clip). The project has 10 tracks
// of 50 clips, each clip with 3 catalogued effects and keyed opacity, plus a subtitle clip of 200 cues.
// The outside references are the frame budget of a 60 Hz display (16.7 ms) and serialising the same
// project to JSON text (QJsonDocument(project.toJson()).toJson()), measured in the same run.
// These are the C++ side alone. What the timeline panel's QML costs with them (opening 300 and 1,000
// clips to the first painted frame, then the frames while zooming and scrolling) is bench_timelineqml.

#include "addons/EffectCatalog.h"
#include "controller/AppController.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr ornik::TimeUs kSecond = 1000000;

double referenceSeconds = 0.0;

// Three compositor effect packages of two parameters each.
bool writeEffectPackages(const QString& root)
{
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("fx%1").arg(i);
        const QJsonObject manifest{
            {"backend", "compositor"}, {"id", id}, {"displayName", id.toUpper()},
            {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"default", 0.5}},
                                      QJsonObject{{"key", "enabled"}, {"type", "bool"}, {"default", 1}}}}};
        QDir().mkpath(QDir(root).filePath(id));
        QFile file(QDir(root).filePath(id + "/effect.json"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(manifest).toJson());
    }
    return true;
}

void fillProject(ornik::Project& project)
{
    project.tracks.clear();
    for (int t = 0; t < 10; ++t) {
        ornik::Track track;
        for (int i = 0; i < 50; ++i) {
            ornik::Clip clip;
            clip.id = QStringLiteral("t%1c%2").arg(t).arg(i);
            clip.name = clip.id;
            clip.path = QStringLiteral("/media/clip-%1.mp4").arg(i);
            clip.timelineStartUs = i * kSecond;
            clip.timelineDurationUs = kSecond;
            clip.srcOutUs = kSecond;
            clip.opacity.setKeyframe(0, 1.0);
            clip.opacity.setKeyframe(kSecond / 2, 0.5);
            for (int e = 0; e < 3; ++e) {
                ornik::Effect effect;
                effect.catalogId = QStringLiteral("fx%1").arg(e);
                effect.name = effect.catalogId;
                effect.parameters.insert(QStringLiteral("amount"), 0.25);
                effect.paramKeyframes[QStringLiteral("amount")].setKeyframe(0, 0.1);
                clip.effects.append(effect);
            }
            track.clips.append(clip);
        }
        project.tracks.append(track);
    }
    ornik::Track subtitles;
    subtitles.type = ornik::TrackType::Subtitle;
    ornik::Clip cues;
    cues.id = QStringLiteral("subtitles");
    cues.type = ornik::ClipType::Subtitle;
    cues.timelineDurationUs = 200 * kSecond;
    for (int i = 0; i < 200; ++i)
        cues.subtitleCues.append({i * kSecond, i * kSecond + kSecond / 2, QStringLiteral("Line %1 of the talk").arg(i)});
    subtitles.clips.append(cues);
    project.tracks.append(subtitles);
}

// Times `body` per iteration; `prepare` runs before it, outside the timed part.
template <typename Body, typename Prepare = void (*)()>
void timed(benchmark::State& state, const char* label, Body body, Prepare prepare = [] {})
{
    double seconds = 0.0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double average = seconds / double(state.iterations());
    state.counters["frameRatio"] = average / kFrameSeconds;
    if (referenceSeconds > 0.0)
        state.counters["jsonRatio"] = average / referenceSeconds;
    std::printf("%s: %.3f ms, %.3fx a 16.7 ms frame, %.3fx serialising the project\n", label, average * 1000.0,
                average / kFrameSeconds, referenceSeconds > 0.0 ? average / referenceSeconds : 0.0);
}

void serialiseProject(benchmark::State& state)
{
    ornik::Project project;
    fillProject(project);
    qsizetype bytes = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = QJsonDocument(project.toJson()).toJson().size();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    referenceSeconds = seconds / double(state.iterations());
    state.counters["jsonKiB"] = double(bytes) / 1024.0;
    std::printf("serialiseProject: %.3f ms per serialisation\n", referenceSeconds * 1000.0);
}

void readTracks(benchmark::State& state)
{
    ControllerFixture fixture;
    auto controller = fixture.make();
    fillProject(AppControllerTestAccess::project(*controller));
    qsizetype count = 0;
    timed(state, "readTracks", [&] { count += controller->tracks().size(); });
    benchmark::DoNotOptimize(count);
}

void readTracksAllChanged(benchmark::State& state)
{
    ControllerFixture fixture;
    auto controller = fixture.make();
    ornik::Project& project = AppControllerTestAccess::project(*controller);
    fillProject(project);
    qsizetype count = 0;
    int step = 0;
    const auto renameEveryClip = [&] {
        ++step;
        for (ornik::Track& track : project.tracks) {
            for (ornik::Clip& clip : track.clips)
                clip.name = clip.id + QString::number(step);
        }
    };
    timed(state, "readTracksAllChanged", [&] { count += controller->tracks().size(); }, renameEveryClip);
    benchmark::DoNotOptimize(count);
}

void moveClipThenReadTracks(benchmark::State& state)
{
    ControllerFixture fixture;
    auto controller = fixture.make();
    fillProject(AppControllerTestAccess::project(*controller));
    qsizetype count = 0;
    int step = 0;
    timed(state, "moveClipThenReadTracks", [&] {
        controller->moveClip(4, 20, 20.0 + double(++step % 2) * 0.25);
        count += controller->tracks().size();
    });
    benchmark::DoNotOptimize(count);
}

} // namespace

BENCHMARK(serialiseProject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(readTracks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(readTracksAllChanged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(moveClipThenReadTracks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_trackviews"));
    QTemporaryDir packages;
    if (!packages.isValid() || !writeEffectPackages(packages.path()))
        return 1;
    ornik::reloadEffectCatalog({packages.path()});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nThese times are the controller's C++ side. The timeline panel's QML side (300 and 1,000 clips: "
                "time to the first painted frame, frame times while zooming and scrolling) is measured by "
                "bench_timelineqml.\n");
    return 0;
}
