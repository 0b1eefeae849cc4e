#pragma once

#include <QByteArray>

#include <vector>

namespace ornik {

// Picture buffers reused across decodes, so that a reader does not allocate a fresh frame buffer for
// every decoded picture. The pool keeps a reference to each buffer it hands out; a buffer is handed out
// again only once that reference is the last one, so frames given away stay implicitly shared and are
// never written while anyone holds them. Buffers of another size are forgotten (a size change), and at
// most `maxIdle` buffers nobody holds are kept.
//
// Thread: one owner thread (the reader's); the buffers themselves may be held and released on any
// thread.
class FrameBufferPool
{
public:
    static constexpr int kDefaultMaxIdle = 2;
    // Buffers tracked at most; beyond it new buffers are handed out without being kept for reuse.
    static constexpr int kMaxTracked = 512;

    // A buffer of the asked size and the pointer through which its owner fills it before sharing it.
    struct Buffer
    {
        QByteArray bytes;
        char* data = nullptr;
    };

    explicit FrameBufferPool(int maxIdle = kDefaultMaxIdle) : maxIdle_(maxIdle) {}

    // A buffer of exactly `bytes` bytes that nobody else holds: a released one when there is one, else
    // a new one. Empty (null data) for a size <= 0 or when memory runs out.
    Buffer acquire(qsizetype bytes);
    // Forgets every buffer; those still held elsewhere live on with their holders.
    void clear() { buffers_.clear(); }

    qsizetype trackedCount() const { return qsizetype(buffers_.size()); }
    // Buffers allocated since the pool was made (acquire calls that found none to reuse).
    quint64 allocationCount() const { return allocations_; }

private:
    static bool heldOnlyHere(const QByteArray& buffer);

    int maxIdle_;
    std::vector<QByteArray> buffers_;
    quint64 allocations_ = 0;
};

} // namespace ornik
