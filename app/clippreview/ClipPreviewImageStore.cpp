#include "clippreview/ClipPreviewImageStore.h"

#include <QBasicMutex>
#include <QMutexLocker>

#include <utility>

namespace {

QBasicMutex g_mutex;
QImage g_frame; // guarded by g_mutex

} // namespace

void ClipPreviewImageStore::setFrame(const QImage& image)
{
    QMutexLocker lock(&g_mutex);
    g_frame = image;
}

void ClipPreviewImageStore::clear()
{
    QImage previous;
    {
        QMutexLocker lock(&g_mutex);
        previous = std::exchange(g_frame, QImage());
    }
    // The pixels, when this was their last reference, are released outside the lock.
}

QImage ClipPreviewImageStore::frame()
{
    QMutexLocker lock(&g_mutex);
    return g_frame;
}
