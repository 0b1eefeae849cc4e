#include "providers/SegmentImageStore.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_mutex;
QImage g_frame; // guarded by g_mutex
QImage g_mask;  // guarded by g_mutex

// Stores `image` in `slot`; the replaced pixels, when this held their last reference, are released
// after the lock.
void replace(QImage& slot, QImage image)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        std::swap(slot, image);
    }
}

} // namespace

void SegmentImageStore::setFrame(const QImage& frame)
{
    replace(g_frame, frame);
}

void SegmentImageStore::setMask(const QImage& mask)
{
    replace(g_mask, mask);
}

void SegmentImageStore::clear()
{
    QImage frame;
    QImage mask;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        std::swap(g_frame, frame);
        std::swap(g_mask, mask);
    }
}

QImage SegmentImageStore::frame()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_frame;
}

QImage SegmentImageStore::mask()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_mask;
}
