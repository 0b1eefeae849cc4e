/*
 * Works out how far a video stream's picture must be turned for display and turns pixel planes by
 * that amount. The stream's display matrix gives an angle in degrees, displayQuarterTurns() rounds
 * an angle to 0 to 3 clockwise quarter turns, and that number drives both turnedSize() and
 * turnPlane(). The functions keep no state, and the caller provides a target plane laid out for
 * the turned size.
 */
#include "media/DisplayRotation.h"

#include "media/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ornik {

namespace {

// The stream's display matrix (nine 32-bit values), or null when it has none.
const int32_t* displayMatrix(const AVStream* stream)
{
    // Shorter side data is treated as no matrix, because av_display_rotation_get() takes a bare
    // pointer and cannot check the length. The returned pointer refers to the stream's own data
    // and must not outlive it.
    constexpr size_t kMatrixBytes = 9 * sizeof(int32_t);
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 31, 100)
    const AVPacketSideData* data = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                           stream->codecpar->nb_coded_side_data,
                                                           AV_PKT_DATA_DISPLAYMATRIX);
    if (!data || data->size < kMatrixBytes)
        return nullptr;
    return reinterpret_cast<const int32_t*>(data->data);
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < kMatrixBytes)
        return nullptr;
    return reinterpret_cast<const int32_t*>(data);
#endif
}

// Pixels are moved in square blocks, so that both planes are walked a few rows at a time.
constexpr int kBlock = 32;

// Walks the source and computes each target position. For a 4 x 2 picture, pixel (0, 0) lands at
// (1, 0) after one turn, (3, 1) after two and (0, 3) after three. Odd turns need a target `height`
// pixels wide and `width` rows high, and the planes must not overlap.
template <typename Pixel>
void turnPixels(const uchar* source, qsizetype sourceStride, int width, int height, uchar* target,
                qsizetype targetStride, int quarterTurns)
{
    const auto at = [&](int x, int y) {
        Pixel pixel;
        // memcpy makes no demand on alignment, so any stride works. Strides count bytes, and
        // widening before the multiplication keeps large offsets from overflowing int.
        std::memcpy(&pixel, source + qsizetype(y) * sourceStride + qsizetype(x) * qsizetype(sizeof(Pixel)),
                    sizeof(Pixel));
        return pixel;
    };
    const auto put = [&](int x, int y, Pixel pixel) {
        std::memcpy(target + qsizetype(y) * targetStride + qsizetype(x) * qsizetype(sizeof(Pixel)), &pixel,
                    sizeof(Pixel));
    };
    for (int by = 0; by < height; by += kBlock) {
        // The last block is cut short: a height of 100 gives blocks starting at 0, 32, 64 and 96,
        // the last with 4 rows.
        const int yEnd = std::min(height, by + kBlock);
        for (int bx = 0; bx < width; bx += kBlock) {
            const int xEnd = std::min(width, bx + kBlock);
            for (int y = by; y < yEnd; ++y) {
                for (int x = bx; x < xEnd; ++x) {
                    switch (quarterTurns) {
                    case 1: put(height - 1 - y, x, at(x, y)); break;
                    case 2: put(width - 1 - x, height - 1 - y, at(x, y)); break;
                    default: put(y, width - 1 - x, at(x, y)); break;
                    }
                }
            }
        }
    }
}

} // namespace

int displayRotationDegrees(const AVStream* stream)
{
    if (!stream || !stream->codecpar)
        return 0;
    const int32_t* matrix = displayMatrix(stream);
    return matrix ? MediaProbe::rotationDegreesFromDisplayAngle(av_display_rotation_get(matrix)) : 0;
}

int displayQuarterTurns(int clockwiseDegrees)
{
    // The remainder of a negative number is negative in C++, hence the second step: -90 becomes
    // 270.
    const int degrees = ((clockwiseDegrees % 360) + 360) % 360;
    // Rounds to the nearest quarter, halves upwards: 44 gives 0, 45 gives 1. The last remainder
    // folds a full circle back: 350 gives 395 / 90 = 4, then 0.
    return ((degrees + 45) / 90) % 4;
}

QSize turnedSize(QSize size, int quarterTurns)
{
    // Odd turns swap the sides, so 1920 x 1080 becomes 1080 x 1920; a half turn keeps them.
    return quarterTurns % 2 != 0 ? size.transposed() : size;
}

void turnPlane(const uchar* source, qsizetype sourceStride, int width, int height, int bytesPerPixel, uchar* target,
               qsizetype targetStride, int quarterTurns)
{
    // Zero turns also returns here with the target untouched, so a caller must use the source
    // itself for an unturned picture.
    if (width <= 0 || height <= 0 || quarterTurns < 1 || quarterTurns > 3)
        return;
    // The size chooses what moves as one unit: with 2 bytes, an interleaved chroma pair keeps its
    // inner order. Width and height count these units, not bytes. Other sizes write nothing.
    switch (bytesPerPixel) {
    case 1: turnPixels<uint8_t>(source, sourceStride, width, height, target, targetStride, quarterTurns); break;
    case 2: turnPixels<uint16_t>(source, sourceStride, width, height, target, targetStride, quarterTurns); break;
    case 4: turnPixels<uint32_t>(source, sourceStride, width, height, target, targetStride, quarterTurns); break;
    default: break;
    }
}

} // namespace ornik
