// Waveform peaks and the block cache.
// - densePeaks on 10 minutes of 48 kHz stereo audio (PCM WAV and FLAC), against the time
//   `ffmpeg -threads 1 -filter_threads 1 -i f -f null -` takes to decode the same file (counter
//   ratio_vs_ffmpeg), less the tool's start-up (a trivial run right after it, `ffmpeg -f lavfi -i nullsrc
//   -frames:v 0 -f null -`): one decoder thread on both sides, as densePeaks decodes on one.
// - WaveformBlockCache::range over a 60 s window at count 4096 with every block stored, against a
//   plain loop taking the same maxima from one flat array (counter ratio_vs_flat).
#include "media/MediaWaveform.h"
#include "media/WaveformBlockCache.h"
#include "media/WaveformRangeDecoder.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace ornik;

namespace {

bool runFfmpeg(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString tenMinuteFile(const QString& suffix, const QString& codec)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("ornik-bench"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("waveform-10min.") + suffix);
    if (!QFile::exists(path)
        && !runFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("aevalsrc=0.4*sin(2*PI*440*t)+0.1*random(0)|0.4*sin(2*PI*330*t)+0.1*random(1):s=48000:d=600"),
                       QStringLiteral("-c:a"), codec, path}))
        return {};
    return path;
}

// Seconds of ffmpeg's work decoding the file on one thread, its start-up taken off, best of three (the
// work on the WAV file is short beside the start-up it is told from); 0 when it fails.
double ffmpegDecodeSeconds(const QString& path)
{
    return BenchMedia::toolSeconds({QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-filter_threads"),
                                    QStringLiteral("1"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                                    QStringLiteral("null"), QStringLiteral("-")},
                                   3);
}

void densePeaks(benchmark::State& state, const QString& suffix, const QString& codec)
{
    const QString path = tenMinuteFile(suffix, codec);
    if (path.isEmpty()) {
        state.SkipWithError("could not make the fixture");
        return;
    }
    const double reference = ffmpegDecodeSeconds(path);
    if (reference <= 0.0) {
        state.SkipWithError("ffmpeg could not decode the fixture");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ornik::MediaWaveform::DensePeaks peaks = ornik::MediaWaveform::densePeaks(path, 100, 1048576);
        benchmark::DoNotOptimize(peaks.peaks.constData());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ffmpeg_s"] = reference;
    state.counters["ratio_vs_ffmpeg"] = total / double(state.iterations()) / reference;
}

float peakValue(qint64 p)
{
    return float((p * 7919) % 1000) / 1000.0f;
}

void cacheRange(benchmark::State& state)
{
    ornik::WaveformRangeDecoder::setForTesting([](const QString&, double start, double end, int pps) {
        QList<float> peaks;
        const auto first = qint64(std::llround(start * pps));
        for (qint64 i = 0; i < qint64(std::ceil((end - start) * pps)); ++i)
            peaks.append(peakValue(first + i));
        return peaks;
    });
    ornik::WaveformBlockCache cache;
    const QString path = QStringLiteral("/media/clip.wav");
    // Store the blocks of the first ten minutes.
    cache.range(path, 0, 600, 100);
    for (int i = 0; i < 10000; ++i) {
        QCoreApplication::processEvents();
        while (QThreadPool::globalInstance()->activeThreadCount() > 0)
            QThread::usleep(100);
        const QList<float> v = cache.range(path, 0, 600, 100);
        if (std::all_of(v.cbegin(), v.cend(), [](float x) { return x >= 0.0f; }))
            break;
    }

    // The flat reference: the same shares of the same peaks, from one array.
    std::vector<float> flat(60000);
    for (qint64 p = 0; p < 60000; ++p)
        flat[std::size_t(p)] = peakValue(p);
    const int count = 4096;
    std::vector<float> out(count);
    auto flatMaxima = [&](qint64 first) {
        const qint64 span = 6000;
        for (int j = 0; j < count; ++j) {
            const auto s = qint64(double(j) * span / count);
            const auto e = std::max(s + 1, qint64(double(j + 1) * span / count));
            out[std::size_t(j)] = *std::max_element(flat.begin() + first + s, flat.begin() + first + e);
        }
    };
    const int repeats = 2000;
    const auto refStart = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        flatMaxima(r % 500 * 100);
        benchmark::DoNotOptimize(out.data());
    }
    const double reference = std::chrono::duration<double>(std::chrono::steady_clock::now() - refStart).count() / repeats;

    double total = 0.0;
    int step = 0;
    for (auto _ : state) {
        const double start = (step++ % 500) * 1.0; // windows moving through the stored ten minutes
        const auto t0 = std::chrono::steady_clock::now();
        const QList<float> values = cache.range(path, start, 60, count);
        benchmark::DoNotOptimize(values.constData());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["flat_us"] = reference * 1e6;
    state.counters["ratio_vs_flat"] = total / double(state.iterations()) / reference;
    ornik::WaveformRangeDecoder::setForTesting({});
}

} // namespace

BENCHMARK_CAPTURE(densePeaks, wav_s16, QStringLiteral("wav"), QStringLiteral("pcm_s16le"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(densePeaks, flac, QStringLiteral("flac"), QStringLiteral("flac"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cacheRange)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
