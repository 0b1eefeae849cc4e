#include "thread/QueuedCall.h"

#include <QCoreApplication>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Calls queued from a std::thread onto a main-thread object, run or dropped with the object. The
// threads learn of each other only through relaxed atomics, which order nothing for the thread
// sanitizer: every read of what a call holds must be ordered by the queued call's own hand-over.
class TestQueuedCall : public QObject
{
    Q_OBJECT

private slots:
    void runCallsSeeWhatThePosterWrote();
    void droppedCallsAreDestroyedAfterThePost();
};

namespace {

constexpr int kCalls = 200;

// Written by the poster just before it posts; read and freed on the object's thread.
struct Payload
{
    explicit Payload(int value, std::atomic<int>* freed) : values(64, value), freed(freed) {}
    ~Payload() { freed->fetch_add(1, std::memory_order_relaxed); }
    std::vector<int> values;
    std::atomic<int>* freed;
};

// Posts kCalls calls onto `context`, each holding a fresh payload; `posted` turns true once all are
// queued.
std::thread postFromAnotherThread(QObject* context, std::atomic<int>* sum, std::atomic<int>* freed,
                                  std::atomic<bool>* posted)
{
    return std::thread([=] {
        for (int i = 0; i < kCalls; ++i) {
            auto payload = std::make_shared<Payload>(i, freed);
            ornik::queueOnObject(context, [payload, sum] {
                sum->fetch_add(payload->values.front() + payload->values.back(), std::memory_order_relaxed);
            });
        }
        posted->store(true, std::memory_order_relaxed);
    });
}

void waitRelaxed(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

} // namespace

void TestQueuedCall::runCallsSeeWhatThePosterWrote()
{
    std::atomic<int> sum{0};
    std::atomic<int> freed{0};
    std::atomic<bool> posted{false};
    QObject context;
    std::thread poster = postFromAnotherThread(&context, &sum, &freed, &posted);
    waitRelaxed(posted);
    QCoreApplication::sendPostedEvents(&context);
    QCOMPARE(sum.load(), kCalls * (kCalls - 1));
    QCOMPARE(freed.load(), kCalls);
    poster.join();
}

void TestQueuedCall::droppedCallsAreDestroyedAfterThePost()
{
    std::atomic<int> sum{0};
    std::atomic<int> freed{0};
    std::atomic<bool> posted{false};
    auto context = std::make_unique<QObject>();
    std::thread poster = postFromAnotherThread(context.get(), &sum, &freed, &posted);
    waitRelaxed(posted);
    context.reset(); // the queued calls go unrun, destroyed here
    QCOMPARE(sum.load(), 0);
    QCOMPARE(freed.load(), kCalls);
    poster.join();
}

QTEST_GUILESS_MAIN(TestQueuedCall)

#include "tst_queuedcall.moc"
