// The cut-out session on a fake reader, encoder and preview: opening and re-targeting, the source time
// of the session frame, the encoding state, coalesced and failing previews, ending with jobs in flight,
// the run (its mode and its seed frame), the clip followed by its id, and the "segment" provider.
#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "model/Project.h"
#include "model/SpeedCurve.h"
#include "model/TimelineOps.h"
#include "providers/SegmentImageProvider.h"
#include "providers/SegmentImageStore.h"

#include "CutoutJobFakes.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Counts = QMap<QString, int>;

// Makes Clip storable in a QVariant, which the data table of frameTimeFollowsTheClipsTiming needs
// to carry whole clips through addColumn and QFETCH.
Q_DECLARE_METATYPE(ornik::Clip)

namespace {

// The id of the clip each test opens first. It stays with the clip when tracks are inserted, so a
// test can tell it from a clip that has taken over its old indices.
const QString kClipId = QStringLiteral("subject");
// This text and the next are compared with lastMessage() word for word, so a change of wording in
// the controller has to be repeated here.
const QString kNotVideo = QStringLiteral("Select a video clip to cut out");
const QString kClipGone = QStringLiteral("That clip no longer exists");

// A video clip on [startUs, startUs + 1 s) showing the source from `srcInUs`.
Clip videoClip(const QString& id, TimeUs startUs, TimeUs srcInUs)
{
    Clip clip = clipOf(id, startUs, kSecond);
    // At speed 1, one second of source matches one second of timeline. A timeline position p
    // inside the clip therefore shows source time srcInUs + (p - startUs): with a start at 2 s and
    // an in-point of 10 s, 2.5 s shows 10.5 s.
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcInUs + kSecond;
    clip.path = QStringLiteral("/media/%1.mp4").arg(id);
    return clip;
}

// Track 0: an audio clip; track 1: `clip` and a second video clip at 5 s showing the source from 20 s.
// 1920 x 1080 at 30 fps.
void sessionTimeline(AppController& c, const Clip& clip)
{
    Track audio;
    audio.type = TrackType::Audio;
    // Having an audio clip at track 0 gives the refusal test a valid index pair whose clip is of
    // the wrong type.
    audio.clips = {clipOf(QStringLiteral("sound"), 0, kSecond, ClipType::Audio)};
    Track video;
    // The source ranges of the two clips lie far apart (10 s and 20 s), so a read time alone tells
    // which clip a frame was taken from.
    video.clips = {clip, videoClip(QStringLiteral("second"), 5 * kSecond, 20 * kSecond)};
    Project& p = Access::project(c);
    p.tracks = {audio, video};
    p.width = 1920;
    p.height = 1080;
    p.fps = 30;
}

// The grey level of the store's mask, -1 for none.
int storedMaskLevel()
{
    // Looks at the first byte only, which is enough to compare with the level the fake gives for a
    // number of points. The null check must come first, since a null image has no bytes to read.
    const QImage mask = SegmentImageStore::mask();
    return mask.isNull() ? -1 : mask.constBits()[0];
}

// The grey level of the top left pixel of the store's frame, or -1 when the store has none.
int storedFrameLevel()
{
    const QImage frame = SegmentImageStore::frame();
    return frame.isNull() ? -1 : qGray(frame.pixel(0, 0));
}

} // namespace

// Each test drives one fresh controller whose engines come from a FakeCutout. The fake can hold a
// read or a preview, fail one, and records what it was asked for; results are then checked on the
// controller and in the static SegmentImageStore.
class TestAppControllerCutoutSession : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;
    // Built again in init() and destroyed in cleanup(), so session state and the project do not
    // carry over between tests.
    std::unique_ptr<AppController> c;
    std::shared_ptr<FakeCutout> fake;

    // The frame result of the last request is in.
    bool waitReady() { return QTest::qWaitFor([this] { return !c->segmentEncoding(); }, 10000); }

    // Every pool worker has returned and its posts have been delivered.
    bool waitJobsDone()
    {
        // The count can reach zero while results posted by the workers still wait in the event
        // queue. The extra processEvents() delivers them, so a check that nothing changed
        // afterwards covers late results too.
        const bool done = QTest::qWaitFor([this] { return Access::runningJobs(*c) == 0; }, 10000);
        QCoreApplication::processEvents();
        return done;
    }

    // A session on track 1, clip 0 at `seconds`, with its frame in.
    bool openReady(double seconds = 2.0)
    {
        // True means only that encoding has ended, with or without success:
        // aFrameThatFailsKeepsTheSessionOpen uses this for frames that fail. A test that needs a
        // usable frame sees that from the previews that follow.
        c->beginSegmentationSession(1, 0, seconds);
        return waitReady();
    }

    // Adds a point and waits for its preview.
    bool addPointAndWait(double x, double y, bool include = true)
    {
        // The revision is read before the point is added, so the rise is noticed however soon it
        // comes. A failing preview raises it as well, which lets the failure test wait here too.
        const int revision = c->segmentRevision();
        c->addSegmentationPoint(x, y, include);
        return QTest::qWaitFor([&] { return c->segmentRevision() > revision; }, 10000);
    }

    // Runs the session's cut-out and returns the arguments of the finished signal. After 20 s
    // without the signal the list is empty, so value(0).toBool() gives false and the caller's
    // check fails without an index error.
    QVariantList runToFinish(const QString& mode)
    {
        // The spy has to exist before the run starts, or an early signal would be missed.
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->runSegmentationSession(mode);
        if (!finished.wait(20000))
            return {};
        return finished.first();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before init() makes the first controller, so each controller in this class is
        // made with the test's own settings in place.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_cutoutsession"));
    }

    void init()
    {
        // Mattes on disk and the pictures in the static store outlive a controller. Both are
        // emptied here, so a test that expects no mask cannot see one from the test before it.
        QDir(fs::appFolderPath(fs::AppFolder::Mattes)).removeRecursively();
        SegmentImageStore::clear();
        c = fixture.make();
        fake = std::make_shared<FakeCutout>();
        // The default for tests that do not look at frame numbers; theRunSeedsOnTheChosenFrame
        // sets a step of one frame at 30 fps instead.
        fake->codeStepUs = kSecond;
        c->setJobEngines(fake->engines());
        sessionTimeline(*c, videoClip(kClipId, 2 * kSecond, 10 * kSecond));
    }

    void cleanup()
    {
        // A test that fails early may leave a worker held inside the fake. It is let go before the
        // controller is destroyed.
        fake->release();
        c.reset();
    }

    void openingRefusesOtherClipsAndBadIndices_data()
    {
        // The timeline has tracks 0 and 1, and track 1 has clips 0 and 1, so index 2 is the first
        // one out of range in both columns. An empty message stands for a refusal without a word.
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("clip");
        QTest::addColumn<QString>("message");
        QTest::newRow("track -1") << -1 << 0 << QString();
        QTest::newRow("track past the end") << 2 << 0 << QString();
        QTest::newRow("clip past the end") << 1 << 2 << QString();
        QTest::newRow("audio clip") << 0 << 0 << kNotVideo;
    }

    void openingRefusesOtherClipsAndBadIndices()
    {
        QFETCH(int, track);
        QFETCH(int, clip);
        QFETCH(QString, message);

        // Counts the signals of each refusal: bad indices emit nothing, while a clip of the wrong
        // type changes the message once and nothing else.
        ControllerSignalCounts counts(*c);
        c->beginSegmentationSession(track, clip, 2.0);
        const Counts expected = message.isEmpty() ? Counts{} : Counts{{QStringLiteral("lastMessageChanged"), 1}};
        QCOMPARE(counts.take(), expected);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(!c->segmentSessionActive());

        // Empties the message and throws away the signal this caused, so the template call starts
        // from zero. That call refuses silently in all rows, even for the audio clip.
        Access::setLastMessage(*c, QString());
        counts.take();
        c->openSegmentationForTemplate(track, clip);
        QCOMPARE(counts.take(), Counts{});
        QVERIFY(!c->segmentSessionActive());
        // Neither refusal got as far as asking for a frame.
        QVERIFY(fake->readTimes.isEmpty());
    }

    void openingForATemplateStartsAtTheClipAndAsksForTheWindow()
    {
        QSignalSpy window(c.get(), &AppController::openSegmentationWindowRequested);
        c->openSegmentationForTemplate(1, 0);
        QCOMPARE(window.count(), 1);
        // The request carries the track, the clip, and the clip's start and length in seconds: it
        // stands at 2 s and lasts 1 s.
        QCOMPARE(window.first(), QVariantList({1, 0, 2.0, 1.0}));
        QVERIFY(c->segmentSessionActive());
        QVERIFY(c->segmentationForTemplate());
        QVERIFY(c->segmentEncoding());
        QVERIFY(waitReady());
        // No position was passed, so the frame is the one at the clip's start, whose source time
        // is the in-point of 10 s. The box in the next check is the project's 1920 x 1080.
        QCOMPARE(fake->readTimes, QList<TimeUs>({10 * kSecond}));
        QCOMPARE(fake->readBoxes, QList<QSize>({QSize(1920, 1080)}));
        // The size comes from the picture the fake returned, not from the box that was asked for.
        // Later tests use 80 x 46 to turn point fractions into pixels.
        QCOMPARE(c->segmentFrameSize(), QSize(80, 46));
        QCOMPARE(storedFrameLevel(), FakeCutout::frameLevel(10));
        QCOMPARE(storedMaskLevel(), -1);

        // Opening again re-targets the session: the other clip, no points, the window's flag.
        QVERIFY(addPointAndWait(0.5, 0.5));
        // Called without the template argument, which leaves the flag off although the session
        // before it was opened for a template.
        c->beginSegmentationSession(1, 1, 5.0);
        QVERIFY(c->segmentPoints().isEmpty());
        QVERIFY(!c->segmentationForTemplate());
        QVERIFY(waitReady());
        QCOMPARE(fake->readTimes.last(), 20 * kSecond);
        QCOMPARE(storedFrameLevel(), FakeCutout::frameLevel(20));
        QCOMPARE(storedMaskLevel(), -1);
    }

    // The frame of the first clip, still encoding, is not shown for the second.
    void reTargetingWhileEncodingShowsTheNewClipsFrame()
    {
        // Reads are numbered from 0, so this holds the first clip's frame while the second clip's
        // read can go through.
        fake->holdReadAt = 0;
        c->beginSegmentationSession(1, 0, 2.0);
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));
        c->beginSegmentationSession(1, 1, 5.0);
        // The second frame is in while the first is still held. Only then is the first let go, so
        // its result arrives last and would replace the newer picture if it were not dropped.
        QVERIFY(waitReady());
        fake->release();
        QVERIFY(waitJobsDone());
        QCOMPARE(fake->readTimes, QList<TimeUs>({10 * kSecond, 20 * kSecond}));
        QCOMPARE(storedFrameLevel(), FakeCutout::frameLevel(20));
    }

    void frameTimeFollowsTheClipsTiming_data()
    {
        QTest::addColumn<Clip>("clip");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<TimeUs>("sourceUs");

        // Timeline 2 s to 3 s, source 10 s to 11 s. At 2.25 s the frame is 0.25 s in, hence 10 s +
        // 250000. Positions before the start are clamped to the in-point.
        const Clip plain = videoClip(kClipId, 2 * kSecond, 10 * kSecond);
        QTest::newRow("before the start") << plain << 0.5 << 10 * kSecond;
        QTest::newRow("inside") << plain << 2.25 << 10 * kSecond + 250000;
        // The end of a clip is exclusive, so 3.0 s and anything later that fits the range are
        // clamped to its last microsecond, offset 999999.
        QTest::newRow("at the end") << plain << 3.0 << 11 * kSecond - 1;
        QTest::newRow("after the end") << plain << 50.0 << 11 * kSecond - 1;
        // Values that cannot become a 64-bit time give the clip's start. The row with 1e300 shows
        // that a huge number is not treated like 50.0, which gives the end.
        QTest::newRow("NaN") << plain << std::nan("") << 10 * kSecond;
        QTest::newRow("past the 64-bit range") << plain << 1e300 << 10 * kSecond;
        QTest::newRow("infinity") << plain << std::numeric_limits<double>::infinity() << 10 * kSecond;

        Clip reversed = plain;
        reversed.reverse = true;
        // Reversed, the offset is taken back from the out-point: offset 0 gives 11 s, and the last
        // offset, 999999, gives 10 s + 1.
        QTest::newRow("reversed at its start") << reversed << 2.0 << 11 * kSecond;
        QTest::newRow("reversed at its end") << reversed << 3.0 << 10 * kSecond + 1;

        Clip fast = plain;
        // At speed 2 the 2 s on the timeline use 4 s of source, 10 s to 14 s. One second in is two
        // seconds of source, so 12 s.
        fast.timelineDurationUs = 2 * kSecond;
        fast.srcOutUs = 14 * kSecond;
        fast.speed = 2.0;
        QTest::newRow("speed 2, 1 s in") << fast << 3.0 << 12 * kSecond;

        Clip curved = plain;
        curved.speedCurve.setPoints({SpeedPoint{0.0, 0.5}, SpeedPoint{1.0, 2.0}});
        // The expected time comes from the curve's own mapping, so this row checks that the
        // controller asks the curve, not that the mapping itself is right.
        const TimeUs curvedUs = 10 * kSecond + curved.speedCurve.sourceOffsetForTimelineOffset(500000, kSecond);
        QTest::newRow("speed curve, 0.5 s in") << curved << 2.5 << curvedUs;
    }

    void frameTimeFollowsTheClipsTiming()
    {
        QFETCH(Clip, clip);
        QFETCH(double, seconds);
        QFETCH(TimeUs, sourceUs);

        // Guards the curved row: if the curve gave the same time as constant speed, 10.5 s, the
        // comparison below would prove nothing.
        if (clip.speedCurve.isActive())
            QVERIFY(sourceUs != 10 * kSecond + 500000);
        // Replaces the clip before the session opens, so the session reads the timing of this row
        // from the start.
        Access::project(*c).tracks[1].clips[0] = clip;
        c->beginSegmentationSession(1, 0, seconds);
        QVERIFY(waitReady());
        QCOMPARE(fake->readTimes, QList<TimeUs>({sourceUs}));
    }

    void encodingTakesNoPointsAndNoFrameRequest()
    {
        fake->holdReadAt = 0;
        c->beginSegmentationSession(1, 0, 2.0);
        // Waits until the worker is inside the read. From here to release() the session is
        // certainly encoding, so the two calls below cannot slip in after it.
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));
        ControllerSignalCounts counts(*c);
        c->addSegmentationPoint(0.5, 0.5, true);
        c->setSegmentationFrame(2.5);
        QCOMPARE(counts.take(), Counts{});
        QVERIFY(c->segmentPoints().isEmpty());
        fake->release();
        QVERIFY(waitReady());
        // One read only: the request for 2.5 s was dropped and not kept for later.
        QCOMPARE(fake->readTimes, QList<TimeUs>({10 * kSecond}));

        // Out-of-range removals are ignored.
        QVERIFY(addPointAndWait(0.5, 0.5));
        counts.take();
        // With one point, 0 is the only valid index; -1 and 1 lie just outside on either side.
        // Neither may signal, remove the point or start another preview.
        c->removeSegmentationPoint(-1);
        c->removeSegmentationPoint(1);
        QCOMPARE(counts.take(), Counts{});
        QCOMPARE(c->segmentPoints().size(), 1);
        QCOMPARE(fake->previewPrompts.size(), 1);
    }

    void anotherFrameEmptiesThePointsAndKeepsTheMaskUntilItArrives()
    {
        QVERIFY(openReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        QCOMPARE(storedMaskLevel(), FakeCutout::previewLevel(1));
        // Kept to show that the arrival of the new frame raises the revision, which is what the
        // picture addresses carry.
        const int revision = c->segmentRevision();

        // Read 0 was the opening frame, so this holds the one that setSegmentationFrame starts
        // next.
        fake->holdReadAt = 1;
        c->setSegmentationFrame(2.5);
        QVERIFY(c->segmentPoints().isEmpty());
        QVERIFY(c->segmentEncoding());
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));
        // While the new frame is on its way, the store still holds the old frame with its old
        // mask, a matching pair. The points are already gone, because they belong to the old
        // picture.
        QCOMPARE(storedMaskLevel(), FakeCutout::previewLevel(1));
        QCOMPARE(storedFrameLevel(), FakeCutout::frameLevel(10));

        fake->release();
        QVERIFY(waitReady());
        QCOMPARE(storedMaskLevel(), -1);
        QVERIFY(c->segmentRevision() > revision);
        QCOMPARE(fake->readTimes.last(), 10 * kSecond + 500000);
    }

    // A preview of the earlier frame's points that returns after the new frame is dropped: it neither
    // shows that mask on the new frame nor runs again for the emptied points.
    void aPreviewOfTheEarlierFrameIsNotShownOnTheNewOne()
    {
        QVERIFY(openReady());
        // Holds the preview so that the new frame overtakes it: the point is sent, the frame
        // changes and arrives, and the preview returns last.
        fake->holdPreview = true;
        c->addSegmentationPoint(0.5, 0.5, true);
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.previewPrompts.size() == 1; }));
        c->setSegmentationFrame(2.5);
        QVERIFY(waitReady());
        QCOMPARE(storedFrameLevel(), FakeCutout::frameLevel(10));

        // Connected after the frame has arrived, so it counts only what the late preview causes,
        // which must be nothing.
        QSignalSpy changed(c.get(), &AppController::segmentSessionChanged);
        fake->release();
        QVERIFY(waitJobsDone());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(storedMaskLevel(), -1);
        // Still the single prompt from before the frame change: the dropped preview did not start
        // another run.
        QCOMPARE(fake->previewPrompts.size(), 1);

        // The next point previews at once.
        QVERIFY(addPointAndWait(0.5, 0.5));
        QCOMPARE(storedMaskLevel(), FakeCutout::previewLevel(1));
    }

    void aFrameThatFailsKeepsTheSessionOpen_data()
    {
        // In the first two columns -1 means that this step does not fail. Without a decoded frame
        // the size is 0 x 0; when only the encoding fails, the picture was already read and its 80
        // x 46 stays.
        QTest::addColumn<int>("nullReadAt");
        QTest::addColumn<int>("encodeFailsAt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QSize>("frameSize");
        QTest::newRow("no frame decoded") << 0 << -1 << QStringLiteral("segmenter error") << QSize(0, 0);
        QTest::newRow("encoding fails") << -1 << 0 << QStringLiteral("encode failed") << QSize(80, 46);
    }

    void aFrameThatFailsKeepsTheSessionOpen()
    {
        QFETCH(int, nullReadAt);
        QFETCH(int, encodeFailsAt);
        QFETCH(QString, message);
        QFETCH(QSize, frameSize);

        fake->nullReadAt = nullReadAt;
        fake->encodeFailsAt = encodeFailsAt;
        QVERIFY(openReady());
        QVERIFY(c->segmentSessionActive());
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QCOMPARE(c->segmentFrameSize(), frameSize);

        // A point edit only clears the mask: no preview runs.
        QSignalSpy changed(c.get(), &AppController::segmentSessionChanged);
        // Without an encoded frame there is nothing to preview. The point is still stored, and the
        // signal and the revision come within the call itself, so these checks need no wait.
        const int revision = c->segmentRevision();
        c->addSegmentationPoint(0.5, 0.5, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c->segmentRevision(), revision + 1);
        QCOMPARE(c->segmentPoints().size(), 1);
        QVERIFY(waitJobsDone());
        QVERIFY(fake->previewPrompts.isEmpty());
        QCOMPARE(storedMaskLevel(), -1);
    }

    void pointEditsDuringAPreviewCoalesceIntoOneMoreRun()
    {
        QVERIFY(openReady());
        // Records the stored mask at each session signal, so a mask shown for a moment in between
        // is caught as well as the last one.
        QList<int> masksShown;
        connect(c.get(), &AppController::segmentSessionChanged, this, [&] { masksShown << storedMaskLevel(); });

        fake->holdPreview = true;
        c->addSegmentationPoint(0.25, 0.5, true);
        // The first preview is held with one point. The next two edits only change the list of
        // points; the prompt count stays at 1 until the worker returns.
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.previewPrompts.size() == 1; }));
        c->addSegmentationPoint(0.5, 0.5, false);
        c->addSegmentationPoint(0.75, 0.5, true);
        QCOMPARE(c->segmentPoints().size(), 3);
        QCOMPARE(fake->previewPrompts.size(), 1);

        fake->release();
        QTRY_COMPARE(storedMaskLevel(), FakeCutout::previewLevel(3));
        QVERIFY(waitJobsDone());
        QCOMPARE(fake->previewPrompts.size(), 2);
        const Sam2Prompt newest = fake->previewPrompts.at(1);
        // Fractions become pixels of the 80 x 46 frame: 0.25, 0.5 and 0.75 of 80 are 20, 40 and
        // 60, and half of 46 is 23. An included point gets label 1, an excluded one 0.
        QCOMPARE(newest.points, QList<QPointF>({QPointF(20, 23), QPointF(40, 23), QPointF(60, 23)}));
        QCOMPARE(newest.labels, QList<int>({1, 0, 1}));
        // Exactly one signal, with the mask of all three points: the result for the first point
        // alone was out of date by then and was not shown.
        QCOMPARE(masksShown, QList<int>({FakeCutout::previewLevel(3)}));
        // The slot writes to a local of this method, while the controller lives on until
        // cleanup(). It must be disconnected before the method returns.
        disconnect(c.get(), &AppController::segmentSessionChanged, this, nullptr);
    }

    void aFailingPreviewClearsTheMaskAndKeepsThePoints()
    {
        QVERIFY(openReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        QCOMPARE(storedMaskLevel(), FakeCutout::previewLevel(1));
        // Only the second preview fails, so there is a good mask to clear. Both points stay,
        // leaving the user free to correct them.
        fake->previewError = QStringLiteral("preview failed");
        QVERIFY(addPointAndWait(0.2, 0.2, false));
        QCOMPARE(storedMaskLevel(), -1);
        QCOMPARE(c->lastMessage(), QStringLiteral("preview failed"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QCOMPARE(c->segmentPoints().size(), 2);
    }

    void clearingThePointsClearsTheMask()
    {
        QVERIFY(openReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        QVERIFY(addPointAndWait(0.1, 0.1));
        // Removing index 0 leaves the point at 0.1. The preview then runs for one point, and the
        // mask changes from the level of two points back to that of one.
        c->removeSegmentationPoint(0);
        QTRY_COMPARE(storedMaskLevel(), FakeCutout::previewLevel(1));
        QCOMPARE(c->segmentPoints().at(0).toMap().value(QStringLiteral("x")).toDouble(), 0.1);
        // With no points left, nothing has to be computed: the mask is gone as soon as the call
        // returns, so the check does not wait.
        c->clearSegmentationPoints();
        QVERIFY(c->segmentPoints().isEmpty());
        QCOMPARE(storedMaskLevel(), -1);
    }

    void endingDropsTheJobsInFlight_data()
    {
        QTest::addColumn<bool>("forTemplate");
        QTest::newRow("opened by the window") << false;
        QTest::newRow("opened for a template") << true;
    }

    void endingDropsTheJobsInFlight()
    {
        QFETCH(bool, forTemplate);

        // A waiting template request exists in both rows. Ending drops it only if the session was
        // opened for a template, which the check on hasPendingTemplate tells apart.
        Access::setPendingTemplate(*c, 1, 0, QStringLiteral("look"));
        c->beginSegmentationSession(1, 0, 2.0, forTemplate);
        QVERIFY(waitReady());
        fake->holdPreview = true;
        c->addSegmentationPoint(0.5, 0.5, true);
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.previewPrompts.size() == 1; }));
        // Read 1 is the frame asked for in the next line. Together with the held preview, two jobs
        // of different kinds are under way when the session ends.
        fake->holdReadAt = 1;
        c->setSegmentationFrame(2.5);
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));

        c->endSegmentationSession();
        QVERIFY(!c->segmentSessionActive());
        QVERIFY(!c->segmentEncoding());
        QVERIFY(!c->segmentationForTemplate());
        QVERIFY(c->segmentPoints().isEmpty());
        QCOMPARE(c->segmentFrameSize(), QSize(0, 0));
        QCOMPARE(Access::hasPendingTemplate(*c), !forTemplate);

        // Created after the end's own signals, so a count of 0 means that neither late job touched
        // the closed session. The store checks below show that neither put its picture back.
        QSignalSpy changed(c.get(), &AppController::segmentSessionChanged);
        fake->release();
        QVERIFY(waitJobsDone());
        QCOMPARE(changed.count(), 0);
        QVERIFY(SegmentImageStore::frame().isNull());
        QVERIFY(SegmentImageStore::mask().isNull());
        QCOMPARE(fake->previewPrompts.size(), 1);
    }

    void runningWithoutPointsDoesNothing()
    {
        QVERIFY(openReady());
        ControllerSignalCounts counts(*c);
        c->runSegmentationSession(QStringLiteral("clips"));
        QCOMPARE(counts.take(), Counts{});
        QVERIFY(!c->segmenting());
        // The run was refused before the segmenter was even asked whether it is available.
        QCOMPARE(fake->availableCalls, 0);
    }

    // The cut-out seeds the points on the frame they were placed on, 0.5 s into the clip.
    void theRunSeedsOnTheChosenFrame()
    {
        // One frame at 30 fps in microseconds. With the in-point as the origin, the seed at 0.5 s
        // becomes 500000 / 33333, which is frame 15 as expected below.
        fake->codeStepUs = 33333;
        fake->codeSrcInUs = 10 * kSecond;
        QVERIFY(openReady());
        c->setSegmentationFrame(2.5);
        QVERIFY(waitReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        const QVariantList finished = runToFinish(QStringLiteral("mask"));
        QCOMPARE(finished.value(0).toBool(), true);
        QCOMPARE(fake->trackCalls.value(0), (FakeCutout::TrackCall{0, true, 15}));
        QCOMPARE(Access::project(*c).tracks.at(1).clips.at(0).mask.shape, MaskShape::Matte);
        // A finished run leaves the session open with its points, so another run can follow
        // without placing them again.
        QVERIFY(c->segmentSessionActive());
        QCOMPARE(c->segmentPoints().size(), 1);
    }

    void aTemplateSessionRunsForTheTemplate_data()
    {
        QTest::addColumn<bool>("forTemplate");
        QTest::addColumn<int>("tracks");
        // The timeline starts with two tracks. The same mode string, "clips", leads to 2 tracks
        // for a template session and to 4 otherwise.
        QTest::newRow("opened for the template") << true << 2;
        QTest::newRow("opened by the window") << false << 4;
    }

    // "clips" adds two tracks; the template mode applies the waiting template (here one that no longer
    // resolves) and drops the request.
    void aTemplateSessionRunsForTheTemplate()
    {
        QFETCH(bool, forTemplate);
        QFETCH(int, tracks);

        // Set in both rows, so the plain session also shows that it leaves a request it does not
        // own alone.
        Access::setPendingTemplate(*c, 1, 0, QStringLiteral("no-such-template"));
        c->beginSegmentationSession(1, 0, 2.0, forTemplate);
        QVERIFY(waitReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        QCOMPARE(runToFinish(QStringLiteral("clips")).value(0).toBool(), true);
        QCOMPARE(Access::project(*c).tracks.size(), tracks);
        QCOMPARE(Access::hasPendingTemplate(*c), !forTemplate);
    }

    void theSessionFollowsItsClipWhenATrackIsAddedAtTheTop()
    {
        // The session's clip at track 1, clip 0; another clip comes to stand there.
        Project& p = Access::project(*c);
        // Replaces the audio track with a video clip at the same timeline position but with source
        // from 30 s. After the insert this clip stands at track 1, clip 0, and a session that kept
        // only its indices would read 30.5 s.
        p.tracks[0] = Track();
        p.tracks[0].clips = {videoClip(QStringLiteral("other"), 2 * kSecond, 30 * kSecond)};
        QVERIFY(openReady());
        Access::edit(*c, [](Project& project) { insertTrackAtTopForClipType(project, ClipType::Video); });

        c->setSegmentationFrame(2.5);
        QVERIFY(waitReady());
        QCOMPARE(fake->readTimes.last(), 10 * kSecond + 500000);
        QVERIFY(addPointAndWait(0.5, 0.5));
        QCOMPARE(runToFinish(QStringLiteral("mask")).value(0).toBool(), true);
        const Project& after = Access::project(*c);
        // The new track is 0, the other clip 1 and the session's clip 2. The matte has to be on
        // the clip with the id, and the one now at the old indices must have none.
        QCOMPARE(after.tracks.at(2).clips.at(0).id, kClipId);
        QCOMPARE(after.tracks.at(2).clips.at(0).mask.shape, MaskShape::Matte);
        QCOMPARE(after.tracks.at(1).clips.at(0).mask.shape, MaskShape::None);
    }

    void aDeletedClipTakesNoFrameRequestAndNoRun()
    {
        QVERIFY(openReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        // The second clip moves to index 0, so the old indices still name a valid video clip. The
        // session has to refuse because the id is gone, not because an index is out of range.
        Access::edit(*c, [](Project& project) { project.tracks[1].clips.removeFirst(); });

        c->setSegmentationFrame(2.5);
        QVERIFY(!c->segmentEncoding());
        // Only the opening frame was read. The request for another frame is refused without
        // starting a read, whereas the run below also tells the user why.
        QCOMPARE(fake->readTimes.size(), 1);

        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->runSegmentationSession(QStringLiteral("mask"));
        QCOMPARE(c->lastMessage(), kClipGone);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(!c->segmenting());
        QVERIFY(waitJobsDone());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(fake->availableCalls, 0);
    }

    void theProviderServesTheSessionsPictures()
    {
        QVERIFY(openReady());
        QVERIFY(addPointAndWait(0.5, 0.5));
        // The revision makes each address new, so that QML does not show an older cached picture.
        // The provider has to ignore this suffix when it decides between frame and mask.
        const QString rev = QStringLiteral("?rev=%1").arg(c->segmentRevision());
        SegmentImageProvider provider;
        QSize size;
        const QImage frame = provider.requestImage(QStringLiteral("frame") + rev, &size, QSize(40, 40));
        // The 80 x 46 picture is fitted into 40 x 40 with its proportions kept, so the width
        // halves to 40 and the height to 23. The pixel checked next lies at the centre.
        QCOMPARE(frame.size(), QSize(40, 23));
        QCOMPARE(qGray(frame.pixel(20, 11)), FakeCutout::frameLevel(10));
        const QImage mask = provider.requestImage(QStringLiteral("mask") + rev, &size, QSize(40, 40));
        QCOMPARE(mask.size(), QSize(40, 23));
        QCOMPARE(qGray(mask.pixel(20, 11)), FakeCutout::previewLevel(1));
        // An empty requested size means no scaling: the mask comes back as it is stored.
        QCOMPARE(provider.requestImage(QStringLiteral("mask") + rev, &size, QSize()), SegmentImageStore::mask());
    }
};

// Supplies main() with an application object, whose event loop delivers the workers' results
// during the waits above.
QTEST_MAIN(TestAppControllerCutoutSession)
#include "tst_appcontroller_cutoutsession.moc"
