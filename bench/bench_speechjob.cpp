// The speech job's two costs that do not belong to the speech model:
//  - readPhase: a whole speech job on 120 s of 48 kHz stereo AAC read through the reader pool as 16 kHz
//    mono, with a transcriber that answers at once; against its outside reference ffmpegMono, the same
//    range decoded by `ffmpeg -i f -ac 1 -ar 16000 -f f32le -y /dev/null`, less the tool's start-up (a trivial
//    run right after it, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`): the job runs in this process.
//  - cancelLatency: from cancelSubtitleGeneration() to the finished signal, with a transcriber that sleeps
//    one 20 ms unit per callback; against oneUnit, a plain 20 ms sleep (expected: one unit plus the event
//    loop's latency).
#include "controller/AppController.h"

#include "model/Project.h"

#include "BenchMedia.h"
#include "RatioReporter.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr auto kUnit = std::chrono::milliseconds(20);
constexpr ornik::TimeUs kSourceUs = 120 * 1000000LL;

QString benchAudio()
{
    return BenchMedia::make(QStringLiteral("speech-120s-48k-stereo.m4a"),
                            {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=120", "-ac", "2",
                             "-c:a", "aac"});
}

// One audio track holding the file's whole length.
void audioTimeline(AppController& c, const QString& path)
{
    ornik::Clip clip;
    clip.id = QStringLiteral("voice");
    clip.type = ornik::ClipType::Audio;
    clip.path = path;
    clip.srcOutUs = kSourceUs;
    clip.timelineDurationUs = kSourceUs;
    ornik::Track track;
    track.type = ornik::TrackType::Audio;
    track.clips = {clip};
    AppControllerTestAccess::project(c).tracks = {track};
}

// The real reads; a transcriber that gives one cue, after `unitsToSleep` callbacks of one unit each
// (stopping when a callback answers false).
JobEngines engines(int unitsToSleep, std::atomic<bool>* transcribing)
{
    JobEngines e = JobEngines::real();
    e.speechAvailable = [] { return true; };
    e.transcribe = [unitsToSleep, transcribing](const std::vector<float>&, const JobEngines::SpeechProgress& progress,
                                                const QString&) {
        if (transcribing)
            transcribing->store(true);
        for (int i = 0; i < unitsToSleep; ++i) {
            std::this_thread::sleep_for(kUnit);
            if (!progress(double(i) / unitsToSleep, QString()))
                return ornik::TranscriptionResult{{}, true, false, {}};
        }
        return ornik::TranscriptionResult{{{0, 1000000, QStringLiteral("one")}}, false, true, {}};
    };
    return e;
}

void readPhase(benchmark::State& state)
{
    const QString path = benchAudio();
    ControllerFixture fixture;
    auto c = fixture.make();
    c->setJobEngines(engines(0, nullptr));
    for (auto _ : state) {
        audioTimeline(*c, path);
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        const auto start = std::chrono::steady_clock::now();
        c->generateSubtitlesForClip(0, 0, QString());
        if (!finished.wait(120000) || !finished.first().at(0).toBool())
            state.SkipWithError("the job failed");
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void ffmpegMono(benchmark::State& state)
{
    const QString path = benchAudio();
    for (auto _ : state) {
        if (!BenchMedia::timeToolIteration(state, {"-i", path, "-ac", "1", "-ar", "16000", "-f", "f32le", "-y", "/dev/null"}))
            break;
    }
}

void cancelLatency(benchmark::State& state)
{
    const QString path = benchAudio();
    ControllerFixture fixture;
    auto c = fixture.make();
    std::atomic<bool> transcribing{false};
    c->setJobEngines(engines(1000000, &transcribing));
    for (auto _ : state) {
        audioTimeline(*c, path);
        transcribing = false;
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        c->generateSubtitlesForClip(0, 0, QString());
        while (!transcribing)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(kUnit / 2);
        const auto start = std::chrono::steady_clock::now();
        c->cancelSubtitleGeneration();
        if (!finished.wait(10000))
            state.SkipWithError("no finish");
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void oneUnit(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kUnit);
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

} // namespace

BENCHMARK(readPhase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ffmpegMono)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(cancelLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(oneUnit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (benchAudio().isEmpty()) {
        std::fprintf(stderr, "could not make the audio file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"readPhase/iterations:3/manual_time", "ffmpegMono/iterations:3/manual_time"},
        {"cancelLatency/iterations:10/manual_time", "oneUnit/iterations:10/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
