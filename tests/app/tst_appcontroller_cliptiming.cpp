/*
 * Checks how AppController commands change a clip's place, length, source range, speed, direction,
 * blend mode and fades. The fixture's controllers hold one clip, with or without a linked audio
 * partner, or a small track of clips, and results are compared in microseconds. Inspector commands
 * such as setClipTrim add an undo step of their own. The live edge trims trimClipLeft and
 * trimClipRight add none and get theirs from the beginPreviewDrag and commitPreviewDrag calls
 * around them. Expected lengths on a speed curve are computed with the curve's own methods, so
 * these tests cover how the controller uses the curve, not its arithmetic.
 */
#include "controller/AppController.h"

#include "model/Project.h"
#include "model/SpeedCurve.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;

namespace {

// Source asset of every media clip here: 10 s of video.
MediaAsset source()
{
    return assetOf("src", MediaKind::Video, 10 * kSecond);
}

// Speed rising from 1 at the source start to 2 at its end.
SpeedCurve risingCurve()
{
    SpeedCurve curve;
    // The first number of a point is the position in the source from 0 to 1, the second the speed
    // there. Past the start the speed is above 1, so a stretch of source takes less time on the
    // timeline than its own length.
    curve.setPoints({SpeedPoint{0.0, 1.0}, SpeedPoint{1.0, 2.0}});
    return curve;
}

// The four values that a trim has to keep consistent with each other, compared as a unit so that a
// failure shows all of them.
struct Timing
{
    TimeUs start = 0;
    TimeUs duration = 0;
    TimeUs srcIn = 0;
    TimeUs srcOut = 0;

    bool operator==(const Timing&) const = default;
};

// QCOMPARE finds this overload because it is in the same namespace as Timing, and prints both
// sides with it on a mismatch. The returned text is allocated, and Qt Test frees it.
char* toString(const Timing& t)
{
    return QTest::toString(QStringLiteral("start %1 duration %2 source %3..%4")
                               .arg(t.start).arg(t.duration).arg(t.srcIn).arg(t.srcOut));
}

Timing timingOf(const Clip& clip)
{
    return {clip.timelineStartUs, clip.timelineDurationUs, clip.srcInUs, clip.srcOutUs};
}

// The clips the trim table starts from, each at 3 s: media clips of the 10 s source, still clips.
Clip trimSubject(const QString& kind)
{
    // The plain subject covers [3 s, 5 s) and shows source [2 s, 4 s). A kind that no branch below
    // names, such as "forward", gets exactly this clip.
    Clip clip = clipOfAsset("clip", source(), 3 * kSecond, 2 * kSecond, 2 * kSecond);
    if (kind == "speed 2") {
        // Two seconds at speed 2 use four seconds of source, so the out point moves from 4 s to 6
        // s.
        clip.speed = 2.0;
        clip.srcOutUs = 6 * kSecond;
    } else if (kind == "reversed") {
        // A reversed clip begins with its source out point, so its left edge draws on the source
        // after 9 s. Of the 10 s source, 1 s remains there.
        clip.reverse = true;
        clip.srcInUs = 7 * kSecond;
        clip.srcOutUs = 9 * kSecond;
    } else if (kind == "curve") {
        // The same 2 s of source play in less than 2 s on the curve, so the length has to be
        // computed again to match the source range.
        clip.speedCurve = risingCurve();
        clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(2 * kSecond);
    } else if (kind == "subtitle" || kind == "late subtitle") {
        // The late subtitle starts at 299 s and ends at 301 s, which leaves enough room on its
        // left to reach the 300 s limit by extending.
        clip = clipOf("clip", kind == "subtitle" ? 3 * kSecond : 299 * kSecond, 2 * kSecond, ClipType::Subtitle);
        clip.subtitleCues = {SubtitleCue{0, 500000, "one"}, SubtitleCue{kSecond, 2 * kSecond, "two"}};
    }
    return clip;
}

} // namespace

// Lets the data tables hold these types: addColumn and QFETCH pass values through Qt's meta type
// system.
Q_DECLARE_METATYPE(Timing)
Q_DECLARE_METATYPE(std::function<void(AppController&)>)

class TestAppControllerClipTiming : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // One clip on a video track (or the track its type needs), optionally linked to an audio partner.
    std::unique_ptr<AppController> makeWith(const Clip& clip, bool withPartner = false)
    {
        auto controller = fixture.make();
        controller->setSnapEnabled(false);
        // The track type is derived from the clip type, so that text and subtitle clips also get a
        // track that fits them.
        QList<Track> tracks{trackOf(trackTypeForClipType(clip.type), {clip})};
        if (withPartner) {
            // The link id is set on the copy inside the track; the caller's clip stays without
            // one.
            tracks[0].clips[0].linkId = "L";
            // The partner starts as a full copy, with the same timing, speed and curve, so a later
            // difference can only come from the command.
            Clip partner = clip;
            partner.id = "partner";
            partner.type = ClipType::Audio;
            partner.linkId = "L";
            tracks.append(trackOf(TrackType::Audio, {partner}));
        }
        // Both source assets are added whatever the clip is, because the trims need the length of
        // the clip's source to know where to stop.
        build(*controller, tracks, {source(), assetOf("long", MediaKind::Video, 15 * kSecond)});
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_cliptiming"));
    }

    void setClipTrim_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("curve");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<Timing>("expected"); // start stays 0
        // An out point before the in point gives way: in stays at 4 s and out moves to 4.1 s, the
        // shortest clip allowed.
        QTest::newRow("out before in") << 1.0 << false << 4.0 << 3.0 << Timing{0, 100000, 4 * kSecond, 4100000};
        // Four seconds of source at speed 2 last 2 s on the timeline.
        QTest::newRow("speed 2") << 2.0 << false << 2.0 << 6.0 << Timing{0, 2 * kSecond, 2 * kSecond, 6 * kSecond};
        QTest::newRow("curve") << 1.0 << true << 2.0 << 6.0
                               << Timing{0, risingCurve().retimedDurationUs(4 * kSecond), 2 * kSecond, 6 * kSecond};
        QTest::newRow("outside the source") << 1.0 << false << -1.0 << 20.0 << Timing{0, 10 * kSecond, 0, 10 * kSecond};
        // Out is first limited to the 10 s of the source. In at 9.95 s would leave 50 ms, so it is
        // pulled back to 9.9 s.
        QTest::newRow("in at the source end") << 1.0 << false << 9.95 << 12.0
                                              << Timing{0, 100000, 9900000, 10 * kSecond};
        // A stored speed of 0 cannot be used as a divisor for the length, so it counts as 1 and 2
        // s of source last 2 s.
        QTest::newRow("speed 0 plays at 1") << 0.0 << false << 1.0 << 3.0 << Timing{0, 2 * kSecond, kSecond, 3 * kSecond};
    }

    void setClipTrim()
    {
        QFETCH(double, speed);
        QFETCH(bool, curve);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(Timing, expected);
        Clip clip = clipOfAsset("clip", source(), 0, kSecond);
        clip.speed = speed;
        if (curve)
            clip.speedCurve = risingCurve();
        auto controller = makeWith(clip, true);
        AppController& c = *controller;
        const EditProbe probe(c);

        c.setClipTrim(0, 0, in, out);
        QCOMPARE(timingOf(clipAt(c, 0, 0)), expected);
        // The linked partner must end up with the same timing, source range included.
        QCOMPARE(timingOf(clipAt(c, 1, 0)), expected);
        probe.expectOneStep("Trim updated");
    }

    void setClipStart_data()
    {
        QTest::addColumn<bool>("ripple");
        QTest::addColumn<double>("start");
        QTest::addColumn<QList<TimeUs>>("expected"); // A, B, C
        // A [0, 1 s), B [2 s, 4 s), C [6 s, 7 s), listed C, A, B.
        QTest::newRow("onto B lands at its end") << false << 2.5
                                                 << QList<TimeUs>{4 * kSecond, 2 * kSecond, 6 * kSecond};
        // A asks for 2.5 s, which is inside B, and lands at B's old end, 4 s. That is a shift of 4
        // s, and B and C are moved by the same amount, to 6 s and 10 s.
        QTest::newRow("with ripple the later clips follow") << true << 2.5
                                                            << QList<TimeUs>{4 * kSecond, 6 * kSecond, 10 * kSecond};
        // The gap between 4 s and 6 s accepts A at 5 s as asked. The later clips still follow by
        // the full 5 s.
        QTest::newRow("into a gap") << true << 5.0 << QList<TimeUs>{5 * kSecond, 7 * kSecond, 11 * kSecond};
        // The start is limited to 0, where A already is. The shift is 0 and no clip moves, yet the
        // undo step is still expected.
        QTest::newRow("before 0") << true << -2.0 << QList<TimeUs>{0, 2 * kSecond, 6 * kSecond};
    }

    void setClipStart()
    {
        QFETCH(bool, ripple);
        QFETCH(double, start);
        QFETCH(QList<TimeUs>, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        c.setSnapEnabled(false);
        c.setRippleEnabled(ripple);
        build(c, {trackOf(TrackType::Video, {clipOf("C", 6 * kSecond, kSecond), clipOf("A", 0, kSecond),
                                             clipOf("B", 2 * kSecond, 2 * kSecond)})});
        const EditProbe probe(c);

        c.setClipStart(0, 1, start);
        // Reads the clips as A, B, C, although the track lists them as C, A, B, to match the
        // expected column.
        const QList<TimeUs> starts{clipAt(c, 0, 1).timelineStartUs, clipAt(c, 0, 2).timelineStartUs,
                                   clipAt(c, 0, 0).timelineStartUs};
        QCOMPARE(starts, expected);
        probe.expectOneStep("Start updated");

        const EditProbe none(c);
        // Index 3 is one past the last clip, and NaN is no time; both leave the project unchanged.
        c.setClipStart(0, 3, 1.0);
        c.setClipStart(0, 1, qQNaN());
        none.expectNothing();
    }

    void setClipDuration_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<Timing>("expected");
        // A text clip has no media to run out of, so fixed limits of 100 ms and 300 s apply. Its
        // source range simply runs from 0 to its duration.
        QTest::newRow("text clip at most 300 s") << "text" << 1000.0 << Timing{0, 300 * kSecond, 0, 300 * kSecond};
        QTest::newRow("text clip at least 100 ms") << "text" << 0.01 << Timing{0, 100000, 0, 100000};
        // From the in point at 2 s the source has 8 s left, which last 4 s at speed 2, however
        // much longer the request is.
        QTest::newRow("8 s of source left at speed 2") << "video" << 1000.0
                                                      << Timing{0, 4 * kSecond, 2 * kSecond, 10 * kSecond};
        QTest::newRow("shorter at speed 2") << "video" << 1.5 << Timing{0, 1500000, 2 * kSecond, 5 * kSecond};
        // For a reversed clip the out point stays at 6 s and the in point moves towards 0, so at
        // most 6 s are available.
        QTest::newRow("reversed moves its source in") << "reversed" << 1000.0 << Timing{0, 6 * kSecond, 0, 6 * kSecond};
        // One second is the length the clip already has. The timing comes out the same, and the
        // step is still added.
        QTest::newRow("reversed, shorter") << "reversed" << 1.0 << Timing{0, kSecond, 5 * kSecond, 6 * kSecond};
    }

    void setClipDuration()
    {
        QFETCH(QString, kind);
        QFETCH(double, seconds);
        QFETCH(Timing, expected);
        Clip clip = kind == "text" ? clipOf("clip", 0, kSecond, ClipType::Text)
                                   : clipOfAsset("clip", source(), 0, kSecond, 2 * kSecond);
        if (kind == "video") {
            clip.speed = 2.0;
            clip.srcOutUs = 4 * kSecond;
        } else if (kind == "reversed") {
            clip.reverse = true;
            clip.srcInUs = 5 * kSecond;
            clip.srcOutUs = 6 * kSecond;
        }
        auto controller = makeWith(clip);
        AppController& c = *controller;
        const EditProbe probe(c);

        c.setClipDuration(0, 0, seconds);
        QCOMPARE(timingOf(clipAt(c, 0, 0)), expected);
        probe.expectOneStep("Duration updated");
    }

    void liveTrims_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("leftEdge");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Timing>("expected");
        const TimeUs s = kSecond;
        const SpeedCurve curve = risingCurve();
        // Every subject starts at 3 s and lasts 2 s; media clips show source [2 s, 4 s) unless named.
        QTest::newRow("extend by 1 s") << "forward" << true << 2.0 << true << Timing{2 * s, 3 * s, 1 * s, 4 * s};
        // One more second on the timeline costs 2 s of source, which takes the in point from 2 s
        // exactly to 0.
        QTest::newRow("extend at speed 2") << "speed 2" << true << 2.0 << true << Timing{2 * s, 3 * s, 0, 6 * s};
        // Starting at 0.5 s would need 2.5 s of source before the in point, where there are 2 s.
        // The left edge refuses such a move outright instead of stopping at the limit.
        QTest::newRow("extend past the source start") << "forward" << true << 0.5 << false << Timing{};
        QTest::newRow("extend at speed 2 past the source start") << "speed 2" << true << 1.5 << false << Timing{};
        QTest::newRow("shorten by 1 s") << "forward" << true << 4.0 << true << Timing{4 * s, 1 * s, 3 * s, 4 * s};
        // Only 50 ms would remain of the clip, which is below the 100 ms minimum.
        QTest::newRow("shorten below 100 ms") << "forward" << true << 4.95 << false << Timing{};
        QTest::newRow("same start") << "forward" << true << 3.0 << false << Timing{};
        // The left edge of a reversed clip is its source out point, so extending by 1 s moves out
        // from 9 s to 10 s and leaves in at 7 s. The next row asks for 0.1 s more than the source
        // has.
        QTest::newRow("reversed extends its source out") << "reversed" << true << 2.0 << true
                                                         << Timing{2 * s, 3 * s, 7 * s, 10 * s};
        QTest::newRow("reversed past the source end") << "reversed" << true << 1.9 << false << Timing{};
        QTest::newRow("reversed shortens its source out") << "reversed" << true << 4.0 << true
                                                          << Timing{4 * s, 1 * s, 7 * s, 8 * s};
        // The added second is taken at the curve's start speed of 1, so in moves from 2 s to 1 s.
        // The length is then computed for all 3 s of source, so the clip's end moves as well.
        QTest::newRow("curve extends at its start speed")
            << "curve" << true << 2.0 << true << Timing{2 * s, curve.retimedDurationUs(3 * s), 1 * s, 4 * s};
        // The source that the first half second of the clip plays through. The in point has to
        // advance by this amount and not by 500 ms.
        const TimeUs used = curve.sourceOffsetForTimelineOffset(500000, 2 * s);
        QTest::newRow("curve shortens along the curve")
            << "curve" << true << 3.5 << true << Timing{3500000, curve.retimedDurationUs(2 * s - used), 2 * s + used, 4 * s};
        QTest::newRow("subtitle extends") << "subtitle" << true << 2.0 << true << Timing{2 * s, 3 * s, 0, 3 * s};
        // The clip ends at 301 s, so a start at 1 s gives exactly 300 s, which is still accepted.
        // Half a second more is refused.
        QTest::newRow("subtitle up to 300 s") << "late subtitle" << true << 1.0 << true << Timing{1 * s, 300 * s, 0, 300 * s};
        QTest::newRow("subtitle past 300 s") << "late subtitle" << true << 0.5 << false << Timing{};
        QTest::newRow("subtitle below 100 ms") << "subtitle" << true << 4.95 << false << Timing{};

        // Unlike the left edge, the right one stops at its limit: a request for 20 s gives the 8 s
        // of source that are left after the in point.
        QTest::newRow("right past the source") << "forward" << false << 20.0 << true << Timing{3 * s, 8 * s, 2 * s, 10 * s};
        QTest::newRow("right at speed 2 past the source") << "speed 2" << false << 20.0 << true
                                                          << Timing{3 * s, 4 * s, 2 * s, 10 * s};
        // Here too the value is limited instead of refused: an end at 3.01 s becomes the minimum
        // length of 100 ms.
        QTest::newRow("right below 100 ms") << "forward" << false << 3.01 << true << Timing{3 * s, 100000, 2 * s, 2100000};
        // The right edge of a reversed clip is its source in point, which can go down to 0. With
        // out at 9 s that makes 9 s.
        QTest::newRow("right, reversed, past the source") << "reversed" << false << 20.0 << true
                                                          << Timing{3 * s, 9 * s, 0, 9 * s};
        QTest::newRow("right, reversed, shorter") << "reversed" << false << 4.0 << true << Timing{3 * s, 1 * s, 8 * s, 9 * s};
        // The source played in the first second of the clip. It sets the new out point, and the
        // length follows from it through the curve.
        const TimeUs offset = curve.sourceOffsetForTimelineOffset(kSecond, 2 * s);
        QTest::newRow("right on a curve") << "curve" << false << 4.0 << true
                                          << Timing{3 * s, curve.retimedDurationUs(offset), 2 * s, 2 * s + offset};
        QTest::newRow("right, subtitle, at most 300 s") << "subtitle" << false << 400.0 << true
                                                        << Timing{3 * s, 300 * s, 0, 300 * s};
        // An unchanged right edge counts as accepted and announces a change, while an unchanged
        // left edge is refused without a signal.
        QTest::newRow("right to the same end") << "forward" << false << 5.0 << true << Timing{3 * s, 2 * s, 2 * s, 4 * s};
    }

    // Live edge trims: no undo step; an accepted one moves the partner along and emits tracksChanged once.
    void liveTrims()
    {
        QFETCH(QString, kind);
        QFETCH(bool, leftEdge);
        QFETCH(double, seconds);
        QFETCH(bool, accepted);
        QFETCH(Timing, expected);
        const Clip subject = trimSubject(kind);
        // Only media clips get an audio partner, so the partner's timing is checked only for them.
        const bool media = subject.type == ClipType::Video;
        auto controller = makeWith(subject, media);
        AppController& c = *controller;
        const Timing before = timingOf(clipAt(c, 0, 0));
        const QJsonObject json = Access::project(c).toJson();
        const int undoIndex = Access::undoStack(c).index();
        ControllerSignalCounts counts(c);

        leftEdge ? c.trimClipLeft(0, 0, seconds) : c.trimClipRight(0, 0, seconds);
        // A live trim is one move within a drag, so it must not add an undo step, whether it is
        // accepted or not.
        QCOMPARE(Access::undoStack(c).index(), undoIndex);
        if (!accepted) {
            QCOMPARE(counts.take(), (QMap<QString, int>()));
            // Comparing the whole project shows that a refused trim has not altered a part of it,
            // such as the partner.
            QCOMPARE(Access::project(c).toJson(), json);
            QCOMPARE(timingOf(clipAt(c, 0, 0)), before);
            return;
        }
        // Only tracksChanged is counted here; other signals may accompany it.
        QCOMPARE(counts.take().value("tracksChanged"), 1);
        QCOMPARE(timingOf(clipAt(c, 0, 0)), expected);
        if (media)
            QCOMPARE(timingOf(clipAt(c, 1, 0)), expected);
        if (subject.type == ClipType::Subtitle) {
            // Each cue stays where it was on the timeline.
            const Clip& trimmed = clipAt(c, 0, 0);
            // Cue times are relative to the clip's start, so a left trim has to shift them the
            // other way. When the start goes from 3 s to 2 s, a cue at 0 must become 1 s to stay
            // at 3 s on the timeline.
            for (int i = 0; i < subject.subtitleCues.size(); ++i) {
                QCOMPARE(trimmed.timelineStartUs + trimmed.subtitleCues.at(i).startUs,
                         subject.timelineStartUs + subject.subtitleCues.at(i).startUs);
                QCOMPARE(trimmed.timelineStartUs + trimmed.subtitleCues.at(i).endUs,
                         subject.timelineStartUs + subject.subtitleCues.at(i).endUs);
            }
        }
    }

    void liveTrimsRefuseBadInput()
    {
        auto controller = makeWith(trimSubject("forward"));
        AppController& c = *controller;
        const QJsonObject json = Access::project(c).toJson();
        ControllerSignalCounts counts(c);
        // A missing clip or track is ignored without a message, in contrast to an unusable time.
        c.trimClipLeft(0, 1, 2.0);
        c.trimClipRight(1, 0, 2.0);
        QCOMPARE(counts.take(), (QMap<QString, int>()));
        // A time that is none is refused with the reason, each refusal an error notice of its own.
        c.trimClipLeft(0, 0, qQNaN());
        c.trimClipRight(0, 0, qInf());
        QCOMPARE(counts.take(), (QMap<QString, int>{{"lastMessageChanged", 2}}));
        QCOMPARE(c.lastMessage(), QStringLiteral("Invalid time value"));
        QCOMPARE(Access::project(c).toJson(), json);
    }

    // A ends at 2 s and B starts at 2.5 s, so there is no transition at first. Trimming A's end to
    // 3 s overlaps B by half a second, and the crossfade of that length has to exist right after
    // the live trim, with no commit needed.
    void rightTrimMakesItsCrossfadeAtOnce()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        c.setSnapEnabled(false);
        build(c, {trackOf(TrackType::Video, {clipOfAsset("A", source(), 0, 2 * kSecond), clipOf("B", 2500000, kSecond)})},
              {source()});
        QVERIFY(Access::project(c).tracks.at(0).transitions.isEmpty());

        c.trimClipRight(0, 0, 3.0);
        const QList<Transition>& transitions = Access::project(c).tracks.at(0).transitions;
        QCOMPARE(transitions.size(), 1);
        QCOMPARE(transitions.at(0).fromClipId, QString("A"));
        QCOMPARE(transitions.at(0).toClipId, QString("B"));
        QCOMPARE(transitions.at(0).durationUs, TimeUs(500000));

        // With snapping the edge lands on B's start.
        c.setSnapEnabled(true);
        // 2.45 s is 50 ms from B's start, close enough to snap, so A ends exactly at 2.5 s.
        c.trimClipRight(0, 0, 2.45);
        QCOMPARE(clipAt(c, 0, 0).timelineDurationUs, TimeUs(2500000));
    }

    // With "Close gaps when trimming" on, an edge trim moves the later clips of the track by the change
    // of the clip's end, in the trim's own undo step; the transition to the next clip stays. A drag is
    // measured from where it began, however many moves it takes.
    void rippleTrims_data()
    {
        using Step = std::function<void(AppController&)>;
        QTest::addColumn<Step>("gesture");
        QTest::addColumn<bool>("ripple");
        QTest::addColumn<QList<TimeUs>>("expected"); // A start, A duration, A source in, B, C, B's partner
        QTest::addColumn<QString>("undoText");
        QTest::addColumn<int>("transitions");
        // Wraps the moves into a complete drag, whose commit adds the single "Edit clip" step. The
        // moves are captured by value because the returned function runs later, in the test
        // itself.
        const auto drag = [](std::function<void(AppController&)> moves) {
            return Step([moves](AppController& c) {
                c.beginPreviewDrag();
                moves(c);
                c.commitPreviewDrag();
            });
        };
        // A's end moves from 4 s to 2.7 s. B and C come 1.3 s forward with it, and B's partner on
        // the audio track goes along with B.
        QTest::newRow("end dragged 1.3 s in") << drag([](AppController& c) { c.trimClipRight(0, 0, 2.7); }) << true
                                             << QList<TimeUs>{0, 2700000, 0, 2700000, 5700000, 2700000}
                                             << "Edit clip" << 1;
        // The first move pushes the end out to 5 s, the second sets it to 3.5 s. What counts is
        // the 0.5 s between 3.5 s and the original 4 s, so B lands at 3.5 s; adding up the shifts
        // of both moves would put it elsewhere.
        QTest::newRow("end dragged out, then in") << drag([](AppController& c) {
            c.trimClipRight(0, 0, 5.0);
            c.trimClipRight(0, 0, 3.5);
        }) << true << QList<TimeUs>{0, 3500000, 0, 3500000, 6500000, 3500000} << "Edit clip" << 1;
        // Trimming the start by 1 s would leave a gap in front of A. With ripple A stays at 0, its
        // source in point becomes 1 s, and the later clips close up by that second.
        QTest::newRow("start dragged 1 s in, in two moves") << drag([](AppController& c) {
            c.trimClipLeft(0, 0, 2.5);
            c.trimClipLeft(0, 0, 1.0);
        }) << true << QList<TimeUs>{0, 3 * kSecond, kSecond, 3 * kSecond, 6 * kSecond, 3 * kSecond} << "Edit clip" << 1;
        // Both edges return to where the drag found them, so the commit has nothing to record and
        // no undo step appears.
        QTest::newRow("dragged and brought back") << drag([](AppController& c) {
            c.trimClipRight(0, 0, 2.0);
            c.trimClipLeft(0, 0, 1.0);
            c.trimClipLeft(0, 0, 0.0);
            c.trimClipRight(0, 0, 4.0);
        }) << true << QList<TimeUs>{0, 4 * kSecond, 0, 4 * kSecond, 7 * kSecond, 4 * kSecond} << "" << 1;
        // The inspector commands are not wrapped in a drag. They ripple in the same way but add a
        // step with their own text.
        QTest::newRow("inspector trim") << Step([](AppController& c) { c.setClipTrim(0, 0, 0, 2.7); }) << true
                                        << QList<TimeUs>{0, 2700000, 0, 2700000, 5700000, 2700000} << "Trim updated"
                                        << 1;
        QTest::newRow("inspector duration") << Step([](AppController& c) { c.setClipDuration(0, 0, 5.0); }) << true
                                            << QList<TimeUs>{0, 5 * kSecond, 0, 5 * kSecond, 8 * kSecond, 5 * kSecond}
                                            << "Duration updated" << 1;
        // Without ripple B, C and the partner stay in place. The gap of 1.3 s separates A from B,
        // so the transition between them cannot remain.
        QTest::newRow("ripple off: a gap, and the transition goes")
            << drag([](AppController& c) { c.trimClipRight(0, 0, 2.7); }) << false
            << QList<TimeUs>{0, 2700000, 0, 4 * kSecond, 7 * kSecond, 4 * kSecond} << "Edit clip" << 0;
    }

    void rippleTrims()
    {
        using Step = std::function<void(AppController&)>;
        QFETCH(Step, gesture);
        QFETCH(bool, ripple);
        QFETCH(QList<TimeUs>, expected);
        QFETCH(QString, undoText);
        QFETCH(int, transitions);
        auto controller = fixture.make();
        AppController& c = *controller;
        c.setSnapEnabled(false);
        c.setRippleEnabled(ripple);
        // A [0, 4 s) of the 10 s source, B [4 s, 6 s) with its sound on the audio track, C [7 s, 8 s).
        Track video = trackOf(TrackType::Video, {clipOfAsset("A", source(), 0, 4 * kSecond),
                                                 linked(clipOf("B", 4 * kSecond, 2 * kSecond), "L"),
                                                 clipOf("C", 7 * kSecond, kSecond)});
        // A and B only touch at 4 s and do not overlap, so the transition is put in by hand. The
        // tests can then tell whether a trim keeps it.
        Transition wipe;
        wipe.id = QStringLiteral("t");
        wipe.kind = QStringLiteral("crossfade");
        wipe.fromClipId = QStringLiteral("A");
        wipe.toClipId = QStringLiteral("B");
        wipe.durationUs = 500000;
        video.transitions = {wipe};
        build(c, {video, trackOf(TrackType::Audio, {linked(clipOf("P", 4 * kSecond, 2 * kSecond, ClipType::Audio), "L")})},
              {source()});
        const EditProbe probe(c);

        gesture(c);
        const Clip& a = clipAt(c, 0, 0);
        const QList<TimeUs> timing{a.timelineStartUs, a.timelineDurationUs, a.srcInUs, clipAt(c, 0, 1).timelineStartUs,
                                   clipAt(c, 0, 2).timelineStartUs, clipAt(c, 1, 0).timelineStartUs};
        QCOMPARE(timing, expected);
        QCOMPARE(Access::project(c).tracks.at(0).transitions.size(), transitions);
        // An empty undo text in the table stands for a drag that must leave no step behind.
        if (undoText.isEmpty())
            probe.expectNothing();
        else
            probe.expectOneStep(undoText);
    }

    // The command keeps the clip's length and changes how much source it shows. Only when the
    // source runs out does the clip get shorter: 10 s at speed 2 need 20 s, but 12 s are there, so
    // the clip lasts 6 s.
    void setClipSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<TimeUs>("srcOut");
        QTest::addColumn<TimeUs>("duration");
        // A 10 s clip showing [3 s, 13 s) of a 15 s source: 12 s of source after its in point.
        QTest::newRow("speed 2 runs out of source") << 2.0 << 2.0 << 15 * kSecond << 6 * kSecond;
        // Speeds above 4 are stored as 4. The 12 s of source then last 3 s.
        QTest::newRow("above 4") << 8.0 << 4.0 << 15 * kSecond << 3 * kSecond;
        // Speeds below 0.25 are stored as 0.25. Ten seconds on the timeline then use 2.5 s of
        // source, from 3 s to 5.5 s.
        QTest::newRow("0") << 0.0 << 0.25 << TimeUs(5500000) << 10 * kSecond;
        // Setting the speed the clip already has changes no value but still adds a step, unlike
        // setClipReverse.
        QTest::newRow("unchanged") << 1.0 << 1.0 << 13 * kSecond << 10 * kSecond;
    }

    void setClipSpeed()
    {
        QFETCH(double, speed);
        QFETCH(double, stored);
        QFETCH(TimeUs, srcOut);
        QFETCH(TimeUs, duration);
        Clip clip = clipOfAsset("clip", assetOf("long", MediaKind::Video, 15 * kSecond), 0, 10 * kSecond, 3 * kSecond);
        auto controller = makeWith(clip);
        AppController& c = *controller;
        const EditProbe probe(c);

        c.setClipSpeed(0, 0, speed);
        QCOMPARE(clipAt(c, 0, 0).speed, stored);
        QCOMPARE(clipAt(c, 0, 0).srcInUs, 3 * kSecond);
        QCOMPARE(clipAt(c, 0, 0).srcOutUs, srcOut);
        QCOMPARE(clipAt(c, 0, 0).timelineDurationUs, duration);
        probe.expectOneStep("Speed changed");
    }

    // An edit that ends the project before the playhead brings the playhead back to the new end; undo
    // leaves it there.
    void shorteningEditClampsThePlayhead()
    {
        auto controller = makeWith(clipOfAsset("clip", assetOf("long", MediaKind::Video, 15 * kSecond), 0, 10 * kSecond));
        AppController& c = *controller;
        c.setPlayheadSeconds(9.0);
        // Created after the playhead was placed, so it counts only the moves that the edits cause.
        QSignalSpy moved(&c, &AppController::playheadSecondsChanged);

        // The whole 15 s source at 2x.
        c.setClipSpeed(0, 0, 2.0);
        // Ten seconds at speed 2 would need 20 s of source. The 15 s there are last 7.5 s, which
        // is before the playhead at 9 s.
        QCOMPARE(c.durationSeconds(), 7.5);
        QCOMPARE(c.playheadSeconds(), 7.5);
        QCOMPARE(moved.count(), 1);

        c.undo();
        QCOMPARE(c.playheadSeconds(), 7.5);
        // Works on the restored clip: at half speed 10 s use 5 s of source, so the project is
        // longer than 7.5 s and the playhead has no reason to move.
        c.setClipSpeed(0, 0, 0.5);
        QCOMPARE(c.playheadSeconds(), 7.5);
        QCOMPARE(moved.count(), 1);
    }

    void speedAndReverseLeaveStillClipsAlone()
    {
        // These clip types have no running source, so speed and direction mean nothing for them.
        // The third call in the loop names a clip index that does not exist.
        for (const ClipType type : {ClipType::Text, ClipType::Image, ClipType::Shape}) {
            auto controller = makeWith(clipOf("still", 0, kSecond, type));
            AppController& c = *controller;
            const EditProbe probe(c);
            c.setClipSpeed(0, 0, 2.0);
            c.setClipReverse(0, 0, true);
            c.setClipSpeed(0, 1, 2.0);
            probe.expectNothing();
        }
    }

    void setClipReverse()
    {
        auto controller = makeWith(clipOfAsset("clip", source(), 0, kSecond));
        AppController& c = *controller;
        const EditProbe unchanged(c);
        // Setting the direction the clip already has adds no step; the same holds further down
        // when it is already reversed.
        c.setClipReverse(0, 0, false);
        unchanged.expectNothing();

        const EditProbe on(c);
        c.setClipReverse(0, 0, true);
        QVERIFY(clipAt(c, 0, 0).reverse);
        // Reversing changes only the flag. The clip shows the same source range in the same place.
        QCOMPARE(timingOf(clipAt(c, 0, 0)), (Timing{0, kSecond, 0, kSecond}));
        on.expectOneStep("Reverse on");

        const EditProbe again(c);
        c.setClipReverse(0, 0, true);
        again.expectNothing();

        const EditProbe off(c);
        c.setClipReverse(0, 0, false);
        QVERIFY(!clipAt(c, 0, 0).reverse);
        off.expectOneStep("Reverse off");
    }

    void setClipBlendMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("stored");
        QTest::newRow("screen") << "screen" << int(BlendMode::Screen);
        // Names are matched with their exact letter case, so "Screen" is treated like an unknown
        // name and gives Normal.
        QTest::newRow("letter case differs") << "Screen" << int(BlendMode::Normal);
        QTest::newRow("unchanged still pushes") << "multiply" << int(BlendMode::Multiply);
        QTest::newRow("unknown") << "dissolve" << int(BlendMode::Normal);
    }

    void setClipBlendMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, stored);
        Clip clip = clipOf("clip", 0, kSecond, ClipType::Text);
        // Starts from a mode other than Normal, so that falling back to Normal shows up as a
        // change.
        clip.blendMode = BlendMode::Multiply;
        auto controller = makeWith(clip);
        AppController& c = *controller;
        const EditProbe probe(c);

        c.setClipBlendMode(0, 0, mode);
        QCOMPARE(int(clipAt(c, 0, 0).blendMode), stored);
        probe.expectOneStep("Blend mode changed");
    }

    void setClipFade_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<TimeUs>("fadeIn"); // stored before, on a 3 s clip
        QTest::addColumn<double>("inSeconds");
        QTest::addColumn<double>("outSeconds");
        QTest::addColumn<TimeUs>("storedIn");
        QTest::addColumn<TimeUs>("storedOut");
        QTest::addColumn<int>("curve"); // -1: nothing pushed
        const int video = int(ClipType::Video);
        const int audio = int(ClipType::Audio);
        const int smooth = int(FadeCurve::Smooth);
        const int linear = int(FadeCurve::Linear);
        // The fade in is applied first and takes 1.5 s of the 3 s clip, so the fade out is cut
        // from 2 s to the 1.5 s that remain.
        QTest::newRow("out limited by in") << video << TimeUs(0) << 1.5 << 2.0 << TimeUs(1500000) << TimeUs(1500000) << smooth;
        // A fade in of 5 s is cut to the whole clip, which leaves nothing for the fade out.
        QTest::newRow("in longer than the clip") << video << TimeUs(0) << 5.0 << 1.0 << 3 * kSecond << TimeUs(0) << smooth;
        QTest::newRow("negative values") << video << TimeUs(0) << -1.0 << 0.5 << TimeUs(0) << TimeUs(500000) << smooth;
        // Both fades are already 0, so there is nothing to change and no step is added.
        QTest::newRow("equal values") << video << TimeUs(0) << 0.0 << 0.0 << TimeUs(0) << TimeUs(0) << -1;
        // An audio clip without a fade gets the equal power curve together with its first one.
        // Once a fade exists, as in the next row, the stored curve is kept.
        QTest::newRow("first audio fade") << audio << TimeUs(0) << 0.0 << 1.0 << TimeUs(0) << kSecond
                                          << int(FadeCurve::EqualPower);
        QTest::newRow("later audio fade keeps the curve") << audio << TimeUs(200000) << 0.5 << 1.0 << TimeUs(500000) << kSecond
                                                          << linear;
    }

    void setClipFade()
    {
        QFETCH(int, type);
        QFETCH(TimeUs, fadeIn);
        QFETCH(double, inSeconds);
        QFETCH(double, outSeconds);
        QFETCH(TimeUs, storedIn);
        QFETCH(TimeUs, storedOut);
        QFETCH(int, curve);
        Clip clip = clipOf("clip", 0, 3 * kSecond, ClipType(type));
        clip.fadeInUs = fadeIn;
        // A clip that already has a fade starts with the Linear curve, which differs from both
        // defaults in the table, so a kept curve can be told from one that was set anew.
        clip.fadeCurve = fadeIn > 0 ? FadeCurve::Linear : FadeCurve::Smooth;
        auto controller = makeWith(clip);
        AppController& c = *controller;
        const EditProbe probe(c);

        c.setClipFade(0, 0, inSeconds, outSeconds);
        if (curve < 0) {
            probe.expectNothing();
            return;
        }
        QCOMPARE(clipAt(c, 0, 0).fadeInUs, storedIn);
        QCOMPARE(clipAt(c, 0, 0).fadeOutUs, storedOut);
        QCOMPARE(int(clipAt(c, 0, 0).fadeCurve), curve);
        probe.expectOneStep("Fade updated");
    }

    void setClipFadeCurve()
    {
        Clip clip = clipOf("clip", 0, kSecond);
        clip.fadeCurve = FadeCurve::Linear;
        auto controller = makeWith(clip);
        AppController& c = *controller;
        const EditProbe same(c);
        // The first call sets the curve the clip already has, the second names a missing clip;
        // neither adds a step.
        c.setClipFadeCurve(0, 0, "linear");
        c.setClipFadeCurve(0, 1, "smooth");
        same.expectNothing();

        const EditProbe bogus(c);
        // An unknown name is not refused but falls back to Smooth. The clip was Linear, so this is
        // a real change with its own step.
        c.setClipFadeCurve(0, 0, "bogus");
        QCOMPARE(clipAt(c, 0, 0).fadeCurve, FadeCurve::Smooth);
        bogus.expectOneStep("Fade curve changed");

        const EditProbe equalPower(c);
        c.setClipFadeCurve(0, 0, "equalPower");
        QCOMPARE(clipAt(c, 0, 0).fadeCurve, FadeCurve::EqualPower);
        equalPower.expectOneStep("Fade curve changed");
    }
};

QTEST_MAIN(TestAppControllerClipTiming)
#include "tst_appcontroller_cliptiming.moc"
