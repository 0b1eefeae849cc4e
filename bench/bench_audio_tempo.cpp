// Tempo stream throughput and completeness against the ffmpeg tool's atempo over the same file.
// Reference: `ffmpeg -i src.wav -af atempo=T -f null -`, its start-up taken off (a trivial run right after
// each run, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`): our stream runs in this process. Counters:
// `rtf` audio seconds stretched per wall second, `complete` the delivered share of round(source / tempo)
// frames, `vs_ffmpeg` ffmpeg's time over ours (> 1: faster), `vs_filter` the same with ffmpeg's
// `-af anull` time (reading the file and writing nothing) taken off its atempo time.
#include "audio/AudioAtempo.h"
#include "audio/AudioTempoStream.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 20;

struct Source
{
    QTemporaryDir dir;
    QString wavPath;
    QList<float> samples; // interleaved stereo
};

bool runTool(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// A 20 s 440 Hz stereo sine as a float WAV, made once, and its samples as the ffmpeg tool decodes them.
const Source* source()
{
    static Source* made = [] {
        auto* s = new Source;
        s->wavPath = QDir(s->dir.path()).filePath(QStringLiteral("src.wav"));
        QByteArray raw;
        const bool ok = runTool({"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=f=440:r=%1:d=%2").arg(kRate).arg(kSeconds), "-ac", "2", "-c:a",
                                 "pcm_f32le", s->wavPath})
            && runTool({"-v", "error", "-i", s->wavPath, "-f", "f32le", "-"}, &raw);
        if (ok) {
            s->samples.resize(raw.size() / qsizetype(sizeof(float)));
            std::memcpy(s->samples.data(), raw.constData(), size_t(s->samples.size()) * sizeof(float));
        }
        return s;
    }();
    return made;
}

// Median of five ffmpeg runs of filter `filter` over the source file, each run's start-up taken off; 0 when
// a run fails.
double ffmpegSeconds(const QString& filter)
{
    static QMap<QString, double> cache;
    if (cache.contains(filter))
        return cache.value(filter);
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        const double seconds = BenchMedia::toolWorkSeconds({"-i", source()->wavPath, "-af", filter, "-f", "null", "-"});
        if (seconds <= 0.0)
            return 0.0;
        times.append(seconds);
    }
    std::sort(times.begin(), times.end());
    cache.insert(filter, times.at(2));
    return times.at(2);
}

// Plays the whole source through one stream in blocks: lead-in, then per block push until it is full.
std::int64_t streamThrough(const QList<float>& samples, double tempo, int blockFrames, QList<float>& block)
{
    const int total = int(samples.size() / 2);
    ornik::AudioTempoStream stream;
    if (!stream.start(kRate, tempo))
        return 0;
    const int lead = ornik::AudioTempoStream::leadInFrames(kRate, tempo);
    stream.pushLeadIn(samples.constData(), lead);
    int fed = lead;
    std::int64_t delivered = 0;
    for (;;) {
        while (stream.available() < blockFrames && fed < total) {
            const int n = std::min(stream.sourceFramesFor(blockFrames), total - fed);
            stream.push(samples.constData() + 2 * fed, n);
            fed += n;
        }
        if (fed >= total && !stream.isEnded())
            stream.endOfInput();
        const int got = stream.pull(block.data(), blockFrames);
        if (got == 0)
            break;
        delivered += got;
    }
    return delivered;
}

void BM_TempoStream(benchmark::State& state)
{
    const int blockFrames = int(state.range(0));
    const double tempo = state.range(1) / 10.0;
    const Source* s = source();
    if (s->samples.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the source");
        return;
    }
    QList<float> block(2 * blockFrames);
    std::int64_t delivered = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(delivered = streamThrough(s->samples, tempo, blockFrames, block));
    const double oursSeconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());

    const int total = int(s->samples.size() / 2);
    const int lead = ornik::AudioTempoStream::leadInFrames(kRate, tempo);
    state.counters["rtf"] = (total / double(kRate)) / oursSeconds;
    state.counters["complete"] = delivered / std::round((total - lead) / tempo);
    const double reference = ffmpegSeconds(QStringLiteral("atempo=%1").arg(tempo));
    const double baseline = ffmpegSeconds(QStringLiteral("anull"));
    if (reference <= 0.0 || baseline <= 0.0) {
        state.SkipWithError("ffmpeg failed");
        return;
    }
    state.counters["vs_ffmpeg"] = reference / oursSeconds;
    state.counters["vs_filter"] = reference > baseline ? (reference - baseline) / oursSeconds : 0.0;
}

} // namespace

BENCHMARK(BM_TempoStream)
    ->ArgNames({"block", "tempo_x10"})
    ->ArgsProduct({{1024, 1600, 48000}, {5, 15, 20}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
