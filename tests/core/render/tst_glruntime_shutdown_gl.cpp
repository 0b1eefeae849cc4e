#include "render/GlRuntime.h"

#include "GlTestMain.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <atomic>

using namespace ornik::gl;

// Shutdown is for good, so this process tests it alone.
class TestGlRuntimeShutdown : public QObject
{
    Q_OBJECT

private slots:
    void shutdownWhileAnotherThreadExecutes();
};

// A caller loops on exec while the main thread shuts down: the call running at that moment finishes
// before the teardown, later calls return false at once, and nothing hangs.
void TestGlRuntimeShutdown::shutdownWhileAnotherThreadExecutes()
{
    GlRuntime* rt = runtime();
    QVERIFY(rt->available());

    QSemaphore inside;
    std::atomic<bool> longCallFinished { false };
    std::atomic<int> calls { 0 };
    std::atomic<int> mismatches { 0 };
    std::atomic<int> succeeded { 0 };
    std::unique_ptr<QThread> caller(QThread::create([&] {
        for (;;) {
            const int call = calls.fetch_add(1);
            bool ran = false;
            const bool ok = rt->exec([&] {
                ran = true;
                if (call == 10) {
                    inside.release();
                    // Keep running until shutdown has begun, then a little longer.
                    QDeadlineTimer deadline(10000);
                    while (rt->available() && !deadline.hasExpired())
                        QThread::msleep(1);
                    QThread::msleep(50);
                    longCallFinished = true;
                }
            });
            if (ok != ran)
                ++mismatches;
            if (!ok)
                return;
            ++succeeded;
        }
    }));
    caller->start();
    QVERIFY(inside.tryAcquire(1, 10000));

    QTest::ignoreMessage(QtWarningMsg, "GlRuntime: exec called after shutdown began; not run");
    rt->shutdown();
    QVERIFY(longCallFinished);
    QVERIFY(caller->wait(10000));
    QCOMPARE(mismatches.load(), 0);
    QCOMPARE(succeeded.load(), 11);

    QVERIFY(!rt->available());
    QVERIFY(!rt->ensureReady());
    bool ran = false;
    QTest::ignoreMessage(QtWarningMsg, "GlRuntime: exec called after shutdown began; not run");
    QVERIFY(!rt->exec([&ran] { ran = true; }));
    QVERIFY(!ran);
    rt->shutdown(); // a second shutdown does nothing
}

ORNIK_GL_TEST_MAIN(TestGlRuntimeShutdown)
#include "tst_glruntime_shutdown_gl.moc"
