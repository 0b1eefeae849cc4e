/*
 * Exercises the GL runtime through exec, which runs a callable on the runtime's own thread with a
 * context current and returns once it is done. The test functions follow one pattern: the callable
 * stores what it sees in locals captured by reference, and the checks come after exec has
 * returned. The checks stay outside because a failing QVERIFY returns only from the function it
 * stands in, so inside the callable it would not end the test. The cases cover thread and context
 * identity, serialised callers, refusal of nested calls, target reuse, fences and program caching.
 */
#include "render/GlRuntime.h"

#include "GlTestMain.h"

#include <QOpenGLContext>
#include <QThread>

#include <atomic>

using namespace ornik::gl;

// The runtime is process-wide: the functions run in order and each leaves the pool and the present
// targets as the next one expects.
class TestGlRuntime : public QObject
{
    Q_OBJECT

private slots:
    void firstExecStartsSharedContext();
    void concurrentCallersTakeTurns();
    void nestedExecIsRefused();
    void targetPool();
    void presentTargetsRotateWithFences();
    void builtinProgramCache();
};

void TestGlRuntime::firstExecStartsSharedContext()
{
    GlRuntime* rt = runtime();
    QVERIFY(rt);
    QVERIFY(QOpenGLContext::globalShareContext());

    QString threadName;
    QThread* threads[2] = { nullptr, nullptr };
    QOpenGLContext* contexts[2] = { nullptr, nullptr };
    QSurfaceFormat format;
    bool sharing = false;
    // Two separate calls are made so that thread and context can be compared between them; name,
    // format and sharing are recorded just once, in the first.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(rt->exec([&, i] {
            threads[i] = QThread::currentThread();
            contexts[i] = QOpenGLContext::currentContext();
            if (i == 0) {
                threadName = QThread::currentThread()->objectName();
                format = contexts[i]->format();
                sharing = QOpenGLContext::areSharing(contexts[i], QOpenGLContext::globalShareContext());
            }
        }));
    }
    QCOMPARE(threadName, QStringLiteral("OrnikGL"));
    QVERIFY(threads[0] != QThread::currentThread());
    QVERIFY(contexts[0]);
    // Pairs compare major first, then minor: 3.3 and 4.1 pass, 3.2 does not.
    QVERIFY(format.version() >= qMakePair(3, 3));
    QCOMPARE(format.profile(), QSurfaceFormat::CoreProfile);
    QVERIFY(sharing);
    QCOMPARE(threads[1], threads[0]);
    QCOMPARE(contexts[1], contexts[0]);
    QVERIFY(rt->available());
}

void TestGlRuntime::concurrentCallersTakeTurns()
{
    GlRuntime* rt = runtime();
    std::atomic<int> active { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<int> offThread { 0 };
    std::atomic<int> ran { 0 };
    std::atomic<int> refused { 0 };
    constexpr int kCalls = 200;

    const auto caller = [&] {
        for (int i = 0; i < kCalls; ++i) {
            const bool ok = rt->exec([&] {
                // fetch_add returns the value from before the addition, so anything but 0 means
                // another callable was still between its fetch_add and fetch_sub.
                if (active.fetch_add(1) != 0)
                    ++overlaps;
                if (QThread::currentThread()->objectName() != QLatin1String("OrnikGL"))
                    ++offThread;
                ++ran;
                // Yielding while active is still 1 gives the other caller a chance to get in, so
                // missing serialisation would show up as an overlap.
                QThread::yieldCurrentThread();
                active.fetch_sub(1);
            });
            if (!ok)
                ++refused;
        }
    };
    std::unique_ptr<QThread> first(QThread::create(caller));
    std::unique_ptr<QThread> second(QThread::create(caller));
    first->start();
    second->start();
    QVERIFY(first->wait(60000));
    QVERIFY(second->wait(60000));

    QCOMPARE(refused.load(), 0);
    // Two callers with 200 calls each make 400 runs; a lost or repeated call changes the sum even
    // if nothing was refused.
    QCOMPARE(ran.load(), 2 * kCalls);
    QCOMPARE(overlaps.load(), 0);
    QCOMPARE(offThread.load(), 0);
}

void TestGlRuntime::nestedExecIsRefused()
{
    GlRuntime* rt = runtime();
    bool innerRan = false;
    // Starts as true so that the check below passes only if the inner exec really returned false.
    bool innerResult = true;
    // Must be registered before the call; QtTest also fails the function if the announced message
    // never arrives.
    QTest::ignoreMessage(QtWarningMsg, "GlRuntime: exec called on the GL thread; not run");
    QVERIFY(rt->exec([&] { innerResult = rt->exec([&] { innerRan = true; }); }));
    QVERIFY(!innerResult);
    QVERIFY(!innerRan);
    // The runtime still works afterwards.
    QVERIFY(rt->exec([] {}));
}

void TestGlRuntime::targetPool()
{
    GlRuntime* rt = runtime();
    QSize clampedSize;
    bool clampedValid = false;
    qsizetype pooledAfterRelease = -1;
    bool overflowStillOwned = false;
    bool overflowDeleted = false;
    bool transposedIsNew = false;
    bool sameFramebufferEveryTime = true;
    qsizetype pooledAtEnd = -1;

    QVERIFY(rt->exec([&] {
        // Both dimensions are raised to 1, so 0 x -5 gives a 1 x 1 framebuffer. The target is held
        // until the end of the callable so that it does not count in the pool sizes read before
        // then.
        GlTarget clamped = rt->acquireTarget(0, -5);
        clampedSize = clamped.fbo ? clamped.fbo->size() : QSize();
        clampedValid = clamped.isValid() && clamped.size == QSize(1, 1);

        std::vector<GlTarget> targets;
        // One more than the 32 targets the pool keeps. All 33 are held at the same time, so none
        // can be a reuse of another and the releases below really overfill the pool.
        for (int i = 0; i < 33; ++i)
            targets.push_back(rt->acquireTarget(8, 8));
        for (GlTarget& target : targets)
            rt->releaseTarget(std::move(target));
        pooledAfterRelease = rt->pooledTargetCount();
        // A full pool leaves the passed target untouched despite the std::move, so the last
        // element still owns its framebuffer and the caller has to dispose of it.
        overflowStillOwned = targets.back().isValid();
        // The handle is copied now because the framebuffer object is gone after the clear; 0 marks
        // a target that was already empty and makes the deletion check fail.
        const GLuint overflowFramebuffer = targets.back().isValid() ? targets.back().fbo->handle() : 0;
        targets.clear(); // deletes the 33rd framebuffer
        overflowDeleted = overflowFramebuffer && !rt->functions()->glIsFramebuffer(overflowFramebuffer);

        // Take the pool back to empty so that its size shows the cases below.
        std::vector<GlTarget> drained;
        for (int i = 0; i < 32; ++i)
            drained.push_back(rt->acquireTarget(8, 8));
        // Destroying the targets instead of releasing them is what empties the pool; releasing
        // would put all 32 back.
        drained.clear();

        GlTarget wide = rt->acquireTarget(640, 360);
        QOpenGLFramebufferObject* widePointer = wide.fbo.get();
        rt->releaseTarget(std::move(wide));
        GlTarget tall = rt->acquireTarget(360, 640);
        // The count of 1 shows that the 640 x 360 target is still pooled: the request for 360 x
        // 640 neither took it nor pushed it out.
        transposedIsNew
            = tall.fbo.get() != widePointer && tall.fbo->size() == QSize(360, 640) && rt->pooledTargetCount() == 1;
        // Dropped without a release, so the pool goes on holding just the wide target.
        tall = GlTarget();

        // A steady stream of one size reuses one framebuffer.
        for (int i = 0; i < 20; ++i) {
            GlTarget target = rt->acquireTarget(640, 360);
            sameFramebufferEveryTime = sameFramebufferEveryTime && target.fbo.get() == widePointer;
            rt->releaseTarget(std::move(target));
            // An accepted release moves the framebuffer out and leaves the caller's target empty,
            // unlike the overflow case above.
            sameFramebufferEveryTime = sameFramebufferEveryTime && target.isEmpty();
        }
        pooledAtEnd = rt->pooledTargetCount();
        // Released only after the last count was read; before it, pooledAtEnd would be 2.
        rt->releaseTarget(std::move(clamped));
    }));

    QCOMPARE(clampedSize, QSize(1, 1));
    QVERIFY(clampedValid);
    QCOMPARE(pooledAfterRelease, qsizetype(32));
    QVERIFY(overflowStillOwned);
    QVERIFY(overflowDeleted);
    QVERIFY(transposedIsNew);
    QVERIFY(sameFramebufferEveryTime);
    QCOMPARE(pooledAtEnd, qsizetype(1));
}

void TestGlRuntime::presentTargetsRotateWithFences()
{
    GlRuntime* rt = runtime();
    bool pooledMarkedFenceFree = false;
    int rounds[4] = { -1, -1, -1, -1 };
    bool allFencedAfterThree = false;
    bool fourthWaitedOnFirst = false;
    bool othersPending = false;
    bool fourthFenced = false;
    bool outOfRangeIgnored = false;
    bool resized = false;

    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        const auto noFences = [rt] {
            for (int i = 0; i < GlRuntime::kPresentTargetCount; ++i) {
                if (rt->presentFence(i))
                    return false;
            }
            return true;
        };
        // Slots are told apart by address, which works because acquirePresentTarget returns a
        // reference to the runtime's own target, not a copy.
        const auto indexOf = [rt](const GlTarget& target) {
            for (int i = 0; i < GlRuntime::kPresentTargetCount; ++i) {
                if (&rt->presentTarget(i) == &target)
                    return i;
            }
            return -1;
        };

        // A target from the ordinary pool is not one of the present slots, so marking it ready
        // must not create a fence in any of them. This has to run before the rounds below, while
        // all the slots are still without fences.
        GlTarget pooled = rt->acquireTarget(64, 36);
        rt->markPresentReady(pooled);
        pooledMarkedFenceFree = noFences();
        rt->releaseTarget(std::move(pooled));

        for (int round = 0; round < 3; ++round) {
            GlTarget& target = rt->acquirePresentTarget(64, 36);
            rounds[round] = indexOf(target);
            rt->markPresentReady(target);
        }
        allFencedAfterThree = rt->presentFence(0) && rt->presentFence(1) && rt->presentFence(2);

        // The handle is kept so that glIsSync can tell afterwards whether the sync object itself
        // was deleted and not merely forgotten by the slot.
        const GLsync first = rt->presentFence(0);
        // Three slots are in rotation, so the fourth request comes back to slot 0 and clears its
        // fence before handing it out; the fences of slots 1 and 2 must survive.
        GlTarget& fourth = rt->acquirePresentTarget(64, 36);
        rounds[3] = indexOf(fourth);
        fourthWaitedOnFirst = !rt->presentFence(0) && !f->glIsSync(first);
        othersPending = rt->presentFence(1) && rt->presentFence(2);
        rt->markPresentReady(fourth);
        fourthFenced = rt->presentFence(0) != nullptr;

        const GLsync before[3] = { rt->presentFence(0), rt->presentFence(1), rt->presentFence(2) };
        // The valid indices are 0 to 2; the values just outside on either side must leave the
        // three fences as they were.
        rt->waitPresentFence(3);
        rt->waitPresentFence(-1);
        outOfRangeIgnored
            = rt->presentFence(0) == before[0] && rt->presentFence(1) == before[1] && rt->presentFence(2) == before[2];

        // After slots 0, 1, 2, 0 the next is slot 1, which was 64 x 36. The new size makes it
        // change its framebuffer, and the width 0 is raised to 1 as in the pool.
        GlTarget& next = rt->acquirePresentTarget(0, 720);
        resized = indexOf(next) == 1 && next.isValid() && next.fbo->size() == QSize(1, 720);
    }));

    QVERIFY(pooledMarkedFenceFree);
    QCOMPARE(rounds[0], 0);
    QCOMPARE(rounds[1], 1);
    QCOMPARE(rounds[2], 2);
    QCOMPARE(rounds[3], 0);
    QVERIFY(allFencedAfterThree);
    QVERIFY(fourthWaitedOnFirst);
    QVERIFY(othersPending);
    QVERIFY(fourthFenced);
    QVERIFY(outOfRangeIgnored);
    QVERIFY(resized);
}

void TestGlRuntime::builtinProgramCache()
{
    GlRuntime* rt = runtime();
    // The undeclared name nope makes the fragment shader fail to compile.
    static const char* const kBroken = "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = nope; }\n";
    static const char* const kGood = "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

    // A non-null marker that is never dereferenced: the null checks below can pass only if
    // builtinProgram returned null both times.
    QOpenGLShaderProgram* broken[2]
        = { reinterpret_cast<QOpenGLShaderProgram*>(1), reinterpret_cast<QOpenGLShaderProgram*>(1) };
    QOpenGLShaderProgram* good[2] = { nullptr, nullptr };
    const QRegularExpression failure(QStringLiteral("^GlRuntime: builtin program '__test_broken__' failed: .+"));
    // Each registration covers one message, and two are needed because the broken program is
    // reported on both requests.
    QTest::ignoreMessage(QtWarningMsg, failure);
    QTest::ignoreMessage(QtWarningMsg, failure);
    QVERIFY(rt->exec([&] {
        for (int i = 0; i < 2; ++i) {
            broken[i] = rt->builtinProgram(QStringLiteral("__test_broken__"), kQuadVertexShader, kBroken);
            good[i] = rt->builtinProgram(QStringLiteral("__test_good__"), kQuadVertexShader, kGood);
        }
    }));
    QVERIFY(!broken[0]);
    QVERIFY(!broken[1]);
    QVERIFY(good[0]);
    // The same pointer for the same name shows that the second request was served from the cache.
    QCOMPARE(good[1], good[0]);
    QVERIFY(good[0]->isLinked());
}

ORNIK_GL_TEST_MAIN(TestGlRuntime)
#include "tst_glruntime_gl.moc"
