#pragma once

#include "model/Mask.h"

#include <QImage>

namespace ornik {

// Alpha map (8-bit greyscale, 255 = kept) of a shape mask at width x height pixels, with rotation,
// inversion and feather. Null for the shapes none and matte and for a size of 0 or less. Pure.
QImage maskAlphaMap(const Mask& mask, int width, int height);

// The image stretched to width x height as RGBA8888 with its alpha multiplied by the mask's alpha map
// (colour unchanged). The input itself when there is no alpha map or the image is null. Pure.
QImage applyMask(const QImage& image, const Mask& mask, int width, int height);

namespace detail {
// Replaces every pixel by the truncated mean of its (2r + 1)^2 window (edges clamped), `passes` times.
void boxFeather(QImage& map, int radius, int passes);
} // namespace detail

} // namespace ornik
