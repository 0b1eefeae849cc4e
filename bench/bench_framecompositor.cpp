// Composition time per 1920 x 1080 frame of FrameCompositor: compositeAt (with read-back) and
// compositeToTextureAt, over three scenes: (0) one H.264 video clip, a text and a shape; (1) the same
// plus a multiply layer; (2) the same plus the blurred background. Frames step through the clip at 30 fps,
// so decoding is part of the time. Outside reference: the same frames decoded in this process by
// libavformat and libavcodec (frame after frame, with the reader's decoder threads, converted to 1920 x 1080
// BGRA by swscale: LibavFrameReader), and QPainter composing them with the same text and shape rasters
// (made once beforehand) on the CPU: multiply through its composition mode, the blurred background as the
// decoded frame shrunk 16 times and grown back.
// PreviewTitleHalf: one video clip with a title over it composed for the preview at the "half" quality
// (render scale 0.5, 30 fps read-ahead), against the 33.3 ms a frame may take at 30 fps: counter
// `of_frame_budget` is the time per frame over 33.3 ms (at most 1 keeps up).
#include "media/ClipReader.h"
#include "model/Project.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "LibavFrameReader.h"
#include "RatioReporter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace ornik;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

QString videoPath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString file = dir->filePath("bench.mp4");
        QProcess process;
        process.start("ffmpeg", { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-t",
                                  "3", "-c:v", "libx264", "-pix_fmt", "yuv420p", file });
        if (process.waitForFinished(600000) && process.exitCode() == 0)
            path = file;
    }
    return path;
}

KeyframeTrack<double> constant(double value)
{
    KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

// Scene 0: video, text and shape; 1: plus a multiply layer; 2: plus the blurred background.
Project benchProject(int scene)
{
    Project p;
    p.width = kWidth;
    p.height = kHeight;
    p.fps = 30;

    Clip video;
    video.id = "video";
    video.type = ClipType::Video;
    video.path = videoPath();
    video.timelineDurationUs = 3 * kSecond;
    video.srcOutUs = 3 * kSecond;
    if (scene == 2) { // a smaller box so that the background shows
        video.x = constant(240);
        video.y = constant(135);
        video.width = constant(1440);
        video.height = constant(810);
    }

    Clip text;
    text.id = "text";
    text.type = ClipType::Text;
    text.textContent = "Frame compositor";
    text.timelineDurationUs = 3 * kSecond;
    text.y = constant(700);
    text.height = constant(300);

    Clip shape;
    shape.id = "shape";
    shape.type = ClipType::Shape;
    shape.timelineDurationUs = 3 * kSecond;
    shape.x = constant(100);
    shape.y = constant(100);
    shape.width = constant(400);
    shape.height = constant(300);

    Track videoTrack;
    videoTrack.clips = { video };
    Track textTrack;
    textTrack.type = TrackType::Text;
    textTrack.clips = { text };
    Track shapeTrack;
    shapeTrack.type = TrackType::Shape;
    shapeTrack.clips = { shape };
    if (scene >= 1) {
        Clip multiply = shape;
        multiply.id = "multiply";
        multiply.blendMode = BlendMode::Multiply;
        multiply.shapeStyle.fill = QColor(255, 200, 120);
        multiply.x = constant(0);
        multiply.y = constant(0);
        multiply.width = constant(kWidth);
        multiply.height = constant(kHeight);
        shapeTrack.clips.append(multiply);
    }
    p.tracks = { textTrack, shapeTrack, videoTrack };
    if (scene == 2)
        p.background.kind = 1;
    return p;
}

TimeUs frameTime(qint64 index)
{
    return (index % 90) * kSecond / 30;
}

void BM_CompositeAt(benchmark::State& state)
{
    const Project p = benchProject(int(state.range(0)));
    if (videoPath().isEmpty() || !GpuCompositor::isAvailable()) {
        state.SkipWithError("no fixture or no OpenGL");
        return;
    }
    FrameCompositor compositor;
    compositor.project = &p;
    qint64 index = 0;
    for (auto _ : state) {
        const QImage frame = compositor.compositeAt(frameTime(index++));
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_CompositeToTextureAt(benchmark::State& state)
{
    const Project p = benchProject(int(state.range(0)));
    if (videoPath().isEmpty() || !GpuCompositor::isAvailable()) {
        state.SkipWithError("no fixture or no OpenGL");
        return;
    }
    FrameCompositor compositor;
    compositor.project = &p;
    qint64 index = 0;
    for (auto _ : state) {
        const GpuFrameTexture texture = compositor.compositeToTextureAt(frameTime(index++), {});
        benchmark::DoNotOptimize(texture.textureId);
    }
}

void BM_QPainterReference(benchmark::State& state)
{
    const int sceneIndex = int(state.range(0));
    const Project p = benchProject(sceneIndex);
    if (videoPath().isEmpty()) {
        state.SkipWithError("no fixture");
        return;
    }
    FrameCompositor compositor;
    compositor.project = &p;
    GpuScene scene;
    compositor.prepare(kSecond, {}, &scene, nullptr, nullptr, nullptr);
    LibavFrameReader decoder;
    if (!decoder.open(videoPath(), ClipReader::softwareDecoderThreadCount(QThread::idealThreadCount()))) {
        state.SkipWithError("libav could not open the fixture");
        return;
    }
    struct Drawn
    {
        QImage picture; // null for the video frame, decoded anew for each frame
        QRectF box;
        QPainter::CompositionMode mode;
    };
    QList<Drawn> layers;
    for (const GpuItem& item : scene.items) {
        const QImage picture = item.layer.nv12.isEmpty()
            ? item.layer.image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : QImage();
        layers.append({ picture, QRectF(item.layer.x, item.layer.y, item.layer.width, item.layer.height),
                        item.blendMode == BlendMode::Multiply ? QPainter::CompositionMode_Multiply
                                                              : QPainter::CompositionMode_SourceOver });
    }
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (!decoder.decodeNext(kWidth, kHeight, AV_PIX_FMT_BGRA)) {
            state.SkipWithError("libav could not decode the fixture");
            return;
        }
        // Opaque BGRA is ARGB32 premultiplied in memory; the picture stays the decoder's.
        const AVFrame* decoded = decoder.picture();
        const QImage videoFrame(decoded->data[0], kWidth, kHeight, decoded->linesize[0],
                                QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (sceneIndex == 2) {
            const QImage small = videoFrame.scaled(kWidth / 16, kHeight / 16, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
            painter.drawImage(QRectF(0, 0, kWidth, kHeight), small);
        }
        for (const Drawn& layer : layers) {
            painter.setCompositionMode(layer.mode);
            painter.drawImage(layer.box, layer.picture.isNull() ? videoFrame : layer.picture);
        }
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

// Video with a title, the preview at half quality as the playback engine asks for it.
void BM_PreviewTitleHalf(benchmark::State& state)
{
    Project p = benchProject(0);
    if (videoPath().isEmpty() || !GpuCompositor::isAvailable()) {
        state.SkipWithError("no fixture or no OpenGL");
        return;
    }
    p.tracks.removeAt(1); // the shape track
    FrameCompositor compositor;
    compositor.project = &p;
    FrameCompositor::RenderOptions options;
    options.scale = 0.5;
    options.readAheadUs = kSecond;
    qint64 index = 0;
    for (auto _ : state) {
        const GpuFrameTexture texture = compositor.compositeToTextureAt(frameTime(index++), options);
        benchmark::DoNotOptimize(texture.textureId);
    }
    constexpr double kFrameBudgetS = 1.0 / 30.0;
    state.counters["of_frame_budget"] = benchmark::Counter(
        double(state.iterations()) * kFrameBudgetS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_PreviewTitleHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompositeAt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeToTextureAt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({ { "BM_CompositeAt/0", "BM_QPainterReference/0" },
                             { "BM_CompositeAt/1", "BM_QPainterReference/1" },
                             { "BM_CompositeAt/2", "BM_QPainterReference/2" },
                             { "BM_CompositeToTextureAt/0", "BM_QPainterReference/0" },
                             { "BM_CompositeToTextureAt/1", "BM_QPainterReference/1" },
                             { "BM_CompositeToTextureAt/2", "BM_QPainterReference/2" } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
