#pragma once

#include <QImage>
#include <QSize>

// What every image provider does at the end of a request. Any thread; no state.
namespace ImageProviderReply {

// A requested size that asks for scaling: both sides greater than 0.
bool isUsable(const QSize& requestedSize);

// Writes the image's size into `size` (when given) and returns the image.
QImage succeed(const QImage& image, QSize* size);

// Writes -1 x -1 into `size` (when given) and returns a null image.
QImage fail(QSize* size);

// A stored picture handed out as it is, or fitted inside a usable requested box (aspect kept, smooth);
// the format stays. A null picture fails.
QImage fitted(const QImage& image, QSize* size, const QSize& requestedSize);

} // namespace ImageProviderReply
