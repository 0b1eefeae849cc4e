#include "clippreview/ClipPreviewImageStore.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_mutex;
QImage g_frame; // guarded by g_mutex

} // namespace

void ClipPreviewImageStore::setFrame(const QImage& image)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_frame = image;
}

void ClipPreviewImageStore::clear()
{
    QImage previous;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        previous = std::exchange(g_frame, QImage());
    }
    // The pixels, when this was their last reference, are released outside the lock.
}

QImage ClipPreviewImageStore::frame()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_frame;
}
