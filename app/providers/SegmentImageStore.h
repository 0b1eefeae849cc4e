#pragma once

#include <QImage>

// The cut-out session's current frame and mask preview, read by the "segment" image provider.
// Process-wide; both images are null until the session stores one.
//
// Threads: any; every call takes the store's one mutex, only to copy an image in or out. Images are
// implicitly shared copies.
class SegmentImageStore
{
public:
    SegmentImageStore() = delete;

    static void setFrame(const QImage& frame);
    static void setMask(const QImage& mask);
    // Frame and mask become null images.
    static void clear();
    static QImage frame();
    static QImage mask();
};
