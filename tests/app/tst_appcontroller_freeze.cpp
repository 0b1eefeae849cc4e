/*
 * Runs the freeze-frame command on a generated video in which a frame's grey level tells its
 * number, so a saved still can be traced back to the exact source frame. A test puts tracks
 * straight into the project, moves the playhead, gives the command and waits, because the still is
 * captured in the background and the clip arrives later as an undo step. The tests then look at
 * the new clip, the files in the freeze folder, the message and the project's JSON. Controller and
 * undo stack are new for every test and data row, while the home folder with its stills is shared
 * by the whole run.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// 1.2 s at 25 fps. It has to match the length and rate given to the generator below, since
// frameOfStill tries just these frame numbers.
constexpr int kFrames = 30;

// 1.2 s, 25 fps, 320 x 240 H.264 (B-frames, a key frame every 25 frames) whose frame n is a flat grey
// with Y = 8n.
QString frameCodedVideo()
{
    // The brightest frame is n = 29 with Y = 232, so 8n stays within 8 bits. With key frames at 0
    // and 25, a capture that stopped at the key frame would return frame 0 for a time in the first
    // second.
    return TestMedia::make(QStringLiteral("freeze-luma8n-25fps.mp4"),
                           {"-f", "lavfi", "-i",
                            "color=black:s=320x240:r=25:d=1.2,format=yuv420p,geq=lum='N*8':cb=128:cr=128", "-c:v",
                            "libx264", "-crf", "4", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0", "-pix_fmt",
                            "yuv420p"});
}

// The frame whose range-expanded grey is nearest to the still's centre; -1 when the still is not a PNG
// at the source's own size.
int frameOfStill(const QString& still)
{
    const QImage image(still, "PNG");
    // An image that failed to load has size 0 x 0 and so ends here too.
    if (image.size() != QSize(320, 240))
        return -1;
    const int grey = qRed(image.pixel(160, 120));
    int best = -1;
    double bestDistance = 1e9;
    for (int n = 0; n < kFrames; ++n) {
        // Limited-range luma 16 to 235 is stretched to 0 to 255. Frame 12 has Y = 96 and gives (96
        // - 16) * 255 / 219, about 93. Neighbouring frames are about 9 grey levels apart, so small
        // coding errors do not change the answer. Frames 0, 1 and 2 all clamp to 0 and cannot be
        // told apart, so tests should expect later frames.
        const double expected = std::clamp((8.0 * n - 16.0) * 255.0 / 219.0, 0.0, 255.0);
        // The strict comparison keeps the first of equal distances: a black still reports frame 0.
        if (std::abs(expected - grey) < bestDistance) {
            bestDistance = std::abs(expected - grey);
            best = n;
        }
    }
    return best;
}

// A video clip of `path` on [startUs, startUs + durationUs) showing the source from `srcInUs`.
Clip videoClip(const QString& path, TimeUs startUs, TimeUs durationUs, TimeUs srcInUs = 0)
{
    // A fresh id per clip, so that several clips of one video in a project stay distinct.
    Clip clip = clipOf(QUuid::createUuid().toString(QUuid::WithoutBraces), startUs, durationUs);
    clip.path = path;
    clip.srcInUs = srcInUs;
    // Right for speed 1. A caller that changes the speed has to set the out-point itself, as
    // stillIsTheShownFrame does.
    clip.srcOutUs = srcInUs + durationUs;
    return clip;
}

Track videoTrack(const QList<Clip>& clips)
{
    Track track;
    track.clips = clips;
    return track;
}

// The whole project as text, so that one comparison shows whether anything in it changed.
QByteArray json(AppController& c)
{
    return QJsonDocument(Access::project(c).toJson()).toJson(QJsonDocument::Compact);
}

} // namespace

class TestAppControllerFreeze : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Path of the generated video, made once in initTestCase and only read by the tests.
    QString video;
    ControllerFixture fixture;
    // Declared after the fixture and therefore destroyed before it; cleanup normally empties it
    // earlier.
    std::unique_ptr<AppController> c;

    // Gives the command at `playheadSeconds` and waits for its undo step; the new clip, or null.
    const Clip* freezeAt(double playheadSeconds)
    {
        // Counted before the command, so that steps already on the stack do not end the wait at
        // once.
        const int steps = Access::undoStack(*c).count();
        c->setPlayheadSeconds(playheadSeconds);
        c->freezeFrameAtPlayhead();
        if (!QTest::qWaitFor([&] { return Access::undoStack(*c).count() > steps; }, 20000))
            return nullptr;
        for (const Track& track : Access::project(*c).tracks) {
            // The last clip is the new one even after a second freeze at the same playhead,
            // because a freeze is placed behind a clip that covers its position. The pointer leads
            // into the live project and goes stale with the next edit of the tracks.
            if (track.type == TrackType::Shape && !track.clips.isEmpty())
                return &track.clips.constLast();
        }
        return nullptr;
    }

    QString thumbnailFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
    }

    QString freezeFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/freeze");
    }

private slots:
    void initTestCase()
    {
        // The thumbnail folder is fixed by the first still: every location goes to a fresh folder first.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("XDG_CACHE_HOME", home->filePath(QStringLiteral("cache")).toUtf8());
        qputenv("HOME", home->path().toUtf8());
        controllertest::useTestSettings(home->filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_freeze"));
        // If a location still resolves outside the temporary home, the run stops here, before a
        // test can write stills into the user's own folders.
        QVERIFY(thumbnailFolder().startsWith(home->path()));
        QVERIFY(freezeFolder().startsWith(home->path()));
        video = frameCodedVideo();
        QVERIFY(!video.isEmpty());
    }
    // Runs before every data row as well, so the undo stack starts empty and the tests can compare
    // absolute counts.
    void init()
    {
        c = fixture.make();
        // The paused playhead lands on frames: at 100 fps every time of these tests is one.
        Access::project(*c).fps = 100;
    }
    void cleanup() { c.reset(); }

    // The still is the frame shown at the source time, not the key frame before it.
    void stillIsTheShownFrame_data()
    {
        // Expected frame = source time / 40 ms, rounded down. 0.2 s is exactly the start of frame
        // 5 and belongs to it; 0.4 + 0.38 = 0.78 s gives 19; 0.31 s at speed 2 is 0.62 s and gives
        // 15; reversed, 1.2 - 0.42 = 0.78 s gives 19, and 1.2 - 2 * 0.15 = 0.9 s gives 22.
        QTest::addColumn<double>("playhead");
        QTest::addColumn<double>("srcIn");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("frame");
        QTest::newRow("0.2 s") << 0.2 << 0.0 << 1.0 << false << 5;
        QTest::newRow("0.5 s") << 0.5 << 0.0 << 1.0 << false << 12;
        QTest::newRow("in-point 0.4 s") << 0.38 << 0.4 << 1.0 << false << 19;
        QTest::newRow("speed 2") << 0.31 << 0.0 << 2.0 << false << 15;
        QTest::newRow("reversed: out-point minus elapsed") << 0.42 << 0.0 << 1.0 << true << 19;
        QTest::newRow("reversed at speed 2") << 0.15 << 0.0 << 2.0 << true << 22;
    }

    void stillIsTheShownFrame()
    {
        QFETCH(double, playhead);
        QFETCH(double, srcIn);
        QFETCH(double, speed);
        QFETCH(bool, reverse);
        QFETCH(int, frame);
        const TimeUs srcInUs = TimeUs(srcIn * 1e6);
        const TimeUs sourceLengthUs = 1200000 - srcInUs;
        // The timeline length shrinks with the speed: the full 1.2 s at speed 2 take 0.6 s. The
        // out-point is then put back to the end of the video, as videoClip derived it from the
        // shorter length.
        Clip clip = videoClip(video, 0, TimeUs(double(sourceLengthUs) / speed), srcInUs);
        clip.srcOutUs = 1200000;
        clip.speed = speed;
        clip.reverse = reverse;
        Access::project(*c).tracks = {videoTrack({clip})};

        const Clip* freeze = freezeAt(playhead);
        QVERIFY(freeze);
        QCOMPARE(frameOfStill(freeze->path), frame);
    }

    // Of two visible video tracks the lower one gives the still; a hidden track is passed over.
    void lowestVisibleTrackGivesTheStill()
    {
        // The two tracks show different parts of the video, so the frame tells which was used: at
        // 0.22 s the lower one is at source 0.22 s, frame 5, and the upper one at 0.4 + 0.22 =
        // 0.62 s, frame 15.
        Access::project(*c).tracks = {videoTrack({videoClip(video, 0, 800000, 400000)}),
                                      videoTrack({videoClip(video, 0, 800000)})};
        const Clip* lower = freezeAt(0.22);
        QVERIFY(lower);
        QCOMPARE(frameOfStill(lower->path), 5);

        Access::project(*c).tracks[1].hidden = true;
        const Clip* upper = freezeAt(0.22);
        QVERIFY(upper);
        QCOMPARE(frameOfStill(upper->path), 15);
    }

    // A shape track is added at the bottom; the clip lands at the command's playhead; undo takes both.
    void addsOneUndoableClip()
    {
        Access::project(*c).tracks = {videoTrack({videoClip(video, 0, 1200000)}), Track{}};
        Access::project(*c).tracks[1].type = TrackType::Audio;
        Access::setSelection(*c, {{0, 0}}, 0, 0);
        const QByteArray before = json(*c);
        const QVariantList selection = c->selection();
        QSignalSpy messages(c.get(), &AppController::lastMessageChanged);

        c->setPlayheadSeconds(0.62);
        c->freezeFrameAtPlayhead();
        QCOMPARE(c->lastMessage(), QStringLiteral("Capturing freeze frame\u2026"));
        // The playhead moves on while the capture runs. A clip placed at the playhead of the
        // arrival would start at 1.0 s and fail the check for 620000 below.
        c->setPlayheadSeconds(1.0);
        QTRY_COMPARE_WITH_TIMEOUT(Access::undoStack(*c).count(), 1, 20000);
        QCOMPARE(c->lastMessage(), QString());
        // One change sets the capturing text and one clears it.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Freeze frame added"));

        const QList<Track>& tracks = Access::project(*c).tracks;
        QCOMPARE(tracks.size(), 3);
        QCOMPARE(tracks.at(2).type, TrackType::Shape);
        QCOMPARE(tracks.at(2).clips.size(), 1);
        const Clip& freeze = tracks.at(2).clips.at(0);
        QCOMPARE(freeze.type, ClipType::Image);
        QCOMPARE(freeze.name, QStringLiteral("Freeze frame"));
        QCOMPARE(freeze.timelineStartUs, 620000);
        QCOMPARE(freeze.timelineDurationUs, 5000000);
        QCOMPARE(freeze.srcInUs, 0);
        QCOMPARE(freeze.srcOutUs, 5000000);
        QVERIFY(!QUuid::fromString(freeze.id).isNull());
        // fromString accepts ids with and without braces, so the plain form needs a check of its
        // own.
        QVERIFY(!freeze.id.contains(QLatin1Char('{')));
        QCOMPARE(freeze.thumbnailPath, freeze.path);
        QCOMPARE(freeze.filmstripPath, freeze.path);
        QCOMPARE(QFileInfo(freeze.path).absolutePath(), freezeFolder());
        QCOMPARE(frameOfStill(freeze.path), 15);
        QVERIFY(freeze.assetId.isEmpty());
        QVERIFY(freeze.linkId.isEmpty());
        QVERIFY(freeze.effects.isEmpty());
        // Compared with a default clip: a freeze carries no layout of its own.
        QCOMPARE(layoutText(freeze), layoutText(Clip{}));
        QCOMPARE(c->selection(), selection);

        c->undo();
        QCOMPARE(json(*c), before);
    }

    // A clip covering the playhead on the image track pushes the freeze past its end.
    void landsPastACoveringClip()
    {
        Track shapes;
        shapes.type = TrackType::Shape;
        // The box covers 0.2 s to 3.0 s and the playhead is at 0.6 s, so the first free position
        // is 3000000. The existing shape track is used and the track count stays at 2.
        shapes.clips = {clipOf(QStringLiteral("box"), 200000, 2800000, ClipType::Shape)};
        Access::project(*c).tracks = {videoTrack({videoClip(video, 0, 1200000)}), shapes};
        const Clip* freeze = freezeAt(0.6);
        QVERIFY(freeze);
        QCOMPARE(Access::project(*c).tracks.size(), 2);
        QCOMPARE(Access::project(*c).tracks.at(1).clips.size(), 2);
        QCOMPARE(freeze->timelineStartUs, 3000000);
    }

    // Freezes of one source time share one still, the exact frame, made without the thumbnail cache;
    // no partial file is left behind.
    void freezesOfOneFrameShareTheStill()
    {
        Access::project(*c).tracks = {videoTrack({videoClip(video, 0, 1200000)})};
        // Stills of earlier tests are still in the folder, so the check below is against this list
        // plus one name.
        const QStringList keptBefore = QDir(freezeFolder()).entryList(QDir::Files);
        // Source time 0.86 s, frame 21, must not be frozen by an earlier test: its still would
        // already be in the list and be counted twice.
        c->setPlayheadSeconds(0.86);
        c->freezeFrameAtPlayhead();
        // Given before the event loop runs again, so the second command comes before the first has
        // put its clip in the project.
        c->freezeFrameAtPlayhead();
        QTRY_COMPARE_WITH_TIMEOUT(Access::undoStack(*c).count(), 2, 20000);
        const QList<Clip> clips = Access::project(*c).tracks.at(1).clips;
        QCOMPARE(clips.size(), 2);
        QCOMPARE(clips.at(0).path, clips.at(1).path);
        QVERIFY(clips.at(0).id != clips.at(1).id);
        QVERIFY(clips.at(0).path.endsWith(QLatin1String(".png")));
        QCOMPARE(frameOfStill(clips.at(0).path), 21);
        QStringList keptAfter = keptBefore;
        keptAfter << QFileInfo(clips.at(0).path).fileName();
        keptAfter.sort();
        QCOMPARE(QDir(freezeFolder()).entryList(QDir::Files), keptAfter);
        QVERIFY(QDir(thumbnailFolder()).entryList(QDir::Files).filter(QStringLiteral("shown")).isEmpty());
    }

    // New Project right after the command: the still lands nowhere, no message, no file.
    void replacedProjectDropsTheStill()
    {
        Access::project(*c).tracks = {videoTrack({videoClip(video, 0, 1200000)})};
        const QStringList keptBefore = QDir(freezeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        c->setPlayheadSeconds(0.42);
        c->freezeFrameAtPlayhead();
        // No events are processed between the two commands, so the result of the capture always
        // meets the new project.
        c->newProject();
        const QByteArray fresh = json(*c);
        QTRY_VERIFY_WITH_TIMEOUT(Access::runningJobs(*c) == 0, 20000);
        // A result may still be queued when the job count reaches zero; this gives it time to
        // arrive and do harm.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        QCOMPARE(json(*c), fresh);
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("New project"));
        QCOMPARE(QDir(freezeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), keptBefore);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        // Nothing to freeze is reported as info; a video clip whose picture cannot be had is an
        // error.
        const QString noVideo = QStringLiteral("No video at the current time");
        const QString noStill = QStringLiteral("Couldn\u2019t capture a still frame");
        QTest::newRow("nothing under the playhead") << "empty" << noVideo << "info";
        QTest::newRow("video track hidden") << "hidden" << noVideo << "info";
        QTest::newRow("an image on the video track") << "image" << noVideo << "info";
        QTest::newRow("no media path") << "no path" << noStill << "error";
        QTest::newRow("source file missing") << "missing" << noStill << "error";
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        Clip clip = videoClip(video, 0, 1200000);
        if (setup == QLatin1String("image"))
            clip.type = ClipType::Image;
        else if (setup == QLatin1String("no path"))
            clip.path.clear();
        else if (setup == QLatin1String("missing"))
            clip.path = home->filePath(QStringLiteral("gone.mp4"));
        Access::project(*c).tracks = {videoTrack({clip})};
        if (setup == QLatin1String("empty"))
            Access::project(*c).tracks[0].clips.clear();
        // Assigned in every row, so the track is hidden in the "hidden" row and visible in the
        // others.
        Access::project(*c).tracks[0].hidden = setup == QLatin1String("hidden");
        const QByteArray before = json(*c);

        c->setPlayheadSeconds(0.5);
        c->freezeFrameAtPlayhead();
        QTRY_VERIFY_WITH_TIMEOUT(Access::runningJobs(*c) == 0, 20000);
        // Polled, not compared once: the job count can be zero before the message is there, and in
        // rows that start no job it is zero from the beginning.
        QTRY_COMPARE_WITH_TIMEOUT(c->lastMessage(), message, 5000);
        QCOMPARE(c->lastMessageKind(), kind);
        QCOMPARE(json(*c), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }
};

QTEST_MAIN(TestAppControllerFreeze)
#include "tst_appcontroller_freeze.moc"
