// Installing a signed add-on package, against the tools doing the same reading work:
// `sha256sum` on the package plus `zstd -dc > /dev/null` on its payload, timed in the same run.
// Also checks that peak memory does not grow from a 32 MiB to a 256 MiB package.

#include "addons/PackageInstaller.h"
#include "addons/TestPackageWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zstd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// Must be a multiple of kMiB, since the content is made and compressed in whole 1 MiB chunks.
constexpr qint64 kFileBytes = 16 * kMiB;

struct Package
{
    QString path;
    QString payloadPath; // the compressed payload alone, for the zstd tool
};

// Half random, half a repeated pattern per 64 KiB: about 2:1 for zstd. Same bytes for the same file.
void fillContent(std::vector<char>& buffer, int fileIndex, qint64 offset)
{
    // The seed depends only on the file and the chunk's offset, not on earlier calls, so
    // writePackage() can generate the same content twice. That holds only while both passes cut
    // the file into the same chunks.
    quint64 state = 0x9E3779B97F4A7C15ull * quint64(fileIndex + 1) + quint64(offset);
    for (size_t i = 0; i < buffer.size(); i += 8) {
        const qint64 at = offset + qint64(i);
        quint64 word;
        if ((at / 32768) % 2 == 0) {
            state += 0x9E3779B97F4A7C15ull;
            quint64 z = state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        } else {
            // Fills the word with one repeated byte that changes every 4 KiB. At offset 40960 the
            // 32 KiB block number is 1, so this branch runs, and 40960 / 4096 = 10 makes each byte
            // 0x0A. The modulus keeps the value within a byte, so the multiplication never
            // carries.
            word = 0x0101010101010101ull * quint64((at / 4096) % 251);
        }
        std::memcpy(buffer.data() + i, &word, std::min<size_t>(8, buffer.size() - i));
    }
}

// Writes a package of `totalBytes` in 16 MiB files without holding more than a chunk in memory.
bool writePackage(const QString& folder, qint64 totalBytes, Package* package)
{
    // Rounds down, so totalBytes should be a multiple of 16 MiB: 32 MiB gives 2 files, 256 MiB
    // gives 16.
    const int fileCount = int(totalBytes / kFileBytes);
    std::vector<char> chunk(kMiB);
    QJsonArray files;
    // First pass, for the hashes alone: the metadata holds them and is written ahead of the
    // payload, so they must be known before any compressed byte goes out.
    for (int f = 0; f < fileCount; ++f) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (qint64 at = 0; at < kFileBytes; at += kMiB) {
            fillContent(chunk, f, at);
            hash.addData(QByteArrayView(chunk.data(), qsizetype(chunk.size())));
        }
        // Offsets count uncompressed bytes with the files laid end to end, so file 1 starts at
        // 16777216. A double holds these sizes exactly.
        files.append(QJsonObject { { QStringLiteral("path"), QStringLiteral("data/%1.bin").arg(f) },
            { QStringLiteral("offset"), double(f * kFileBytes) }, { QStringLiteral("size"), double(kFileBytes) },
            { QStringLiteral("sha256"), QString::fromLatin1(hash.result().toHex()) } });
    }
    TestPackageWriter writer;
    writer.metadata.insert(QStringLiteral("files"), files);
    const QByteArray metadata = writer.metadataJson();

    package->path = QDir(folder).filePath(QStringLiteral("bench-%1.ornikpkg").arg(totalBytes / kMiB));
    package->payloadPath = package->path + QStringLiteral(".zst");
    QFile out(package->path);
    QFile payloadOut(package->payloadPath);
    // The package is opened for reading too, because the digest is computed from the file as
    // written.
    if (!out.open(QIODevice::ReadWrite | QIODevice::Truncate)
        || !payloadOut.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray head = TestPackageWriter::body(metadata, {}, quint64(fileCount) * quint64(kFileBytes));
    out.write(head);

    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, 1);
    std::vector<char> compressed(ZSTD_CStreamOutSize());
    quint64 compressedBytes = 0;
    for (int f = 0; f < fileCount; ++f) {
        for (qint64 at = 0; at < kFileBytes; at += kMiB) {
            fillContent(chunk, f, at);
            // True for one chunk only, the last file's at 15 MiB. Ending the stream just there
            // makes all the files a single zstd frame.
            const bool last = f == fileCount - 1 && at + kMiB >= kFileBytes;
            ZSTD_inBuffer in { chunk.data(), chunk.size(), 0 };
            size_t left = 0;
            do {
                ZSTD_outBuffer o { compressed.data(), compressed.size(), 0 };
                left = ZSTD_compressStream2(cctx.get(), &o, &in, last ? ZSTD_e_end : ZSTD_e_continue);
                if (ZSTD_isError(left))
                    return false;
                out.write(compressed.data(), qint64(o.pos));
                payloadOut.write(compressed.data(), qint64(o.pos));
                compressedBytes += o.pos;
            } while (in.pos < in.size || (last && left != 0));
        }
    }
    char size[8];
    qToLittleEndian(compressedBytes, size);
    // The compressed size is known only now, so it is filled in over its place in the head, 16
    // bytes before the head's end. This has to come before the digest, which covers these bytes.
    out.seek(head.size() - 16);
    out.write(size, 8);

    // Digest of everything written, then the test key's signature of it.
    out.seek(0);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Reading to the end also leaves the file position there, so the digest and the signature are
    // appended after the payload.
    while (true) {
        const qint64 got = out.read(chunk.data(), qint64(chunk.size()));
        if (got <= 0)
            break;
        digest.addData(QByteArrayView(chunk.data(), got));
    }
    const QByteArray digestBytes = digest.result();
    out.write(digestBytes);
    out.write(TestPackageWriter::sign(digestBytes));
    return out.flush() && payloadOut.flush();
}

// A high-water mark that never falls while the process lives, in KiB on Linux. RUSAGE_SELF leaves
// out the child processes, so the tools' memory does not count.
long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Wall time including the start of the process, or -1 when the program cannot start, runs past ten
// minutes or exits with an error. Output goes straight to the file, not through this process.
double runSeconds(const QString& program, const QStringList& args, const QString& stdoutFile)
{
    QProcess process;
    process.setStandardOutputFile(stdoutFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Fixture
{
    QTemporaryDir dir;
    std::map<qint64, Package> packages;
    long rssBeforeInstalls = 0;
    std::map<qint64, long> rssAfterInstall;

    Fixture()
    {
        for (qint64 mib : { 32, 256 })
            writePackage(dir.path(), mib * kMiB, &packages[mib]);
        // Taken after both packages are written, so that the memory used to generate them is
        // already in the baseline.
        rssBeforeInstalls = peakRssKiB();
    }
};

// Built on the first call and shared by both sizes. The benchmark calls it ahead of its timing
// loop, which keeps package generation out of the measured time.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_AddonInstall(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 mib = state.range(0);
    const Package& package = f.packages[mib];
    const QString dest = f.dir.filePath(QStringLiteral("addons/bench"));
    double installSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!ornik::addon::install(package.path, dest, {}, nullptr, &error)) {
            // Returning here leaves no rssAfterInstall entry for this size, so the growth figure
            // is omitted as well.
            state.SkipWithError(qPrintable(error));
            return;
        }
        installSeconds = double(timer.nsecsElapsed()) / 1e9;
    }
    f.rssAfterInstall[mib] = peakRssKiB();

    const double sha = runSeconds(QStringLiteral("sha256sum"), { package.path }, QStringLiteral("/dev/null"));
    const double zstd = runSeconds(
        QStringLiteral("zstd"), { QStringLiteral("-dc"), package.payloadPath }, QStringLiteral("/dev/null"));
    const double reference = sha + zstd;
    state.counters["install_s"] = installSeconds;
    state.counters["tools_s"] = reference;
    state.counters["ratio_vs_tools"] = reference > 0 ? installSeconds / reference : 0;
    state.counters["peak_rss_MiB"] = double(f.rssAfterInstall[mib]) / 1024.0;
    std::printf("install %lld MiB: %.3f s; sha256sum + zstd -dc: %.3f s; ratio %.2f\n", static_cast<long long>(mib),
        installSeconds, reference, reference > 0 ? installSeconds / reference : 0.0);
    // Holds from the second size onwards. As the peak only rises, the difference shows what the
    // larger package needed beyond the smaller one, provided 32 ran first; in the other order it
    // could not be above zero.
    if (f.rssAfterInstall.count(32) && f.rssAfterInstall.count(256)) {
        const double growth = double(f.rssAfterInstall[256] - f.rssAfterInstall[32]) / 1024.0;
        state.counters["rss_growth_32_to_256_MiB"] = growth;
        std::printf(
            "peak RSS: before installs %.1f MiB, after 32 MiB %.1f MiB, after 256 MiB %.1f MiB (growth %.1f MiB)\n",
            double(f.rssBeforeInstalls) / 1024.0, double(f.rssAfterInstall[32]) / 1024.0,
            double(f.rssAfterInstall[256]) / 1024.0, growth);
    }
}

// The order of the arguments matters for the memory comparison: 32 MiB has to run before 256 MiB.
// With one iteration, installSeconds is the time of the only install.
BENCHMARK(BM_AddonInstall)->Arg(32)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
