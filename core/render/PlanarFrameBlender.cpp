/*
 * Builds one planar 4:2:0 frame per compose() call: the base goes into a pooled buffer first, then
 * each further item is blended over it in scene order. Stills pass through pictureFor(), which
 * turns them into cached premultiplied weights for blendOver(), while blendVideo() samples its
 * source directly through the shared tables columns_ and rows_. The classifier's check must come
 * first, because the blending code relies on even sizes, whole still positions and opacities of at
 * most 1. Blending uses integer weights where 256 means one, so full opacity and full alpha are
 * exact.
 */
#include "render/PlanarFrameBlender.h"

#include "render/PlanarSceneClassifier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace ornik {

namespace {

// BT.709 luma weights; limited range puts Y' in 16..235 and Cb, Cr in 16..240 (the exporter's form).
constexpr double kKr = 0.2126;
constexpr double kKb = 0.0722;
// Derived so that the three weights sum to 1, which makes r = g = b give that same luma and
// therefore neutral chroma.
constexpr double kKg = 1.0 - kKr - kKb;
constexpr double kLumaScale = 219.0 / 255.0;
// b - luma reaches at most (1 - kKb)·255 either way, so dividing it by 2·(1 - kKb) gives ±127.5,
// and this scale turns that into ±112 around 128, which is 16..240.
constexpr double kChromaScale = 224.0 / 255.0;

// Weights are in 1/256; a picture at full opacity has the weight 256.
constexpr int kUnit = 256;

// One plane of the output frame.
struct Plane
{
    // Points into the frame buffer without owning it; rows are packed with no padding, so the
    // stride equals the width.
    uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
};

// Lays `colour` (premultiplied, weights x 256) with `alpha` (0..256), a w x h rectangle, over the plane
// at (x0, y0), at opacity `k` (0..256): out = k·colour + (1 - k·alpha)·out, clipped to the plane.
void blendOver(const Plane& plane, int x0, int y0, const uint16_t* colour, const uint16_t* alpha, int w, int h,
               uint32_t k)
{
    // Clipping is worked out in rectangle coordinates: with x0 = -4 and w = 10 the first column
    // drawn is 4. A rectangle wholly outside the plane gives an empty range, and the loops do
    // nothing.
    const int left = std::max(0, -x0);
    const int top = std::max(0, -y0);
    const int right = std::min(w, plane.width - x0);
    const int bottom = std::min(h, plane.height - y0);
    for (int row = top; row < bottom; ++row) {
        uint8_t* out = plane.bytes + qsizetype(y0 + row) * plane.width + x0;
        const uint16_t* c = colour + qsizetype(row) * w;
        const uint16_t* a = alpha + qsizetype(row) * w;
        for (int col = left; col < right; ++col) {
            // k and a are at most 256, so keep cannot go below 0. With k = 128, a = 256, c = 200 x
            // 256 and out = 100, the sum is 6553600 + 3276800 plus the rounding half, and the
            // shift yields 150.
            const uint32_t keep = uint32_t(kUnit * kUnit) - k * a[col];
            out[col] = uint8_t((k * c[col] + keep * out[col] + kUnit * kUnit / 2) >> 16);
        }
    }
}

// (1 - p)·from + p·to over `count` bytes, p = `k` / 256.
void crossfade(uint8_t* out, const uint8_t* from, const uint8_t* to, qsizetype count, uint32_t k)
{
    // The two weights sum to 256, so k = 0 reproduces `from` and k = 256 reproduces `to` exactly.
    // With k = 64, 100 and 200 give (19200 + 12800 + 128) >> 8 = 125.
    const uint32_t keep = kUnit - k;
    for (qsizetype i = 0; i < count; ++i)
        out[i] = uint8_t((keep * from[i] + k * to[i] + kUnit / 2) >> 8);
}

// Fills a plane with one value.
void fill(const Plane& plane, uint8_t value)
{
    std::memset(plane.bytes, value, size_t(plane.width) * size_t(plane.height));
}

// The first output pixel (of a plane `extent` pixels long) whose centre lies at or past `edge`.
int firstCentreAtOrPast(double edge, int extent)
{
    // Pixel i has its centre at i + 0.5, so edge 2.5 gives 2 and edge 2.6 gives 3. Used for both
    // ends of a half-open range, this puts a centre lying exactly on a shared edge into just one
    // of two adjoining boxes. The clamp comes before the cast, so far-off edges still fit an int.
    return int(std::clamp(std::ceil(edge - 0.5), 0.0, double(extent)));
}

uint32_t weightOf(double fraction)
{
    return uint32_t(std::lround(std::clamp(fraction, 0.0, 1.0) * kUnit));
}

// Alpha and colour are rounded separately, so the colour could end up slightly above what its
// alpha permits. Capping it at alphaWeight·255 keeps the result of blendOver() within a byte, and
// the largest value, 65280, fits 16 bits.
uint16_t premultipliedWeight(double component, uint16_t alphaWeight)
{
    const long value = std::lround(component * kUnit);
    return uint16_t(std::clamp<long>(value, 0, long(alphaWeight) * 255));
}

} // namespace

// Looks a conversion up by image key and position parity, because an odd offset groups different
// pixels into each chroma sample. The reference stays valid until the entry is evicted by a later
// call, so use it before asking for the next picture.
const PlanarFrameBlender::Picture& PlanarFrameBlender::pictureFor(const QImage& image, int phaseX, int phaseY)
{
    const qint64 key = image.cacheKey();
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        if (it->key == key && it->phaseX == phaseX && it->phaseY == phaseY) {
            // Moves the list node to the front without copying its vectors, which keeps the list
            // in order of use.
            pictures_.splice(pictures_.begin(), pictures_, it);
            return pictures_.front();
        }
    }
    ++conversionsMade_;
    // Evicts before inserting, so the list never holds more than the limit, even briefly.
    while (int(pictures_.size()) >= kPictureCacheLimit)
        pictures_.pop_back();
    Picture& picture = pictures_.emplace_front();
    // The key is stored before the scan, so a fully transparent picture is cached too, with width
    // 0, and is not scanned again.
    picture.key = key;
    picture.phaseX = phaseX;
    picture.phaseY = phaseY;

    // Premultiplied pixels are needed below: r, g and b already carry the alpha, so only the
    // offsets 16 and 128 still have to be multiplied by it.
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    int minX = sourceWidth;
    int minY = sourceHeight;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < sourceHeight; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < sourceWidth; ++x) {
            if (qAlpha(row[x]) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return picture; // fully transparent: nothing to lay

    // Start where the canvas position is even, and keep the sides even.
    picture.left = minX - ((minX + phaseX) & 1);
    // With minY = 0 and phaseY = 1 the top becomes -1, a row above the picture that lands on an
    // even canvas row. The conversion loop has to skip such rows and columns.
    picture.top = minY - ((minY + phaseY) & 1);
    picture.width = maxX + 1 - picture.left;
    picture.height = maxY + 1 - picture.top;
    picture.width += picture.width & 1;
    picture.height += picture.height & 1;

    const int w = picture.width;
    const int h = picture.height;
    // The zero fill matters: positions of the rectangle outside the picture are never written
    // below and must stay transparent.
    picture.luma.assign(size_t(w) * h, 0);
    picture.lumaAlpha.assign(size_t(w) * h, 0);
    picture.cb.assign(size_t(w / 2) * (h / 2), 0);
    picture.cr.assign(size_t(w / 2) * (h / 2), 0);
    picture.chromaAlpha.assign(size_t(w / 2) * (h / 2), 0);
    // Walks the chroma samples and handles the up to four luma pixels of each on the way, so both
    // resolutions come from one pass.
    for (int cy = 0; cy < h / 2; ++cy) {
        for (int cx = 0; cx < w / 2; ++cx) {
            double cbSum = 0.0;
            double crSum = 0.0;
            double alphaSum = 0.0;
            for (int dy = 0; dy < 2; ++dy) {
                const int y = picture.top + 2 * cy + dy;
                if (y < 0 || y >= sourceHeight)
                    continue;
                const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = picture.left + 2 * cx + dx;
                    if (x < 0 || x >= sourceWidth)
                        continue;
                    const QRgb pixel = row[x];
                    const double alpha = qAlpha(pixel) / 255.0;
                    const double r = qRed(pixel);
                    const double g = qGreen(pixel);
                    const double b = qBlue(pixel);
                    const double luma = kKr * r + kKg * g + kKb * b;
                    const size_t at = size_t(2 * cy + dy) * w + size_t(2 * cx + dx);
                    const uint16_t alphaWeight = uint16_t(weightOf(alpha));
                    picture.lumaAlpha[at] = alphaWeight;
                    // Opaque white gives 16 + 219 = 235, stored as 60160.
                    picture.luma[at] = premultipliedWeight(16.0 * alpha + kLumaScale * luma, alphaWeight);
                    cbSum += 128.0 * alpha + kChromaScale * (b - luma) / (2.0 * (1.0 - kKb));
                    crSum += 128.0 * alpha + kChromaScale * (r - luma) / (2.0 * (1.0 - kKr));
                    alphaSum += alpha;
                }
            }
            const size_t at = size_t(cy) * (w / 2) + size_t(cx);
            // The divisor stays 4 even when some of the pixels lie outside the picture, so those
            // count as transparent. One opaque pixel out of four gives a chroma alpha of 64.
            const uint16_t alphaWeight = uint16_t(weightOf(alphaSum / 4.0));
            picture.chromaAlpha[at] = alphaWeight;
            picture.cb[at] = premultipliedWeight(cbSum / 4.0, alphaWeight);
            picture.cr[at] = premultipliedWeight(crSum / 4.0, alphaWeight);
        }
    }
    return picture;
}

// Scales a planar video picture into its box and blends it plane by plane. columns_ and rows_ are
// filled for luma, used, then refilled for chroma, so each blendPlane call must follow the tapsFor
// calls of its own resolution. Source size and byte count are taken as already checked by
// isPlacedVideo().
void PlanarFrameBlender::blendVideo(const GpuLayer& layer, uint8_t* out, int width, int height)
{
    // Written as negated comparisons so that NaN also ends here. The minimum size also keeps the
    // division by the box length in tapsFor away from zero.
    if (!(layer.opacity > 0.0) || !(layer.width >= 0.5) || !(layer.height >= 0.5))
        return;
    // Pixels whose centre lies inside the box, as the GL path rasterises it.
    const int left = firstCentreAtOrPast(layer.x, width);
    const int right = firstCentreAtOrPast(layer.x + layer.width, width);
    const int top = firstCentreAtOrPast(layer.y, height);
    const int bottom = firstCentreAtOrPast(layer.y + layer.height, height);
    if (left >= right || top >= bottom)
        return;
    const uint32_t k = weightOf(layer.opacity);
    const int sourceWidth = layer.nv12Size.width();
    const int sourceHeight = layer.nv12Size.height();
    const uint8_t* source = reinterpret_cast<const uint8_t*>(layer.nv12.constData());
    const qsizetype sourceLuma = qsizetype(sourceWidth) * sourceHeight;
    const qsizetype canvasLuma = qsizetype(width) * height;

    // The taps of output positions `from`..`to` - 1, whose centres lie at `factor`·i + `centreOffset` in
    // canvas pixels, into a source plane `extent` samples across the box from `origin`, `length` long.
    // Chroma taps (factor 2) also count their pixels inside `coveredFrom`..`coveredTo` - 1.
    const auto tapsFor = [](std::vector<Tap>& taps, int from, int to, double centreOffset, int factor, double origin,
                            double length, int extent, int coveredFrom, int coveredTo) {
        taps.resize(size_t(std::max(0, to - from)));
        const double scale = double(extent) / length;
        for (int i = from; i < to; ++i) {
            const double centre = factor * i + centreOffset;
            // Subtracting 0.5 turns a position into an index between sample centres. For 4 samples
            // across a box of length 8 at origin 0, pixel 3 has centre 3.5 and lands at 1.25:
            // samples 1 and 2, with weight 64 for the second.
            const double at = (centre - origin) * scale - 0.5;
            const double base = std::floor(at);
            Tap& tap = taps[size_t(i - from)];
            // Near the box's edges a neighbour can fall outside the source; clamping repeats the
            // border sample. At -0.25 both taps become sample 0.
            tap.first = std::clamp(int(base), 0, extent - 1);
            tap.second = std::clamp(int(base) + 1, 0, extent - 1);
            tap.weight = weightOf(at - base);
            // Chroma sample i stands for pixels 2i and 2i + 1. For a box covering pixels 3..6,
            // sample 1 has one covered pixel and sample 2 has two. Luma passes leave `covered`
            // untouched, as blendPlane reads it for chroma alone.
            if (factor == 2) {
                const int a = 2 * i;
                tap.covered = uint32_t((a >= coveredFrom && a < coveredTo) + (a + 1 >= coveredFrom && a + 1 < coveredTo));
            }
        }
    };

    // One plane: out = k·a·sample + (1 - k·a)·out, the sample bilinear in 1/256 steps.
    const auto blendPlane = [&](const uint8_t* plane, int planeWidth, uint8_t* target, int targetWidth, int x0, int y0,
                                bool chroma) {
        for (size_t r = 0; r < rows_.size(); ++r) {
            const Tap& row = rows_[r];
            const uint8_t* upper = plane + qsizetype(row.first) * planeWidth;
            const uint8_t* lower = plane + qsizetype(row.second) * planeWidth;
            const uint32_t wy = row.weight;
            uint8_t* dst = target + qsizetype(y0 + int(r)) * targetWidth + x0;
            for (size_t c = 0; c < columns_.size(); ++c) {
                const Tap& column = columns_[c];
                const uint32_t wx = column.weight;
                // Each row is interpolated horizontally at x 256; the vertical step brings that to
                // x 65536 and its shift back to x 256, keeping a fraction for the final blend.
                const uint32_t top = upper[column.first] * (kUnit - wx) + upper[column.second] * wx;
                const uint32_t low = lower[column.first] * (kUnit - wx) + lower[column.second] * wx;
                const uint32_t sample = (top * (kUnit - wy) + low * wy + kUnit / 2) >> 8; // x 256
                // The product of the two counts is the number of covered pixels out of four. At k
                // = 256, a corner sample with one covered pixel gets weight 64 and an edge sample
                // with two gets 128.
                const uint32_t a = chroma ? (k * column.covered * row.covered + 2) >> 2 : k;
                dst[c] = uint8_t((sample * a + uint32_t(dst[c]) * (kUnit - a) * kUnit + kUnit * kUnit / 2) >> 16);
            }
        }
    };

    tapsFor(columns_, left, right, 0.5, 1, layer.x, layer.width, sourceWidth, 0, 0);
    tapsFor(rows_, top, bottom, 0.5, 1, layer.y, layer.height, sourceHeight, 0, 0);
    blendPlane(source, sourceWidth, out, width, left, top, false);

    // Chroma samples sit at the centres of 2 x 2 pixel blocks.
    const int chromaLeft = left / 2;
    // Rounded up so that a chroma sample only partly inside the box is included: pixels 3..6
    // (right = 7) need samples 1..3. As the canvas width is even, this stays within the chroma
    // plane.
    const int chromaRight = (right + 1) / 2;
    const int chromaTop = top / 2;
    const int chromaBottom = (bottom + 1) / 2;
    // The centre of chroma sample i lies at 2i + 1 in canvas pixels, hence factor 2 and offset
    // 1.0. Box origin and length stay in canvas pixels; only the source extent is halved.
    tapsFor(columns_, chromaLeft, chromaRight, 1.0, 2, layer.x, layer.width, sourceWidth / 2, left, right);
    tapsFor(rows_, chromaTop, chromaBottom, 1.0, 2, layer.y, layer.height, sourceHeight / 2, top, bottom);
    const int chromaWidth = width / 2;
    for (int plane = 0; plane < 2; ++plane) {
        blendPlane(source + sourceLuma + plane * (sourceLuma / 4), sourceWidth / 2,
                   out + canvasLuma + plane * (canvasLuma / 4), chromaWidth, chromaLeft, chromaTop, true);
    }
}

// Prefers a free buffer of the right size, then resizes any free one, and allocates only when all
// are still held. The content is leftover or uninitialised, so the caller must write every byte.
// The reference is into pool_ and may dangle once a later call adds a buffer.
QByteArray& PlanarFrameBlender::freeBuffer(qsizetype bytes)
{
    // A buffer is free once the frames handed out of it are gone: the encoder's thread drops its copy
    // with an ordered decrement of the count that isDetached() reads; the fence orders this thread's
    // writes into the buffer after that read.
    const auto reuse = [](QByteArray& buffer) -> QByteArray& {
        std::atomic_thread_fence(std::memory_order_acquire);
        return buffer;
    };
    for (QByteArray& buffer : pool_) {
        if (buffer.size() == bytes && buffer.isDetached())
            return reuse(buffer);
    }
    for (QByteArray& buffer : pool_) {
        if (buffer.isDetached()) {
            buffer.resize(bytes);
            return reuse(buffer);
        }
    }
    return pool_.emplace_back(bytes, Qt::Uninitialized);
}

// Chooses the base, lays the remaining items over it and returns a frame sharing the pooled
// buffer, which freeBuffer() passes over until that frame and its copies are gone. A refused scene
// returns before a buffer is taken.
Nv12Frame PlanarFrameBlender::compose(const GpuScene& scene)
{
    if (!PlanarSceneClassifier::isPlanarComposable(scene))
        return {};
    const int width = scene.canvasSize.width();
    const int height = scene.canvasSize.height();
    const qsizetype bytes = Nv12Frame::byteCountFor(width, height);
    QByteArray& buffer = freeBuffer(bytes);
    // The buffer is unshared here, so data() hands out the pooled memory itself rather than a
    // detached copy.
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());

    const qsizetype lumaBytes = qsizetype(width) * height;
    const Plane luma{out, width, height};
    const Plane cb{out + lumaBytes, width / 2, height / 2};
    const Plane cr{out + lumaBytes + lumaBytes / 4, width / 2, height / 2};

    const GpuItem& base = scene.items.constFirst();
    qsizetype next = 1;
    // The same test as in isPlanarComposable(), so when it fails the first item has been accepted
    // as an overlay and is drawn by the loop from index 0.
    if (!PlanarSceneClassifier::isPlanarBase(base, scene.canvasSize)) {
        next = 0;
        const QColor colour = scene.backgroundColor.isValid() ? scene.backgroundColor : QColor(Qt::black);
        const double r = colour.red();
        const double g = colour.green();
        const double b = colour.blue();
        const double y = kKr * r + kKg * g + kKb * b;
        fill(luma, uint8_t(std::lround(16.0 + kLumaScale * y)));
        fill(cb, uint8_t(std::lround(128.0 + kChromaScale * (b - y) / (2.0 * (1.0 - kKb)))));
        fill(cr, uint8_t(std::lround(128.0 + kChromaScale * (r - y) / (2.0 * (1.0 - kKr)))));
    } else if (!base.isTransition) {
        std::memcpy(out, base.layer.nv12.constData(), size_t(bytes));
    } else {
        // std::clamp passes NaN through, so it is replaced before weightOf(); the outgoing picture
        // is then shown unchanged.
        const double progress = std::isnan(base.progress) ? 0.0 : base.progress;
        crossfade(out, reinterpret_cast<const uint8_t*>(base.fromLayer.nv12.constData()),
                  reinterpret_cast<const uint8_t*>(base.toLayer.nv12.constData()), bytes, weightOf(progress));
    }

    for (qsizetype i = next; i < scene.items.size(); ++i) {
        const GpuLayer& layer = scene.items.at(i).layer;
        if (!layer.nv12.isEmpty()) {
            blendVideo(layer, out, width, height);
            continue;
        }
        // Tested before pictureFor(), so an invisible picture neither costs a conversion nor
        // pushes another out of the cache.
        if (!(layer.opacity > 0.0))
            continue;
        const QPoint position = PlanarSceneClassifier::placedPosition(layer);
        const Picture& picture = pictureFor(layer.image, position.x() & 1, position.y() & 1);
        if (picture.width == 0)
            continue;
        const uint32_t k = weightOf(layer.opacity);
        const int x0 = position.x() + picture.left; // even
        const int y0 = position.y() + picture.top;
        blendOver(luma, x0, y0, picture.luma.data(), picture.lumaAlpha.data(), picture.width, picture.height, k);
        // x0 and y0 are even, also when negative, so halving them is exact; an odd negative value
        // would round towards zero and shift the chroma.
        blendOver(cb, x0 / 2, y0 / 2, picture.cb.data(), picture.chromaAlpha.data(), picture.width / 2,
                  picture.height / 2, k);
        blendOver(cr, x0 / 2, y0 / 2, picture.cr.data(), picture.chromaAlpha.data(), picture.width / 2,
                  picture.height / 2, k);
    }
    return Nv12Frame{buffer, width, height, Nv12Frame::Layout::Planar};
}

} // namespace ornik
