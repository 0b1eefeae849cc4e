#include "thread/JobToken.h"
#include "thread/WorkerThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using ornik::JobToken;
using ornik::WorkerThread;

// The worker thread: order, call and wait, stopping with queued and waiting work, the idle callback,
// both loops; and the cancel-and-progress token. Runs without an application object except where a
// test makes one.
class TestWorkerThread : public QObject
{
    Q_OBJECT

private slots:
    void tasksRunInOrderOnTheThread();
    void callFromManyThreads();
    void stopDropsQueuedAndReleasesCallers();
    void idleCallbackOncePerIdlePeriod();
    void qtEventLoop();
    void jobToken();
};

namespace {

// The calling thread's name as the system sees it.
QByteArray systemName()
{
    QByteArray name;
    QFile comm(QStringLiteral("/proc/thread-self/comm"));
    if (comm.open(QIODevice::ReadOnly))
        name = comm.readAll().trimmed();
    return name;
}

} // namespace

void TestWorkerThread::tasksRunInOrderOnTheThread()
{
    QVERIFY(!QCoreApplication::instance());
    WorkerThread worker(QStringLiteral("OrnikTestWorker"));
    std::vector<int> order; // worker thread only until the call below returns
    for (int i = 0; i < 100; ++i)
        QVERIFY(worker.post([&order, i] { order.push_back(i); }));
    QByteArray name;
    QString objectName;
    bool current = false;
    QVERIFY(worker.call([&] {
        name = systemName();
        objectName = QThread::currentThread()->objectName();
        current = worker.isCurrent();
        // A call from the worker's own thread runs at once instead of waiting for itself.
        QVERIFY(worker.call([&order] { order.push_back(-1); }));
    }));
    QCOMPARE(int(order.size()), 101);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(order[size_t(i)], i);
    QCOMPARE(order.back(), -1);
    QCOMPARE(name, QByteArray("OrnikTestWorker"));
    QCOMPARE(objectName, QStringLiteral("OrnikTestWorker"));
    QVERIFY(current);
    QVERIFY(!worker.isCurrent());
}

// Each caller's result comes back to that caller, through plain (unsynchronised) variables.
void TestWorkerThread::callFromManyThreads()
{
    WorkerThread worker(QStringLiteral("calls"));
    long long total = 0; // worker thread only
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                int doubled = 0;
                const int input = t * 1000 + i;
                if (!worker.call([&] {
                        doubled = 2 * input;
                        total += input;
                    })
                    || doubled != 2 * input)
                    ++wrong;
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    QCOMPARE(wrong.load(), 0);
    long long expected = 0;
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 200; ++i)
            expected += t * 1000 + i;
    long long seen = 0;
    QVERIFY(worker.call([&] { seen = total; }));
    QCOMPARE(seen, expected);
}

// Stop lets the running task finish, drops the queued ones (a waiting caller gets false) and refuses
// new work; a second stop does nothing.
void TestWorkerThread::stopDropsQueuedAndReleasesCallers()
{
    WorkerThread worker(QStringLiteral("stopping"));
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> finished{false};
    std::atomic<int> ranAfter{0};
    QVERIFY(worker.post([&] {
        started.release();
        release.acquire();
        finished = true;
    }));
    QVERIFY(started.tryAcquire(1, 10000));
    for (int i = 0; i < 5; ++i)
        worker.post([&ranAfter] { ++ranAfter; });
    std::atomic<int> callResult{-1};
    std::thread caller([&] { callResult = worker.call([&ranAfter] { ++ranAfter; }) ? 1 : 0; });
    QTest::qWait(50);
    std::thread stopper([&] { worker.stop(); });
    QTest::qWait(50);
    QVERIFY(!finished); // stop waits for the running task
    release.release();
    stopper.join();
    caller.join();
    QVERIFY(finished);
    QCOMPARE(ranAfter.load(), 0);
    QCOMPARE(callResult.load(), 0);
    QVERIFY(!worker.post([] {}));
    QVERIFY(!worker.call([] {}));
    worker.stop();
}

void TestWorkerThread::idleCallbackOncePerIdlePeriod()
{
    std::atomic<int> idle{0};
    WorkerThread worker(WorkerThread::Options{QStringLiteral("idle"), WorkerThread::Loop::Tasks,
                                              std::chrono::milliseconds(50), [&idle] { ++idle; }});
    QTest::qWait(200);
    QCOMPARE(idle.load(), 0); // nothing ran yet, so nothing went idle
    worker.call([] {});
    QTRY_COMPARE_WITH_TIMEOUT(idle.load(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(idle.load(), 1);
    worker.post([] {});
    QTRY_COMPARE_WITH_TIMEOUT(idle.load(), 2, 5000);
}

// With Qt's event loop, objects moved to the thread get their timers and queued calls, and tasks arrive
// between them; the idle timer counts from the last task.
void TestWorkerThread::qtEventLoop()
{
    int argc = 1;
    char name[] = "tst_workerthread";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::atomic<int> idle{0};
    auto worker = std::make_unique<WorkerThread>(WorkerThread::Options{
        QStringLiteral("events"), WorkerThread::Loop::QtEvents, std::chrono::milliseconds(50), [&idle] { ++idle; }});
    QObject receiver;
    receiver.moveToThread(worker->qtThread());
    std::atomic<int> ticks{0};
    QThread* timerThread = nullptr;
    QVERIFY(worker->call([&] {
        auto* timer = new QTimer(&receiver);
        QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
        timer->start(5);
        timerThread = QThread::currentThread();
    }));
    QCOMPARE(timerThread, worker->qtThread());
    QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 3, 5000);
    std::atomic<bool> queued{false};
    QMetaObject::invokeMethod(&receiver, [&queued] { queued = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(queued.load(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(idle.load(), 1, 5000);
    QVERIFY(worker->call([&receiver] { qDeleteAll(receiver.findChildren<QTimer*>()); }));
    worker->stop();
    QVERIFY(!worker->post([] {}));
}

void TestWorkerThread::jobToken()
{
    std::vector<double> heard; // the job's thread
    JobToken token([&heard](double fraction) { heard.push_back(fraction); });
    WorkerThread job(QStringLiteral("job"));
    bool kept = false;
    job.call([&] {
        kept = token.report(0.25) && token.report(0.25) && token.reportUnits(3, 4) && token.report(1.5)
            && token.reportUnits(5, 0) && token.report(std::nan(""));
    });
    QVERIFY(kept);
    QCOMPARE(heard, (std::vector<double>{0.25, 0.75, 1.0, 0.0}));
    token.cancel();
    QVERIFY(token.isCancelled());
    const auto callback = token.fractionCallback();
    const auto units = token.unitsCallback();
    job.call([&] { kept = callback(0.5) || units(1, 2); });
    QVERIFY(!kept);
    QCOMPARE(token.progress(), 0.5);
}

QTEST_APPLESS_MAIN(TestWorkerThread)

#include "tst_workerthread.moc"
