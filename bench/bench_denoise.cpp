// The noise remover on 60 s of noise with an identity network (tests/core/ai/make_denoise_graph.py,
// written by /usr/bin/python3 at start), against the 960-point av_tx transforms it runs: the same
// number of forward (6,908, context frames included) and inverse (6,002) real transforms alone, in the
// same run. The runtime is found where the program finds it (ORNIK_ONNXRUNTIME_DIR, else the runtime
// folder "onnxruntime" of the program's data folder, where scripts/install-onnxruntime.sh puts it).
#include "ai/DeepFilterDenoiser.h"
#include "shell/AppIdentity.h"

#include "RatioReporter.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr size_t kSamples = 60 * 48000;
constexpr int kForwardTransforms = 6908;
constexpr int kInverseTransforms = 6002;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A model folder with the identity network, a square-root periodic Hann window and one band per bin.
struct Fixture
{
    Fixture()
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (float& sample : samples)
            sample = uniform(random);
        const QDir folder(dir.path());
        std::vector<float> tables;
        for (int section = 0; section < 2; ++section) {
            for (int i = 0; i < 481 * 32; ++i) {
                const int bin = section == 0 ? i / 32 : i % 481;
                const int band = section == 0 ? i % 32 : i / 481;
                tables.push_back(band == bin * 32 / 481 ? 1.0f : 0.0f);
            }
        }
        for (int i = 0; i < 960; ++i)
            tables.push_back(float(std::sqrt(0.5 - 0.5 * std::cos(2.0 * M_PI * i / 960.0))));
        ready = writeFile(folder.filePath(QStringLiteral("config.json")), "{}")
            && writeFile(folder.filePath(QStringLiteral("deepfilter-auxiliary.bin")),
                QByteArray(reinterpret_cast<const char*>(tables.data()), qsizetype(tables.size() * sizeof(float))))
            && QProcess::execute(QStringLiteral("/usr/bin/python3"),
                   { QStringLiteral(ORNIK_DENOISE_GRAPH_SCRIPT), QStringLiteral("denoise-identity"),
                       folder.filePath(QStringLiteral("deepfilter.onnx")) })
                == 0;
        qputenv("ORNIK_DENOISE_MODEL_DIR", dir.path().toLocal8Bit());
        // The program's names, so the runtime search looks in its data folder.
        AppIdentity::apply();
        qputenv("ORNIK_ORT_EP", "cpu");
    }

    std::vector<float> samples = std::vector<float>(kSamples);
    QTemporaryDir dir;
    bool ready = false;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_Denoise60s(benchmark::State& state)
{
    Fixture& f = fixture();
    ornik::DeepFilterDenoiser* engine = ornik::DeepFilterDenoiser::instance();
    if (!f.ready || !engine->available()) {
        state.SkipWithError(f.ready ? qPrintable(engine->lastError()) : "cannot write the model folder");
        return;
    }
    double milliseconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<float> cleaned = engine->denoise(f.samples, {});
        benchmark::DoNotOptimize(cleaned.data());
        milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_audio_s"] = milliseconds / double(state.iterations()) / 60.0;
}

void BM_Transforms60s(benchmark::State& state)
{
    const float scale = 1.0f;
    AVTXContext* forward = nullptr;
    AVTXContext* inverse = nullptr;
    av_tx_fn forwardFn = nullptr;
    av_tx_fn inverseFn = nullptr;
    float* time = static_cast<float*>(av_malloc(960 * sizeof(float)));
    AVComplexFloat* spectrum = static_cast<AVComplexFloat*>(av_malloc(482 * sizeof(AVComplexFloat)));
    if (!time || !spectrum || av_tx_init(&forward, &forwardFn, AV_TX_FLOAT_RDFT, 0, 960, &scale, 0) < 0
        || av_tx_init(&inverse, &inverseFn, AV_TX_FLOAT_RDFT, 1, 960, &scale, 0) < 0) {
        state.SkipWithError("av_tx refused the transforms");
    } else {
        const std::vector<float>& samples = fixture().samples;
        for (auto _ : state) {
            for (int i = 0; i < kForwardTransforms; ++i) {
                std::copy_n(samples.data() + size_t(i % 5999) * 480, 960, time);
                forwardFn(forward, spectrum, time, sizeof(float));
                if (i < kInverseTransforms)
                    inverseFn(inverse, time, spectrum, sizeof(float));
            }
            benchmark::DoNotOptimize(time[0]);
        }
    }
    av_tx_uninit(&forward);
    av_tx_uninit(&inverse);
    av_free(time);
    av_free(spectrum);
}

} // namespace

BENCHMARK(BM_Denoise60s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Transforms60s)->Unit(benchmark::kMillisecond)->UseRealTime();

ORNIK_BENCHMARK_MAIN_WITH_RATIOS({ "BM_Denoise60s/real_time", "BM_Transforms60s/real_time" })
