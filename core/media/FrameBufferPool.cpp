#include "media/FrameBufferPool.h"

#include <algorithm>

namespace ornik {

bool FrameBufferPool::heldOnlyHere(const QByteArray& buffer)
{
    // Acquire pairs with the release of the holder that dropped the last other reference, on
    // whatever thread, so its reads of the bytes happen before they are written again.
    const QArrayData* header = const_cast<QByteArray&>(buffer).data_ptr().d_ptr();
    return header && header->ref_.loadAcquire() == 1;
}

FrameBufferPool::Buffer FrameBufferPool::acquire(qsizetype bytes)
{
    if (bytes <= 0)
        return {};
    std::erase_if(buffers_, [bytes](const QByteArray& buffer) { return buffer.size() != bytes; });

    Buffer result;
    int idle = 0;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (!heldOnlyHere(*it)) {
            ++it;
            continue;
        }
        if (!result.data) {
            // Only the pool holds it, so data() does not copy.
            result.data = it->data();
            result.bytes = *it;
            ++it;
        } else if (++idle > maxIdle_) {
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    if (result.data)
        return result;

    QByteArray fresh(bytes, Qt::Uninitialized);
    if (fresh.size() != bytes)
        return {};
    ++allocations_;
    result.data = fresh.data();
    if (qsizetype(buffers_.size()) < kMaxTracked)
        buffers_.push_back(fresh);
    result.bytes = std::move(fresh);
    return result;
}

} // namespace ornik
