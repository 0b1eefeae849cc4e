// Filmstrip tiles against outside references, measured in the same run.
//  - tile() of a remembered tile and of a miss whose file exists, against one stat(2) of that file
//    (each call timed on its own, steady clock).
//  - generateTiles of 24 tiles against 24 separate generateAtTime calls on the same file, and against
//    libavformat and libavcodec in this process writing the same 24 key-frame tiles: the file opened
//    once, one decoder thread as ours, a seek to each key frame, swscale (bilinear) to 120 x 68 and
//    FFmpeg's JPEG encoder (as `ffmpeg -ss T -i f -frames:v 1 -s 120x68 -q:v 3 tile.jpg` would write).

#include "media/FilmstripTileCache.h"
#include "media/MediaThumbnail.h"

#include "BenchMedia.h"
#include "LibavFrameReader.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <memory>

using namespace ornik;

namespace {

constexpr int kTiles = 24;
constexpr int kLevel = 1; // 2 s per tile
constexpr int kTileWidth = 120;
constexpr int kTileHeight = 68;

std::unique_ptr<QTemporaryDir> cacheHome;

// 60 s of 640 x 360 at 25 fps, a key frame every 2 s.
QString benchVideo()
{
    return BenchMedia::make(QStringLiteral("tiles-640x360-25fps-60s-g50.mp4"),
                            {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=60", "-c:v", "libx264", "-preset",
                             "veryfast", "-g", "50", "-pix_fmt", "yuv420p"});
}

QList<qint64> tileIndices()
{
    QList<qint64> indices;
    for (qint64 i = 0; i < kTiles; ++i)
        indices.append(i);
    return indices;
}

void tileRemembered(benchmark::State& state)
{
    const QString video = benchVideo();
    ornik::FilmstripTileCache cache;
    ornik::MediaThumbnail::generateTiles(video, kLevel, {3});
    if (cache.tile(video, kLevel, 3).isEmpty()) {
        state.SkipWithError("tile missing");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cache.tile(video, kLevel, 3));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void tileFoundOnDisk(benchmark::State& state)
{
    const QString video = benchVideo();
    ornik::MediaThumbnail::generateTiles(video, kLevel, {3});
    for (auto _ : state) {
        // A fresh cache each time, so that the file is looked for again; only the call is timed.
        ornik::FilmstripTileCache cache;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cache.tile(video, kLevel, 3));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void statReference(benchmark::State& state)
{
    const QByteArray file = QFile::encodeName(ornik::MediaThumbnail::tilePath(benchVideo(), kLevel, 3));
    struct stat info;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(::stat(file.constData(), &info));
        state.SetIterationTime(BenchMedia::secondsSince(start));
    }
}

void generateTiles24(benchmark::State& state)
{
    const QString video = benchVideo();
    for (auto _ : state) {
        state.PauseTiming();
        BenchMedia::removeThumbnails();
        state.ResumeTiming();
        if (ornik::MediaThumbnail::generateTiles(video, kLevel, tileIndices()).size() != kTiles)
            state.SkipWithError("tiles missing");
    }
}

void generateAtTime24(benchmark::State& state)
{
    const QString video = benchVideo();
    for (auto _ : state) {
        state.PauseTiming();
        BenchMedia::removeThumbnails();
        state.ResumeTiming();
        for (qint64 index : tileIndices())
            benchmark::DoNotOptimize(ornik::MediaThumbnail::generateAtTime(video, index * 2.0));
    }
}

// FFmpeg's JPEG encoder at a fixed quantiser of 3, for 120 x 68 full-range 4:2:0 pictures.
ornik::FfmpegPtr<AVCodecContext> jpegEncoder()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    ornik::FfmpegPtr<AVCodecContext> encoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder)
        return {};
    encoder->width = kTileWidth;
    encoder->height = kTileHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = 3 * FF_QP2LAMBDA;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return {};
    return encoder;
}

// Encodes `picture` as one JPEG file at `file`.
bool writeJpeg(AVCodecContext* encoder, const AVFrame* picture, AVPacket* packet, const QString& file)
{
    if (avcodec_send_frame(encoder, picture) < 0 || avcodec_receive_packet(encoder, packet) < 0)
        return false;
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly)
        && out.write(reinterpret_cast<const char*>(packet->data), packet->size) == packet->size;
    av_packet_unref(packet);
    return written;
}

void libavTiles24(benchmark::State& state)
{
    const QString video = benchVideo();
    ornik::FfmpegPtr<AVPacket> packet(av_packet_alloc());
    if (!packet) {
        state.SkipWithError("out of memory");
        return;
    }
    for (auto _ : state) {
        LibavFrameReader reader;
        ornik::FfmpegPtr<AVCodecContext> encoder = jpegEncoder();
        if (!encoder || !reader.open(video, 1)) {
            state.SkipWithError("could not open the reference");
            return;
        }
        for (qint64 index : tileIndices()) {
            const QString file = cacheHome->filePath(QStringLiteral("libav-tile-%1.jpg").arg(index));
            if (!reader.decodeAt(index * 2000000, false, kTileWidth, kTileHeight, AV_PIX_FMT_YUVJ420P)
                || !writeJpeg(encoder.get(), reader.picture(), packet.get(), file)) {
                state.SkipWithError("reference tile failed");
                return;
            }
        }
    }
}

} // namespace

BENCHMARK(tileRemembered)->UseManualTime();
BENCHMARK(tileFoundOnDisk)->UseManualTime();
BENCHMARK(statReference)->UseManualTime();
BENCHMARK(generateTiles24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(generateAtTime24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(libavTiles24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The thumbnail folder is fixed on first use: keep the benchmark's tiles out of the user's cache.
    cacheHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cacheHome->path().toUtf8());
    QCoreApplication app(argc, argv);
    // As the tool ran with -v error: swscale warns on every context that writes the JPEG pixel format.
    av_log_set_level(AV_LOG_ERROR);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"tileRemembered/manual_time", "statReference/manual_time"},
                            {"tileFoundOnDisk/manual_time", "statReference/manual_time"},
                            {"generateTiles24/iterations:5/real_time", "generateAtTime24/iterations:5/real_time"},
                            {"generateTiles24/iterations:5/real_time", "libavTiles24/iterations:5/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    cacheHome.reset();
    return 0;
}
