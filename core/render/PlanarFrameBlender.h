#pragma once

#include "media/Nv12Frame.h"
#include "render/GpuScene.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <list>
#include <vector>

namespace ornik {

// Composes the scenes PlanarSceneClassifier accepts straight in planar yuv420p (BT.709, limited range,
// as the exporter writes), with no GL pass, read-back or RGB conversion: the base picture copied or
// crossfaded ((1 - p) x outgoing + p x incoming), or the canvas filled with the background colour when
// there is no base, then each picture laid over it in premultiplied source-over. Y'CbCr is a linear
// transform of R'G'B', so the blends give the GL path's result up to rounding. A video picture is
// scaled into its box as the GL path samples it: each covered pixel (its centre inside the box) takes
// the bilinear sample at its centre, each plane on its own; a chroma sample at the box's edge is
// weighted by the share of its 2 x 2 pixels the box covers. Each picture is converted once to Y'CbCr with alpha (chroma and its alpha as the average of
// the 2 x 2 pixels of each chroma sample) over its non-transparent bounding rectangle, which is all that
// is blended; conversions are kept by QImage::cacheKey() and the position's parity, at most
// kPictureCacheLimit, the least recently used dropped first.
//
// Frames are written into buffers of a small pool, reused once every holder of a frame has let go of
// it, so that memory stays flat and a frame costs no allocation. Thread: one thread at a time (the
// export's compose thread).
class PlanarFrameBlender
{
public:
    static constexpr int kPictureCacheLimit = 8;

    // The scene as a planar canvas-size frame; the default frame when the classifier refuses the scene.
    // The frame's bytes are the pool's: they are not written again while any copy of them is held.
    Nv12Frame compose(const GpuScene& scene);

    // Pictures converted so far (each cache miss counts once).
    int conversionsMade() const { return conversionsMade_; }
    // Frame buffers allocated so far.
    int buffersMade() const { return int(pool_.size()); }

private:
    // One picture in Y'CbCr with premultiplied alpha, over a rectangle of the picture whose position on
    // the canvas is even, so that its chroma samples line up with the canvas's. Weights are in 1/256:
    // alpha 0..256, colour components Y'·alpha (or Cb'·alpha, Cr'·alpha) x 256.
    struct Picture
    {
        qint64 key = 0;
        int phaseX = 0; // the picture's canvas position modulo 2
        int phaseY = 0;
        int left = 0; // the rectangle, in picture pixels; even sizes, possibly reaching past the picture
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<uint16_t> luma;
        std::vector<uint16_t> lumaAlpha;
        std::vector<uint16_t> cb;
        std::vector<uint16_t> cr;
        std::vector<uint16_t> chromaAlpha;
    };

    // Where one output column (or row) samples the source: the two neighbours and the weight of the
    // second in 1/256, and for chroma the number of the sample's two pixels the box covers.
    struct Tap
    {
        int first = 0;
        int second = 0;
        uint32_t weight = 0;
        uint32_t covered = 2;
    };

    const Picture& pictureFor(const QImage& image, int phaseX, int phaseY);
    void blendVideo(const GpuLayer& layer, uint8_t* out, int width, int height);
    QByteArray& freeBuffer(qsizetype bytes);

    std::vector<QByteArray> pool_;
    std::list<Picture> pictures_; // most recently used first
    // Sampling tables of the video layer being blended, kept so that a frame allocates nothing.
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    int conversionsMade_ = 0;
};

} // namespace ornik
