#include "providers/SegmentImageStore.h"

#include <QBasicMutex>
#include <QMutexLocker>

#include <utility>

namespace {

QBasicMutex g_mutex;
QImage g_frame; // guarded by g_mutex
QImage g_mask;  // guarded by g_mutex

// Stores `image` in `slot`; the replaced pixels, when this held their last reference, are released
// after the lock.
void replace(QImage& slot, QImage image)
{
    {
        QMutexLocker lock(&g_mutex);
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
        QMutexLocker lock(&g_mutex);
        std::swap(g_frame, frame);
        std::swap(g_mask, mask);
    }
}

QImage SegmentImageStore::frame()
{
    QMutexLocker lock(&g_mutex);
    return g_frame;
}

QImage SegmentImageStore::mask()
{
    QMutexLocker lock(&g_mutex);
    return g_mask;
}
