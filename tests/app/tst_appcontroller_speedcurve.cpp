/*
 * Drives the controller's custom-speed session from start to end: opening it on a clip, editing
 * its points, playing and seeking its preview, applying the curve as a retimed copy, and clearing
 * a curve from a clip. Each test gets a fresh controller holding the same two-clip track,
 * sometimes with the first clip altered before the session opens. Results are read back through
 * the controller's getters, its preview player and its undo stack. Snapshots of the project as
 * JSON show that a refused command, or an undone one, leaves no trace. Most expected times follow
 * from 4 s of source divided by the speed.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <functional>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;
using controllertest::primary;
using Setup = std::function<void(Clip&)>;
using Command = std::function<void(AppController&)>;
using Points = QList<QPair<double, double>>;

// These let the two std::function aliases travel as columns of the data-driven tests, so a row can
// carry code to run.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Command)

namespace {

// Compared letter for letter by the tests in which the clip at the session's indexes is no longer
// the one it was opened on.
const QString kMoved = QStringLiteral("That clip moved — open Custom speed again");

// Track 0 (video) holds "walk" on [1 s, 5 s), 4 s of source at speed 1, then "next" on [5 s, 6 s).
void useSpeedTimeline(Project& project)
{
    Clip walk = clipOf(QStringLiteral("walk"), kSecond, 4 * kSecond);
    walk.name = QStringLiteral("Walk");
    walk.path = QStringLiteral("/media/walk.mp4");
    walk.filmstripPath = QStringLiteral("/cache/walk-strip");
    // Starts exactly where "walk" ends, so there is no gap into which a longer "walk" could grow.
    Clip next = clipOf(QStringLiteral("next"), 5 * kSecond, kSecond);
    next.path = QStringLiteral("/media/next.mp4");
    project.tracks[0].clips = {walk, next};
}

// A reference into the live project, looked up by position and not by id. Once a curve has been
// applied, track 0 is the new track and this returns the retimed copy instead of "walk".
Clip& walkClip(AppController& c)
{
    return Access::project(c).tracks[0].clips[0];
}

// Leaves out the handle and corner keys, so these points also rely on the controller accepting
// maps with missing keys.
QVariantMap point(double pos, double speed)
{
    return {{QStringLiteral("pos"), pos}, {QStringLiteral("speed"), speed}};
}

// Two points are the least that form a curve here; a single point reads back as an empty list.
QVariantList flat(double speed)
{
    return {point(0.0, speed), point(1.0, speed)};
}

// (pos, speed) of every point the controller reads back.
Points pointsOf(const AppController& c)
{
    Points list;
    for (const QVariant& entry : c.speedCurvePoints()) {
        // Handles and corners are dropped here, so tests that care about them read the maps
        // directly.
        const QVariantMap map = entry.toMap();
        list.append({map.value(QStringLiteral("pos")).toDouble(), map.value(QStringLiteral("speed")).toDouble()});
    }
    return list;
}

// A snapshot of the whole project. Comparing two of them catches a change to any saved property,
// including ones a test doesn't think to name.
QJsonObject json(AppController& c)
{
    return Access::project(c).toJson();
}

} // namespace

class TestAppControllerSpeedCurve : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Members are destroyed in reverse order, so the fixture goes before the temporary directory
    // does.
    ControllerFixture fixture;

    // The setup changes "walk" only, after the timeline is in place and before any session is
    // opened, so a session sees the altered clip from its first moment.
    std::unique_ptr<AppController> make(const Setup& setup = {})
    {
        auto controller = fixture.make();
        useSpeedTimeline(Access::project(*controller));
        // Rows about bad indexes pass an empty Setup, and calling an empty std::function would
        // throw.
        if (setup)
            setup(walkClip(*controller));
        return controller;
    }

    // A session on "walk" with a flat 2x curve: a 2 s preview of its 4 s of source.
    std::unique_ptr<AppController> makeFlatTwoSession()
    {
        // The session is left open for the caller. Signal spies made afterwards don't count the
        // signals of these two calls.
        auto controller = make();
        controller->beginSpeedCurveSession(0, 0);
        controller->setSpeedCurvePoints(flat(2.0));
        return controller;
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs this once before the first test function, so the settings call comes before
        // any controller is made.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_speedcurve"));
    }

    // An empty message marks a silent refusal: bad indexes say nothing, while an unsuitable clip
    // is explained to the user.
    void beginRefusesWithoutASession_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("clip");
        QTest::addColumn<QString>("message");

        const QString kind = QStringLiteral("Custom speed works on video and audio clips");
        const QString media = QStringLiteral("This clip has no media to speed up or slow down");
        QTest::newRow("text clip") << Setup([](Clip& c) { c.type = ClipType::Text; }) << 0 << 0 << kind;
        QTest::newRow("image clip") << Setup([](Clip& c) { c.type = ClipType::Image; }) << 0 << 0 << kind;
        QTest::newRow("empty path") << Setup([](Clip& c) { c.path.clear(); }) << 0 << 0 << media;
        // Moving the in point onto the out point leaves 0 us of source; the next row puts it 1 us
        // past, for a negative length.
        QTest::newRow("out equals in") << Setup([](Clip& c) { c.srcInUs = c.srcOutUs; }) << 0 << 0 << media;
        QTest::newRow("out before in") << Setup([](Clip& c) { c.srcInUs = c.srcOutUs + 1; }) << 0 << 0 << media;
        // The track holds clips 0 and 1, so 2 is the first index past the end. In the same way,
        // track 1 is the first missing track.
        QTest::newRow("clip index past the end") << Setup() << 0 << 2 << QString();
        QTest::newRow("negative clip index") << Setup() << 0 << -1 << QString();
        QTest::newRow("track index past the end") << Setup() << 1 << 0 << QString();
    }

    void beginRefusesWithoutASession()
    {
        QFETCH(Setup, setup);
        QFETCH(int, track);
        QFETCH(int, clip);
        QFETCH(QString, message);
        auto controller = make(setup);
        AppController& c = *controller;
        const QJsonObject before = json(c);
        // Counting starts after the setup, so only signals raised by the refused call are seen.
        ControllerSignalCounts signalCounts(c);

        c.beginSpeedCurveSession(track, clip);

        QVERIFY(!c.speedCurveSessionActive());
        QCOMPARE(c.lastMessage(), message);
        QCOMPARE(c.speedCurvePoints(), QVariantList());
        QCOMPARE(c.speedCurveClipPath(), QString());
        QCOMPARE(json(c), before);
        // Only the two session signals must be missing. The map isn't compared with an empty one,
        // because some rows do set a message.
        const QMap<QString, int> counts = signalCounts.take();
        QVERIFY(!counts.contains(QStringLiteral("speedCurveSessionChanged")));
        QVERIFY(!counts.contains(QStringLiteral("speedCurveChanged")));
    }

    // The expected duration is the 4 s of source divided by the speed in force, so speed 2 gives 2
    // s.
    void beginStartsFromTheClipsTiming_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("retimedSeconds");

        QTest::newRow("speed 2 without a curve")
            << Setup([](Clip& c) { c.speed = 2.0; }) << Points{{0.0, 2.0}, {1.0, 2.0}} << 2.0;
        // A speed of zero or below can't be used as a divisor, so the session starts at normal
        // speed and keeps the full 4 s.
        QTest::newRow("speed 0 without a curve")
            << Setup([](Clip& c) { c.speed = 0.0; }) << Points{{0.0, 1.0}, {1.0, 1.0}} << 4.0;
        QTest::newRow("negative speed") << Setup([](Clip& c) { c.speed = -3.0; }) << Points{{0.0, 1.0}, {1.0, 1.0}}
                                        << 4.0;
        // The clip has both a speed and a curve, and the curve wins: 4 s / 4 = 1 s, where the
        // plain speed would give 2 s.
        QTest::newRow("own curve kept") << Setup([](Clip& c) {
            c.speed = 2.0;
            c.speedCurve = SpeedCurve::flat(4.0);
        }) << Points{{0.0, 4.0}, {1.0, 4.0}} << 1.0;
    }

    void beginStartsFromTheClipsTiming()
    {
        QFETCH(Setup, setup);
        QFETCH(Points, points);
        QFETCH(double, retimedSeconds);
        auto controller = make(setup);
        AppController& c = *controller;
        const QJsonObject before = json(c);

        c.beginSpeedCurveSession(0, 0);

        QVERIFY(c.speedCurveSessionActive());
        QCOMPARE(pointsOf(c), points);
        QCOMPARE(c.speedCurveRetimedDuration(), retimedSeconds);
        // The player must agree with the controller's figure. The getter speaks seconds and the
        // player microseconds, hence the factor.
        QCOMPARE(Access::previewPlayer(c).durationUs(), TimeUs(retimedSeconds * kSecond));
        QCOMPARE(c.speedCurvePosition(), 0.0);
        // Opening a session only reads the clip. The project and the undo stack stay as they were
        // until the curve is applied.
        QCOMPARE(json(c), before);
        QVERIFY(!c.undoAvailable());
    }

    void beginLoadsTheSessionClip()
    {
        auto controller = make([](Clip& clip) { clip.speed = 2.0; });
        AppController& c = *controller;
        // Timeline playback is started first to show that opening a session stops it.
        c.setPlaying(true);
        QVERIFY(c.playback()->isPlaying());
        QStringList order;
        // Builds a slot that appends its name to the shared list, so one list shows the order
        // across both signals. The slots hold a reference to the list, which must outlive the
        // emissions.
        const auto record = [&order](const char* name) { return [&order, name] { order << QString::fromLatin1(name); }; };
        connect(&c, &AppController::speedCurveSessionChanged, this, record("session"));
        connect(&c, &AppController::speedCurveChanged, this, record("curve"));

        c.beginSpeedCurveSession(0, 0);

        QVERIFY(!c.playing());
        QVERIFY(!c.playback()->isPlaying());
        // The session is announced before its curve, so a listener to the curve signal has already
        // been told which session it belongs to.
        QCOMPARE(order, QStringList({"session", "curve"}));
        QCOMPARE(c.speedCurveClipName(), QStringLiteral("Walk"));
        QCOMPARE(c.speedCurveClipPath(), QStringLiteral("/media/walk.mp4"));
        QCOMPARE(c.speedCurveFilmstripPath(), QStringLiteral("/cache/walk-strip"));
        QCOMPARE(c.speedCurveSourceDuration(), 4.0);
        QCOMPARE(c.speedCurveRetimedDuration(), 2.0);
        QVERIFY(!c.speedCurvePlaying());

        // A second session replaces the first.
        order.clear();
        // No end call is needed in between, and the swap raises one pair of signals, not a pair
        // for the ending and another for the opening.
        c.beginSpeedCurveSession(0, 1);
        QCOMPARE(order, QStringList({"session", "curve"}));
        QCOMPARE(c.speedCurveClipPath(), QStringLiteral("/media/next.mp4"));
        QCOMPARE(c.speedCurveSourceDuration(), 1.0);
        QCOMPARE(pointsOf(c), (Points{{0.0, 1.0}, {1.0, 1.0}}));

        order.clear();
        c.endSpeedCurveSession();
        QCOMPARE(order, QStringList({"session", "curve"}));
        QVERIFY(!c.speedCurveSessionActive());
        QCOMPARE(c.speedCurvePoints(), QVariantList());
        QCOMPARE(c.speedCurveClipPath(), QString());
        QCOMPARE(c.speedCurveSourceDuration(), 0.0);
        // Ending also empties the preview player, which would otherwise keep the length of the
        // last clip.
        QCOMPARE(Access::previewPlayer(c).durationUs(), 0);

        order.clear();
        // Ending twice is harmless and silent: with no session left, no signal is raised.
        c.endSpeedCurveSession();
        QCOMPARE(order, QStringList());
    }

    void pointsAreNormalised()
    {
        auto controller = make();
        AppController& c = *controller;
        c.beginSpeedCurveSession(0, 0);
        QSignalSpy changed(&c, &AppController::speedCurveChanged);

        // The points come unsorted, and one lacks a speed. They are ordered by position, the ends
        // are pinned to 0 and 1, the missing speed becomes 1 and 20 is cut to 8. So 0.2 turns into
        // (0, 1) and 0.7 into (1, 8).
        c.setSpeedCurvePoints({point(0.7, 20.0), QVariantMap{{QStringLiteral("pos"), 0.2}}});

        QCOMPARE(changed.count(), 1);
        QCOMPARE(pointsOf(c), (Points{{0.0, 1.0}, {1.0, 8.0}}));
        // In alphabetical order, because QVariantMap is sorted by key and keys() follows that
        // order.
        const QStringList keys{"corner", "inDx", "inDy", "outDx", "outDy", "pos", "speed"};
        for (const QVariant& entry : c.speedCurvePoints())
            QCOMPARE(entry.toMap().keys(), keys);
        // A number or a string that merely converts to a bool would fail here.
        QCOMPARE(c.speedCurvePoints().first().toMap().value(QStringLiteral("corner")).typeId(), QMetaType::Bool);
        // The preview plays the normalised curve.
        SpeedCurve expected;
        expected.setPoints({SpeedPoint{0.0, 1.0}, SpeedPoint{1.0, 8.0}});
        QCOMPARE(Access::previewPlayer(c).durationUs(), expected.retimedDurationUs(4 * kSecond));

        // Handles, corners and missing keys pass through the curve's own limits.
        c.setSpeedCurvePoints({QVariantMap{{QStringLiteral("speed"), 2.0}, {QStringLiteral("outDx"), 0.9},
                                           {QStringLiteral("corner"), true}},
                               QVariantMap{{QStringLiteral("pos"), 0.5}, {QStringLiteral("inDx"), -0.1}},
                               QVariantMap{{QStringLiteral("pos"), 1.0}, {QStringLiteral("inDx"), 0.3}}});
        // The first map had no position and the second no speed; they read back as position 0 and
        // speed 1.
        const QVariantList read = c.speedCurvePoints();
        QCOMPARE(read.size(), 3);
        // The handle asked for 0.9, past the next point at 0.5, and is cut to 0.5.
        QCOMPARE(read.at(0).toMap().value(QStringLiteral("outDx")).toDouble(), 0.5);
        QCOMPARE(read.at(0).toMap().value(QStringLiteral("corner")).toBool(), true);
        QCOMPARE(read.at(1).toMap().value(QStringLiteral("inDx")).toDouble(), -0.1);
        QCOMPARE(read.at(1).toMap().value(QStringLiteral("speed")).toDouble(), 1.0);
        // An incoming handle reaches back from its point. The -0.1 above is kept, while a forward
        // 0.3 becomes 0.
        QCOMPARE(read.at(2).toMap().value(QStringLiteral("inDx")).toDouble(), 0.0);
    }

    // A point with a number that is none leaves the curve as it was and says so; a handle's value offset
    // stays within the speed range.
    void pointsThatAreNoNumbers()
    {
        auto controller = makeFlatTwoSession();
        AppController& c = *controller;
        const QVariantList before = c.speedCurvePoints();
        QSignalSpy changed(&c, &AppController::speedCurveChanged);
        // Six keys times three values make 18 calls. Each is refused as a whole, even though its
        // first point is valid.
        const QString keys[] = {"pos", "speed", "inDx", "inDy", "outDx", "outDy"};
        for (const QString& key : keys) {
            for (const double none : {qQNaN(), qInf(), -qInf()}) {
                QVariantMap broken{{"pos", 1.0}, {"speed", 2.0}};
                // Replaces the good value for "pos" and "speed", and adds the key for the handles,
                // so exactly one number is bad in each call.
                broken.insert(key, none);
                c.setSpeedCurvePoints({point(0.0, 2.0), broken});
                QCOMPARE(c.speedCurvePoints(), before);
                QCOMPARE(c.lastMessage(), QStringLiteral("Invalid value"));
                QCOMPARE(c.lastMessageKind(), QStringLiteral("error"));
            }
        }
        // The spy covers the whole loop, so not one of the refusals may announce a changed curve.
        QCOMPARE(changed.count(), 0);

        c.setSpeedCurvePoints({QVariantMap{{"pos", 0.0}, {"speed", 2.0}, {"outDx", 0.5}, {"outDy", 1e300}},
                               QVariantMap{{"pos", 1.0}, {"speed", 2.0}, {"inDy", -1e300}}});
        // 1e300 is finite, so it isn't refused but limited. The limit applies to the offset itself
        // and not to the sum: 2 + 7.9 lies above the top speed of 8.
        QCOMPARE(c.speedCurvePoints().at(0).toMap().value("outDy").toDouble(), 7.9);
        QCOMPARE(c.speedCurvePoints().at(1).toMap().value("inDy").toDouble(), -7.9);
        QVERIFY(std::isfinite(c.speedCurveRetimedDuration()));
    }

    // The preview stays at its time; the new curve maps it elsewhere in the source and says so.
    void newCurveMovesTheSourcePosition()
    {
        auto controller = make();
        AppController& c = *controller;
        c.beginSpeedCurveSession(0, 0);
        c.seekSpeedCurvePreview(1.0);
        // At normal speed, 1 s into the preview is 1 s into 4 s of source: 1 / 4 = 0.25.
        QCOMPARE(c.speedCurveSourcePosition(), 0.25);
        // Created after the seek, so only moves caused by a new curve are counted.
        QSignalSpy position(&c, &AppController::speedCurvePositionChanged);

        c.setSpeedCurvePoints(flat(2.0));
        QCOMPARE(c.speedCurvePosition(), 1.0);
        // At double speed the same 1 s of preview has used 2 s of source: 2 / 4 = 0.5.
        QCOMPARE(c.speedCurveSourcePosition(), 0.5);
        QCOMPARE(position.count(), 1);

        // A curve that maps the time to the same source place notifies no position change.
        c.setSpeedCurvePoints({point(0.0, 2.0), point(0.9, 2.0), point(1.0, 2.0)});
        // The extra point at 0.9 changes the list but not the speed anywhere, so 1 s still maps to
        // 0.5 and the count stays at 1.
        QCOMPARE(c.speedCurveSourcePosition(), 0.5);
        QCOMPARE(position.count(), 1);
    }

    void onePointLeavesThePreviewLength()
    {
        auto controller = makeFlatTwoSession();
        AppController& c = *controller;
        QCOMPARE(c.speedCurveRetimedDuration(), 2.0);
        QSignalSpy changed(&c, &AppController::speedCurveChanged);

        // One point is no curve, so the list reads back empty. The preview keeps its earlier 2 s
        // instead of dropping to zero, and the session stays open.
        c.setSpeedCurvePoints({point(0.5, 4.0)});

        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.speedCurvePoints(), QVariantList());
        QCOMPARE(c.speedCurveRetimedDuration(), 2.0);
        QVERIFY(c.speedCurveSessionActive());
    }

    // Pausing has no row here, because it works without a session and has its own test below.
    void withoutASessionNothingHappens_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("points") << Command([](AppController& c) { c.setSpeedCurvePoints(flat(2.0)); });
        QTest::newRow("play") << Command([](AppController& c) { c.playSpeedCurvePreview(); });
        QTest::newRow("seek") << Command([](AppController& c) { c.seekSpeedCurvePreview(1.0); });
        QTest::newRow("seek at source") << Command([](AppController& c) { c.seekSpeedCurvePreviewAtSource(0.5); });
        QTest::newRow("apply") << Command([](AppController& c) { c.applySpeedCurve(); });
        QTest::newRow("end") << Command([](AppController& c) { c.endSpeedCurveSession(); });
    }

    // Never opened, and opened then ended: the command changes nothing and notifies nothing.
    void withoutASessionNothingHappens()
    {
        QFETCH(Command, command);
        for (const bool ended : {false, true}) {
            auto controller = make();
            AppController& c = *controller;
            if (ended) {
                c.beginSpeedCurveSession(0, 0);
                c.endSpeedCurveSession();
            }
            // The timeline is left playing so that the check below can prove a command with no
            // session, "play" included, doesn't stop it. It comes before the counter so that its
            // own signals aren't counted.
            c.setPlaying(true);
            const QJsonObject before = json(c);
            ControllerSignalCounts signalCounts(c);

            command(c);

            QVERIFY(!c.speedCurveSessionActive());
            QVERIFY(c.playing());
            QVERIFY(!c.speedCurvePlaying());
            QCOMPARE(c.speedCurvePosition(), 0.0);
            QCOMPARE(c.speedCurvePoints(), QVariantList());
            QCOMPARE(json(c), before);
            QVERIFY(!c.undoAvailable());
            QCOMPARE(c.lastMessage(), QString());
            // Stricter than for a refused opening: no counted signal at all may appear, as no
            // message is set either.
            QCOMPARE(signalCounts.take(), (QMap<QString, int>()));
        }
    }

    void pauseAlwaysPauses()
    {
        auto controller = make();
        AppController& c = *controller;
        ClipPreviewPlayer& player = Access::previewPlayer(c);
        // The player is loaded directly, without a session, because the controller's own play
        // command does nothing in that state.
        player.setClip(walkClip(c), 48000, 30);
        player.play();
        // The controller's playing state follows the player itself and doesn't depend on a
        // session.
        QVERIFY(c.speedCurvePlaying());
        QSignalSpy playing(&c, &AppController::speedCurvePlayingChanged);

        c.pauseSpeedCurvePreview();

        QVERIFY(!player.isPlaying());
        QVERIFY(!c.speedCurvePlaying());
        QCOMPARE(playing.count(), 1);
    }

    void transportWithAFlatTwoTimesCurve()
    {
        auto controller = makeFlatTwoSession();
        AppController& c = *controller;
        ClipPreviewPlayer& player = Access::previewPlayer(c);
        QCOMPARE(c.speedCurveRetimedDuration(), 2.0);
        QSignalSpy position(&c, &AppController::speedCurvePositionChanged);

        // Half of the 4 s source is 2 s, which double speed reaches after 1 s of preview.
        c.seekSpeedCurvePreviewAtSource(0.5);
        QCOMPARE(player.positionUs(), kSecond);
        QCOMPARE(c.speedCurvePosition(), 1.0);
        QCOMPARE(c.speedCurveSourcePosition(), 0.5);
        QCOMPARE(position.count(), 1);

        // Source places outside 0 to 1 are held at the ends, so 1.5 lands on the preview's last
        // moment, 2 s, and -1 on its start.
        c.seekSpeedCurvePreviewAtSource(1.5);
        QCOMPARE(player.positionUs(), 2 * kSecond);
        QCOMPARE(c.speedCurveSourcePosition(), 1.0);
        c.seekSpeedCurvePreviewAtSource(-1.0);
        QCOMPARE(player.positionUs(), 0);
        QCOMPARE(c.speedCurveSourcePosition(), 0.0);
        // The seek before this one left the preview at 0, and the NaN doesn't move it from there.
        c.seekSpeedCurvePreviewAtSource(qQNaN());
        QCOMPARE(player.positionUs(), 0);

        // 1.5 s at double speed uses 3 s of source: 3 / 4 = 0.75.
        c.seekSpeedCurvePreview(1.5);
        QCOMPARE(player.positionUs(), 1500000);
        QCOMPARE(c.speedCurveSourcePosition(), 0.75);
        c.seekSpeedCurvePreview(9.0);
        QCOMPARE(player.positionUs(), 2 * kSecond);
        c.seekSpeedCurvePreview(-1.0);
        QCOMPARE(player.positionUs(), 0);

        c.setPlaying(true);
        QVERIFY(c.playback()->isPlaying());
        QSignalSpy playing(&c, &AppController::speedCurvePlayingChanged);
        // The timeline was started again after the session opened. Starting the preview has to
        // stop it, so the two don't play together.
        c.playSpeedCurvePreview();
        QVERIFY(!c.playing());
        QVERIFY(!c.playback()->isPlaying());
        QVERIFY(c.speedCurvePlaying());
        QCOMPARE(playing.count(), 1);
        c.pauseSpeedCurvePreview();
        QVERIFY(!c.speedCurvePlaying());
    }

    void eachNewFrameRaisesTheRevision()
    {
        auto controller = make();
        AppController& c = *controller;
        QSignalSpy frames(&Access::previewPlayer(c), &ClipPreviewPlayer::frameChanged);
        QSignalSpy frameChanged(&c, &AppController::speedCurveFrameChanged);
        // Read before the session opens, so the test makes no assumption about the starting value.
        const int start = c.speedCurveRevision();

        c.beginSpeedCurveSession(0, 0);
        // Frames arrive through the event loop, so the test has to wait. Waiting here, before the
        // seek, ties each revision to one frame.
        QTRY_COMPARE(frames.count(), 1);
        QCOMPARE(c.speedCurveRevision(), start + 1);
        QCOMPARE(c.speedCurveFrameSize(), QSize(64, 36));
        // Only a lower bound, so the signal may be raised more often than frames arrive.
        QVERIFY(frameChanged.count() >= 1);

        c.seekSpeedCurvePreview(1.0);
        QTRY_COMPARE(frames.count(), 2);
        QCOMPARE(c.speedCurveRevision(), start + 2);
    }

    void applyAddsARetimedCopyAbove()
    {
        // Gives "walk" the properties that a copy must drop or retime: a link, muted embedded
        // audio, and keyframes at 2 s on both the opacity and an effect parameter.
        auto controller = make([](Clip& clip) {
            clip.linkId = QStringLiteral("link");
            clip.suppressEmbeddedAudio = true;
            clip.opacity.setKeyframe(2 * kSecond, 0.5);
            Effect blur;
            blur.name = QStringLiteral("gblur");
            blur.paramKeyframes[QStringLiteral("sigma")].setKeyframe(2 * kSecond, 4.0);
            clip.effects.append(blur);
        });
        AppController& c = *controller;
        c.beginSpeedCurveSession(0, 0);
        c.setSpeedCurvePoints(flat(2.0));
        c.playSpeedCurvePreview();
        // Taken by value. After the apply, the reference from walkClip() would lead to the copy,
        // and the comparison would prove nothing.
        const Clip target = walkClip(c);
        const QJsonObject before = json(c);
        QStringList order;
        connect(&c, &AppController::undoStackChanged, this, [&order] { order << QStringLiteral("edit"); });
        // The slot reads the selection at the moment of the signal. "0,0" therefore shows that the
        // copy is already selected when listeners hear of it.
        connect(&c, &AppController::speedCurveApplied, this, [&] {
            order << QStringLiteral("applied %1,%2").arg(c.selectedTrack()).arg(c.selectedClip());
        });

        c.applySpeedCurve();

        QCOMPARE(order, QStringList({"edit", "applied 0,0"}));
        QVERIFY(!c.speedCurvePlaying());
        const Project& project = Access::project(c);
        QCOMPARE(project.tracks.size(), 2);
        QCOMPARE(project.tracks.at(0).type, TrackType::Video);
        QCOMPARE(project.tracks.at(0).clips.size(), 1);
        // The new track went in above, pushing the original down to track 1, where it must be
        // unchanged, link and all.
        QCOMPARE(project.tracks.at(1).clips.at(0), target);
        const Clip& copy = project.tracks.at(0).clips.at(0);
        QCOMPARE(copy.name, QStringLiteral("Walk (retimed)"));
        QCOMPARE(copy.timelineStartUs, kSecond);
        // 4 s of source / 2 = 2 s, starting at the same 1 s as the original.
        QCOMPARE(copy.timelineDurationUs, 2 * kSecond);
        QCOMPARE(copy.speedCurve.points, SpeedCurve::flat(2.0).points);
        QVERIFY(!copy.id.isEmpty() && copy.id != target.id);
        // The copy leaves the original's link group, and its embedded audio is audible again.
        QCOMPARE(copy.linkId, QString());
        QVERIFY(!copy.suppressEmbeddedAudio);
        // Keyframes are retimed with the picture: the one at 2 s moves to 2 / 2 = 1 s, in the
        // effect's parameters too.
        QCOMPARE(copy.opacity.keyframes.keys(), QList<TimeUs>{kSecond});
        QCOMPARE(copy.effects.at(0).paramKeyframes.value(QStringLiteral("sigma")).keyframes.keys(),
                 QList<TimeUs>{kSecond});
        QCOMPARE(primary(c), (ClipRef{0, 0}));
        QVERIFY(c.speedCurveSessionActive());
        QCOMPARE(c.lastMessage(), QString());

        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Custom speed applied"));
        // The track, the copy and its settings form a single step, so one undo must bring back the
        // whole project.
        c.undo();
        QCOMPARE(json(c), before);
    }

    void applyFindsAnotherClipAtTheTarget()
    {
        auto controller = makeFlatTwoSession();
        AppController& c = *controller;
        // Swapping the clips leaves the session's indexes valid but puts "next" at (0, 0). The
        // apply must notice this from the clip itself.
        Access::edit(c, [](Project& p) { std::swap(p.tracks[0].clips[0], p.tracks[0].clips[1]); });
        const QJsonObject before = json(c);
        // Read after the swap, so the swap's own effect on the stack doesn't matter.
        const int undoCount = Access::undoStack(c).count();

        c.applySpeedCurve();

        QCOMPARE(c.lastMessage(), kMoved);
        QCOMPARE(c.lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(json(c), before);
        QCOMPARE(Access::undoStack(c).count(), undoCount);
        QVERIFY(c.speedCurveSessionActive());
        // The session keeps what it was opened with, although its indexes now lead to another
        // clip.
        QCOMPARE(c.speedCurveClipName(), QStringLiteral("Walk"));
    }

    // After an apply the target indexes address the new track, which holds only the copy.
    void applyingTwice_data()
    {
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<QString>("message");
        // At (0, 0) the second apply finds the copy, which is another clip, so the message
        // appears. At (0, 1) it finds no clip and refuses silently.
        QTest::newRow("first on its track") << 0 << kMoved;
        QTest::newRow("second on its track") << 1 << QString();
    }

    void applyingTwice()
    {
        QFETCH(int, clipIndex);
        QFETCH(QString, message);
        auto controller = make();
        AppController& c = *controller;
        c.beginSpeedCurveSession(0, clipIndex);
        // No points were set, so this applies the starting curve at normal speed, and even that
        // counts as one step.
        c.applySpeedCurve();
        QCOMPARE(Access::undoStack(c).count(), 1);
        const QJsonObject before = json(c);

        c.applySpeedCurve();

        QCOMPARE(c.lastMessage(), message);
        QCOMPARE(json(c), before);
        QCOMPARE(Access::undoStack(c).count(), 1);
    }

    void clearingACurveIsOneUndoStep()
    {
        // 10 s of source at 4x occupies 2.5 s. The plain speed of 2 lies hidden under the curve
        // until the curve is removed.
        auto controller = make([](Clip& clip) {
            clip.srcOutUs = 10 * kSecond;
            clip.speed = 2.0;
            clip.speedCurve = SpeedCurve::flat(4.0);
            clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(10 * kSecond);
        });
        AppController& c = *controller;
        const QJsonObject before = json(c);
        const TimeUs nextStart = Access::project(c).tracks.at(0).clips.at(1).timelineStartUs;

        c.clearClipSpeedCurve(0, 0);

        QVERIFY(!walkClip(c).speedCurve.isActive());
        // The plain speed takes over again: 10 s / 2 = 5 s.
        QCOMPARE(walkClip(c).timelineDurationUs, 5 * kSecond);
        // "walk" now runs from 1 s to 6 s, past the start of "next" at 5 s, and "next" still isn't
        // moved.
        QCOMPARE(Access::project(c).tracks.at(0).clips.at(1).timelineStartUs, nextStart);
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Speed curve removed"));
        c.undo();
        QCOMPARE(json(c), before);
        QCOMPARE(walkClip(c).speedCurve.points, SpeedCurve::flat(4.0).points);

        // Without a curve, or at a bad index, nothing is pushed.
        c.clearClipSpeedCurve(0, 1);
        c.clearClipSpeedCurve(0, 5);
        c.clearClipSpeedCurve(-1, 0);
        // The undone step stays on the stack for redo, so count() would still be 1. index() is 0
        // and would rise to 1 if any of these calls pushed something.
        QCOMPARE(Access::undoStack(c).index(), 0);
        QCOMPARE(json(c), before);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class lives in a .cpp; without it
// the meta-object code would be missing at link time.
QTEST_MAIN(TestAppControllerSpeedCurve)
#include "tst_appcontroller_speedcurve.moc"
