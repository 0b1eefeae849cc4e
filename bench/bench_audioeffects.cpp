// CPU time per audio second of each of the 26 audio effect chains, 48 kHz stereo in 1024-frame
// blocks, against outside tools on the same 30 s file, measured in the same run:
//  - `sox in.wav -n <effect>` for echo, chorus, phaser, tremolo and flanger;
//  - `soundstretch in.wav out.wav -pitch=+12` for the pitch chain (at ratio 2).
// Counter `ms_per_audio_s`: wall milliseconds per second of audio (single-threaded, so CPU time).
// The JUCE blocks are ours; the tools run as child processes, so wall time is compared throughout.
// The ratios printed at the end are our time / the tool's time (below 1 is faster than the tool);
// the tools' times include their start-up and file reading.

#include "AudioEffectFactory.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 30;
constexpr int kFrames = kRate * kSeconds;
constexpr int kBlock = 1024;

// The program material: noise plus a sine, stereo, planar.
const std::vector<std::vector<float>>& program()
{
    static const std::vector<std::vector<float>> audio = [] {
        std::vector<std::vector<float>> channels(2, std::vector<float>(kFrames));
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
        for (int i = 0; i < kFrames; ++i) {
            const float tone = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / kRate));
            channels[0][size_t(i)] = tone + noise(generator);
            channels[1][size_t(i)] = tone + noise(generator);
        }
        return channels;
    }();
    return audio;
}

// The same material as a 16-bit stereo WAV file for the tools, written once.
QString programWav()
{
    static const QString path = [] {
        const QString dir = QDir::temp().filePath(QStringLiteral("ornik-bench-media"));
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(QStringLiteral("audio-effects-48k-stereo-30s.wav"));
        QFile out(file + QStringLiteral(".part"));
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        const quint32 dataBytes = quint32(kFrames) * 4;
        QByteArray header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(kRate)
            + le32(kRate * 4) + le16(4) + le16(16) + "data" + le32(dataBytes);
        out.write(header);
        std::vector<qint16> pcm(size_t(kFrames) * 2);
        const auto& audio = program();
        for (size_t i = 0; i < size_t(kFrames); ++i)
            for (size_t c = 0; c < 2; ++c)
                pcm[2 * i + c] = qint16(std::lround(std::clamp(audio[c][i], -1.0f, 1.0f) * 32767.0f));
        out.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * sizeof(qint16)));
        out.close();
        QFile::remove(file);
        return out.rename(file) ? file : QString();
    }();
    return path;
}

void reportPerAudioSecond(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    if (state.iterations() > 0)
        state.counters["ms_per_audio_s"] = std::chrono::duration<double, std::milli>(elapsed).count() / (double(state.iterations()) * kSeconds);
}

void chain(benchmark::State& state, const QString& id)
{
    auto processor = ornik::audiofx::createProcessor(id);
    if (!processor) {
        state.SkipWithError("unknown id");
        return;
    }
    processor->prepare({double(kRate), juce::uint32(kBlock), 2});
    if (id == QLatin1String("pitch"))
        processor->setParameter(QStringLiteral("pitch"), 2.0f); // as the soundstretch reference
    auto audio = program();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        processor->reset();
        audio = program();
        float* pointers[2] = {audio[0].data(), audio[1].data()};
        for (int start = 0; start < kFrames; start += kBlock) {
            juce::dsp::AudioBlock<float> block(pointers, 2, size_t(start), size_t(std::min(kBlock, kFrames - start)));
            processor->process(block);
        }
        benchmark::DoNotOptimize(audio[0].data());
        benchmark::ClobberMemory();
    }
    reportPerAudioSecond(state, std::chrono::steady_clock::now() - started);
}

void tool(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    const QString wav = programWav();
    if (wav.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("tool or fixture missing");
        return;
    }
    const QString output = QDir::temp().filePath(QStringLiteral("ornik-bench-media/soundstretch-out.wav"));
    QStringList args = arguments;
    args.replaceInStrings(QStringLiteral("%in"), wav);
    args.replaceInStrings(QStringLiteral("%out"), output);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError())));
            return;
        }
    }
    reportPerAudioSecond(state, std::chrono::steady_clock::now() - started);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const QString& id : ornik::audiofx::processorIds())
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("chain/") + id), chain, id)->Unit(benchmark::kMillisecond)->UseRealTime();

    const auto sox = [](const char* name, const QStringList& effect) {
        benchmark::RegisterBenchmark((std::string("sox/") + name).c_str(), tool, QStringLiteral("sox"),
                                     QStringList {QStringLiteral("%in"), QStringLiteral("-n")} + effect)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    sox("echo", {"echo", "0.8", "0.9", "60", "0.5"});
    sox("chorus", {"chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"});
    sox("phaser", {"phaser", "0.89", "0.74", "3", "0.4", "0.5", "-t"});
    sox("tremolo", {"tremolo", "5", "40"});
    sox("flanger", {"flanger"});
    benchmark::RegisterBenchmark("soundstretch/pitch+12", tool, QStringLiteral("soundstretch"),
                                 QStringList {QStringLiteral("%in"), QStringLiteral("%out"), QStringLiteral("-pitch=+12")})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    RatioReporter reporter({{"chain/echo/real_time", "sox/echo/real_time"},
                            {"chain/chorus/real_time", "sox/chorus/real_time"},
                            {"chain/phaser/real_time", "sox/phaser/real_time"},
                            {"chain/tremolo/real_time", "sox/tremolo/real_time"},
                            {"chain/flanger/real_time", "sox/flanger/real_time"},
                            {"chain/pitch/real_time", "soundstretch/pitch+12/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
