/*
 * Turns a shape mask into an 8-bit alpha map and multiplies it into a picture's alpha. The map is
 * filled with the outside value, the outline is painted with the opposite one, and feathering then
 * blurs the edge. Shape positions and sizes are fractions of the target size, while the feather is
 * in pixels of the map.
 */
#include "render/MaskApplier.h"

#include "model/ShapePath.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <vector>

namespace ornik {

namespace detail {

// Separable running sums over the clamped window: the same truncated means as the literal window in
// O(1) per pixel and pass. Both passes walk rows, so the inner loops run over contiguous memory.
void boxFeather(QImage& map, int radius, int passes)
{
    const int w = map.width();
    const int h = map.height();
    if (w <= 0 || h <= 0 || radius <= 0)
        return;
    const int r = radius;
    const std::uint64_t area = std::uint64_t(2 * r + 1) * std::uint64_t(2 * r + 1);
    // floor(sum / area) as a multiply and shift, exact for every sum below 2^bits (255 * area at most).
    const int bits = std::bit_width(255 * area);
    // For radius 1, area is 9, bits 12, shift 16 and reciprocal 7282. A sum of 900 gives 900 *
    // 7282 >> 16 = 100, and 899 gives 99, as the division would.
    const int shift = bits + std::bit_width(area - 1);
    const std::uint64_t reciprocal = ((std::uint64_t(1) << shift) + area - 1) / area;
    const std::size_t stride = std::size_t(w);
    std::vector<int> rowSums(stride * std::size_t(h));
    std::vector<int> windowSums(stride);
    // Rows beyond the top or bottom repeat the edge row, as the clamped indices do for columns.
    const auto row = [&](int y) { return rowSums.data() + std::size_t(std::clamp(y, 0, h - 1)) * stride; };
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            const uchar* line = map.constScanLine(y);
            int* out = rowSums.data() + std::size_t(y) * stride;
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += line[std::clamp(k, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                out[x] = sum;
                // The sum slides after it is stored, so out[x] covers x - r to x + r. For the row
                // 10, 20, 30 and radius 1 the sums are 40, 60 and 80.
                sum += line[std::min(x + r + 1, w - 1)] - line[std::max(x - r, 0)];
            }
        }
        // The previous pass leaves the sums one row past the bottom, so they are rebuilt around
        // row 0.
        std::fill(windowSums.begin(), windowSums.end(), 0);
        for (int k = -r; k <= r; ++k) {
            const int* source = row(k);
            for (int x = 0; x < w; ++x)
                windowSums[std::size_t(x)] += source[x];
        }
        for (int y = 0; y < h; ++y) {
            // Overwriting the map is possible because this half reads only rowSums. Dividing once
            // by the whole window area also avoids rounding between the two directions.
            uchar* out = map.scanLine(y);
            const int* entering = row(y + r + 1);
            const int* leaving = row(y - r);
            for (int x = 0; x < w; ++x) {
                out[x] = uchar((std::uint64_t(windowSums[std::size_t(x)]) * reciprocal) >> shift);
                windowSums[std::size_t(x)] += entering[x] - leaving[x];
            }
        }
    }
}

} // namespace detail

QImage maskAlphaMap(const Mask& mask, int width, int height)
{
    if (mask.shape == MaskShape::None || mask.shape == MaskShape::Matte || width <= 0 || height <= 0)
        return {};
    const double W = width;
    const double H = height;
    QImage map(width, height, QImage::Format_Grayscale8);
    map.fill(mask.invert ? 255 : 0);

    const double cx = mask.x * W;
    const double cy = mask.y * H;
    // Half sizes are at least one pixel, so a zero-sized mask still has an outline. At 1920 by
    // 1080 with w 0.25 and h 0.5, hx is 240, hy 270 and m 240.
    const double hx = std::max(W * mask.w / 2.0, 1.0);
    const double hy = std::max(H * mask.h / 2.0, 1.0);
    const double m = std::min(hx, hy);
    const QRectF box(cx - hx, cy - hy, 2 * hx, 2 * hy);
    const QRectF square(cx - m, cy - m, 2 * m, 2 * m);

    QPainterPath outline;
    switch (mask.shape) {
    case MaskShape::Rectangle:
        outline.addRect(box);
        break;
    case MaskShape::Ellipse:
        outline.addEllipse(box);
        break;
    case MaskShape::Star:
        outline = regularPolygonPath(square, 5, mask.rotation);
        break;
    case MaskShape::Heart:
        outline = heartPath(square);
        break;
    case MaskShape::Bars:
        // Only the mask's height counts here: at height 1080 and h 0.25 each bar is 135 pixels
        // high.
        outline.addRect(QRectF(0, 0, W, hy));
        outline.addRect(QRectF(0, H - hy, W, hy));
        break;
    case MaskShape::Freeform:
        // Without points the outline stays empty and the map keeps its fill: all 0, or all 255
        // when inverted.
        if (!mask.points.isEmpty()) {
            outline.moveTo(mask.points.first().x() * W, mask.points.first().y() * H);
            for (qsizetype i = 1; i < mask.points.size(); ++i)
                outline.lineTo(mask.points.at(i).x() * W, mask.points.at(i).y() * H);
            outline.closeSubpath();
        }
        break;
    default:
        break;
    }
    if (std::abs(mask.rotation) > 1e-12 && mask.shape != MaskShape::Bars && mask.shape != MaskShape::Freeform) {
        QTransform turn;
        // QTransform applies the last call first: the centre moves to the origin, the outline
        // turns, then it moves back.
        turn.translate(cx, cy);
        turn.rotate(mask.rotation);
        turn.translate(-cx, -cy);
        outline = turn.map(outline);
    }
    if (!outline.isEmpty()) {
        QPainter painter(&map);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mask.invert ? Qt::black : Qt::white);
        painter.drawPath(outline);
    }

    if (mask.feather > 0.0) {
        // Feathers below 1 still blur by one pixel. The pass count grows with the radius up to a
        // limit: radius 1 gives 1 pass, 10 gives 5 and 40 gives 8.
        const int r = std::max(1, int(mask.feather));
        const int passes = std::min(8, std::max(1, r / 2));
        detail::boxFeather(map, r, passes);
    }
    return map;
}

QImage applyMask(const QImage& image, const Mask& mask, int width, int height)
{
    if (image.isNull())
        return image;
    const QImage map = maskAlphaMap(mask, width, height);
    // No map means no shape to apply, so the image comes back at its own size and format.
    if (map.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_RGBA8888);
    // The loop below walks picture and map together, so both need the same size.
    if (out.size() != QSize(width, height))
        out = out.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < height; ++y) {
        uchar* px = out.scanLine(y);
        const uchar* alpha = map.constScanLine(y);
        // Alpha is straight in this format, so the colour bytes stay as they are. Map value 128
        // over alpha 200 gives 100.
        for (int x = 0; x < width; ++x)
            px[4 * x + 3] = uchar(int(alpha[x]) * int(px[4 * x + 3]) / 255);
    }
    return out;
}

} // namespace ornik
