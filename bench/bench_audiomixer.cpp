// Timeline mixing throughput on the playback path: 8 clips of 20 s each over 8 float WAV files, mixed in
// 1,024-frame blocks at 48 kHz on one thread, through the real reader pool.
// Counters: `rtf` audio seconds mixed per wall second, `worst_ms` the slowest block after the first
// (21.3 ms is the real-time budget), `first_ms` the first block (files opened, streams and racks started),
// `vs_ffmpeg` the reference's wall time over ours (> 1: faster).
// References, on the same files: `ffmpeg -filter_complex amix=inputs=8 -f null -` for the dry clips,
// `ffmpeg -af atempo=1.5 -f null -` (times 8, one run per file) for the stretched ones, each less the
// tool's start-up per launch (its trivial run, `ffmpeg -f lavfi -i nullsrc -frames:v 0 -f null -`), and
// for the effect clips `lowshelf,equalizer,highshelf,acompressor,aecho` on each input with the racks'
// parameters, then `amix`, on one filter thread; that time is less ffmpeg's start-up (a run over 10 ms
// of the same eight inputs).
#include "audio/AudioEffectCatalog.h"
#include "audio/AudioMixer.h"

#include "model/Project.h"

#include <benchmark/benchmark.h>

#include "BenchMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 20;
constexpr int kClips = 8;
constexpr int kBlock = 1024;
constexpr qint64 kSecond = 1000000;

bool runTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), args);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Eight float WAV sines of different pitch, made once.
const QStringList& sources()
{
    static QTemporaryDir dir;
    static const QStringList made = [] {
        QStringList paths;
        for (int i = 0; i < kClips; ++i) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("src%1.wav").arg(i));
            if (!runTool({ "-v", "error", "-y", "-f", "lavfi", "-i",
                           QStringLiteral("sine=f=%1:r=%2:d=%3").arg(220 + 55 * i).arg(kRate).arg(kSeconds), "-ac",
                           "2", "-c:a", "pcm_f32le", path }))
                return QStringList();
            paths.append(path);
        }
        return paths;
    }();
    return made;
}

// Median wall time of three runs.
double ffmpegSeconds(const QString& key, const QList<QStringList>& runs)
{
    static QMap<QString, double> cache;
    if (cache.contains(key))
        return cache.value(key);
    QList<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const QStringList& args : runs)
            if (!runTool(args))
                return 0.0;
        times.append(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    cache.insert(key, times.at(1));
    return times.at(1);
}

// Seconds ffmpeg's start-up takes `launches` times: its trivial run, once per launch of a reference.
double startUpSeconds(int launches)
{
    const QList<QStringList> runs(launches, QStringList{ "-v", "error" } + BenchMedia::toolStartUpArgs());
    return ffmpegSeconds(QStringLiteral("start-up-%1").arg(launches), runs);
}

// The time of a reference made of `launches` ffmpeg runs, less their start-up; 0 when either failed.
double lessStartUp(double seconds, int launches)
{
    const double startUp = startUpSeconds(launches);
    return seconds > 0.0 && startUp > 0.0 ? std::max(1e-6, seconds - startUp) : 0.0;
}

double amixSeconds()
{
    QStringList args { "-v", "error" };
    for (const QString& path : sources())
        args << "-i" << path;
    args << "-filter_complex" << QStringLiteral("amix=inputs=%1").arg(kClips) << "-f" << "null" << "-";
    return lessStartUp(ffmpegSeconds(QStringLiteral("amix"), { args }), 1);
}

// The effect chain of the bench packages in ffmpeg's filters, on every input, then the mix.
QStringList effectChainArgs(const QString& duration)
{
    QStringList args { "-v", "error", "-filter_complex_threads", "1" };
    QString graph;
    for (int i = 0; i < kClips; ++i) {
        args << "-t" << duration << "-i" << sources().at(i);
        graph += QStringLiteral("[%1]lowshelf=f=110:g=3,equalizer=f=1000:t=q:w=1.2:g=0,highshelf=f=8000:g=0,"
                                "acompressor=threshold=-18dB:ratio=2:attack=20:release=250:makeup=1,"
                                "aecho=0.8:0.9:100:0.4[a%1];")
                     .arg(i);
    }
    for (int i = 0; i < kClips; ++i)
        graph += QStringLiteral("[a%1]").arg(i);
    graph += QStringLiteral("amix=inputs=%1").arg(kClips);
    args << "-filter_complex" << graph << "-f" << "null" << "-";
    return args;
}

double effectChainSeconds()
{
    const double full = ffmpegSeconds(QStringLiteral("chain"), { effectChainArgs(QString::number(kSeconds)) });
    const double startUp = ffmpegSeconds(QStringLiteral("chain-start"), { effectChainArgs(QStringLiteral("0.01")) });
    return full > startUp ? full - startUp : 0.0;
}

double atempoSeconds()
{
    QList<QStringList> runs;
    for (const QString& path : sources())
        runs.append({ "-v", "error", "-i", path, "-af", "atempo=1.5", "-f", "null", "-" });
    return lessStartUp(ffmpegSeconds(QStringLiteral("atempo"), runs), int(runs.size()));
}

enum Scenario { Dry, Speed, Crossfades, Effects, Pitch };

// Audio-effect packages for the effect scenarios, loaded into the catalog once.
void loadEffectPackages()
{
    static QTemporaryDir dir;
    static const bool loaded = [] {
        // Every parameter the ffmpeg chain sets, with the same values.
        const struct
        {
            const char* id;
            const char* processor;
            QList<QPair<const char*, double>> values;
        } packages[] = { { "bench-eq3", "eq3", { { "low", 3.0 }, { "mid", 0.0 }, { "high", 0.0 } } },
                         { "bench-compressor", "compressor",
                           { { "threshold", -18.0 }, { "ratio", 2.0 }, { "attack", 20.0 }, { "release", 250.0 },
                             { "makeup", 1.0 } } },
                         { "bench-echo", "echo",
                           { { "in_gain", 0.8 }, { "out_gain", 0.9 }, { "delay", 100.0 }, { "decay", 0.4 } } },
                         { "bench-pitch", "pitch", { { "pitch", 1.25 } } } };
        for (const auto& p : packages) {
            QJsonArray parameters;
            for (const auto& [key, value] : p.values)
                parameters.append(QJsonObject { { "key", key }, { "min", -60 }, { "max", 1000 }, { "default", value } });
            const QJsonObject manifest { { "backend", "juce" }, { "id", p.id }, { "processor", p.processor },
                                         { "parameters", parameters } };
            QDir().mkpath(QDir(dir.path()).filePath(p.id));
            QFile file(QDir(dir.path()).filePath(QStringLiteral("%1/audio-effect.json").arg(p.id)));
            if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(manifest).toJson()) < 0)
                return false;
        }
        ornik::reloadAudioEffectCatalog({ dir.path() });
        return true;
    }();
    Q_UNUSED(loaded);
}

QList<ornik::Effect> effectsFor(Scenario scenario)
{
    QStringList ids;
    if (scenario == Effects)
        ids = { "bench-eq3", "bench-compressor", "bench-echo" };
    else if (scenario == Pitch)
        ids = { "bench-pitch" };
    QList<ornik::Effect> effects;
    for (const QString& id : ids) {
        ornik::Effect effect;
        effect.catalogId = id;
        effects.append(effect);
    }
    return effects;
}

// Eight clips, each on its own audio track; crossfades pair them up on four tracks.
ornik::Project projectFor(Scenario scenario)
{
    ornik::Project project;
    const qint64 length = kSeconds * kSecond;
    for (int i = 0; i < kClips; ++i) {
        ornik::Clip clip;
        clip.id = QStringLiteral("c%1").arg(i);
        clip.type = ornik::ClipType::Audio;
        clip.path = sources().at(i);
        clip.timelineDurationUs = length;
        clip.srcOutUs = length;
        clip.audioEffects = effectsFor(scenario);
        if (scenario == Speed) {
            clip.speed = 1.5;
            clip.timelineDurationUs = qint64(length / 1.5);
        }
        if (scenario == Crossfades && i % 2 == 1) {
            // Overlapping its partner for the whole span: one long crossfade window.
            ornik::Track& track = project.tracks.last();
            clip.timelineStartUs = kSecond / 100;
            track.clips.append(clip);
            ornik::Transition transition;
            transition.fromClipId = track.clips.first().id;
            transition.toClipId = clip.id;
            track.transitions.append(transition);
            continue;
        }
        ornik::Track track;
        track.type = ornik::TrackType::Audio;
        track.clips.append(clip);
        project.tracks.append(track);
    }
    return project;
}

void BM_Mix(benchmark::State& state)
{
    const Scenario scenario = Scenario(state.range(0));
    if (sources().size() != kClips) {
        state.SkipWithError("ffmpeg could not make the sources");
        return;
    }
    loadEffectPackages();
    const ornik::Project project = projectFor(scenario);
    const qint64 spanUs = scenario == Speed ? qint64(kSeconds * kSecond / 1.5) : kSeconds * kSecond;
    QList<float> block(2 * kBlock);
    double worst = 0.0;
    double first = 0.0;
    qint64 mixedFrames = 0;
    QElapsedTimer total;
    total.start();
    for (auto _ : state) {
        AudioMixer mixer;
        mixer.setProject(&project);
        for (qint64 t = 0; t < spanUs; t += qint64(kBlock) * kSecond / kRate) {
            QElapsedTimer timer;
            timer.start();
            mixer.mix(t, kBlock, kRate, block.data());
            const double ms = timer.nsecsElapsed() / 1e6;
            if (t == 0)
                first = std::max(first, ms);
            else
                worst = std::max(worst, ms);
            mixedFrames += kBlock;
            benchmark::DoNotOptimize(block.data());
        }
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    state.counters["rtf"] = (mixedFrames / double(kRate)) / seconds;
    state.counters["worst_ms"] = worst;
    state.counters["first_ms"] = first;
    const double perRun = seconds / double(state.iterations());
    const double reference = scenario == Dry ? amixSeconds()
        : scenario == Speed                  ? atempoSeconds()
        : scenario == Effects                ? effectChainSeconds()
                                             : 0.0;
    if (reference > 0.0)
        state.counters["vs_ffmpeg"] = reference / perRun;
}

} // namespace

BENCHMARK(BM_Mix)
    ->ArgName("dry0_speed1_crossfade2_effects3_pitch4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
