// CPU time per audio second of each of the 26 audio effect chains, 48 kHz stereo in 1024-frame
// blocks, against outside tools on the same 30 s of audio, measured in the same run:
//  - `sox in.wav -n <effects>` for echo, chorus, phaser, tremolo, flanger, the three-band EQ
//    (bass, equalizer, treble), the compressor (compand, the nearest sox has: same threshold, ratio,
//    attack and release), band limit, muffled and underwater, each set to the chain's parameters;
//  - `soundstretch in.wav out.wav -pitch=+12` for the pitch chain (at ratio 2; SoundTouch's default
//    settings on both sides).
// The tools' times are less their start-up and file I/O, measured in the same run (best of five):
// for sox, the same file through an empty effect chain (`sox in.wav -n`); for soundstretch, the same
// command on a 20 ms file plus `sox in.wav out.wav` less `sox short.wav -n` (reading and writing the
// 30 s). Our times are the processing alone (the copy of the input before each run is not timed).
// Counter `ms_per_audio_s`: milliseconds per second of audio (single-threaded on both sides). The
// ratios printed at the end are our time / the tool's time (below 1 is faster than the tool).

#include "AudioEffectFactory.h"
#include "BenchMedia.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <QDir>
#include <QFile>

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

// The first `frames` frames of the material as a 16-bit stereo WAV file for the tools, written once
// per process under `fileName`; empty when it cannot be written.
QString writeWav(const QString& fileName, int frames)
{
    const QString file = QDir(BenchMedia::folder()).filePath(fileName);
    QFile out(file + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const quint32 dataBytes = quint32(frames) * 4;
    QByteArray header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(kRate)
        + le32(kRate * 4) + le16(4) + le16(16) + "data" + le32(dataBytes);
    out.write(header);
    std::vector<qint16> pcm(size_t(frames) * 2);
    const auto& audio = program();
    for (size_t i = 0; i < size_t(frames); ++i)
        for (size_t c = 0; c < 2; ++c)
            pcm[2 * i + c] = qint16(std::lround(std::clamp(audio[c][i], -1.0f, 1.0f) * 32767.0f));
    out.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * sizeof(qint16)));
    out.close();
    QFile::remove(file);
    return out.rename(file) ? file : QString();
}

const QString& programWav()
{
    static const QString path = writeWav(QStringLiteral("audio-effects-48k-stereo-30s.wav"), kFrames);
    return path;
}

const QString& shortWav()
{
    static const QString path = writeWav(QStringLiteral("audio-effects-48k-stereo-20ms.wav"), kRate / 50);
    return path;
}

void reportPerAudioSecond(benchmark::State& state, double processedSeconds)
{
    if (state.iterations() > 0)
        state.counters["ms_per_audio_s"] = processedSeconds * 1e3 / (double(state.iterations()) * kSeconds);
}

// One run of a tool; "%in", "%short" and "%out" in the arguments name the 30 s file, the 20 ms
// file and a scratch output.
struct ToolCommand
{
    QString program;
    QStringList arguments;
};

// A chain beside the tool command doing the same work, and the commands whose times make up the
// tool's start-up and file I/O: the sum of `overhead` less the sum of `overheadOverlap`.
struct Comparison
{
    QString chainId;
    QList<std::pair<QString, float>> parameters;
    std::string referenceName;
    ToolCommand work;
    QList<ToolCommand> overhead;
    QList<ToolCommand> overheadOverlap;
};

ToolCommand sox(const QStringList& effects)
{
    return {QStringLiteral("sox"), QStringList{QStringLiteral("%in"), QStringLiteral("-n")} + effects};
}

// Seconds of one run of the command; negative when it fails or the tool is missing.
double runSeconds(const ToolCommand& command)
{
    QStringList args = command.arguments;
    args.replaceInStrings(QStringLiteral("%in"), programWav());
    args.replaceInStrings(QStringLiteral("%short"), shortWav());
    args.replaceInStrings(QStringLiteral("%out"), QDir(BenchMedia::folder()).filePath(QStringLiteral("audio-effects-out.wav")));
    const auto started = std::chrono::steady_clock::now();
    if (!BenchMedia::runProgram(command.program, args))
        return -1.0;
    return BenchMedia::secondsSince(started);
}

// Best of five runs; negative when a run fails.
double bestSeconds(const ToolCommand& command)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double seconds = runSeconds(command);
        if (seconds < 0.0)
            return seconds;
        best = std::min(best, seconds);
    }
    return best;
}

void chain(benchmark::State& state, const QString& id, const QList<std::pair<QString, float>>& parameters)
{
    auto processor = ornik::audiofx::createProcessor(id);
    if (!processor) {
        state.SkipWithError("unknown id");
        return;
    }
    processor->prepare({double(kRate), juce::uint32(kBlock), 2});
    for (const auto& [name, value] : parameters)
        processor->setParameter(name, value);
    auto audio = program();
    double processedSeconds = 0.0;
    for (auto _ : state) {
        processor->reset();
        audio = program();
        float* pointers[2] = {audio[0].data(), audio[1].data()};
        const auto started = std::chrono::steady_clock::now();
        for (int start = 0; start < kFrames; start += kBlock) {
            juce::dsp::AudioBlock<float> block(pointers, 2, size_t(start), size_t(std::min(kBlock, kFrames - start)));
            processor->process(block);
        }
        benchmark::DoNotOptimize(audio[0].data());
        benchmark::ClobberMemory();
        const double seconds = BenchMedia::secondsSince(started);
        state.SetIterationTime(seconds);
        processedSeconds += seconds;
    }
    reportPerAudioSecond(state, processedSeconds);
}

void tool(benchmark::State& state, const Comparison& comparison)
{
    if (programWav().isEmpty() || shortWav().isEmpty()) {
        state.SkipWithError("could not write the input files");
        return;
    }
    double overheadSeconds = 0.0;
    for (const auto& [commands, sign] : {std::pair{&comparison.overhead, 1.0}, std::pair{&comparison.overheadOverlap, -1.0}}) {
        for (const ToolCommand& command : *commands) {
            const double seconds = bestSeconds(command);
            if (seconds < 0.0) {
                state.SkipWithError(qPrintable(command.program + QStringLiteral(" failed or is missing")));
                return;
            }
            overheadSeconds += sign * seconds;
        }
    }
    double processedSeconds = 0.0;
    for (auto _ : state) {
        const double seconds = runSeconds(comparison.work);
        if (seconds < 0.0) {
            state.SkipWithError(qPrintable(comparison.work.program + QStringLiteral(" failed or is missing")));
            return;
        }
        const double processing = std::max(1e-6, seconds - overheadSeconds);
        state.SetIterationTime(processing);
        processedSeconds += processing;
    }
    state.counters["overhead_ms"] = overheadSeconds * 1e3;
    reportPerAudioSecond(state, processedSeconds);
}

QList<Comparison> comparisons()
{
    const QList<ToolCommand> soxOverhead{sox({})};
    return {
        {"echo", {{"in_gain", 0.8f}, {"out_gain", 0.9f}, {"delay", 60.0f}, {"decay", 0.5f}}, "sox/echo",
         sox({"echo", "0.8", "0.9", "60", "0.5"}), soxOverhead, {}},
        {"chorus",
         {{"in_gain", 0.7f}, {"out_gain", 0.9f}, {"delay", 55.0f}, {"decay", 0.4f}, {"speed", 0.25f}, {"depth", 2.0f}},
         "sox/chorus", sox({"chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"}), soxOverhead, {}},
        {"phaser", {{"in_gain", 0.89f}, {"out_gain", 0.74f}, {"delay", 3.0f}, {"decay", 0.4f}, {"speed", 0.5f}},
         "sox/phaser", sox({"phaser", "0.89", "0.74", "3", "0.4", "0.5", "-t"}), soxOverhead, {}},
        {"tremolo", {{"rate", 5.0f}, {"depth", 0.4f}}, "sox/tremolo", sox({"tremolo", "5", "40"}), soxOverhead, {}},
        {"flanger",
         {{"delay", 0.0f}, {"depth", 2.0f}, {"regen", 0.0f}, {"mix", 71.0f}, {"speed", 0.5f}, {"phase", 25.0f}},
         "sox/flanger", sox({"flanger", "0", "2", "0", "71", "0.5", "sine", "25", "lin"}), soxOverhead, {}},
        {"eq3", {{"low", 3.0f}, {"mid", -2.0f}, {"high", 4.0f}}, "sox/bass,equalizer,treble",
         sox({"bass", "3", "110", "equalizer", "1000", "1.2q", "-2", "treble", "4", "8000"}), soxOverhead, {}},
        {"compressor",
         {{"threshold", -20.0f}, {"ratio", 4.0f}, {"attack", 10.0f}, {"release", 100.0f}, {"makeup", 1.0f}},
         "sox/compand", sox({"compand", "0.01,0.1", "-70,-70,-20,-20,0,-15"}), soxOverhead, {}},
        {"bandlimit", {{"low_cut", 300.0f}, {"high_cut", 3400.0f}}, "sox/highpass,lowpass",
         sox({"highpass", "300", "lowpass", "3400"}), soxOverhead, {}},
        {"muffled", {{"cutoff", 800.0f}, {"gain", 0.8f}}, "sox/lowpass,vol", sox({"lowpass", "800", "vol", "0.8"}),
         soxOverhead, {}},
        {"underwater", {{"cutoff", 500.0f}, {"wet", 1.0f}, {"motion", 0.5f}}, "sox/lowpass,chorus",
         sox({"lowpass", "500", "chorus", "1", "0.9", "50", "0.4", "0.5", "2", "-s"}), soxOverhead, {}},
        {"pitch", {{"pitch", 2.0f}}, "soundstretch/pitch+12",
         {"soundstretch", {"%in", "%out", "-pitch=+12"}},
         {{"soundstretch", {"%short", "%out", "-pitch=+12"}}, {"sox", {"%in", "%out"}}},
         {{"sox", {"%short", "-n"}}}},
    };
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    static const QList<Comparison> table = comparisons();
    for (const QString& id : ornik::audiofx::processorIds()) {
        QList<std::pair<QString, float>> parameters;
        for (const Comparison& comparison : table)
            if (comparison.chainId == id)
                parameters = comparison.parameters;
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("chain/") + id), chain, id, parameters)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Comparison& comparison : table) {
        benchmark::RegisterBenchmark(comparison.referenceName.c_str(), tool, comparison)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        pairs.emplace_back("chain/" + comparison.chainId.toStdString() + "/manual_time",
                           comparison.referenceName + "/manual_time");
    }
    RatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
