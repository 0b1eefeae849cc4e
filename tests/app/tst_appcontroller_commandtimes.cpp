/*
 * Runs a table of controller commands against times that are no usable number of seconds and
 * checks that the project stays as it was. refused_data() crosses the commands with the bad
 * values, and refused() then runs once per row on a fresh controller, so no row sees what another
 * left behind. An EditProbe taken just before the command serves as the point of comparison. A
 * last test covers the timeline's upper bound for newly added clips, where a large but finite
 * start is used.
 */
#include "controller/AppController.h"

#include "model/Project.h"
#include "model/Transition.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <limits>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using Command = std::function<void(AppController&, double)>;

// Lets a std::function travel through the test table: QTest::addColumn and QFETCH look the type up
// in Qt's metatype system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Command)

namespace {

QVariantList cues(double start, double end)
{
    // The first cue equals the one refused() puts in the subtitle clip, so only the second carries
    // the time under test.
    return {QVariantMap{{"start", 1.0}, {"end", 2.0}, {"text", "first"}},
            QVariantMap{{"start", start}, {"end", end}, {"text", "typed"}}};
}

} // namespace

// Every command that takes seconds from QML refuses a time that is none (NaN, an infinity, a value past
// the 64-bit range of microseconds): nothing changes, no undo step, and the message says why.
class TestAppControllerCommandTimes : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir files;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_commandtimes"));
        QFile srt(files.filePath("in.srt"));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        // One well-formed cue, so importSubtitleFile has nothing to object to but its time
        // argument. The text reaches the disk when the QFile is destroyed at the end of this
        // function.
        srt.write("1\n00:00:01,000 --> 00:00:02,000\nhello\n");
    }

    void refused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<double>("seconds");

        // Captured by value below, because the lambda runs in refused(), after this local is gone.
        const QString srt = files.filePath("in.srt");
        // Each lambda passes the tested number in one argument and fixes the others. Commands with
        // two times get a row for each, such as "setClipTrim in" and "setClipTrim out".
        const QList<QPair<const char*, Command>> commands{
            {"moveClip", [](AppController& c, double s) { c.moveClip(0, 0, s); }},
            {"moveClipToTrack", [](AppController& c, double s) { c.moveClipToTrack(0, 0, 0, s); }},
            {"nudgeSelection", [](AppController& c, double s) { c.nudgeSelection(s); }},
            {"splitClipLeftAt", [](AppController& c, double s) { c.splitClipLeftAt(0, 0, s); }},
            {"splitClipRightAt", [](AppController& c, double s) { c.splitClipRightAt(0, 0, s); }},
            {"splitClipAt", [](AppController& c, double s) { c.splitClipAt(0, 0, s); }},
            {"setClipTrim in", [](AppController& c, double s) { c.setClipTrim(0, 0, s, 2); }},
            {"setClipTrim out", [](AppController& c, double s) { c.setClipTrim(0, 0, 0, s); }},
            {"setClipStart", [](AppController& c, double s) { c.setClipStart(0, 0, s); }},
            {"setClipDuration", [](AppController& c, double s) { c.setClipDuration(0, 0, s); }},
            {"trimClipLeft", [](AppController& c, double s) { c.trimClipLeft(0, 0, s); }},
            {"trimClipRight", [](AppController& c, double s) { c.trimClipRight(0, 0, s); }},
            {"setClipFade in", [](AppController& c, double s) { c.setClipFade(0, 0, s, 0); }},
            {"setClipFade out", [](AppController& c, double s) { c.setClipFade(0, 0, 0, s); }},
            {"previewSetClipFade", [](AppController& c, double s) { c.previewSetClipFade(0, 0, s, 0); }},
            {"setClipKeyframe", [](AppController& c, double s) { c.setClipKeyframe(0, 0, "opacity", s, 0.5); }},
            {"removeClipKeyframe", [](AppController& c, double s) { c.removeClipKeyframe(0, 0, "x", s); }},
            {"previewSetClipKeyframe", [](AppController& c, double s) { c.previewSetClipKeyframe(0, 0, "x", s, 4); }},
            {"previewMoveClipKeyframe from", [](AppController& c, double s) { c.previewMoveClipKeyframe(0, 0, "x", s, 1, 4); }},
            {"previewMoveClipKeyframe to", [](AppController& c, double s) { c.previewMoveClipKeyframe(0, 0, "x", 0, s, 4); }},
            {"addBookmark", [](AppController& c, double s) { c.addBookmark(s, "b"); }},
            {"addTransition", [](AppController& c, double s) { c.addTransition(0, 0, "crossfade", s); }},
            {"setTransitionDuration", [](AppController& c, double s) { c.setTransitionDuration(0, "t", s); }},
            {"setSubtitleCues start", [](AppController& c, double s) { c.setSubtitleCues(1, 0, cues(s, 4)); }},
            {"setSubtitleCues end", [](AppController& c, double s) { c.setSubtitleCues(1, 0, cues(3, s)); }},
            {"previewSetSubtitleCues", [](AppController& c, double s) { c.previewSetSubtitleCues(1, 0, cues(3, s)); }},
            {"importSubtitleFile", [srt](AppController& c, double s) { c.importSubtitleFile(QUrl::fromLocalFile(srt), s); }},
        };
        // 1e300 is finite, but as microseconds it would be 1e306, far more than 64 bits hold. The
        // last value does fit in 64 bits and lies one millisecond past kMaxTimelineUs.
        const QList<QPair<const char*, double>> values{
            {"Infinity", std::numeric_limits<double>::infinity()},
            {"-Infinity", -std::numeric_limits<double>::infinity()},
            {"NaN", std::numeric_limits<double>::quiet_NaN()},
            {"1e300", 1e300},
            {"past 999:59:59.999", double(kMaxTimelineUs + 1000) / 1e6},
        };
        // 27 commands by 5 values give 135 rows, named like "moveClip NaN".
        for (const auto& [name, command] : commands) {
            for (const auto& [valueName, value] : values)
                QTest::addRow("%s %s", name, valueName) << command << value;
        }
    }

    void refused()
    {
        QFETCH(Command, command);
        QFETCH(double, seconds);
        auto controller = fixture.make();
        AppController& c = *controller;
        // The clip, track and key indices in the table refer to this project: clip "a" is 0, 0 and
        // has x keys at 0 and 1 s, and the subtitle clip is 1, 0.
        Clip a = controllertest::clipOf("a", 0, 5 * kSecond);
        a.x.setKeyframe(0, 1);
        a.x.setKeyframe(kSecond, 2);
        Clip subtitles = controllertest::clipOf("s", 0, 30 * kSecond, ClipType::Subtitle);
        subtitles.subtitleCues = {{kSecond, 2 * kSecond, "first"}};
        build(c, {trackOf(TrackType::Video, {a, controllertest::clipOf("b", 5 * kSecond, 5 * kSecond)}),
                  trackOf(TrackType::Subtitle, {subtitles})});
        Transition t;
        t.id = QStringLiteral("t");
        t.fromClipId = QStringLiteral("a");
        t.toClipId = QStringLiteral("b");
        t.durationUs = 500000;
        // "t" is the id that the setTransitionDuration row asks for.
        Access::project(c).tracks[0].transitions = {t};
        // nudgeSelection takes no clip index, so it needs a selection to act on.
        Access::setSelection(c, {{0, 0}}, 0, 0);
        // Must come after the whole setup, or the setup itself would count as a change.
        const EditProbe probe(c);

        command(c, seconds);
        probe.expectNothing();
        // The message tells a refusal from a command that merely found nothing to do.
        QCOMPARE(c.lastMessage(), QStringLiteral("Invalid time value"));
        QCOMPARE(c.lastMessageKind(), QStringLiteral("error"));
        // A preview command could leave a pending edit that becomes an undo step only on commit,
        // so the project is compared again afterwards.
        c.commitPreviewDrag();
        probe.expectNothing();
    }

    // New clips start within the timeline, and end by its bound.
    void newClipsStayWithinTheTimeline()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Text, {})});
        const EditProbe probe(c);
        // 1e12 s is 1e18 microseconds, which still fits in 64 bits, so the timeline's bound has to
        // stop it and not an overflow check.
        c.addTextClip(QStringLiteral("far"), 1e12);
        c.addSubtitleClip(1e12);
        probe.expectNothing();

        // A start exactly on the bound is accepted, yet the clip must end at kMaxTimelineUs and
        // not one clip length later.
        c.addTextClip(QStringLiteral("late"), double(kMaxTimelineUs) / 1e6);
        const Clip& late = clipAt(c, 0, 0);
        QCOMPARE(late.timelineEndUs(), kMaxTimelineUs);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestAppControllerCommandTimes)

#include "tst_appcontroller_commandtimes.moc"
