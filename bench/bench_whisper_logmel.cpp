// The speech model's log-mel front end on one 30 s window of noise, against the numpy reference
// (tests/core/ai/whisper_logmel_reference.py, the same formulas with numpy's FFT and matrix product)
// timing the same window in the same run with /usr/bin/python3.
#include "ai/WhisperLogMel.h"

#include "RatioReporter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace {

struct Fixture
{
    Fixture()
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (float& sample : samples)
            sample = uniform(random);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
    }

    std::vector<float> samples = std::vector<float>(ornik::WhisperLogMel::kWindowSamples);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("noise.f32"));
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_WhisperLogMel(benchmark::State& state)
{
    Fixture& f = fixture();
    ornik::WhisperLogMel mel;
    if (!mel.init()) {
        state.SkipWithError("av_tx refused the transform");
        return;
    }
    for (auto _ : state) {
        std::vector<float> values = mel.compute(f.samples.data(), int(f.samples.size()));
        benchmark::DoNotOptimize(values.data());
    }
}

// The script times its own iterations (after one warm-up), so interpreter start-up is not counted.
void BM_NumpyLogMel(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(ORNIK_WHISPER_MEL_REFERENCE), QStringLiteral("--time"), f.path, QStringLiteral("5") });
        bool ok = false;
        const double seconds = process.waitForFinished(300000) && process.exitCode() == 0
            ? process.readAllStandardOutput().trimmed().toDouble(&ok)
            : 0.0;
        if (!ok) {
            state.SkipWithError("the numpy reference failed (needs python3-numpy)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_WhisperLogMel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumpyLogMel)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

ORNIK_BENCHMARK_MAIN_WITH_RATIOS({ "BM_WhisperLogMel/real_time", "BM_NumpyLogMel/iterations:3/manual_time" })
