// Mask alpha maps with a feather of 40 (radius 40, 8 passes) at 1920 x 1080.
//  - MaskAlphaMap: the whole map, the shape drawn and feathered.
//  - BoxFeather: the feather alone, on a copy of the sharp map.
//  - Reference: FFmpeg's separable box blur on the same sharp map, in this process through libavfilter
//    (`boxblur=luma_radius=40:luma_power=8` on gray8, one filter thread), a copy of the map pushed and
//    the blurred frame pulled each time. boxblur mirrors the edges where the feather clamps them, and
//    rounds each pass; counter `mean_abs_diff` says how far the two maps lie apart.
#include "render/MaskApplier.h"

#include "media/FfmpegPtr.h"

#include "RatioReporter.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include <cstdlib>
#include <cstring>

using namespace ornik;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRadius = 40;
constexpr int kPasses = 8;

Mask featheredEllipse()
{
    Mask m;
    m.shape = MaskShape::Ellipse;
    m.feather = kRadius;
    return m;
}

QImage sharpEllipse()
{
    Mask m = featheredEllipse();
    m.feather = 0;
    return maskAlphaMap(m, kWidth, kHeight);
}

// buffer -> boxblur -> buffersink for gray8 frames of the map's size, on one thread.
class BoxblurGraph
{
public:
    bool build()
    {
        graph_.reset(avfilter_graph_alloc());
        if (!graph_)
            return false;
        graph_->nb_threads = 1;
        const QByteArray source = QByteArray("video_size=") + QByteArray::number(kWidth) + 'x' + QByteArray::number(kHeight)
            + ":pix_fmt=" + QByteArray::number(int(AV_PIX_FMT_GRAY8)) + ":time_base=1/30:pixel_aspect=1/1";
        const QByteArray blur = "luma_radius=" + QByteArray::number(kRadius) + ":luma_power=" + QByteArray::number(kPasses);
        AVFilterContext* blurFilter = nullptr;
        return avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source.constData(), nullptr,
                                            graph_.get())
                >= 0
            && avfilter_graph_create_filter(&blurFilter, avfilter_get_by_name("boxblur"), "blur", blur.constData(), nullptr,
                                            graph_.get())
                >= 0
            && avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_.get())
                >= 0
            && avfilter_link(source_, 0, blurFilter, 0) >= 0 && avfilter_link(blurFilter, 0, sink_, 0) >= 0
            && avfilter_graph_config(graph_.get(), nullptr) >= 0;
    }

    // Blurs a copy of `map` into `out` (unreferenced first).
    bool blur(const QImage& map, AVFrame* out)
    {
        FfmpegPtr<AVFrame> in(av_frame_alloc());
        if (!in)
            return false;
        in->width = kWidth;
        in->height = kHeight;
        in->format = AV_PIX_FMT_GRAY8;
        in->pts = pts_++;
        if (av_frame_get_buffer(in.get(), 0) < 0)
            return false;
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(in->data[0] + qsizetype(y) * in->linesize[0], map.constScanLine(y), kWidth);
        av_frame_unref(out);
        return av_buffersrc_add_frame(source_, in.get()) >= 0 && av_buffersink_get_frame(sink_, out) >= 0;
    }

private:
    FfmpegPtr<AVFilterGraph> graph_;
    AVFilterContext* source_ = nullptr; // owned by graph_
    AVFilterContext* sink_ = nullptr;   // owned by graph_
    int64_t pts_ = 0;
};

void BM_MaskAlphaMap(benchmark::State& state)
{
    const Mask m = featheredEllipse();
    for (auto _ : state)
        benchmark::DoNotOptimize(maskAlphaMap(m, kWidth, kHeight));
    state.counters["ns_per_pixel"] = benchmark::Counter(double(state.iterations()) * kWidth * kHeight,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BoxFeather(benchmark::State& state)
{
    const QImage sharp = sharpEllipse();
    for (auto _ : state) {
        QImage map = sharp.copy();
        ornik::detail::boxFeather(map, kRadius, kPasses);
        benchmark::DoNotOptimize(map.constBits());
    }
}

void BM_FfmpegBoxblur(benchmark::State& state)
{
    const QImage sharp = sharpEllipse();
    BoxblurGraph graph;
    FfmpegPtr<AVFrame> blurred(av_frame_alloc());
    if (!blurred || !graph.build()) {
        state.SkipWithError("could not build the boxblur graph");
        return;
    }
    for (auto _ : state) {
        if (!graph.blur(sharp, blurred.get())) {
            state.SkipWithError("boxblur failed");
            return;
        }
        benchmark::DoNotOptimize(blurred->data[0]);
    }
    QImage ours = sharp.copy();
    ornik::detail::boxFeather(ours, kRadius, kPasses);
    double difference = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            difference += std::abs(int(ours.constScanLine(y)[x]) - int(blurred->data[0][y * blurred->linesize[0] + x]));
    state.counters["mean_abs_diff"] = difference / (double(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_MaskAlphaMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFeather)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegBoxblur)->Unit(benchmark::kMillisecond);

ORNIK_BENCHMARK_MAIN_WITH_RATIOS({"BM_BoxFeather", "BM_FfmpegBoxblur"}, {"BM_MaskAlphaMap", "BM_FfmpegBoxblur"})
