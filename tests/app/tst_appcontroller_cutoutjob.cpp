// The cut-out job on a fake segmenter: launch refusals and the prompt, the sampled source times, the
// failures and their clean-up, the success texts, the result modes with their undo, a clip deleted
// during the run and the seed frame (on a frame-coded fixture through the real reader). The matte is
// written by the real MatteWriter and judged with ffprobe and ffmpeg.
#include "controller/AppController.h"
#include "controller/AppControllerCutoutInternal.h"
#include "controller/AppControllerJobs.h"

#include "ai/MatteWriter.h"
#include "fs/AppFolders.h"
#include "media/ClipReaderPool.h"
#include "model/Project.h"
#include "model/ProjectJsonInternal.h"

#include "CutoutJobFakes.h"
#include "SoundMixCheck.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Counts = QMap<QString, int>;
using Calls = QList<FakeCutout::TrackCall>;

// Lets a test table hold a Clip in a column and QFETCH read it back. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(ornik::Clip)

namespace {

// One fixed id, so a test can tell the clip it started from apart from copies made by the job.
const QString kClipId = QStringLiteral("subject-clip");

// A video clip at 2 s showing [srcInUs, srcOutUs) of a file.
Clip cutoutClip(TimeUs srcInUs, TimeUs srcOutUs, ClipType type = ClipType::Video)
{
    // The timeline length equals the source span, which fits speed 1. A test that changes the
    // speed and cares about the length sets timelineDurationUs itself.
    Clip clip = clipOf(kClipId, 2 * kSecond, srcOutUs - srcInUs, type);
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    // Just a name for the fake reader. Tests that need real picture or sound put a generated file
    // here instead.
    clip.path = QStringLiteral("/media/subject.mp4");
    clip.name = QStringLiteral("Dancer");
    return clip;
}

// An audio track, then a video track holding `clip` (track 1, clip 0), on a 1920 x 1080 canvas at `fps`.
void cutoutTimeline(AppController& c, const Clip& clip, int fps = 30)
{
    Track audio;
    audio.type = TrackType::Audio;
    Track video;
    video.clips = {clip};
    // Written straight into the project rather than through an edit, so the undo stack stays empty
    // and later counts cover the job alone.
    Project& p = Access::project(c);
    p.tracks = {audio, video};
    // The canvas differs on purpose from the fake's 80 x 46 frame, so a size or a prompt taken
    // from the wrong one shows up.
    p.width = 1920;
    p.height = 1080;
    p.fps = fps;
}

// The centre of the picture in fractions of its size. Without an "include" entry a point counts as
// part of the subject, label 1.
const QVariantList kOnePoint{QVariantMap{{QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.5}}};

// The matte files and their part files in the mattes folder.
QStringList matteFiles()
{
    // Part files are listed too, so an unfinished matte left behind is noticed. A folder that does
    // not exist gives an empty list.
    return QDir(fs::appFolderPath(fs::AppFolder::Mattes))
        .entryList({QStringLiteral("*.mp4"), QStringLiteral("*.part")}, QDir::Files);
}

// The luma planes of a matte, frame by frame, as the ffmpeg tool decodes them.
QList<QByteArray> matteLuma(const QString& path, QSize size)
{
    // Stays false when the tool fails; the loop below then adds no frame and the caller's frame
    // count check fails.
    bool ok = false;
    const QByteArray raw = TestMedia::run(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                           QStringLiteral("yuv420p"), QStringLiteral("-")},
                                          &ok);
    QList<QByteArray> frames;
    // Each side is rounded up to an even number. For 80 x 46 nothing changes and the luma plane is
    // 3680 bytes.
    const int coded = ((size.width() + 1) / 2 * 2) * ((size.height() + 1) / 2 * 2);
    // In yuv420p the two chroma planes together take half as many bytes as the luma, so an 80 x 46
    // frame is 5520 bytes. The loop steps by this and keeps the first 3680; a cut-off last frame
    // is dropped.
    const int frameBytes = coded * 3 / 2;
    for (int at = 0; ok && at + frameBytes <= raw.size(); at += frameBytes)
        frames.append(raw.mid(at, coded));
    return frames;
}

// Every progress, status and finish of the job in the order they were signalled.
struct JobLog
{
    QList<double> progress;
    QStringList statuses;
    QStringList finishes;
    // Receiver of the connections below. As the last member it is destroyed first, which
    // disconnects the lambdas before the lists they write to are gone.
    QObject context;

    // Make the log before the launch, otherwise the reset that a launch signals is missing from
    // the lists.
    explicit JobLog(AppController& c)
    {
        // The handler reads the value from the controller at the moment of the signal, so the list
        // shows what a bound view would have seen.
        QObject::connect(&c, &AppController::segmentProgressChanged, &context,
                         [this, &c] { progress << c.segmentProgress(); });
        QObject::connect(&c, &AppController::segmentStatusChanged, &context,
                         [this, &c] { statuses << c.segmentStatus(); });
        QObject::connect(&c, &AppController::segmentationFinished, &context,
                         [this](bool ok, const QString& message) { finishes << QStringLiteral("%1 %2").arg(ok).arg(message); });
    }
};

// Runs the job on track 1, clip 0 to its finish; the finished signal's arguments, empty when none came.
QVariantList runToFinish(AppController& c, const QString& mode = QString(), const QVariantList& points = kOnePoint,
                         std::optional<TimeUs> seedSourceUs = std::nullopt)
{
    // The spy exists before the launch so that the finish cannot slip by. A launch that is refused
    // never finishes, so the wait runs out and the result is empty.
    QSignalSpy finished(&c, &AppController::segmentationFinished);
    // This entry also takes the source time of the seed frame. The tests of the launch itself call
    // segmentClip instead.
    Access::startSegmentation(c, 1, 0, points, mode, seedSourceUs);
    if (!finished.wait(20000))
        return {};
    // Holds the success flag, then the message. Callers read the flag with value(0), so an empty
    // list counts as a failure instead of an index out of range.
    return finished.first();
}

} // namespace

// Each test function and each data row gets its own controller and its own fake. A test scripts
// the fake first, then launches the job, waits for the finish and compares the project, the
// messages and the mattes folder.
class TestAppControllerCutoutJob : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Declared before the controller, so it is destroyed after it.
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;
    // Kept here next to the engines handed to the controller, so a test can script the fake before
    // a run and read its records afterwards.
    std::shared_ptr<FakeCutout> fake;

    // The fake's engines are set before any job can start. A new fake each time means call counts
    // and scripted faults never carry over from the test before.
    void makeController()
    {
        c = fixture.make();
        fake = std::make_shared<FakeCutout>();
        c->setJobEngines(fake->engines());
    }

    // The matte path of the clip at (track, clip).
    QString mattePathAt(int track, int clip) { return Access::project(*c).tracks.at(track).clips.at(clip).mask.mattePath; }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_cutoutjob"));
    }

    void init()
    {
        // Starts without a mattes folder, so matteFiles() lists just what this test made. The
        // "blocked" failure also needs the path to be free to put a file there.
        QDir(fs::appFolderPath(fs::AppFolder::Mattes)).removeRecursively();
        makeController();
    }
    void cleanup()
    {
        // A check that fails midway can leave the worker held inside a read. It is let go first,
        // before the controller is destroyed.
        fake->release();
        c.reset();
    }

    void refusalsChangeNothingButTheMessage_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("clip");
        QTest::addColumn<Clip>("source");
        QTest::addColumn<QVariantList>("points");
        QTest::addColumn<QString>("message");

        // A clip the job would accept; the rows below spoil one thing at a time.
        const Clip good = cutoutClip(0, kSecond);
        // The timeline has tracks 0 and 1 with one clip on track 1, so these three rows point at
        // nothing. Such a launch is refused without any message.
        QTest::newRow("track -1") << -1 << 0 << good << kOnePoint << QString();
        QTest::newRow("clip 99") << 1 << 99 << good << kOnePoint << QString();
        QTest::newRow("track past the end") << 2 << 0 << good << kOnePoint << QString();
        const QString kind = QStringLiteral("Select a video clip to cut out");
        for (ClipType type : {ClipType::Audio, ClipType::Image, ClipType::Text, ClipType::Subtitle, ClipType::Shape})
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(int(type))))
                << 1 << 0 << cutoutClip(0, kSecond, type) << kOnePoint << kind;
        const QString noVideo = QStringLiteral("This clip has no video to cut out");
        Clip noPath = good;
        noPath.path.clear();
        QTest::newRow("empty path") << 1 << 0 << noPath << kOnePoint << noVideo;
        Clip emptyRange = good;
        // Both ends are at 1 s, which leaves no source time to sample although the path is set.
        emptyRange.srcInUs = emptyRange.srcOutUs;
        QTest::newRow("srcIn = srcOut") << 1 << 0 << emptyRange << kOnePoint << noVideo;
        // Two reasons to refuse at once: the text about the missing video wins over the one about
        // the points.
        QTest::newRow("no media comes before no points") << 1 << 0 << noPath << QVariantList() << noVideo;
        QTest::newRow("no points") << 1 << 0 << good << QVariantList() << QStringLiteral("Click the subject first");
    }

    void refusalsChangeNothingButTheMessage()
    {
        QFETCH(int, track);
        QFETCH(int, clip);
        QFETCH(Clip, source);
        QFETCH(QVariantList, points);
        QFETCH(QString, message);

        cutoutTimeline(*c, source);
        // A launch that is accepted stops playback, so playback must still be on after a refusal.
        Access::setPlayingFlag(*c, true);
        const QJsonObject before = Access::project(*c).toJson();
        // Counting starts after the setup, so the signals of the setup are not in it.
        ControllerSignalCounts counts(*c);
        c->segmentClip(track, clip, points, QStringLiteral("clips"));
        // A bad index must signal nothing at all, the other refusals just their message. Any
        // further signal makes the maps differ.
        const Counts expected = message.isEmpty() ? Counts{} : Counts{{QStringLiteral("lastMessageChanged"), 1}};
        QCOMPARE(counts.take(), expected);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(!c->segmenting());
        QCOMPARE(c->segmentProgress(), 0.0);
        QCOMPARE(c->segmentStatus(), QString());
        QVERIFY(c->playing());
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(fake->availableCalls, 0); // no worker started
    }

    // The launch resets and signals; while it runs, a launch (even on a bad index) is refused with the
    // busy text. The prompt reaches the segmenter in pixels of the decoded frame, not of the canvas.
    void launchBusyAndPrompt()
    {
        cutoutTimeline(*c, cutoutClip(0, kSecond));
        // Holds the worker in its first read, so the job is surely still running while the launch
        // state and the second launch are checked.
        fake->holdReadAt = 0;
        Access::setPlayingFlag(*c, true);
        ControllerSignalCounts counts(*c);
        // Incomplete points are accepted as they come: a missing coordinate reads as 0, a missing
        // "include" as true, a value above 1 is not clamped and an entry that is no map becomes
        // (0, 0) with label 1.
        const QVariantList points{
            QVariantMap{{QStringLiteral("x"), 0.25}, {QStringLiteral("y"), 0.5}},
            QVariantMap{{QStringLiteral("x"), 0.5}, {QStringLiteral("include"), false}},
            QVariantMap{{QStringLiteral("y"), 1.5}, {QStringLiteral("include"), true}},
            QStringLiteral("not a map"),
        };
        c->segmentClip(1, 0, points, QStringLiteral("clips"));
        // Each signal comes exactly once. The counts are taken while the worker is held, so
        // nothing from the frames is mixed in.
        QCOMPARE(counts.take(), (Counts{{QStringLiteral("playingChanged"), 1},
                                        {QStringLiteral("segmentProgressChanged"), 1},
                                        {QStringLiteral("segmentStatusChanged"), 1},
                                        {QStringLiteral("segmentingChanged"), 1},
                                        {QStringLiteral("lastMessageChanged"), 1}}));
        QVERIFY(c->segmenting());
        QCOMPARE(c->segmentStatus(), QStringLiteral("Getting ready…"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Cutting out subject..."));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));

        // Track -1 is refused silently when no job runs. Getting the busy text here shows that the
        // running job is checked before the index.
        c->segmentClip(-1, 0, points, QStringLiteral("clips"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Cutout is already running"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(counts.take(), (Counts{{QStringLiteral("lastMessageChanged"), 1}}));

        // Set up before the release, since the job may finish at any time after it.
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        // The reader is asked for a frame with the canvas size as its box; what it returns is 80 x
        // 46, and that size scales the prompt.
        QCOMPARE(fake->readBoxes.first(), QSize(1920, 1080));
        QCOMPARE(fake->prompts.size(), 1);
        const Sam2Prompt& prompt = fake->prompts.first();
        // 0.25 x 80 = 20 and 0.5 x 46 = 23 for the first point, 0.5 x 80 = 40 for the second, 1.5
        // x 46 = 69 for the third.
        QCOMPARE(prompt.points, (QList<QPointF>{{20, 23}, {40, 0}, {0, 69}, {0, 0}})); // frame 80 x 46
        QCOMPARE(prompt.labels, (QList<int>{1, 0, 1, 1}));
    }

    void samplesTheSourceRangeAtTheProjectRate_data()
    {
        QTest::addColumn<Clip>("source");
        QTest::addColumn<int>("fps");
        QTest::addColumn<TimeUs>("stepUs");
        QTest::addColumn<int>("frames");

        // An in-point away from zero, so times counted from the start of the file would not match.
        const TimeUs in = 5 * kSecond;
        const Clip oneSecond = cutoutClip(in, in + kSecond);
        // The step is 1,000,000 / 30 cut to 33333 us and the frame count is the span divided by
        // the step, rounded up. 30 steps reach 999,990 us, still 10 us inside the range, hence a
        // 31st frame.
        QTest::newRow("1 s at 30 fps") << oneSecond << 30 << TimeUs(33333) << 31;
        // 40000 us divides the second evenly, so there is no extra frame: the out-point itself is
        // not sampled.
        QTest::newRow("1 s at 25 fps") << oneSecond << 25 << TimeUs(40000) << 25;
        QTest::newRow("shorter than a step") << cutoutClip(in, in + 10000) << 30 << TimeUs(33333) << 1;
        QTest::newRow("fps 0 reads as 1") << cutoutClip(in, in + 2500000) << 0 << TimeUs(1000000) << 3;
        // The plain division would give a step of 0; it is held at 1 us or more, so 5 us give 5
        // frames.
        QTest::newRow("above 1,000,000 fps") << cutoutClip(in, in + 5) << 2000000 << TimeUs(1) << 5;
        // Speed, reverse and speed curve change how the clip plays, not which source times are
        // sampled. These three rows expect the same times in the same rising order as the plain
        // clip.
        Clip fast = oneSecond;
        fast.speed = 2.0;
        // One second of source at double speed fills half a second of timeline.
        fast.timelineDurationUs = kSecond / 2;
        QTest::newRow("speed 2") << fast << 30 << TimeUs(33333) << 31;
        Clip reversed = oneSecond;
        reversed.reverse = true;
        QTest::newRow("reverse") << reversed << 30 << TimeUs(33333) << 31;
        Clip curved = oneSecond;
        curved.speedCurve.setPoints({SpeedPoint{0.0, 0.5}, SpeedPoint{1.0, 4.0}});
        QTest::newRow("speed curve") << curved << 30 << TimeUs(33333) << 31;
    }

    void samplesTheSourceRangeAtTheProjectRate()
    {
        QFETCH(Clip, source);
        QFETCH(int, fps);
        QFETCH(TimeUs, stepUs);
        QFETCH(int, frames);

        cutoutTimeline(*c, source, fps);
        const QVariantList finished = runToFinish(*c);
        QCOMPARE(finished.value(0).toBool(), true);
        QList<TimeUs> expected;
        for (int k = 0; k < frames; ++k)
            expected.append(source.srcInUs + k * stepUs);
        // Compares values, order and count at once, so a frame read twice or out of turn fails as
        // well.
        QCOMPARE(fake->readTimes, expected);
    }

    // The matte as the outside tools see it: n frames of H.264 at fps/1, the size of the decoded frame.
    void matteFileIsWhatFfprobeReports()
    {
        cutoutTimeline(*c, cutoutClip(0, kSecond));
        QCOMPARE(runToFinish(*c, QStringLiteral("mask")).value(0).toBool(), true);
        const QString matte = mattePathAt(1, 0);
        QVERIFY(QFile::exists(matte));
        // Tells whether the tool itself ran, so a failed call is not mistaken for a wrong matte.
        bool ok = false;
        const QByteArray probe = TestMedia::run(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,width,height,r_frame_rate,nb_read_frames"), QStringLiteral("-of"),
             QStringLiteral("default=noprint_wrappers=1"), matte},
            &ok);
        QVERIFY(ok);
        const QString text = QString::fromUtf8(probe);
        QVERIFY2(text.contains(QStringLiteral("codec_name=h264")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("r_frame_rate=30/1")), qPrintable(text));
        // With -count_frames the tool decodes the stream and counts, rather than trusting a number
        // in the header. One second at a step of 33333 us makes 31.
        QVERIFY2(text.contains(QStringLiteral("nb_read_frames=31")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("width=80\nheight=46")), qPrintable(text)); // the frame's, not the canvas'
        // The finished matte stands alone in the folder, with no part file beside it.
        QCOMPARE(matteFiles(), QStringList{QFileInfo(matte).fileName()});
    }

    void failuresLeaveNoMatteAndNoEdit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");

        // The script word selects the fault in the test body. Faults are reported as errors; a
        // cancel is the user's wish and comes as plain info.
        QTest::newRow("null frame 3") << "null3" << "Could not decode frame 3" << "error";
        QTest::newRow("model does not load") << "unavailable" << "segmenter error" << "error";
        QTest::newRow("no tracking state") << "newTrack" << "segmenter error" << "error";
        QTest::newRow("encode fails on frame 4") << "encode4" << "encode failed" << "error";
        QTest::newRow("seed fails") << "seed" << "seed failed" << "error";
        QTest::newRow("step 5 fails") << "step5" << "step failed" << "error";
        QTest::newRow("mattes folder blocked") << "blocked" << "Could not create a cutout file" << "error";
        QTest::newRow("cancel") << "cancel" << "Cutout cancelled" << "info";
    }

    void failuresLeaveNoMatteAndNoEdit()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(QString, kind);

        cutoutTimeline(*c, cutoutClip(0, kSecond));
        const QString mattes = fs::appFolderPath(fs::AppFolder::Mattes);
        // Used by "blocked" alone: a plain file at the folder's path keeps the folder from being
        // created.
        QFile blocker(mattes);
        if (script == "null3")
            fake->nullReadAt = 3;
        else if (script == "unavailable")
            fake->available = false;
        else if (script == "newTrack")
            fake->newTrackFails = true;
        else if (script == "encode4")
            fake->encodeFailsAt = 4;
        else if (script == "seed")
            fake->seedError = QStringLiteral("seed failed");
        else if (script == "step5")
            fake->stepFailsAt = 5;
        else if (script == "blocked") {
            // The parent folder may not exist yet, and a file cannot be opened for writing without
            // it.
            QVERIFY(QDir().mkpath(QFileInfo(mattes).path()));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // Confirms that the block works before the job runs into it.
            QVERIFY(matteCacheDir().isEmpty());
        } else if (script == "cancel")
            fake->holdReadAt = 2;
        const QJsonObject before = Access::project(*c).toJson();
        JobLog log(*c);
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->segmentClip(1, 0, kOnePoint, QString());
        if (script == "cancel") {
            // Cancelling once the worker sits in its third read fixes where the run stops; without
            // this wait the number of reads would vary.
            QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));
            c->cancelSegmentation();
            // Cancelling is a request. The worker is still held in a read, so the job counts as
            // running until it has wound down.
            QVERIFY(c->segmenting());
            fake->release();
        }
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, message}));
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), kind);
        QCOMPARE(c->segmentStatus(), message);
        // A failed run puts the progress back to 0 whatever it had reached, and the status repeats
        // the message.
        QCOMPARE(c->segmentProgress(), 0.0);
        QVERIFY(!c->segmenting());
        // Reads count from 0, so holding at 2 means three were begun: 0, 1 and 2.
        if (script == "cancel")
            QCOMPARE(fake->readTimes.size(), 3); // stopped before reading frame 3
        // Takes away the blocker file, which the folder removal in init() would leave for the next
        // test. In the other rows this is a folder, or nothing, and the call does nothing.
        QFile::remove(mattes);
        QCOMPARE(matteFiles(), QStringList());
        QCOMPARE(Access::project(*c).toJson(), before);
        // No undo step either, not even an empty one that the user would have to step over.
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    void successTexts_data()
    {
        QTest::addColumn<TimeUs>("spanUs");
        QTest::addColumn<QList<int>>("absent");
        QTest::addColumn<QString>("message");

        QTest::newRow("subject everywhere") << kSecond << QList<int>{} << "Cutout complete";
        // 3,300,000 / 33333 is just above 99, so 100 frames are sampled; the three listed are
        // without a subject and 97 remain.
        QTest::newRow("missing on 3 of 100") << TimeUs(3300000) << QList<int>{0, 17, 29}
                                             << "Cutout complete — subject cut out on 97 of 100 frames";
        QList<int> all;
        for (int k = 0; k < 31; ++k)
            all.append(k);
        // Finding no subject at all is still a success, told by the count in the message.
        QTest::newRow("no subject anywhere") << kSecond << all << "Cutout complete — subject cut out on 0 of 31 frames";
    }

    void successTexts()
    {
        QFETCH(TimeUs, spanUs);
        QFETCH(QList<int>, absent);
        QFETCH(QString, message);

        cutoutTimeline(*c, cutoutClip(0, spanUs));
        fake->absentFrames = QSet<int>(absent.begin(), absent.end());
        // Connected before the launch so that the reset is the first entry.
        JobLog log(*c);
        QCOMPARE(runToFinish(*c, QStringLiteral("mask")), (QVariantList{true, message}));
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(c->segmentStatus(), QStringLiteral("Done"));
        // Division rounded up, as the job counts its frames: 31 for one second, 100 for 3.3 s.
        const int n = int((33333 + spanUs - 1) / 33333);
        // The reset, one post per frame, the finish.
        QCOMPARE(log.progress.size(), n + 2);
        // Entry 0 is the reset, so entry k belongs to the k-th frame and holds k / n. With 31
        // frames entry 1 is 1/31 and entry 31 is 1.0.
        QCOMPARE(log.progress.at(n), 1.0);
        QCOMPARE(log.progress.at(1), 1.0 / n);
        // arg() fills both %1 markers with the same number, giving "Processing frame 31 of 31…".
        // It is the last status before "Done".
        QCOMPARE(log.statuses.at(log.statuses.size() - 2), QStringLiteral("Processing frame %1 of %1…").arg(n));
        QCOMPARE(log.statuses.last(), QStringLiteral("Done"));
        // Frames without a subject are written too. The matte still has n of them, so position k
        // keeps standing for source frame k.
        if (absent.size() == n) {
            const QList<QByteArray> luma = matteLuma(mattePathAt(1, 0), fake->frameSize);
            QCOMPARE(luma.size(), n);
            for (const QByteArray& frame : luma)
                QCOMPARE(*std::max_element(frame.begin(), frame.end()), char(0));
        }
    }

    void modeClipsAddsForegroundAndBackground_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");

        QTest::newRow("clips") << "clips" << "Dancer" << "Dancer";
        // Empty and unknown modes behave like "clips", so a caller that passes no mode gets the
        // two copies.
        QTest::newRow("empty mode") << "" << "Dancer" << "Dancer";
        QTest::newRow("another text") << "sideways" << "Dancer" << "Dancer";
        // A clip without a name is shown as "Clip", so the suffix never stands alone.
        QTest::newRow("empty name") << "clips" << "" << "Clip";
    }

    void modeClipsAddsForegroundAndBackground()
    {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(QString, shownName);

        // Starts at 250,000 us so the in-point stored in the mask can be told from a default of 0.
        // Link, speed and both kinds of effects are set to see which of them reach the copies.
        Clip source = cutoutClip(250000, 1250000);
        source.name = name;
        source.linkId = QStringLiteral("link-1");
        source.speed = 1.5;
        Effect blur;
        blur.name = QStringLiteral("Blur");
        source.effects = {blur};
        Effect echo;
        echo.name = QStringLiteral("Echo");
        source.audioEffects = {echo};
        cutoutTimeline(*c, source);
        const QJsonObject before = Access::project(*c).toJson();

        QCOMPARE(runToFinish(*c, mode), (QVariantList{true, QStringLiteral("Cutout complete")}));
        const Project& p = Access::project(*c);
        // Two tracks are put in front of the old ones: foreground at 0, background at 1. The audio
        // track moves to 2 and the clip's own track to 3.
        QCOMPARE(p.tracks.size(), 4);
        QCOMPARE(p.tracks.at(3).clips.first().id, kClipId); // the clip itself, unchanged
        QCOMPARE(p.tracks.at(3).clips.first().mask, Mask());
        const QString matte = mattePathAt(0, 0);
        QVERIFY(QFile::exists(matte));
        for (int t : {0, 1}) {
            QCOMPARE(p.tracks.at(t).type, TrackType::Video);
            QCOMPARE(p.tracks.at(t).clips.size(), 1);
            const Clip& copy = p.tracks.at(t).clips.first();
            const bool background = t == 1;
            QCOMPARE(copy.name, shownName + (background ? " (background)" : " (foreground)"));
            // Both copies use the same matte file; the background just inverts it. The second
            // argument is the in-point, the source time of the matte's first frame.
            Mask mask = cutoutMatteMask(matte, 250000);
            mask.invert = background;
            QCOMPARE(copy.mask, mask);
            // The copies need ids of their own, written without braces.
            QVERIFY(copy.id != kClipId && !copy.id.isEmpty() && !copy.id.contains('{'));
            // The copies leave the link group of the original; the effects and the speed below are
            // kept.
            QVERIFY(copy.linkId.isEmpty());
            QCOMPARE(copy.effects.size(), 1);
            QCOMPARE(copy.audioEffects.size(), 1);
            QCOMPARE(copy.speed, 1.5);
            QCOMPARE(copy.srcInUs, 250000);
            // The original stays on the timeline with its sound, so the copies must not play the
            // same audio again.
            QVERIFY(copy.suppressEmbeddedAudio);
        }
        QVERIFY(p.tracks.at(0).clips.first().id != p.tracks.at(1).clips.first().id);
        // The foreground copy becomes the primary selection.
        QCOMPARE(primary(*c), (ClipRef{0, 0}));
        // Both tracks and both copies form one undo step, and undoing it once brings back the
        // exact project from before.
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Cut out subject"));
        Access::undoStack(*c).undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void modeMaskReplacesTheMask()
    {
        Clip source = cutoutClip(400000, 1400000);
        // The clip already has a mask of another kind. The comparison with a fresh matte mask
        // below shows that neither its shape nor its feather survives.
        source.mask.shape = MaskShape::Ellipse;
        source.mask.feather = 0.3;
        cutoutTimeline(*c, source);
        const QJsonObject before = Access::project(*c).toJson();
        QCOMPARE(runToFinish(*c, QStringLiteral("mask")).value(0).toBool(), true);
        const Project& p = Access::project(*c);
        QCOMPARE(p.tracks.size(), 2);
        const Clip& clip = p.tracks.at(1).clips.first();
        // The file name is not known ahead, so it is taken from the clip itself; that the file
        // exists is checked separately.
        QCOMPARE(clip.mask, cutoutMatteMask(clip.mask.mattePath, 400000));
        QCOMPARE(clip.mask.shape, MaskShape::Matte);
        QVERIFY(QFile::exists(clip.mask.mattePath));
        QCOMPARE(primary(*c), (ClipRef{1, 0}));
        QCOMPARE(Access::undoStack(*c).count(), 1);
        Access::undoStack(*c).undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    // Without a waiting request, or with one whose template is gone, nothing is applied; the matte stays.
    void modeTemplateWithoutATemplateChangesNothing()
    {
        cutoutTimeline(*c, cutoutClip(0, kSecond));
        const QJsonObject before = Access::project(*c).toJson();
        QCOMPARE(runToFinish(*c, QStringLiteral("template")), (QVariantList{true, QStringLiteral("Cutout complete")}));
        QCOMPARE(Access::project(*c).toJson(), before);
        // The work is not thrown away when there is nothing to apply it to: the run counts as a
        // success and its matte stays in the folder.
        QCOMPARE(matteFiles().size(), 1);
        QCOMPARE(c->lastMessage(), QStringLiteral("Cutout complete"));

        Access::setPendingTemplate(*c, 1, 0, QStringLiteral("no-such-template"));
        QCOMPARE(runToFinish(*c, QStringLiteral("template")).value(0).toBool(), true);
        // The request is used up even though its template was not found, so a later run cannot
        // pick it up again.
        QVERIFY(!Access::hasPendingTemplate(*c));
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    // Calls the helper directly, without a job. It drops the effects, while the copies of the
    // "clips" mode end up with them, so on that path they are put back after this step.
    void deriveMaskedClipStartsWithoutEffects()
    {
        Clip source = cutoutClip(0, kSecond);
        source.linkId = QStringLiteral("link-1");
        source.effects = {Effect{}};
        source.audioEffects = {Effect{}};
        const Mask matte = cutoutMatteMask(QStringLiteral("/m.mp4"), 7);
        const Clip copy = deriveMaskedClip(source, matte, true, QStringLiteral(" (clone)"));
        Clip expected = source;
        // The id is new on each call and cannot be predicted. It is taken over for the comparison
        // and checked on its own at the end.
        expected.id = copy.id;
        expected.linkId.clear();
        expected.name = QStringLiteral("Dancer (clone)");
        expected.mask = matte;
        expected.mask.invert = true;
        expected.effects.clear();
        expected.audioEffects.clear();
        expected.suppressEmbeddedAudio = true;
        // Comparing the JSON covers the saved fields together, so an unexpected change in one of
        // them fails too.
        QCOMPARE(detail::clipToJson(copy), detail::clipToJson(expected));
        QVERIFY(copy.id != source.id && !copy.id.isEmpty());
    }

    void clipDeletedDuringTheRun()
    {
        cutoutTimeline(*c, cutoutClip(0, kSecond));
        // Read 30 is the last of the 31, so the clip disappears after the launch accepted it but
        // before the result is applied.
        fake->holdReadAt = 30;
        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->segmentClip(1, 0, kOnePoint, QStringLiteral("clips"));
        QVERIFY(fake->waitUntil([](FakeCutout& f) { return f.readHeld; }));
        // Removes the clip through a real edit, which leaves one undo step. The final count of 1
        // is this edit and nothing from the job.
        Access::edit(*c, [](Project& p) { p.tracks[1].clips.clear(); });
        const QJsonObject before = Access::project(*c).toJson();
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QVariantList{false, QStringLiteral("That clip no longer exists")}));
        QCOMPARE(c->lastMessage(), QStringLiteral("That clip no longer exists"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The worker itself got through its frames, so progress and status show a completed run,
        // unlike a failure during the run, which returns to 0. Just the applying was refused.
        QCOMPARE(c->segmentProgress(), 1.0);
        QCOMPARE(c->segmentStatus(), QStringLiteral("Done"));
        // No clip can use the matte any more, so it is deleted.
        QCOMPARE(matteFiles(), QStringList());
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 1);
    }

    // The seed frame from the session's source time: round((t - srcIn) / step), within 0 .. n - 1.
    void seedFrameFromTheSessionTime_data()
    {
        QTest::addColumn<std::optional<TimeUs>>("seedUs");
        QTest::addColumn<int>("k0");

        const TimeUs in = 2 * kSecond;
        QTest::newRow("none") << std::optional<TimeUs>() << 0;
        QTest::newRow("the in-point") << std::optional<TimeUs>(in) << 0;
        QTest::newRow("frame 10") << std::optional<TimeUs>(in + 10 * 33333) << 10;
        // Half a step is 16666.5 us: 16667 past frame 4 is nearer to frame 5, while 16666 in the
        // next row stays at 4.
        QTest::newRow("rounds up") << std::optional<TimeUs>(in + 4 * 33333 + 16667) << 5;
        QTest::newRow("rounds down") << std::optional<TimeUs>(in + 4 * 33333 + 16666) << 4;
        QTest::newRow("before the in-point") << std::optional<TimeUs>(in - kSecond) << 0;
        // 5 s would be frame 150, which is held to the last frame, 30.
        QTest::newRow("past the end") << std::optional<TimeUs>(in + 5 * kSecond) << 30;
    }

    void seedFrameFromTheSessionTime()
    {
        QFETCH(std::optional<TimeUs>, seedUs);
        QFETCH(int, k0);

        const TimeUs in = 2 * kSecond;
        cutoutTimeline(*c, cutoutClip(in, in + kSecond));
        fake->codeSrcInUs = in;
        QCOMPARE(runToFinish(*c, QStringLiteral("mask"), kOnePoint, seedUs).value(0).toBool(), true);
        // Each entry is the track number, whether the call seeds or steps, and the frame. Track 0
        // is always seeded first, on frame k0.
        Calls expected{{0, true, k0}};
        // Frames before the seed need a second track, seeded on the same frame and stepped
        // backwards down to 0. For k0 = 10 it covers 9 to 0; afterwards track 0 goes on from 11 to
        // 30. At k0 = 0 there is nothing before the seed and no second track.
        if (k0 > 0) {
            expected.append({1, true, k0});
            for (int k = k0 - 1; k >= 0; --k)
                expected.append({1, false, k});
        }
        for (int k = k0 + 1; k < 31; ++k)
            expected.append({0, false, k});
        QCOMPARE(fake->trackCalls, expected);
        // The seed frame serves both tracks without a second read: for k0 = 10 that is 1 + 10 + 20
        // = 31.
        QCOMPARE(fake->readTimes.size(), 31); // each frame read once
        QCOMPARE(fake->readTimes.first(), in + k0 * 33333);
    }

    // Through the real reader on a frame-coded file, the matte holds frame k's mask at position k.
    void seededMidwayTheMatteStaysInOrder()
    {
        // Frame N is a flat grey of 16 + 7N, for example 86 for frame 10, so a picture carries its
        // own number. Quantiser 0 keeps the levels from blurring into each other.
        const QString video = TestMedia::make(
            QStringLiteral("cutout-frame-coded-30.mp4"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=black:s=64x48:r=30:d=2,format=yuv420p,geq=lum='16+7*N':cb=128:cr=128"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"), QStringLiteral("0"),
             QStringLiteral("-g"), QStringLiteral("30")});
        QVERIFY(!video.isEmpty());
        Clip source = cutoutClip(0, kSecond);
        source.path = video;
        cutoutTimeline(*c, source);
        // Frames now come from the decoder while the segmenter stays fake, so its masks depend on
        // the frames really read.
        fake->realReader = [](const QString& path, TimeUs t, int w, int h) {
            return ClipReaderPool::instance().readVideoFrame(path, t, w, h);
        };
        // Seeding at frame 10 makes the job handle 10 first, then 9 down to 0, then 11 to 30.
        // Masks written in that order would put frame 10 at position 0.
        QCOMPARE(runToFinish(*c, QStringLiteral("mask"), kOnePoint, TimeUs(10 * 33333)).value(0).toBool(), true);
        QCOMPARE(fake->trackCalls.first(), (FakeCutout::TrackCall{0, true, 10}));
        QCOMPARE(fake->trackCalls.at(1), (FakeCutout::TrackCall{1, true, 10}));
        QCOMPARE(fake->trackCalls.last(), (FakeCutout::TrackCall{0, false, 30}));
        const QList<QByteArray> luma = matteLuma(mattePathAt(1, 0), QSize(64, 48));
        QCOMPARE(luma.size(), 31);
        // One sample per frame is enough: byte 1536 of 3072, which is row 24, column 0. The cast
        // is needed because char may be signed and levels above 127 would turn negative.
        for (int k = 0; k < luma.size(); ++k)
            QCOMPARE(int(quint8(luma[k].at(luma[k].size() / 2))), FakeCutout::maskLevel(k));
    }

    // The copies are silent: the mix over the clip's span is the same before and after a cut-out.
    void copiesLeaveTheSoundAsItWas()
    {
        const QString video = soundmix::videoWithSound();
        QVERIFY(!video.isEmpty());
        Clip source = cutoutClip(0, 900000);
        source.path = video;
        cutoutTimeline(*c, source);
        // 43,200 samples at 48 kHz are the 0.9 s of the clip, starting at its place on the
        // timeline. The project is looked up on each call, so the second mix includes the new
        // tracks.
        const auto mixSpan = [this] { return soundmix::mixOver(Access::project(*c), 2 * kSecond, 48000 * 9 / 10); };
        const std::vector<float> before = mixSpan();
        // Makes sure there is sound to compare; two silent mixes would be equal whatever the
        // copies do.
        QVERIFY(*std::max_element(before.begin(), before.end()) > 0.1f);
        QCOMPARE(runToFinish(*c, QStringLiteral("clips")).value(0).toBool(), true);
        QCOMPARE(Access::project(*c).tracks.size(), 4);
        // Compared sample by sample without tolerance, since silent copies must add nothing at
        // all.
        QVERIFY(mixSpan() == before);
    }

    void availabilityQueriesAskTheSegmenter()
    {
        QVERIFY(c->segmentationAvailable());
        QCOMPARE(c->segmentationModelVariant(), QStringLiteral("tiny"));
        // Without engines both queries still answer: not available, and an empty variant name.
        c->setJobEngines(JobEngines{});
        QVERIFY(!c->segmentationAvailable());
        QCOMPARE(c->segmentationModelVariant(), QString());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestAppControllerCutoutJob)
#include "tst_appcontroller_cutoutjob.moc"
