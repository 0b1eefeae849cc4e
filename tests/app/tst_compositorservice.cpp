/*
 * Checks how CompositorService schedules composites, with a recording compose function in place of
 * real rendering. A request goes from the test thread to a worker, where Recorder logs it and
 * returns a fixed texture; the result comes back through the test thread's event loop as
 * frameReady and compositeFinished. Nothing is delivered until a test waits, so two requests made
 * in a row reliably leave the first result behind the newest request. Holding the recorder keeps a
 * composite in flight while further requests, edits or invalidations are made. Recorder state is
 * shared between both threads under one mutex, and the recorder must outlive the service that
 * calls into it.
 */
#include "preview/CompositorService.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace ornik;
using Options = FrameCompositor::RenderOptions;

namespace {

// What the worker was asked to compose.
struct ComposeCall
{
    TimeUs timeUs = 0;
    Options options;
    // Keeping the pointer keeps the snapshot alive, so a later snapshot cannot reuse its address
    // and comparisons by address stay meaningful.
    std::shared_ptr<const Project> snapshot;
    QString projectName; // read from the snapshot after any hold
    // Compared with the test's own thread to show where the composition ran.
    QThread* thread = nullptr;
};

// A compose function that records its calls and can hold a composite in flight.
class Recorder
{
public:
    CompositorWorker::ComposeFunction function()
    {
        // The lambda captures this, so the Recorder must exist for as long as a worker may still
        // call it.
        return [this](const std::shared_ptr<const Project>& snapshot, TimeUs timeUs, const Options& options) {
            std::unique_lock lock(mutex_);
            // Counted before the hold and logged after it: waitStarted() therefore sees a
            // composite that is still in flight, while calls() contains it only once it has been
            // let go.
            ++started_;
            startedChanged_.notify_all();
            // Waiting gives up the mutex, so the test thread can still call release(), calls() or
            // setResult() while a composite is held.
            released_.wait(lock, [this] { return !hold_; });
            // The name is read through the snapshot only now, so an edit that leaked into it
            // during the hold would show up in the record.
            calls_.append({timeUs, options, snapshot, snapshot->projectName, QThread::currentThread()});
            return result_;
        };
    }

    void hold()
    {
        // Stops only composites that have not yet passed the wait; one that is already past it
        // completes normally.
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release()
    {
        {
            // The flag changes under the mutex, so a composite about to wait cannot miss it; the
            // notification follows the unlock, so the woken thread does not run into a mutex still
            // held here.
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        released_.notify_all();
    }
    // The count is cumulative over the recorder's life, not since the last hold(): after three
    // finished composites the next one is waitStarted(4). Returns false after five seconds so that
    // a missing composite fails the test instead of hanging it.
    bool waitStarted(int count)
    {
        std::unique_lock lock(mutex_);
        return startedChanged_.wait_for(lock, std::chrono::seconds(5), [&] { return started_ >= count; });
    }
    void setResult(const GpuFrameTexture& result)
    {
        std::lock_guard lock(mutex_);
        result_ = result;
    }
    QList<ComposeCall> calls()
    {
        std::lock_guard lock(mutex_);
        // Returns a copy, which the caller can index while the worker goes on appending.
        return calls_;
    }
    QList<TimeUs> times()
    {
        QList<TimeUs> out;
        // calls() takes the mutex itself; locking here as well would deadlock, as std::mutex is
        // not recursive.
        for (const ComposeCall& c : calls())
            out.append(c.timeUs);
        return out;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable startedChanged_;
    bool hold_ = false;
    int started_ = 0;
    QList<ComposeCall> calls_;
    // A non-zero id and a positive size make this count as a frame to show. The numbers are only
    // compared, so no graphics context is needed.
    GpuFrameTexture result_{7, QSize(64, 36)};
};

Options withScale(double scale)
{
    Options o;
    o.scale = scale;
    return o;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so
// counts, factor and project start afresh.
class TestCompositorService : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        recorder = std::make_unique<Recorder>();
        service = std::make_unique<CompositorService>(recorder->function());
        // Runs once the previous service is gone, so the assignment cannot change a project that a
        // service still points to.
        project = Project();
        project.projectName = QStringLiteral("live");
        service->setProject(&project);
        finished = std::make_unique<QSignalSpy>(service.get(), &CompositorService::compositeFinished);
        frames = std::make_unique<QSignalSpy>(service.get(), &CompositorService::frameReady);
    }
    void cleanup()
    {
        // Comes first because destroying the service waits for its worker: a test that failed
        // while holding would otherwise block here for good.
        recorder->release();
        frames.reset();
        finished.reset();
        // Goes before the recorder, whose compose function the worker may still be running until
        // this returns.
        service.reset();
        recorder.reset();
    }

    void requestsDuringACompositeCollapseIntoTheNewest()
    {
        recorder->hold();
        service->requestComposite(0, Options());
        QVERIFY(recorder->waitStarted(1));
        // Of the three requests made while time 0 is in flight only 30000 survives, giving two
        // composites in all.
        for (TimeUs t : {10000, 20000, 30000}) {
            Options o;
            // A different id for each time shows that the options are replaced together with the
            // time, not left over from an earlier request.
            o.excludedClipId = QStringLiteral("clip-%1").arg(t);
            service->requestComposite(t, o);
        }
        recorder->release();
        QTRY_COMPARE(finished->count(), 2);
        // Leaves time for a wrong third composite to appear before the lists are compared.
        QTest::qWait(50);
        QCOMPARE(recorder->times(), QList<TimeUs>({0, 30000}));
        QCOMPARE(recorder->calls().at(1).options.excludedClipId, QStringLiteral("clip-30000"));
        QCOMPARE(finished->count(), 2);
    }

    void anIdenticalRequestIsNotComposedTwice()
    {
        recorder->hold();
        service->requestComposite(5000, Options());
        QVERIFY(recorder->waitStarted(1));
        service->requestComposite(5000, Options());
        recorder->release();
        QTRY_COMPARE(finished->count(), 1);
        QTest::qWait(50);
        QCOMPARE(recorder->times(), QList<TimeUs>({5000}));

        // The same request once idle is dispatched again: only a waiting duplicate is skipped.
        recorder->hold();
        service->requestComposite(5000, Options());
        QVERIFY(recorder->waitStarted(2));
        // After an invalidation the same time and options no longer count as a duplicate, since
        // the project may look different; hence a third composite at 5000.
        service->invalidateSnapshot();
        service->requestComposite(5000, Options());
        recorder->release();
        QTRY_COMPARE(finished->count(), 3);
        QCOMPARE(recorder->times(), QList<TimeUs>({5000, 5000, 5000}));
    }

    void firstRequestIsAlwaysDispatched()
    {
        // Time 0 with default options equals the initial newest request; it is served anyway.
        service->requestComposite(0, Options());
        QTRY_COMPARE(finished->count(), 1);
        QCOMPARE(recorder->times(), QList<TimeUs>({0}));
    }

    void lateness_data()
    {
        QTest::addColumn<TimeUs>("frameTime");
        QTest::addColumn<bool>("shown");
        // The newest request is at 1000000, so this frame is 100000 us behind and still shown; the
        // next row, at 100001 us, is the first to be dropped.
        QTest::newRow("exactly 100 ms behind") << TimeUs(900000) << true;
        QTest::newRow("just over 100 ms behind") << TimeUs(899999) << false;
        QTest::newRow("after the newest") << TimeUs(1050000) << true;
    }
    void lateness()
    {
        QFETCH(TimeUs, frameTime);
        QFETCH(bool, shown);
        for (bool drop : {true, false}) {
            // Both passes run inside one test function, so the fixture is rebuilt by hand to give
            // the second one zero counts and a factor of 1.0.
            cleanup();
            init();
            service->setDropLateFrames(drop);
            QList<int> shownAtFinish;
            // Declared after the list it guards, so it is destroyed first and disconnects the
            // lambda before shownAtFinish goes away, also on an early return.
            QObject context;
            // Noting the frame count at each finish also proves the order: a frame that is shown
            // must have been announced before its compositeFinished.
            connect(service.get(), &CompositorService::compositeFinished, &context,
                    [&] { shownAtFinish << int(frames->count()); });
            service->requestComposite(frameTime, Options());
            service->requestComposite(1000000, Options()); // newest while the first is in flight
            QTRY_COMPARE(shownAtFinish.size(), 2);
            // A dropped first frame gives {0, 1} and a shown one {1, 2}; the second frame is the
            // newest request and is shown either way.
            const int first = (shown || !drop) ? 1 : 0;
            QCOMPARE(shownAtFinish, QList<int>({first, first + 1}));
            // A single stale frame is not enough to lower the factor.
            QCOMPARE(service->adaptiveScaleFactor(), 1.0);
        }
    }

    void adaptiveFactorFollowsLateness()
    {
        // Each request is made before the previous result is delivered, so every frame is stale.
        TimeUs t = 0;
        service->requestComposite(t, Options());
        // Requests 200000 us further on, then waits for the previous composite, which is now that
        // far behind the newest. The following call finds this request in flight in its turn.
        auto staleFrame = [&] {
            t += 200000;
            service->requestComposite(t, Options());
            const int before = finished->count();
            return finished->wait(5000) && finished->count() == before + 1;
        };
        QVERIFY(staleFrame());
        QCOMPARE(service->adaptiveScaleFactor(), 1.0);
        // Two stale frames in a row multiply the factor by 0.75. The one before the loop began a
        // pair, so the first call in each pass completes a pair and the second begins the next.
        // The fifth step would give about 0.237 and stops at the floor of 0.25.
        for (double expected : {0.75, 0.5625, 0.421875, 0.31640625, 0.25, 0.25}) {
            QVERIFY(staleFrame());
            QVERIFY(staleFrame());
            QCOMPARE(service->adaptiveScaleFactor(), expected);
        }
        QCOMPARE(frames->count(), 0);

        // The request in flight comes back timely; then each idle request is timely.
        auto timelyFrame = [&] {
            t += 1000;
            service->requestComposite(t, Options());
            return finished->wait(5000);
        };
        // The last request has no newer one after it, so its result is timely; with the three
        // below that makes four timely frames, short of the eight needed to rise.
        QVERIFY(finished->wait(5000));
        for (int i = 0; i < 3; ++i)
            QVERIFY(timelyFrame());
        // One stale frame restarts the count of timely frames.
        service->requestComposite(t += 1000, Options());
        // Makes the request 200000 us earlier stale, which discards the four timely frames counted
        // so far.
        service->requestComposite(t += 200000, Options());
        QVERIFY(finished->wait(5000));
        QCOMPARE(service->adaptiveScaleFactor(), 0.25);
        // The newest request returns as timely frame one, and the six below make seven, so the
        // factor must still be 0.25.
        QVERIFY(finished->wait(5000));
        for (int i = 0; i < 6; ++i)
            QVERIFY(timelyFrame());
        QCOMPARE(service->adaptiveScaleFactor(), 0.25);
        // The eighth timely frame in a row raises the factor from 0.25 to 0.2875, which is 1.15
        // times as much.
        QVERIFY(timelyFrame());
        QCOMPARE(service->adaptiveScaleFactor(), 0.2875);
    }

    void scaleIsClampedAfterTheFactor()
    {
        // A scale above 1 is cut to 1.0 before it reaches the worker.
        service->setDropLateFrames(false);
        service->requestComposite(0, withScale(1.5));
        QTRY_COMPARE(finished->count(), 1);
        QCOMPARE(recorder->calls().at(0).options.scale, 1.0);

        // Drive the factor to its floor with stale frames, then ask for 0.25.
        service->setDropLateFrames(true);
        TimeUs t = 0;
        service->requestComposite(t, Options());
        // Ten stale frames are five pairs, just enough to get from 1.0 to the floor.
        for (int i = 0; i < 10; ++i) {
            t += 200000;
            service->requestComposite(t, Options());
            QVERIFY(finished->wait(5000));
        }
        QCOMPARE(service->adaptiveScaleFactor(), 0.25);
        // Lets the last request finish, so the worker is idle and the call count is settled. One
        // timely frame does not move the factor.
        QVERIFY(finished->wait(5000));
        const int before = recorder->calls().size();
        service->requestComposite(t + 1, withScale(0.25));
        QTRY_COMPARE(recorder->calls().size(), before + 1);
        // 0.25 times the factor 0.25 is 0.0625, which is raised to the lower limit of 0.1;
        // clamping before multiplying would have let 0.0625 through.
        QCOMPARE(recorder->calls().last().options.scale, 0.1);
    }

    void aWaitingRequestKeepsItsScale()
    {
        // The worker returns while the GUI thread handles nothing, so each result is held back until
        // the next wait and the following composite is held at its start.
        auto returnThenHold = [&](int count) {
            // Sleeps instead of running the event loop, because handling events would deliver the
            // result and start the next composite before hold() is set again.
            recorder->release();
            QElapsedTimer timer;
            timer.start();
            while (recorder->calls().size() < count && timer.elapsed() < 5000)
                QThread::msleep(1);
            recorder->hold();
            // Equality, not at least: an extra composite that slipped through before the hold
            // fails the check.
            return recorder->calls().size() == count;
        };
        recorder->hold();
        service->requestComposite(0, Options());
        QVERIFY(recorder->waitStarted(1));
        service->requestComposite(500000, Options());
        QVERIFY(returnThenHold(1));
        QVERIFY(finished->wait(5000)); // stale, the first of a run: factor stays 1.0
        QVERIFY(recorder->waitStarted(2));
        service->requestComposite(1000000, withScale(0.8)); // waits with scale 0.8
        QVERIFY(returnThenHold(2));
        QVERIFY(finished->wait(5000)); // the second stale frame in a row
        QCOMPARE(service->adaptiveScaleFactor(), 0.75);
        recorder->release();
        QTRY_COMPARE(recorder->calls().size(), 3);
        // The factor is applied when a request is made, not when it is dispatched: this one was
        // made at 1.0 and keeps 0.8, although the factor fell to 0.75 while it waited.
        QCOMPARE(recorder->calls().at(2).options.scale, 0.8);
        // A request made now gets 0.8 times 0.75.
        QCOMPARE(service->effectiveOptions(withScale(0.8)).scale, 0.6);
        // The video keeps the requested decode size while the factor is down.
        QCOMPARE(service->effectiveOptions(withScale(0.8)).decodeScale, 0.8);
        QCOMPARE(recorder->calls().at(2).options.decodeScale, 0.0); // asked for at factor 1
    }

    void switchingDroppingResetsTheFactor()
    {
        TimeUs t = 0;
        service->requestComposite(t, Options());
        for (int i = 0; i < 2; ++i) {
            t += 200000;
            service->requestComposite(t, Options());
            QVERIFY(finished->wait(5000));
        }
        QCOMPARE(service->adaptiveScaleFactor(), 0.75);
        // Setting the value it already has must not reset the factor; only the actual switch below
        // does.
        service->setDropLateFrames(true);
        QCOMPARE(service->adaptiveScaleFactor(), 0.75);
        service->setDropLateFrames(false);
        QCOMPARE(service->adaptiveScaleFactor(), 1.0);
        service->setDropLateFrames(true);
        QCOMPARE(service->adaptiveScaleFactor(), 1.0);
        QVERIFY(finished->wait(5000));

        // With dropping off every late frame is shown and the factor stays.
        service->setDropLateFrames(false);
        // Counted from here because the frame drained above has already added to both spies.
        const int shownBefore = int(frames->count());
        const int finishedBefore = int(finished->count());
        for (int i = 1; i <= 6; ++i) {
            t += 500000;
            service->requestComposite(t, Options());
            service->requestComposite(t + 400000, Options());
            // Waits for both frames of the pass, so the next pair starts with an idle worker and
            // neither request replaces another. The first frame of each pair is 400000 us behind,
            // and all twelve are shown.
            QTRY_COMPARE(finished->count(), finishedBefore + 2 * i);
        }
        QCOMPARE(frames->count(), shownBefore + 12);
        QCOMPARE(service->adaptiveScaleFactor(), 1.0);
    }

    void emptyResultsAreNotShown_data()
    {
        QTest::addColumn<GpuFrameTexture>("result");
        QTest::newRow("texture 0") << GpuFrameTexture{0, QSize(64, 36)};
        QTest::newRow("no width") << GpuFrameTexture{7, QSize(0, 36)};
        QTest::newRow("negative height") << GpuFrameTexture{7, QSize(64, -1)};
        QTest::newRow("default") << GpuFrameTexture();
    }
    void emptyResultsAreNotShown()
    {
        QFETCH(GpuFrameTexture, result);
        recorder->setResult(result);
        service->requestComposite(0, Options());
        QTRY_COMPARE(finished->count(), 1);
        QCOMPARE(frames->count(), 0);
        // An empty result still ends its composite, so the next request has to be served as usual.
        service->requestComposite(1000, Options());
        QTRY_COMPARE(finished->count(), 2);
        QCOMPARE(recorder->times(), QList<TimeUs>({0, 1000}));
    }

    void signalsArriveInOrderOnTheServiceThread()
    {
        QStringList events;
        QList<QThread*> threads;
        // A direct connection runs the lambda in the emitting thread, so currentThread() reports
        // where the signal really came from.
        connect(service.get(), &CompositorService::frameReady, this, [&](GpuFrameTexture frame) {
            events << QStringLiteral("frame %1").arg(frame.textureId);
            threads << QThread::currentThread();
        }, Qt::DirectConnection);
        connect(service.get(), &CompositorService::compositeFinished, this, [&] {
            events << QStringLiteral("finished");
            threads << QThread::currentThread();
            // The next composite is already in flight here, so this request waits for it.
            if (events.size() == 2)
                service->requestComposite(60000, Options());
        }, Qt::DirectConnection);
        service->requestComposite(0, Options());
        service->requestComposite(50000, Options());
        QTRY_COMPARE(finished->count(), 3);
        QCOMPARE(recorder->times(), QList<TimeUs>({0, 50000, 60000}));
        QCOMPARE(events, QStringList({"frame 7", "finished", "frame 7", "finished", "frame 7", "finished"}));
        for (QThread* thread : threads)
            QCOMPARE(thread, QThread::currentThread());
        const QList<ComposeCall> calls = recorder->calls();
        QVERIFY(calls.at(0).thread != QThread::currentThread());
        // The pointer is followed while the service is still alive, since destroying it ends the
        // worker's thread.
        QVERIFY(calls.at(0).thread->objectName().isEmpty());
        QCOMPARE(frames->at(0).at(0).value<GpuFrameTexture>(), GpuFrameTexture({7, QSize(64, 36)}));
    }

    void withoutAProjectNothingIsComposed()
    {
        service->setProject(nullptr);
        service->requestComposite(0, Options());
        service->requestComposite(1000, Options());
        QTest::qWait(50);
        QCOMPARE(recorder->calls().size(), 0);
        QCOMPARE(finished->count(), 0);
        QCOMPARE(frames->count(), 0);
        service->setProject(&project);
        // Repeats a time that was turned away without a project; it must not be taken for a
        // duplicate, and the earlier requests must not be composed late.
        service->requestComposite(1000, Options());
        QTRY_COMPARE(finished->count(), 1);
        QCOMPARE(recorder->times(), QList<TimeUs>({1000}));
    }

    void snapshotsPerGeneration()
    {
        for (TimeUs t : {0, 1000, 2000}) {
            service->requestComposite(t, Options());
            QTRY_COMPARE(finished->count(), int(t / 1000) + 1);
        }
        QList<ComposeCall> calls = recorder->calls();
        QCOMPARE(calls.size(), 3);
        // Without an invalidation, composites share one snapshot instead of copying the project
        // each time.
        QCOMPARE(calls.at(1).snapshot.get(), calls.at(0).snapshot.get());
        QCOMPARE(calls.at(2).snapshot.get(), calls.at(0).snapshot.get());
        QVERIFY(calls.at(0).snapshot.get() != &project);

        // An edit while a composite runs is not seen by the worker; it is after an invalidation.
        recorder->hold();
        service->requestComposite(3000, Options());
        QVERIFY(recorder->waitStarted(4));
        const qsizetype trackCount = project.tracks.size();
        // The live project is changed while the fourth composite is held, so the old name and
        // track count below prove that the worker reads a separate copy.
        project.projectName = QStringLiteral("edited");
        project.tracks.append(Track());
        recorder->release();
        QTRY_COMPARE(finished->count(), 4);
        calls = recorder->calls();
        QCOMPARE(calls.at(3).projectName, QStringLiteral("live"));
        QCOMPARE(calls.at(3).snapshot->tracks.size(), trackCount);

        service->invalidateSnapshot();
        service->requestComposite(4000, Options());
        QTRY_COMPARE(finished->count(), 5);
        Project other;
        other.projectName = QStringLiteral("other");
        // Switching the project is enough for a new snapshot, with no separate invalidation.
        service->setProject(&other);
        service->requestComposite(5000, Options());
        QTRY_COMPARE(finished->count(), 6);
        calls = recorder->calls();
        QVERIFY(calls.at(4).snapshot.get() != calls.at(3).snapshot.get());
        QCOMPARE(calls.at(4).projectName, QStringLiteral("edited"));
        QCOMPARE(calls.at(4).snapshot->tracks.size(), trackCount + 1);
        QVERIFY(calls.at(5).snapshot.get() != calls.at(4).snapshot.get());
        QCOMPARE(calls.at(5).projectName, QStringLiteral("other"));
        // The service keeps a pointer to the project it was given, and other is a local of this
        // function, so the member is put back before it ends.
        service->setProject(&project);
    }

    // A request at or past the end of the timeline composes the last frame, which starts on the
    // project's frame grid before the end (as the exporter's last frame does); earlier times are kept.
    void timesAtTheEndShowTheLastFrame_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<TimeUs>("durationUs");
        QTest::addColumn<TimeUs>("requestUs");
        QTest::addColumn<TimeUs>("composedUs");
        // At 30 fps, five seconds hold frames 0 to 149, and frame 149 starts at 149/30 s, rounded
        // to 4966667 us.
        QTest::newRow("at the end") << 30 << TimeUs(5000000) << TimeUs(5000000) << TimeUs(4966667);
        QTest::newRow("past the end") << 30 << TimeUs(5000000) << TimeUs(5040000) << TimeUs(4966667);
        QTest::newRow("just before the end") << 30 << TimeUs(5000000) << TimeUs(4999999) << TimeUs(4999999);
        QTest::newRow("start") << 30 << TimeUs(5000000) << TimeUs(0) << TimeUs(0);
        QTest::newRow("25 fps") << 25 << TimeUs(2000000) << TimeUs(2000000) << TimeUs(1960000);
        // Frame 150 starts at 5000000, before the end at 5010000, so the last frame is cut short
        // and simply subtracting a frame length from the end would miss it.
        QTest::newRow("end off the grid") << 30 << TimeUs(5010000) << TimeUs(5010000) << TimeUs(5000000);
        QTest::newRow("shorter than a frame") << 30 << TimeUs(10000) << TimeUs(10000) << TimeUs(0);
        // With a rate of 0 the expected time fits a grid of one second: 2000000 is the last whole
        // second before 2500000.
        QTest::newRow("no frame rate") << 0 << TimeUs(2500000) << TimeUs(2500000) << TimeUs(2000000);
        // With no clips there is no last frame to fall back to, so the requested time is kept.
        QTest::newRow("empty timeline") << 30 << TimeUs(0) << TimeUs(3000) << TimeUs(3000);
    }
    void timesAtTheEndShowTheLastFrame()
    {
        QFETCH(int, fps);
        QFETCH(TimeUs, durationUs);
        QFETCH(TimeUs, requestUs);
        QFETCH(TimeUs, composedUs);
        project.fps = fps;
        project.tracks = {Track()};
        if (durationUs > 0) {
            Clip clip;
            clip.type = ClipType::Video;
            clip.timelineDurationUs = durationUs;
            clip.srcOutUs = durationUs;
            project.tracks[0].clips.append(clip);
        }
        // Checks the fixture itself: the duration comes from the clips, and the expected times
        // hold only if it is the one in the row.
        QCOMPARE(project.durationUs(), durationUs);
        // The project was handed over in init(), before these edits, so they must be announced to
        // reach the worker.
        service->invalidateSnapshot();
        service->requestComposite(requestUs, Options());
        QTRY_COMPARE(finished->count(), 1);
        QCOMPARE(recorder->times(), QList<TimeUs>({composedUs}));
    }

    void metaTypesAreRegistered()
    {
        for (const char* name : {"ornik::TimeUs", "std::shared_ptr<const ornik::Project>",
                                 "ornik::FrameCompositor::RenderOptions", "ornik::GpuFrameTexture"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
        // The name has to lead to the same type as the compile-time lookup, not to a separate
        // registration.
        QCOMPARE(QMetaType::fromName("ornik::TimeUs"), QMetaType::fromType<TimeUs>());
    }

    void destructionWaitsForTheWorker()
    {
        recorder->hold();
        service->requestComposite(0, Options());
        QVERIFY(recorder->waitStarted(1));
        // The release has to come from another thread, because this one is blocked inside
        // service.reset().
        std::thread releaser([this] {
            QThread::msleep(100);
            recorder->release();
        });
        QElapsedTimer timer;
        timer.start();
        service.reset(); // blocks until the held composite has returned and the thread has ended
        const qint64 elapsed = timer.elapsed();
        // Joined before the checks, since a failing one returns from the function, and destroying
        // a joinable std::thread ends the program.
        releaser.join();
        // Expects 80 ms rather than the full 100 because the releaser may begin its sleep before
        // the timer starts.
        QVERIFY2(elapsed >= 80, qPrintable(QString::number(elapsed)));
        QCOMPARE(recorder->calls().size(), 1);
        QCOMPARE(finished->count(), 0); // the undelivered result went with the service
    }

private:
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<CompositorService> service;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> frames;
    // Handed to the service by address, so init() assigns a fresh value in place and the address
    // stays the same.
    Project project;
};

// Provides an event loop without a GUI, which is all that delivering results to the test thread
// takes.
QTEST_GUILESS_MAIN(TestCompositorService)
#include "tst_compositorservice.moc"
