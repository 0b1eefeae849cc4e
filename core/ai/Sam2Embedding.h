#pragma once

#include <QSize>

#include <vector>

namespace ornik {

// One frame encoded by the cut-out model's vision encoder: the feature maps the mask decoder, memory
// encoder and memory attention read, each channel-major at exactly the size stated. A plain value,
// copied deeply; about 25 MB.
struct Sam2Embedding
{
    static constexpr size_t kFeats0Size = size_t(32) * 256 * 256; // [1, 32, 256, 256]
    static constexpr size_t kFeats1Size = size_t(64) * 128 * 128; // [1, 64, 128, 128]
    static constexpr size_t kFeats2Size = size_t(256) * 64 * 64; // [1, 256, 64, 64]: (c, y, x) at c * 4096 + y * 64 + x

    std::vector<float> feats0;
    std::vector<float> feats1;
    std::vector<float> feats2;
    std::vector<float> feats2NoMem; // the features of a frame decoded without memory
    std::vector<float> visionPosEmbed; // positional encoding of the 64 x 64 feature grid
    QSize sourceSize { -1, -1 }; // the encoded frame's own size: prompt points and masks are in its pixels
    bool valid = false;
};

} // namespace ornik
