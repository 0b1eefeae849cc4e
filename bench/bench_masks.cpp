// Mask alpha maps with a feather of 40 (r 40, 8 passes). Outside reference: the literal window mean
// ((2r + 1)^2 reads per pixel and pass), measured on a smaller map and compared per pixel.
#include "render/MaskApplier.h"

#include "RatioReporter.h"

#include <algorithm>

using namespace ornik;

namespace {

Mask featheredEllipse()
{
    Mask m;
    m.shape = MaskShape::Ellipse;
    m.feather = 40;
    return m;
}

void literalFeather(QImage& map, int r, int passes)
{
    const int w = map.width();
    const int h = map.height();
    for (int pass = 0; pass < passes; ++pass) {
        const QImage source = map.copy();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    const uchar* line = source.constScanLine(std::clamp(y + dy, 0, h - 1));
                    for (int dx = -r; dx <= r; ++dx)
                        sum += line[std::clamp(x + dx, 0, w - 1)];
                }
                map.scanLine(y)[x] = uchar(sum / ((2 * r + 1) * (2 * r + 1)));
            }
        }
    }
}

void BM_MaskAlphaMap1080p(benchmark::State& state)
{
    const Mask m = featheredEllipse();
    for (auto _ : state)
        benchmark::DoNotOptimize(maskAlphaMap(m, 1920, 1080));
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(state.iterations()) * 1920 * 1080, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MaskAlphaMapSmall(benchmark::State& state)
{
    const Mask m = featheredEllipse();
    for (auto _ : state)
        benchmark::DoNotOptimize(maskAlphaMap(m, 160, 90));
}

void BM_LiteralFeatherSmall(benchmark::State& state)
{
    Mask m = featheredEllipse();
    m.feather = 0;
    const QImage sharp = maskAlphaMap(m, 160, 90);
    for (auto _ : state) {
        QImage map = sharp.copy();
        literalFeather(map, 40, 8);
        benchmark::DoNotOptimize(map);
    }
}

} // namespace

BENCHMARK(BM_MaskAlphaMap1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskAlphaMapSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralFeatherSmall)->Unit(benchmark::kMillisecond)->Iterations(2);

ORNIK_BENCHMARK_MAIN_WITH_RATIOS({"BM_MaskAlphaMapSmall", "BM_LiteralFeatherSmall/iterations:2"})
