// Writing and extracting a project bundle with a 1 GiB raw file and a 200 MiB .wav.
// Outside references, timed in the same run on the same files:
//   write:   `cp` plus `sha256sum` of the raw file, and `zstd -10` of the .wav;
//   extract: `cp` plus `sha256sum` of the bundle.
// Peak memory is printed after each step: raw files stream through 1 MiB chunks, so it stays near the
// .wav's size (read whole and compressed) whatever the raw file's size.
#include "project/ProjectBundle.h"

#include "RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// Keep this a whole multiple of kMiB: writeRaw only writes full chunks, so any other size would be
// rounded up.
constexpr qint64 kRawBytes = 1024 * kMiB;
constexpr qint64 kWavBytes = 200 * kMiB;

// Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB. The value is the highest the
// process has reached so far and never falls, and RUSAGE_SELF leaves out the child processes
// started by runTool.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Bytes zstd cannot shrink, as in a compressed video.
bool writeRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<quint64> chunk(kMiB / 8);
    // The xorshift state must not start at zero, or every word would be zero and the file would
    // compress to almost nothing. It carries over from chunk to chunk, so the chunks differ, and
    // the fixed seed gives the same file on each run.
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (qint64 written = 0; written < kRawBytes; written += kMiB) {
        for (quint64& word : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        if (file.write(reinterpret_cast<const char*>(chunk.data()), kMiB) != kMiB)
            return false;
    }
    return true;
}

// 16-bit stereo PCM: a tone with a little noise in the low bits, about as compressible as recorded sound.
bool writeWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // 209,715,200 - 44 = 209,715,156 bytes of samples, a whole number of 4-byte stereo frames. The
    // header stores sizes in 32 bits, so kWavBytes has to stay below 4 GiB.
    const quint32 dataBytes = quint32(kWavBytes - 44);
    QByteArray header(44, '\0');
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts what follows its own field: the 36 remaining header bytes plus the
    // samples.
    qToLittleEndian<quint32>(dataBytes + 36, h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(2, h + 22);
    qToLittleEndian<quint32>(44100, h + 24);
    qToLittleEndian<quint32>(44100 * 4, h + 28);
    qToLittleEndian<quint16>(4, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    file.write(header);

    std::vector<qint16> samples(kMiB / 2);
    quint32 noise = 12345;
    qint64 frame = 0;
    for (qint64 written = 0; written < dataBytes;) {
        // frame runs on across chunks, so the tone has no jump where one chunk meets the next.
        for (size_t i = 0; i < samples.size(); i += 2, ++frame) {
            noise = noise * 1664525u + 1013904223u;
            const double tone = 8000.0 * std::sin(2.0 * M_PI * 440.0 * double(frame) / 44100.0);
            // The top 6 bits of noise give 0 to 63, shifted to -32 to 31. Added to a tone of at
            // most 8000 either way, the sum fits in 16 bits.
            samples[i] = samples[i + 1] = qint16(tone + double(int(noise >> 26) - 32));
        }
        // The last pass writes 44 bytes less than a full chunk, which brings header and samples to
        // exactly 200 MiB.
        const qint64 want = std::min<qint64>(kMiB, dataBytes - written);
        if (file.write(reinterpret_cast<const char*>(samples.data()), want) != want)
            return false;
        written += want;
    }
    return true;
}

// Waits without a time limit. Commands joined with && stop at the first failure, whose exit code
// makes this return false.
bool runTool(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral("sh"), { QStringLiteral("-c"), command });
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Members are initialised in the order declared, so ok must stay last: its initialiser writes the
// files and needs dir, raw and wav ready. The directory is made under the working directory and
// removed with the object.
struct Fixture
{
    QTemporaryDir dir { QDir::current().filePath(QStringLiteral("bench-bundle-XXXXXX")) };
    QString raw = dir.filePath(QStringLiteral("take.mp4"));
    QString wav = dir.filePath(QStringLiteral("voice.wav"));
    QString bundle = dir.filePath(QStringLiteral("project.ornik"));
    bool ok = dir.isValid() && writeRaw(raw) && writeWav(wav);

    ornik::bundle::WriteRequest request() const
    {
        ornik::bundle::WriteRequest r;
        r.document = QJsonObject { { QStringLiteral("version"), 3 } };
        r.projectId = QStringLiteral("bench");
        for (const QString& path : { raw, wav }) {
            ornik::bundle::MediaEntry entry;
            entry.originalPath = path;
            entry.embedded = true;
            r.media.append(entry);
        }
        return r;
    }
};

// The first caller pays for making the files, ahead of its timed loop; later benchmarks share them
// and the bundle.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

void BM_BundleWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("cannot write the media files");
        return;
    }
    const ornik::bundle::WriteRequest request = f.request();
    for (auto _ : state) {
        QString error;
        if (!ornik::bundle::write(f.bundle, request, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["peak_rss_MiB"] = peakRssMiB();
    std::printf(
        "bundle: %.1f MiB; peak RSS after write %.0f MiB\n", double(QFileInfo(f.bundle).size()) / kMiB, peakRssMiB());
}

void BM_ToolsWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // Every pass writes to the same names; -f lets zstd replace the output of the pass before.
    const QString command = QStringLiteral("cp %1 %2 && sha256sum %1 >/dev/null && zstd -q -10 -f -o %3 %4")
                                .arg(quoted(f.raw), quoted(f.dir.filePath(QStringLiteral("copy.mp4"))),
                                    quoted(f.dir.filePath(QStringLiteral("voice.wav.zst"))), quoted(f.wav));
    for (auto _ : state) {
        if (!runTool(command)) {
            state.SkipWithError("cp, sha256sum or zstd failed");
            return;
        }
    }
}

// Reads the bundle BM_BundleWrite left in the shared directory, so that benchmark must run earlier
// in the same process.
void BM_BundleExtract(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("extracted"));
    for (auto _ : state) {
        // Deleting the previous pass's files is kept out of the measured time.
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
        QString error;
        if (!ornik::bundle::extract(f.bundle, target, {}, nullptr, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["peak_rss_MiB"] = peakRssMiB();
    std::printf("process peak RSS after extract %.0f MiB\n", peakRssMiB());
}

void BM_ToolsExtract(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString command = QStringLiteral("cp %1 %2 && sha256sum %1 >/dev/null")
                                .arg(quoted(f.bundle), quoted(f.dir.filePath(QStringLiteral("copy.ornik"))));
    for (auto _ : state) {
        if (!runTool(command)) {
            state.SkipWithError("cp or sha256sum failed");
            return;
        }
    }
}

} // namespace

// Registration order is run order, so the write stays ahead of both extract benchmarks. Real time
// is needed because the tools work in child processes, whose CPU time this process's own clock
// would miss.
BENCHMARK(BM_BundleWrite)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolsWrite)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundleExtract)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolsExtract)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each pair names our benchmark, then its reference. The names include the iteration count and
// real_time suffix, so a change to the registrations above must be repeated here.
ORNIK_BENCHMARK_MAIN_WITH_RATIOS({ "BM_BundleWrite/iterations:2/real_time", "BM_ToolsWrite/iterations:2/real_time" },
    { "BM_BundleExtract/iterations:2/real_time", "BM_ToolsExtract/iterations:2/real_time" })
