/*
 * Judges the pool by buffer addresses and its two counters: a returning address with an unchanged
 * allocation count shows reuse, a higher count shows new memory. Each test builds its own pool, so
 * counts never carry over. Buffers go back when the last reference to their bytes is dropped; no
 * test makes a release call.
 */
#include "media/FrameBufferPool.h"

#include <QtTest>

#include <cstring>
#include <thread>

using ornik::FrameBufferPool;

// Buffer reuse: only buffers nobody else holds come back, wherever their last holder let go; other
// sizes are forgotten and idle buffers are bounded.
class TestFrameBufferPool : public QObject
{
    Q_OBJECT

private slots:
    void reusesReleasedBuffer();
    void heldBufferIsNotReused();
    void releasedOnAnotherThread();
    void sizeChangeAndIdleBound();
    void emptySize();
};

void TestFrameBufferPool::reusesReleasedBuffer()
{
    FrameBufferPool pool;
    const char* first = nullptr;
    {
        FrameBufferPool::Buffer buffer = pool.acquire(4096);
        QVERIFY(buffer.data);
        QCOMPARE(buffer.bytes.size(), 4096);
        QCOMPARE(buffer.bytes.constData(), buffer.data);
        first = buffer.data;
    }
    const FrameBufferPool::Buffer again = pool.acquire(4096);
    QCOMPARE(again.data, first);
    QCOMPARE(pool.allocationCount(), quint64(1));
}

void TestFrameBufferPool::heldBufferIsNotReused()
{
    FrameBufferPool pool;
    QByteArray held;
    {
        FrameBufferPool::Buffer buffer = pool.acquire(64);
        std::memset(buffer.data, 'a', 64);
        // Copying a QByteArray shares its memory, so this reference keeps the block in use after
        // the scope ends.
        held = buffer.bytes;
    }
    FrameBufferPool::Buffer other = pool.acquire(64);
    QVERIFY(other.data != held.constData());
    std::memset(other.data, 'b', 64);
    QCOMPARE(held, QByteArray(64, 'a'));
    QCOMPARE(pool.allocationCount(), quint64(2));
}

void TestFrameBufferPool::releasedOnAnotherThread()
{
    FrameBufferPool pool;
    FrameBufferPool::Buffer buffer = pool.acquire(1 << 20);
    std::memset(buffer.data, 7, 1 << 20);
    const char* address = buffer.data;
    int sum = 0;
    // The thread becomes the only holder of the bytes. Reading one byte in 4096 of 1 << 20 makes
    // 256 reads of 7, so sum ends at 1792.
    std::thread reader([bytes = std::move(buffer.bytes), &sum]() mutable {
        for (qsizetype i = 0; i < bytes.size(); i += 4096)
            sum += bytes.at(i);
        bytes = QByteArray();
    });
    buffer = {};
    // The join must come before the checks: it ends the writes to sum and guarantees that the
    // thread has dropped its reference.
    reader.join();
    QCOMPARE(sum, 7 * 256);
    QCOMPARE(pool.acquire(1 << 20).data, address);
}

void TestFrameBufferPool::sizeChangeAndIdleBound()
{
    FrameBufferPool pool(2);
    {
        std::vector<FrameBufferPool::Buffer> held;
        for (int i = 0; i < 6; ++i)
            held.push_back(pool.acquire(128));
        // The count includes buffers still held, not just idle ones.
        QCOMPARE(pool.trackedCount(), 6);
    }
    // Six idle: one is handed out, two stay idle, the rest are dropped.
    const FrameBufferPool::Buffer one = pool.acquire(128);
    QCOMPARE(pool.trackedCount(), 3);
    QCOMPARE(pool.allocationCount(), quint64(6));

    const FrameBufferPool::Buffer larger = pool.acquire(256);
    QCOMPARE(larger.bytes.size(), 256);
    QCOMPARE(pool.trackedCount(), 1);
    QCOMPARE(one.bytes.size(), 128); // a buffer still held lives on with its holder
}

void TestFrameBufferPool::emptySize()
{
    FrameBufferPool pool;
    QVERIFY(!pool.acquire(0).data);
    // A negative size acts like zero: null data and nothing tracked.
    QVERIFY(!pool.acquire(-5).data);
    QCOMPARE(pool.trackedCount(), 0);
}

QTEST_GUILESS_MAIN(TestFrameBufferPool)
#include "tst_framebufferpool.moc"
