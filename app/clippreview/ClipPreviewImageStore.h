#pragma once

#include <QImage>

// The newest picture of the clip preview player, read by the image provider. Process-wide.
//
// Threads: any; every call takes the store's mutex. Images are implicitly shared copies.
class ClipPreviewImageStore
{
public:
    ClipPreviewImageStore() = delete;

    static void setFrame(const QImage& image);
    // Replaces the stored image by a null image.
    static void clear();
    static QImage frame();
};
