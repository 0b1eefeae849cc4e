// The controller's beat, waveform and freeze tools:
//  - reducePeaks: reduceDensePeaks of 1,048,576 values into 2,000 display values (expected well under
//    5 ms); against flatMax, a plain loop taking the same maxima from the same array.
//  - beatJob: a 60 s beat analysis of a timeline of three audio clips (mix at 22,050 Hz through the
//    reader pool, onsets and tempo); against ffmpegMix, `ffmpeg` decoding the three files, mixing them
//    with amix and resampling to 22,050 Hz mono into the null muxer.
//    Every ffmpeg reference has the tool's start-up (`ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`,
//    run right after each reference run) taken off: our side runs in this process, started already.
//  - freezeGrab: freezeFrameAtPlayhead at a new source time each run, from the command to the new
//    clip; against ffmpegStill, `ffmpeg -ss T -i f -frames:v 1 -s 320x180 out.jpg`.
//  - analysis10min: AudioOnsets::analyze on a 10-minute drum pattern at 100 bpm, decoded beforehand to
//    22,050 Hz mono (in-process, the analysis alone); beatJob10min: the whole job on a timeline holding
//    that file (mix through the reader pool, then the analysis); against aubioTempo10min, `aubio tempo`
//    on the same file (decode and analysis), its start-up (the same tool on a 0.1 s file) subtracted.
// The whole-file peaks of a 10-minute file against `ffmpeg -f null` are in bench_waveform.
//  - accuracy/<track>: how close the beats of AudioOnsets::analyze lie to the true beats of four
//    generated 10-minute tracks (clicks at 120 and 128 bpm, drums and bass at 124 bpm, clicks whose
//    tempo ramps from 100 to 140 bpm): for every true beat after the first period, the distance to the
//    nearest reported beat, as its median and worst and the share within 20 ms; the same for
//    `aubio beat` on the same file in the same run when the tool is installed (a peer for comparison
//    only; without it the run says so and reports ours alone).
#include "controller/AppController.h"

#include "media/AudioOnsets.h"
#include "model/Project.h"

#include "BenchMedia.h"
#include "ClickTracks.h"
#include "RatioReporter.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ornik::TimeUs kSecondUs = 1000000;

QString benchSong(int index)
{
    static const char* const kExpressions[] = {
        "0.6*sin(2*PI*1000*t)*lt(mod(t,0.5),0.02)",
        "0.3*sin(2*PI*220*t)+0.05*random(0)",
        "0.4*sin(2*PI*80*t)*lt(mod(t+0.25,1),0.1)",
    };
    return BenchMedia::make(QStringLiteral("beats-song-%1-70s.flac").arg(index),
                            {"-f", "lavfi", "-i", QStringLiteral("aevalsrc='%1':s=44100:d=70").arg(kExpressions[index]),
                             "-ac", "2", "-c:a", "flac"});
}

// Kick on beats 1 and 3, snare on 2 and 4, hats on the eighths, at 100 bpm (44.1 kHz mono WAV).
QString drumPattern(int seconds)
{
    const QString beat = QStringLiteral("mod(t,0.6)");
    const QString eighth = QStringLiteral("mod(t,0.3)");
    const QString odd = QStringLiteral("mod(floor(t/0.6),2)");
    const QString expression
        = QStringLiteral("(1-%3)*0.9*sin(2*PI*(55*%1+4*(1-exp(-%1*40))))*exp(-%1*18)"
                         "+%3*(0.5*(random(0)-0.5)+0.3*sin(2*PI*190*%1))*exp(-%1*35)"
                         "+0.25*(random(1)-0.5)*exp(-%2*220)+0.002*(random(2)-0.5)")
              .arg(beat, eighth, odd);
    return BenchMedia::make(QStringLiteral("beats-drums-100bpm-%1s.wav").arg(seconds),
                            {"-f", "lavfi", "-i", QStringLiteral("aevalsrc='%1':s=44100:d=%2").arg(expression).arg(seconds),
                             "-c:a", "pcm_s16le"});
}

std::vector<float> decodeMono22k(const QString& path)
{
    QByteArray pcm;
    if (!BenchMedia::runProgram(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-i", path, "-ac", "1", "-ar", "22050", "-f", "f32le", "-"}, &pcm))
        return {};
    std::vector<float> samples(size_t(pcm.size()) / sizeof(float));
    std::memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(float));
    return samples;
}

// Best wall time of `aubio tempo path` over `repeats` runs; 0 when it fails.
double aubioTempoSeconds(const QString& path, int repeats)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!BenchMedia::runProgram(QStringLiteral("aubio"), {QStringLiteral("tempo"), path}))
            return 0.0;
        best = std::min(best, BenchMedia::secondsSince(t0));
    }
    return best;
}

void analysis10min(benchmark::State& state)
{
    const std::vector<float> mono = decodeMono22k(drumPattern(600));
    if (mono.empty()) {
        state.SkipWithError("no signal");
        return;
    }
    for (auto _ : state) {
        const ornik::AudioBeatAnalysis result = ornik::AudioOnsets::analyze(mono.data(), int(mono.size()), 22050, 0.0);
        if (std::abs(result.bpm - 100.0) > 0.1)
            state.SkipWithError("wrong tempo");
        benchmark::DoNotOptimize(result.beats.constData());
    }
}

void beatJob10min(benchmark::State& state)
{
    ControllerFixture fixture;
    auto c = fixture.make();
    ornik::Clip clip;
    clip.id = QStringLiteral("drums");
    clip.type = ornik::ClipType::Audio;
    clip.path = drumPattern(600);
    clip.srcOutUs = 600 * kSecondUs;
    clip.timelineDurationUs = 600 * kSecondUs;
    ornik::Track track;
    track.type = ornik::TrackType::Audio;
    track.clips = {clip};
    AppControllerTestAccess::project(*c).tracks = {track};
    double start = 0.0;
    for (auto _ : state) {
        start += 0.001;
        const auto t0 = std::chrono::steady_clock::now();
        c->analyzeBeats(start, 600.0);
        while (c->beatAnalysisRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(BenchMedia::secondsSince(t0));
        if (std::abs(c->beatAnalysis().value(QStringLiteral("bpm")).toDouble() - 100.0) > 0.1)
            state.SkipWithError("wrong tempo");
    }
}

void aubioTempo10min(benchmark::State& state)
{
    const QString path = drumPattern(600);
    const double startUp = aubioTempoSeconds(BenchMedia::make(QStringLiteral("beats-silence-0.1s.wav"),
                                                              {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t",
                                                               "0.1", "-c:a", "pcm_s16le"}),
                                             3);
    for (auto _ : state) {
        const double seconds = aubioTempoSeconds(path, 1);
        if (seconds <= 0.0) {
            state.SkipWithError("aubio tempo failed (scripts/install-deps.sh installs aubio-tools)");
            return;
        }
        state.SetIterationTime(std::max(1e-6, seconds - startUp));
    }
}

struct BeatErrors
{
    double medianMs = 0.0;
    double worstMs = 0.0;
    double foundShare = 0.0; // true beats with a reported beat within 20 ms
};

// For every true beat from `from` seconds on, the distance to the nearest of the sorted `beats`.
BeatErrors beatErrors(const QList<double>& truth, const QList<double>& beats, double from)
{
    std::vector<double> errors;
    for (double t : truth) {
        if (t >= from)
            errors.push_back(beats.isEmpty() ? 1e9 : ClickTracks::distanceToNearest(beats, t));
    }
    BeatErrors result;
    if (errors.empty())
        return result;
    std::sort(errors.begin(), errors.end());
    result.medianMs = errors[errors.size() / 2] * 1000.0;
    result.worstMs = errors.back() * 1000.0;
    result.foundShare = double(std::count_if(errors.cbegin(), errors.cend(), [](double e) { return e <= 0.020; }))
                      / double(errors.size());
    return result;
}

struct AccuracyTrack
{
    const char* name;
    double bpm;
    double endBpm; // a ramp ends here
    bool drumsAndBass;
};

constexpr int kAccuracySeconds = 600;
const AccuracyTrack kAccuracyTracks[] = {{"clicks120", 120.0, 120.0, false},
                                         {"clicks128", 128.0, 128.0, false},
                                         {"drumsAndBass124", 124.0, 124.0, true},
                                         {"ramp100to140", 100.0, 140.0, false}};

bool aubioAvailable()
{
    static const bool available = !QStandardPaths::findExecutable(QStringLiteral("aubio")).isEmpty();
    return available;
}

void accuracy(benchmark::State& state, const AccuracyTrack& track)
{
    const bool ramp = track.endBpm != track.bpm;
    const QString path = ramp ? ClickTracks::rampClickTrack(track.bpm, track.endBpm, kAccuracySeconds)
                         : track.drumsAndBass ? ClickTracks::drumsAndBass(track.bpm, kAccuracySeconds)
                                              : ClickTracks::clickTrack(track.bpm, kAccuracySeconds);
    const std::vector<float> mono = decodeMono22k(path);
    if (mono.empty()) {
        state.SkipWithError("no signal");
        return;
    }
    ornik::AudioBeatAnalysis result;
    for (auto _ : state)
        result = ornik::AudioOnsets::analyze(mono.data(), int(mono.size()), 22050, 0.0);
    const QList<double> truth = ramp ? ClickTracks::rampBeatTimes(track.bpm, track.endBpm, kAccuracySeconds)
                                     : ClickTracks::beatTimes(track.bpm, kAccuracySeconds);
    const double from = 60.0 / track.bpm;
    const BeatErrors ours = beatErrors(truth, result.beats, from);
    state.counters["bpm"] = result.bpm;
    state.counters["median_ms"] = ours.medianMs;
    state.counters["worst_ms"] = ours.worstMs;
    state.counters["found"] = ours.foundShare;
    if (aubioAvailable()) {
        const BeatErrors peer = beatErrors(truth, ClickTracks::aubioBeats(path), from);
        state.counters["aubio_median_ms"] = peer.medianMs;
        state.counters["aubio_worst_ms"] = peer.worstMs;
        state.counters["aubio_found"] = peer.foundShare;
    }
}

QString benchVideo()
{
    return BenchMedia::make(QStringLiteral("freeze-testsrc2-1080p-60s.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=60", "-c:v", "libx264", "-preset",
                             "veryfast", "-g", "150", "-pix_fmt", "yuv420p"});
}

void threeClipTimeline(AppController& c)
{
    QList<ornik::Track> tracks;
    for (int i = 0; i < 3; ++i) {
        ornik::Clip clip;
        clip.id = QStringLiteral("song%1").arg(i);
        clip.type = ornik::ClipType::Audio;
        clip.path = benchSong(i);
        clip.srcOutUs = 70 * kSecondUs;
        clip.timelineDurationUs = 70 * kSecondUs;
        ornik::Track track;
        track.type = ornik::TrackType::Audio;
        track.clips = {clip};
        tracks.append(track);
    }
    AppControllerTestAccess::project(c).tracks = tracks;
}

std::vector<float> denseValues()
{
    std::vector<float> values(1048576);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float((i * 7919) % 1000) / 1000.0f;
    return values;
}

void reducePeaks(benchmark::State& state)
{
    const std::vector<float> raw = denseValues();
    const QList<float> values(raw.cbegin(), raw.cend());
    for (auto _ : state) {
        const QVariantList reduced = AppController::reduceDensePeaks(values, int(values.size()), 2000);
        benchmark::DoNotOptimize(reduced.constData());
    }
}

void flatMax(benchmark::State& state)
{
    const std::vector<float> values = denseValues();
    std::vector<double> out(2000);
    const qint64 n = qint64(values.size());
    for (auto _ : state) {
        for (qint64 i = 0; i < 2000; ++i) {
            const qint64 start = i * n / 2000;
            const qint64 end = (i + 1) * n / 2000;
            out[std::size_t(i)] = *std::max_element(values.cbegin() + start, values.cbegin() + end);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void beatJob(benchmark::State& state)
{
    ControllerFixture fixture;
    auto c = fixture.make();
    threeClipTimeline(*c);
    double start = 0.0;
    for (auto _ : state) {
        // A new range each run, so the stored one does not answer.
        start += 0.001;
        const auto t0 = std::chrono::steady_clock::now();
        c->analyzeBeats(start, 60.0);
        while (c->beatAnalysisRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(BenchMedia::secondsSince(t0));
        if (c->beatAnalysis().value(QStringLiteral("bpm")).toDouble() <= 0.0)
            state.SkipWithError("no tempo found");
    }
}

void ffmpegMix(benchmark::State& state)
{
    for (auto _ : state) {
        if (!BenchMedia::timeToolIteration(state, {"-i", benchSong(0), "-i", benchSong(1), "-i", benchSong(2), "-t", "60",
                                                   "-filter_complex", "amix=inputs=3", "-ar", "22050", "-ac", "1", "-f",
                                                   "null", "-"}))
            break;
    }
}

void freezeGrab(benchmark::State& state)
{
    ControllerFixture fixture;
    auto c = fixture.make();
    ornik::Clip clip;
    clip.id = QStringLiteral("video");
    clip.path = benchVideo();
    clip.srcOutUs = 60 * kSecondUs;
    clip.timelineDurationUs = 60 * kSecondUs;
    ornik::Track track;
    track.clips = {clip};
    AppControllerTestAccess::project(*c).tracks = {track};
    double playhead = 2.0;
    for (auto _ : state) {
        // A time never grabbed before, well past a key frame, so each run decodes.
        playhead += 1.37;
        c->setPlayheadSeconds(playhead);
        const int steps = AppControllerTestAccess::undoStack(*c).count();
        const auto t0 = std::chrono::steady_clock::now();
        c->freezeFrameAtPlayhead();
        while (AppControllerTestAccess::undoStack(*c).count() == steps && !c->lastMessage().startsWith("Couldn"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(BenchMedia::secondsSince(t0));
        if (AppControllerTestAccess::undoStack(*c).count() == steps)
            state.SkipWithError("no still");
    }
}

void ffmpegStill(benchmark::State& state)
{
    QTemporaryDir dir;
    double playhead = 2.0;
    for (auto _ : state) {
        playhead += 1.37;
        if (!BenchMedia::timeToolIteration(state, {"-y", "-ss", QString::number(playhead), "-i", benchVideo(),
                                                   "-frames:v", "1", "-s", "320x180",
                                                   dir.filePath(QStringLiteral("out.jpg"))}))
            break;
    }
}

} // namespace

BENCHMARK(reducePeaks)->Unit(benchmark::kMillisecond);
BENCHMARK(flatMax)->Unit(benchmark::kMillisecond);
BENCHMARK(beatJob)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ffmpegMix)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(analysis10min)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(beatJob10min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(aubioTempo10min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(freezeGrab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(ffmpegStill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (benchSong(0).isEmpty() || benchSong(1).isEmpty() || benchSong(2).isEmpty() || benchVideo().isEmpty()
        || drumPattern(600).isEmpty()) {
        std::fprintf(stderr, "could not make the media files\n");
        return 1;
    }
    for (const AccuracyTrack& track : kAccuracyTracks) {
        benchmark::RegisterBenchmark((std::string("accuracy/") + track.name).c_str(), accuracy, track)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    if (!aubioAvailable())
        std::fprintf(stderr, "aubio is not installed: accuracy/* reports no peer figures "
                             "(Debian's aubio-tools provides `aubio beat`)\n");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"reducePeaks", "flatMax"},
        {"beatJob/iterations:3/manual_time", "ffmpegMix/iterations:3/manual_time"},
        {"analysis10min/iterations:3", "aubioTempo10min/iterations:3/manual_time"},
        {"beatJob10min/iterations:3/manual_time", "aubioTempo10min/iterations:3/manual_time"},
        {"freezeGrab/iterations:10/manual_time", "ffmpegStill/iterations:10/manual_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
