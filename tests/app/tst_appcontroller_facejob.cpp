/*
 * Tests the face detection job of AppController from start to landed result, with a FakeFace
 * standing in for the decoder and the face model. A test gives the fake a script of slots per
 * frame, starts the scan on track 1, clip 0 and waits for faceDetectionFinished; then it checks
 * the messages, the project, the undo stack and the written track file. To change something in the
 * middle of a scan, the fake holds it at a chosen read until release is called. The fake has to be
 * installed before the scan starts, and init and cleanup renew it, the controller and the track
 * folder for each test.
 */
#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "model/Project.h"
#include "render/FaceTrack.h"

#include "FaceJobFakes.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Slots = QList<FaceAnchors>;
using Script = QList<Slots>;
using Counts = QMap<QString, int>;

// QTest's data tables carry their columns through QVariant, which needs these declarations for
// addColumn and QFETCH to accept the two types.
Q_DECLARE_METATYPE(ornik::Clip)
Q_DECLARE_METATYPE(Script)

namespace {

// Cut down from 33333.33, so 30 steps make 999990 µs and stay just short of a second. The frame
// counts in these tests depend on that.
constexpr TimeUs kStep30 = 33333; // one frame at 30 fps

// A valid slot whose every number derives from `v`: points (v, v + 0.1), rx = ry = eye radius = v,
// angle `angle` (v when not given) and presence `presence`.
FaceAnchors faceAt(double v, double presence = 0.5, std::optional<double> angle = std::nullopt)
{
    FaceAnchors f;
    f.valid = true;
    for (QPointF* p : {&f.leftEye, &f.rightEye, &f.nose, &f.mouth, &f.mouthLeft, &f.mouthRight, &f.chin,
                       &f.forehead, &f.center})
        *p = QPointF(v, v + 0.1);
    // As all these numbers come from one value, the mean of two faces is again a face of this
    // form: faceAt(0.1) and faceAt(0.3) average to faceAt(0.2). That keeps the expected smoothing
    // results short.
    f.rx = f.ry = f.eyeRadius = v;
    f.angle = angle.value_or(v);
    f.presence = presence;
    return f;
}

// A slot that exists but holds no visible face. It still carries numbers, so a test can notice if
// smoothing touches them or mixes them into its neighbours.
FaceAnchors lostAt(double v)
{
    FaceAnchors f = faceAt(v);
    f.valid = false;
    return f;
}

// Flattens a face into 24 numbers: validity, nine points as x and y, then five single values. The
// "number" in a framesDiffer message is an index into this order, so 17 is the x of center and 21
// the angle.
QList<double> numbersOf(const FaceAnchors& f)
{
    QList<double> n{f.valid ? 1.0 : 0.0};
    for (const QPointF& p : {f.leftEye, f.rightEye, f.nose, f.mouth, f.mouthLeft, f.mouthRight, f.chin, f.forehead,
                             f.center})
        n << p.x() << p.y();
    n << f.rx << f.ry << f.angle << f.eyeRadius << f.presence;
    return n;
}

// Frames as read back from a face-track file (five decimals) against the expected ones; "" when equal.
QString framesDiffer(const QList<FaceTrackFrame>& actual, const Script& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("%1 frames, expected %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The sizes are compared before any element is read, so a short list gives a message
        // instead of an index out of range.
        if (actual[i].faces.size() != expected[i].size())
            return QStringLiteral("frame %1: %2 slots").arg(i).arg(actual[i].faces.size());
        for (int s = 0; s < expected[i].size(); ++s) {
            const QList<double> a = numbersOf(actual[i].faces[s]);
            const QList<double> e = numbersOf(expected[i][s]);
            for (int k = 0; k < a.size(); ++k) {
                // Rounding to five decimals moves a value by at most 0.000005, so 2e-5 allows for
                // it with some room. A wrong valid flag differs by 1 and is caught as well.
                if (std::abs(a[k] - e[k]) > 2e-5)
                    return QStringLiteral("frame %1 slot %2 number %3: %4, expected %5").arg(i).arg(s).arg(k).arg(a[k]).arg(e[k]);
            }
        }
    }
    return {};
}

// The clip begins at 1 s on the timeline whatever its source range is, so code that mixes up
// timeline time and source time gives wrong numbers.
Clip faceClip(TimeUs srcInUs, TimeUs srcOutUs, ClipType type = ClipType::Video)
{
    Clip clip = clipOf(QStringLiteral("face"), kSecond, srcOutUs - srcInUs, type);
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    clip.path = QStringLiteral("/media/face.mp4");
    return clip;
}

// An audio track, then a video track holding `clip` (track 1, clip 0); 30 fps, 320 x 180.
void faceTimeline(AppController& c, const Clip& clip)
{
    // The empty audio track pushes the video to track 1, so a result written to the first track by
    // mistake would be noticed.
    Track audio;
    audio.type = TrackType::Audio;
    Track video;
    video.clips = {clip};
    Project& p = Access::project(c);
    p.tracks = {audio, video};
    p.fps = 30;
    p.width = 320;
    p.height = 180;
}

// A folder that does not exist gives an empty list too, so the tests can use this to say that no
// file was left behind.
QStringList faceTrackFiles()
{
    return QDir(fs::appFolderPath(fs::AppFolder::FaceTracks)).entryList(QDir::Files);
}

// Every status the job signalled, in order.
struct StatusLog
{
    QStringList statuses;
    // The connection is tied to this object, so it ends with the log and the lambda cannot write
    // to a list that is gone. Being a QObject it also stops the struct from being copied, which
    // the captured this relies on.
    QObject context;
    explicit StatusLog(AppController& c)
    {
        QObject::connect(&c, &AppController::faceDetectStatusChanged, &context,
                         [this, &c] { statuses << c.faceDetectStatus(); });
    }
};

} // namespace

class TestAppControllerFaceJob : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;
    // Declared after the fixture and therefore destroyed before it.
    std::unique_ptr<AppController> c;
    std::shared_ptr<FakeFace> fake;

    // Runs a scan of track 1, clip 0 to its finish: (ok, message); (false, "") when none came.
    QPair<bool, QString> runToFinish()
    {
        // The spy exists before the scan starts, so the signal cannot slip past it.
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        c->detectFacesForClip(1, 0);
        if (!finished.wait(10000))
            return {false, {}};
        return {finished.first().at(0).toBool(), finished.first().at(1).toString()};
    }

    // Scans a clip of `script.size()` frames at 30 fps; the track file as read back.
    FaceTrack scanScript(const Script& script)
    {
        // A clip of n whole steps is scanned as n frames, because the next frame would fall on the
        // out point, which is not part of the range. Four frames take 4 x 33333 = 133332 µs and
        // are read at 0, 33333, 66666 and 99999.
        faceTimeline(*c, faceClip(0, TimeUs(script.size()) * kStep30));
        fake->script = script;
        const auto [ok, message] = runToFinish();
        FaceTrack track;
        // A failed scan returns a track without frames, so the caller's comparison fails, and the
        // warning tells why.
        if (!ok) {
            qWarning() << "scan failed:" << message;
            return track;
        }
        QString error;
        if (!readFaceTrack(Access::project(*c).tracks[1].clips[0].faceTrackPath, &track, &error))
            qWarning() << "read failed:" << error;
        return track;
    }

    // Starts a scan of a five-frame clip and waits until it holds at its second read.
    bool startHeldScan()
    {
        faceTimeline(*c, faceClip(0, 5 * kStep30));
        fake->script = Script(5, Slots{faceAt(0.5)});
        // Reads are counted from 0, so 1 is the second one.
        fake->holdReadAt = 1;
        c->detectFacesForClip(1, 0);
        // Once this is true the job stands still inside a read, and the test can change the
        // project without racing against it.
        return fake->waitUntil([](FakeFace& f) { return f.readHeld; });
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_facejob"));
    }

    void init()
    {
        // Several tests count the files in this folder, so it must not hold anything from the test
        // before.
        QDir(fs::appFolderPath(fs::AppFolder::FaceTracks)).removeRecursively();
        c = fixture.make();
        fake = std::make_shared<FakeFace>();
        // Installed before any scan, so the job works with the script and needs neither a real
        // video nor a model.
        c->setJobEngines(fake->engines());
    }

    void cleanup()
    {
        // A test that failed midway may have left a read held. It is let go first, so the
        // controller is not torn down around a job that cannot move.
        fake->release();
        c.reset();
        // The removal of the folder in init skips a path that is a plain file, so the blocker has
        // to go here. A real folder is not affected by this call.
        QFile::remove(fs::appFolderPath(fs::AppFolder::FaceTracks)); // a blocking plain file
    }

    void refusals_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<Clip>("source");
        QTest::addColumn<QString>("message");

        // The timeline has two tracks, so index 5 does not exist. The empty message stands for a
        // refusal that says nothing.
        QTest::newRow("bad index") << 5 << faceClip(0, kSecond) << QString();
        QTest::newRow("audio clip") << 1 << faceClip(0, kSecond, ClipType::Audio)
                                    << QStringLiteral("Select a video clip to detect faces in");
        Clip noPath = faceClip(0, kSecond);
        noPath.path.clear();
        QTest::newRow("no path") << 1 << noPath << QStringLiteral("Clip has no video to scan");
        // In and out point are equal, which leaves no frame to read.
        QTest::newRow("empty range") << 1 << faceClip(kSecond, kSecond) << QStringLiteral("Clip has no video to scan");
    }

    void refusals()
    {
        QFETCH(int, track);
        QFETCH(Clip, source);
        QFETCH(QString, message);

        faceTimeline(*c, source);
        const QJsonObject before = Access::project(*c).toJson();
        ControllerSignalCounts counts(*c);
        c->detectFacesForClip(track, 0);
        // The full map of signals is compared: a refusal may change the message and nothing else,
        // and a bad index not even that.
        const Counts expected = message.isEmpty() ? Counts{} : Counts{{QStringLiteral("lastMessageChanged"), 1}};
        QCOMPARE(counts.take(), expected);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(!c->faceDetecting());
        QCOMPARE(Access::project(*c).toJson(), before);
        // The model is not even asked whether it is available, so a clip that cannot be scanned is
        // refused before any costly work.
        QCOMPARE(fake->availableCalls, 0);
    }

    // The launch texts, the busy refusal while a scan runs, and a cancel honoured at the next frame.
    void launchBusyAndCancel()
    {
        // An image clip is accepted for a scan; among the clip types tried here only audio is
        // turned away.
        faceTimeline(*c, faceClip(0, kSecond, ClipType::Image));
        fake->script = {{faceAt(0.5)}};
        fake->holdReadAt = 2;
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        c->detectFacesForClip(1, 0);
        // Checked without waiting: the busy flag, status, progress and message are all set before
        // detectFacesForClip returns.
        QVERIFY(c->faceDetecting());
        QCOMPARE(c->faceDetectStatus(), QStringLiteral("Getting ready…"));
        QCOMPARE(c->faceDetectProgress(), 0.0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Detecting faces..."));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(fake->waitUntil([](FakeFace& f) { return f.readHeld; }));

        c->detectFacesForClip(1, 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Face detection already in progress"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The cancel has to come before the release. The other way round, the scan could run
        // through more frames first and the read count below would vary.
        c->cancelFaceDetection();
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, QStringLiteral("Face detection cancelled")}));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // Reads 0, 1 and 2 took place. The held read is finished, and the cancel is seen before a
        // fourth begins.
        QCOMPARE(fake->readTimes.size(), 3);
        QCOMPARE(c->faceDetectStatus(), QStringLiteral("Face detection cancelled"));
        QCOMPARE(c->faceDetectProgress(), 0.0);
        QCOMPARE(faceTrackFiles(), QStringList());
    }

    // 1 s at 30 fps is 31 frames, each read at its source time inside the project box; detect gets the
    // previous slots only when that list is not empty.
    void frameLoop()
    {
        faceTimeline(*c, faceClip(2 * kSecond, 3 * kSecond));
        Script script(31, Slots{faceAt(0.5)});
        // Frames 0 and 3 have no slots and frame 2 has a slot without a visible face, so a face is
        // visible in 31 - 3 = 28 frames.
        script[0] = {};
        script[2] = {lostAt(0.0)};
        script[3] = {};
        fake->script = script;
        StatusLog log(*c);
        const auto [ok, message] = runToFinish();
        QVERIFY2(ok, qPrintable(message));
        QCOMPARE(message, QStringLiteral("Face detection complete — a face was visible in 28 of 31 frames"));
        QCOMPARE(fake->readTimes.size(), 31);
        for (int i = 0; i < 31; ++i)
            QCOMPARE(fake->readTimes[i], 2 * kSecond + i * kStep30);
        // 30 x 33333 = 999990 is still below the second, which is why there is a 31st frame.
        QCOMPARE(fake->readTimes.last() - 2 * kSecond, TimeUs(999990));
        QCOMPARE(fake->readBoxes.first(), QSize(320, 180));
        // Here -1 means that no list was passed. Frame 1 follows the empty frame 0 and gets none;
        // frame 3 follows the lost slot of frame 2 and does get a list, as that still has one
        // entry; frame 4 follows the empty frame 3 and gets none again.
        QCOMPARE(fake->previousSizes.mid(0, 6), (QList<int>{-1, -1, 1, 1, -1, 1}));
        QVERIFY(log.statuses.contains(QStringLiteral("Scanning frame 5 of 31…")));
        // Only the end is compared exactly: the last frame's status comes just before "Done".
        QCOMPARE(log.statuses.mid(log.statuses.size() - 2),
                 (QStringList{QStringLiteral("Scanning frame 31 of 31…"), QStringLiteral("Done")}));

        // A new fake starts with empty records, so the reads of the first scan do not count here.
        fake = std::make_shared<FakeFace>();
        c->setJobEngines(fake->engines());
        fake->script = {{faceAt(0.5)}};
        // A range of a single microsecond still gives one frame, read at the in point. With the
        // face visible in every frame the message leaves out the count.
        faceTimeline(*c, faceClip(2 * kSecond, 2 * kSecond + 1));
        QCOMPARE(runToFinish(), qMakePair(true, QStringLiteral("Face detection complete")));
        QCOMPARE(fake->readTimes, (QList<TimeUs>{2 * kSecond}));
    }

    void smoothing_data()
    {
        QTest::addColumn<Script>("detected");
        QTest::addColumn<Script>("expected");

        // A clip of two frames is written just as detected. The two valid frames further down are
        // averaged only because their clip has eight.
        const Script two{{faceAt(0.1)}, {faceAt(0.3)}};
        QTest::newRow("two frames stay") << two << two;

        // Each valid face here is the only one of its slot within two frames on either side, so
        // there is nothing to average, and the lost slots keep their numbers.
        const Script isolated{{lostAt(0.2)}, {}, {faceAt(0.4), faceAt(0.6)}, {lostAt(0.1)}, {}};
        QTest::newRow("one valid frame in the window") << isolated << isolated;

        Script pair(8);
        pair[4] = {lostAt(0.7), faceAt(0.2, 0.3)};
        pair[5] = {lostAt(0.8), faceAt(0.4, 0.9)};
        // Slots are smoothed separately. Slot 0 is lost in both frames and stays at 0.7 and 0.8;
        // slot 1 becomes (0.2 + 0.4) / 2 = 0.3 in both. Presence is not averaged, so it remains
        // 0.3 and 0.9.
        Script pairMean = pair;
        pairMean[4][1] = faceAt(0.3, 0.3);
        pairMean[5][1] = faceAt(0.3, 0.9);
        QTest::newRow("valid in frames 4 and 5") << pair << pairMean;

        Script ramp;
        for (int i = 0; i < 5; ++i)
            ramp.append({faceAt(0.1 * i, 1.0 - 0.1 * i)});
        // The window shrinks at the ends of the clip. Frame 0 averages 0, 0.1 and 0.2 to 0.1;
        // frame 1 averages four values to 0.6 / 4 = 0.15; frame 2 has the full five, 1.0 / 5 =
        // 0.2. Presence again stays as detected.
        const Script rampMean{{faceAt(0.1, 1.0)}, {faceAt(0.15, 0.9)}, {faceAt(0.2, 0.8)}, {faceAt(0.25, 0.7)},
                              {faceAt(0.3, 0.6)}};
        QTest::newRow("five-frame ramp") << ramp << rampMean;
    }

    // Smoothing over i - 2 .. i + 2 of the detected slots, read back from the written file.
    void smoothing()
    {
        QFETCH(Script, detected);
        QFETCH(Script, expected);

        const FaceTrack track = scanScript(detected);
        QCOMPARE(framesDiffer(track.frames, expected), QString());
    }

    void anglesAverageAcrossTheWrap()
    {
        // The empty third frame is there to get past the two-frame case, in which nothing is
        // smoothed.
        const FaceTrack track =
            scanScript({{faceAt(0.2, 0.5, 3.1)}, {faceAt(0.4, 0.5, -3.1)}, {}});
        QCOMPARE(track.frames.size(), 3);
        for (int i = 0; i < 2; ++i) {
            const FaceAnchors& f = track.frames[i].faces.at(0);
            // A plain mean of 3.1 and -3.1 would be 0, pointing the opposite way. The right mean
            // lies at half a turn, which may come out as plus or minus pi, so the sign is dropped
            // before comparing.
            QVERIFY2(std::abs(std::abs(f.angle) - M_PI) < 1e-4, qPrintable(QString::number(f.angle)));
            QVERIFY(std::abs(f.center.x() - 0.3) < 1e-5);
        }
    }

    void results_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");

        Script forty(100, Slots{lostAt(0.0)});
        // Marks frames 0, 2, 4 up to 78, which makes 40 visible frames with lost ones in between.
        for (int i = 0; i < 40; ++i)
            forty[i * 2] = {faceAt(0.5)};
        QTest::newRow("40 of 100") << forty << QString() << true
                                   << QStringLiteral("Face detection complete — a face was visible in 40 of 100 frames")
                                   << "info";
        QTest::newRow("every frame") << Script(4, Slots{faceAt(0.5)}) << QString() << true
                                     << QStringLiteral("Face detection complete") << "info";
        // Finding no face counts as not ok, but it is a result and not a fault, so the kind is
        // info. The three rows after it are faults and use error.
        QTest::newRow("no faces") << Script(4, Slots{lostAt(0.5)}) << QString() << false
                                  << QStringLiteral("No faces found in this clip") << "info";
        QTest::newRow("frame 5 not decoded") << Script(10, Slots{faceAt(0.5)}) << QStringLiteral("null5") << false
                                             << QStringLiteral("Could not decode frame 5") << "error";
        QTest::newRow("model does not load") << Script(4, Slots{faceAt(0.5)}) << QStringLiteral("unavailable") << false
                                             << QStringLiteral("face model error") << "error";
        QTest::newRow("face-track folder blocked") << Script(4, Slots{faceAt(0.5)}) << QStringLiteral("blocked")
                                                   << false << QStringLiteral("Could not write the face track") << "error";
    }

    void results()
    {
        QFETCH(Script, script);
        QFETCH(QString, setup);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(QString, kind);

        faceTimeline(*c, faceClip(0, TimeUs(script.size()) * kStep30));
        fake->script = script;
        if (setup == "null5")
            fake->nullReadAt = 5;
        if (setup == "unavailable")
            fake->available = false;
        if (setup == "blocked") {
            // A plain file placed where the folder belongs keeps the folder from being created.
            // The parent has to exist first, or the file could not be made either.
            const QString folder = fs::appFolderPath(fs::AppFolder::FaceTracks);
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // Confirms that the block works before the scan relies on it: both helpers answer with
            // an empty path.
            QVERIFY(faceTrackCacheDir().isEmpty());
            QVERIFY(newFaceTrackPath().isEmpty());
        }
        const QJsonObject before = Access::project(*c).toJson();
        QCOMPARE(runToFinish(), qMakePair(ok, message));
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), kind);
        // On failure the status repeats the message and progress falls back to 0; only success
        // ends on "Done" and 1.
        QCOMPARE(c->faceDetectStatus(), ok ? QStringLiteral("Done") : message);
        QCOMPARE(c->faceDetectProgress(), ok ? 1.0 : 0.0);
        // Reads 0 to 5 make six: the scan stops at the frame that failed and does not skip over
        // it.
        if (setup == "null5")
            QCOMPARE(fake->readTimes.size(), 6);
        const Clip& clip = Access::project(*c).tracks[1].clips[0];
        if (!ok) {
            QCOMPARE(Access::project(*c).toJson(), before);
            QCOMPARE(Access::undoStack(*c).count(), 0);
            // In the blocked case the path is a plain file, so there is no folder to list.
            if (setup != "blocked")
                QCOMPARE(faceTrackFiles(), QStringList());
            return;
        }
        QCOMPARE(faceTrackFiles().size(), 1);
        FaceTrack track;
        QVERIFY(readFaceTrack(clip.faceTrackPath, &track, nullptr));
        QCOMPARE(track.frames.size(), script.size());
    }

    // The result lands on the clip found by id after it moved; one undo takes it back.
    void resultFollowsTheMovedClip()
    {
        faceTimeline(*c, faceClip(500000, 1500000));
        // At 25 fps a step is 40000 µs, so the second from 0.5 s to 1.5 s has exactly 25 frames.
        Access::project(*c).fps = 25;
        fake->script = Script(25, Slots{faceAt(0.5)});
        fake->holdReadAt = 3;
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        c->detectFacesForClip(1, 0);
        QVERIFY(fake->waitUntil([](FakeFace& f) { return f.readHeld; }));
        // The new first track moves the clip from track 1 to 2 and the clip put before it moves it
        // from 0 to 1. Writing to the indexes given at the start would miss it.
        Access::edit(*c, [](Project& p) {
            p.tracks.insert(0, Track{});
            Clip other = clipOf(QStringLiteral("other"), 0, kSecond);
            p.tracks[2].clips.prepend(other);
        });
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{true, QStringLiteral("Face detection complete")}));
        const Clip& clip = Access::project(*c).tracks[2].clips[1];
        QCOMPARE(clip.id, QStringLiteral("face"));
        // Equal to the clip's in point when scanned, and the same as startSrcUs in the file.
        QCOMPARE(clip.faceTrackSrcOffsetUs, TimeUs(500000));
        FaceTrack track;
        QVERIFY(readFaceTrack(clip.faceTrackPath, &track, nullptr));
        QCOMPARE(track.fps, 25);
        QCOMPARE(track.startSrcUs, TimeUs(500000));
        QCOMPARE(track.frames.size(), 25);
        // Landing the result also selects the clip, at its new place.
        QCOMPARE(primary(*c), (ClipRef{2, 1}));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Detect Faces"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Face detection complete"));
        Access::undoStack(*c).undo();
        // The clip is still found at its moved place, so the undo took back the detection and not
        // the edit before it.
        QVERIFY(Access::project(*c).tracks[2].clips[1].faceTrackPath.isEmpty());
    }

    void deletedClipDropsTheFile()
    {
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        QVERIFY(startHeldScan());
        Access::edit(*c, [](Project& p) { p.tracks[1].clips.clear(); });
        // Taken after the deletion, so the comparison at the end shows what the late result did
        // and not what the edit did.
        const QJsonObject before = Access::project(*c).toJson();
        const int undoCount = int(Access::undoStack(*c).count());
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, QStringLiteral("Scanned clip no longer exists")}));
        QCOMPARE(c->lastMessage(), QStringLiteral("Scanned clip no longer exists"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The scan itself ran to its end, so the status is "Done" and progress 1, although
        // finished reports false because the result had no clip to land on.
        QCOMPARE(c->faceDetectStatus(), QStringLiteral("Done"));
        QCOMPARE(c->faceDetectProgress(), 1.0);
        QCOMPARE(faceTrackFiles(), QStringList());
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(int(Access::undoStack(*c).count()), undoCount);
    }

    // New Project during the scan: the track file is deleted, nothing lands, nothing is said.
    void replacedProjectDropsTheResult()
    {
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        QVERIFY(startHeldScan());
        c->newProject();
        // The new project as it was before the scan went on; the late result must leave it exactly
        // like this.
        const QJsonObject fresh = Access::project(*c).toJson();
        fake->release();
        QTRY_VERIFY_WITH_TIMEOUT(!c->faceDetecting(), 10000);
        // The busy flag alone does not show that the background work is over. The job count has to
        // reach 0 and the waiting events have to be handled, so that a result arriving late would
        // show up in the checks below.
        QTRY_COMPARE_WITH_TIMEOUT(Access::runningJobs(*c), 0, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("New project"));
        QCOMPARE(c->faceDetectStatus(), QString());
        QCOMPARE(faceTrackFiles(), QStringList());
        QCOMPARE(Access::project(*c).toJson(), fresh);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    void clearFaceTrackKeepsFileAndSelection()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("face.json"));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        Clip tracked = faceClip(0, kSecond);
        tracked.faceTrackPath = file;
        tracked.faceTrackSrcOffsetUs = 1234;
        faceTimeline(*c, tracked);
        // A second clip without a face track is selected, so the test can see that clearing the
        // first one leaves the selection where it was.
        Access::project(*c).tracks[1].clips.append(clipOf(QStringLiteral("plain"), 3 * kSecond, kSecond));
        c->selectClip(1, 1);

        c->clearFaceTrack(1, 1); // no track: nothing
        // There is no clip 7; like the call before, this adds no undo step.
        c->clearFaceTrack(1, 7);
        QCOMPARE(Access::undoStack(*c).count(), 0);

        c->clearFaceTrack(1, 0);
        const Clip& cleared = Access::project(*c).tracks[1].clips[0];
        QVERIFY(cleared.faceTrackPath.isEmpty());
        QCOMPARE(cleared.faceTrackSrcOffsetUs, TimeUs(0));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Clear Face Track"));
        QCOMPARE(primary(*c), (ClipRef{1, 1}));
        // The file must stay on disk because undo brings back its path, and that would otherwise
        // point to nothing.
        QVERIFY(QFile::exists(file));
        Access::undoStack(*c).undo();
        // The clip is looked up again after the undo instead of going through the reference taken
        // before it.
        QCOMPARE(Access::project(*c).tracks[1].clips[0].faceTrackPath, file);
        QCOMPARE(Access::project(*c).tracks[1].clips[0].faceTrackSrcOffsetUs, TimeUs(1234));
    }
};

QTEST_MAIN(TestAppControllerFaceJob)
#include "tst_appcontroller_facejob.moc"
