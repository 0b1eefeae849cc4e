/*
 * Runs clip commands of AppController (delete, move, nudge, split, merge, unlink, snap, asset
 * lookups) against small timelines and compares the resulting clips, selection and undo text. An
 * editing test makes a controller, fills it with build, sets a selection if the command reads one,
 * and creates an EditProbe just before the command. The probe then confirms either that nothing
 * happened or that one undo step with a given text was added. Setup therefore has to be finished
 * before the probe exists. Clips are addressed by track index and by position in the track's clip
 * list, which need not follow time order.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"
#include "model/TimelineOps.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

namespace {

// Builds the same list of track/clip maps that selection() returns. The comparison goes element by
// element, so the order of refs matters: {{0, 1}, {1, 0}} expects the clip on track 0 first.
QVariantList pairs(const QList<ClipRef>& refs)
{
    QVariantList list;
    for (const ClipRef& ref : refs)
        list.append(QVariantMap{{QStringLiteral("track"), ref.trackIndex}, {QStringLiteral("clip"), ref.clipIndex}});
    return list;
}

// Walks track by track and, within a track, in list order rather than by time. With clips A, B, C
// on track 0 and P on track 1, the result is their starts in exactly that order, even after A has
// moved past B.
QList<TimeUs> starts(AppController& c)
{
    QList<TimeUs> list;
    for (const Track& track : Access::project(c).tracks) {
        for (const Clip& clip : track.clips)
            list.append(clip.timelineStartUs);
    }
    return list;
}

} // namespace

class TestAppControllerClipOps : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Declared after settingsDir and so destroyed before it: the temporary directory outlives the
    // fixture.
    ControllerFixture fixture;

    // Snapping is on in a controller fresh from the fixture and would pull times to nearby edges,
    // so it is switched off here to let tests expect the exact times they pass. Tests of snapping
    // switch it on again themselves. Without a library argument the controller gets a null one.
    std::unique_ptr<AppController> make(AssetLibrary* library = nullptr)
    {
        auto controller = fixture.make(library);
        controller->setSnapEnabled(false);
        return controller;
    }

private slots:
    // Qt Test calls this once before the first test function, so the settings location is in place
    // before a controller is made.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_clipops"));
    }

    // The remaining column lists clip ids in list order, with a comma between clips and a bar
    // between tracks. "A,X|" means that V went from the video track and its linked partner P from
    // the audio track, which is now empty.
    void deleteSelectedClip_data()
    {
        QTest::addColumn<QList<ClipRef>>("selection");
        QTest::addColumn<ClipRef>("primaryPair");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("pushes");
        QTest::newRow("clip alone, partner follows") << QList<ClipRef>{{0, 1}} << ClipRef{0, 1} << "A,X|" << true;
        // With an empty selection list the command falls back to the primary clip, so the result
        // equals that of the row above.
        QTest::newRow("empty list, primary clip") << QList<ClipRef>{} << ClipRef{0, 1} << "A,X|" << true;
        QTest::newRow("nothing selected") << QList<ClipRef>{} << ClipRef{-1, -1} << "A,V,X|P" << false;
        // Both clips are on one track, so removing index 0 first would shift X from index 2 to 1.
        // The expected "V|P" shows that both indices are meant as they were before the command.
        QTest::newRow("two clips around another") << QList<ClipRef>{{0, 0}, {0, 2}} << ClipRef{0, 2} << "V|P" << true;
        // Clip 7 does not exist. Nothing is removed, but the command still clears the selection
        // and adds its undo step, unlike the row with no selection at all.
        QTest::newRow("no valid pair still pushes") << QList<ClipRef>{{0, 7}} << ClipRef{0, 7} << "A,V,X|P" << true;
    }

    void deleteSelectedClip()
    {
        QFETCH(QList<ClipRef>, selection);
        QFETCH(ClipRef, primaryPair);
        QFETCH(QString, remaining);
        QFETCH(bool, pushes);
        auto controller = make();
        AppController& c = *controller;
        // A and V overlap by 0.5 s: the edit path gives them a crossfade.
        build(c, {trackOf(TrackType::Video, {clipOf("A", 0, 5 * kSecond), linked(clipOf("V", 4500000, 4500000), "L"),
                                             clipOf("X", 10 * kSecond, kSecond)}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 4500000, 4500000, ClipType::Audio), "L")})});
        // Confirms that the crossfade exists before the delete; otherwise the later check that it
        // is gone would pass without proving anything.
        QCOMPARE(Access::project(c).tracks.at(0).transitions.size(), 1);
        Access::setSelection(c, selection, primaryPair.trackIndex, primaryPair.clipIndex);
        const EditProbe probe(c);

        c.deleteSelectedClip();
        QCOMPARE(clipIds(c), remaining);
        if (!pushes) {
            probe.expectNothing();
            return;
        }
        // The crossfade joins A and V, so losing either one must remove it. It survives only in
        // the row where all the clips remain.
        QCOMPARE(Access::project(c).tracks.at(0).transitions.isEmpty(), remaining != "A,V,X|P");
        QCOMPARE(c.selection(), QVariantList());
        QCOMPARE(primary(c), ClipRef({-1, -1}));
        probe.expectOneStep("Clip deleted");
    }

    // newStart is the wanted start, in seconds, of the moved clip. When that clip belongs to the
    // selection, its shift is applied to the whole selection. Before the move A starts at 1 s, B
    // at 3 s, C at 6 s and P, linked to A, at 1 s.
    void moveClip_data()
    {
        QTest::addColumn<QList<ClipRef>>("selection");
        QTest::addColumn<ClipRef>("moved");
        QTest::addColumn<double>("newStart");
        QTest::addColumn<QList<TimeUs>>("expected"); // A, B, C, then A's partner P
        const QList<ClipRef> all{{0, 0}, {0, 1}, {0, 2}};
        // A goes from 1 s to 3 s, a shift of 2 s, which takes B from 3 s to 5 s and C from 6 s to
        // 8 s. P is not selected but follows A through the link.
        QTest::newRow("selection by +2 s") << all << ClipRef{0, 0} << 3.0
                                           << QList<TimeUs>{3 * kSecond, 5 * kSecond, 8 * kSecond, 3 * kSecond};
        // The selection stops as a whole and keeps its spacing: no clip lands on another.
        QTest::newRow("selection stops at 0") << all << ClipRef{0, 0} << -3.0
                                              << QList<TimeUs>{0, 2 * kSecond, 5 * kSecond, 0};
        // B is dropped at the 3 s where it already starts. The positions stay as they are, yet the
        // test still expects a "Clip moved" step.
        QTest::newRow("by 0") << all << ClipRef{0, 1} << 3.0
                              << QList<TimeUs>{kSecond, 3 * kSecond, 6 * kSecond, kSecond};
        // C is dragged while only B is selected. The selection is then left out of the move, and C
        // goes alone from 6 s to 9.5 s.
        QTest::newRow("unselected clip alone") << QList<ClipRef>{{0, 1}} << ClipRef{0, 2} << 9.5
                                               << QList<TimeUs>{kSecond, 3 * kSecond, 9500000, kSecond};
        // The selection stops as a whole where C (one second long) ends at the timeline's bound.
        const TimeUs last = kMaxTimelineUs - kSecond;
        // C started 5 s after A and 3 s after B, so once C rests one second before the bound, the
        // other two sit 5 s and 3 s ahead of it.
        QTest::newRow("selection stops at the timeline's end")
            << all << ClipRef{0, 0} << double(kMaxTimelineUs) / 1e6
            << QList<TimeUs>{last - 5 * kSecond, last - 3 * kSecond, last, last - 5 * kSecond};
        // The link works in both directions: dragging the audio clip to 4 s takes A along. A then
        // fills [4 s, 5 s), right after B, and keeps index 0 although it now plays later than B.
        QTest::newRow("partner moved through its own clip") << QList<ClipRef>{} << ClipRef{1, 0} << 4.0
                                                            << QList<TimeUs>{4 * kSecond, 3 * kSecond, 6 * kSecond,
                                                                             4 * kSecond};
    }

    void moveClip()
    {
        QFETCH(QList<ClipRef>, selection);
        QFETCH(ClipRef, moved);
        QFETCH(double, newStart);
        QFETCH(QList<TimeUs>, expected);
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {linked(clipOf("A", kSecond, kSecond), "L"), clipOf("B", 3 * kSecond, kSecond),
                                             clipOf("C", 6 * kSecond, kSecond)}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", kSecond, kSecond, ClipType::Audio), "L")})});
        // The primary clip is the first of the selection, or -1/-1 when the row selects nothing.
        const ClipRef first = selection.isEmpty() ? ClipRef{-1, -1} : selection.first();
        Access::setSelection(c, selection, first.trackIndex, first.clipIndex);
        const EditProbe probe(c);

        c.moveClip(moved.trackIndex, moved.clipIndex, newStart);
        QCOMPARE(starts(c), expected);
        probe.expectOneStep("Clip moved");
    }

    // Video 0-12 s with its sound, another sound at 12-22 s: the sound may not land on the other one, so
    // the pair comes to rest past it, in the same step.
    void linkedPartnerFitsItsTrack_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("setClipStart") << false;
        QTest::newRow("moveClip") << true;
    }

    // At 8 s the pair would cover [8 s, 20 s). The video track has room for that, but P would run
    // into O at [12 s, 22 s), so both clips land at 22 s, where O ends. The audio track alone
    // decides the place of the video clip, and O must not be pushed away.
    void linkedPartnerFitsItsTrack()
    {
        QFETCH(bool, move);
        auto controller = make();
        AppController& c = *controller;
        c.setSnapEnabled(false);
        build(c, {trackOf(TrackType::Video, {linked(clipOf("V", 0, 12 * kSecond), "L")}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 0, 12 * kSecond, ClipType::Audio), "L"),
                                             clipOf("O", 12 * kSecond, 10 * kSecond, ClipType::Audio)})});
        const EditProbe probe(c);
        if (move)
            c.moveClip(0, 0, 8.0);
        else
            c.setClipStart(0, 0, 8.0);
        QCOMPARE(clipAt(c, 0, 0).timelineStartUs, 22 * kSecond);
        QCOMPARE(clipAt(c, 1, 0).timelineStartUs, 22 * kSecond);
        QCOMPARE(clipAt(c, 1, 1).timelineStartUs, 12 * kSecond);
        probe.expectOneStep(move ? "Clip moved" : "Start updated");
    }

    // A move lands where the drag showed it: snapped by the edge nearer a target, exactly on it.
    void snappedMoveLandsOnTheEdge_data()
    {
        // M lasts 2 s, so each drop has two edges that could snap. At 3.02 s the start is 20 ms
        // from N's end at 1 s + 2.04 s. At 9.95 s the end falls on 11.95 s, 50 ms from K, which
        // puts the start at 10 s. At 7.5 s neither 7.5 s nor 9.5 s is close to a neighbour.
        QTest::addColumn<double>("dropped");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("start onto a neighbour ending at 3.04 s") << 3.02 << TimeUs(3040000);
        QTest::newRow("end onto a neighbour starting at 12 s") << 9.95 << 10 * kSecond;
        QTest::newRow("nothing near") << 7.5 << TimeUs(7500000);
    }

    void snappedMoveLandsOnTheEdge()
    {
        QFETCH(double, dropped);
        QFETCH(TimeUs, expected);
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {clipOf("N", kSecond, 2040000), clipOf("M", 6 * kSecond, 2 * kSecond),
                                             clipOf("K", 12 * kSecond, kSecond)})});
        c.setSnapEnabled(true);
        // Puts the playhead at 0, far from the drop times, so that its position has no part in the
        // results.
        c.setPlayheadSeconds(0);
        c.moveClip(0, 1, dropped);
        QCOMPARE(clipAt(c, 0, 1).timelineStartUs, expected);
        // Snapping off: the time as dropped.
        c.undo();
        c.setSnapEnabled(false);
        // M is back at 6 s after the undo. Without snapping it stays at 3.02 s although N runs to
        // 3.04 s, so moveClip accepts the 20 ms overlap instead of pushing M behind N.
        c.moveClip(0, 1, 3.02);
        QCOMPARE(clipAt(c, 0, 1).timelineStartUs, TimeUs(3020000));
    }

    void moveClipRefusesBadInput()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {clipOf("A", kSecond, kSecond)})});
        const EditProbe probe(c);
        // The first two calls name a clip and a track that do not exist; the ones after them use
        // valid indices with a time that cannot be used.
        c.moveClip(0, 1, 2.0);
        c.moveClip(1, 0, 2.0);
        c.moveClip(0, 0, qQNaN());
        c.moveClip(0, 0, qInf());
        // Beyond the timeline's bound (999:59:59.999) a time is none.
        c.moveClip(0, 0, 1e12);
        c.nudgeSelection(-1e12);
        // One second past the bound is already refused. moveClip given the bound itself, as in the
        // table above, stops the clip at the end instead.
        c.setClipStart(0, 0, double(kMaxTimelineUs + kSecond) / 1e6);
        probe.expectNothing();
        // A refused time leaves the project alone but does set a message. It is read once after
        // all the calls, so it does not tell which of them set it.
        QCOMPARE(c.lastMessage(), QStringLiteral("Invalid time value"));
    }

    void nudgeSelection()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {linked(clipOf("A", 2 * kSecond, kSecond), "L"), clipOf("B", 5 * kSecond, kSecond)}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 2 * kSecond, kSecond, ClipType::Audio), "L")})});
        Access::setSelection(c, {{0, 0}, {0, 1}}, 0, 1);
        const EditProbe unchanged(c);
        // 1e-13 s is far less than one microsecond, the unit of the timeline, so it comes to no
        // movement and must not leave an empty undo step. NaN and infinity are dropped in the same
        // way.
        for (const double tiny : {0.0, 1e-13, -1e-13, qQNaN(), qInf()})
            c.nudgeSelection(tiny);
        unchanged.expectNothing();

        // The selection stops as a whole at 0, keeping its spacing; the partner is not selected.
        const EditProbe probe(c);
        // A starts at 2 s, so 2 s is the furthest the selection can go left: A lands at 0 and B
        // goes from 5 s to 3 s. P keeps its 2 s although it is linked to A, whereas moveClip takes
        // the partner along.
        c.nudgeSelection(-10);
        QCOMPARE(starts(c), QList<TimeUs>({0, 3 * kSecond, 2 * kSecond}));
        probe.expectOneStep("Nudge selection");

        // Already at 0: nothing to do, no step.
        const EditProbe stopped(c);
        c.nudgeSelection(-1);
        stopped.expectNothing();

        // Without a list the primary clip is nudged.
        Access::setSelection(c, {}, 0, 1);
        c.nudgeSelection(0.25);
        QCOMPARE(starts(c), QList<TimeUs>({0, 3250000, 2 * kSecond}));
        Access::setSelection(c, {}, -1, -1);
        const EditProbe none(c);
        c.nudgeSelection(1.0);
        none.expectNothing();
    }

    // The clip covers [0, 2 s) and shows source 0.5 s to 4.5 s at speed 2. Refused rows repeat
    // these values in the expected columns, because the clip must come out unchanged.
    void split_data()
    {
        QTest::addColumn<bool>("keepRight"); // split left: the part after the time stays
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<TimeUs>("start");
        QTest::addColumn<TimeUs>("duration");
        QTest::addColumn<TimeUs>("srcIn");
        QTest::addColumn<TimeUs>("srcOut");
        // This cut would remove a piece of just 50 ms. Pieces that short are refused on either
        // side of the cut, and so is a cut exactly on the start.
        QTest::newRow("left 50 ms after the start") << true << 0.05 << false << TimeUs(0) << 2 * kSecond
                                                    << TimeUs(500000) << TimeUs(4500000);
        QTest::newRow("left at the start") << true << 0.0 << false << TimeUs(0) << 2 * kSecond << TimeUs(500000)
                                           << TimeUs(4500000);
        // At speed 2 the first 1.2 s use 2.4 s of source, so the kept part begins at 0.5 s + 2.4 s
        // = 2.9 s and lasts the remaining 0.8 s.
        QTest::newRow("left at 1.2 s") << true << 1.2 << true << TimeUs(1200000) << TimeUs(800000) << TimeUs(2900000) << TimeUs(4500000);
        QTest::newRow("left 50 ms before the end") << true << 1.95 << false << TimeUs(0) << 2 * kSecond << TimeUs(500000)
                                                   << TimeUs(4500000);
        // The same cut seen from the other side: the source now ends at 2.9 s, where the left
        // split began.
        QTest::newRow("right at 1.2 s") << false << 1.2 << true << TimeUs(0) << TimeUs(1200000) << TimeUs(500000) << TimeUs(2900000);
        QTest::newRow("right 50 ms before the end") << false << 1.95 << false << TimeUs(0) << 2 * kSecond
                                                    << TimeUs(500000) << TimeUs(4500000);
        QTest::newRow("right at the start") << false << 0.0 << false << TimeUs(0) << 2 * kSecond << TimeUs(500000)
                                            << TimeUs(4500000);
    }

    // Each row through the command at a time, the selected-clip command and its align twin at the playhead.
    void split()
    {
        QFETCH(bool, keepRight);
        QFETCH(double, seconds);
        QFETCH(bool, accepted);
        QFETCH(TimeUs, start);
        QFETCH(TimeUs, duration);
        QFETCH(TimeUs, srcIn);
        QFETCH(TimeUs, srcOut);
        const MediaAsset asset = assetOf("src", MediaKind::Video, 10 * kSecond);
        // Way 0 passes the time as an argument, ways 1 and 2 take it from the playhead. Each pass
        // needs a new controller, since an accepted split changes the clip and the undo stack.
        for (int way = 0; way < 3; ++way) {
            auto controller = make();
            AppController& c = *controller;
            Clip clip = linked(clipOfAsset("S", asset, 0, 2 * kSecond, 500000), "L");
            clip.srcOutUs = 4500000;
            clip.speed = 2.0;
            Clip partner = clip;
            partner.id = "P";
            partner.type = ClipType::Audio;
            // The clip named "before" comes first in the list but plays later, at 3 s. The subject
            // is therefore index 1, and code that mixed up list position and time order would show
            // here.
            build(c, {trackOf(TrackType::Video, {clipOf("before", 3 * kSecond, kSecond), clip}),
                      trackOf(TrackType::Audio, {partner})},
                  {asset});
            c.setPlayheadUs(secondsToTest(seconds));
            // Ways 1 and 2 depend on the playhead being exactly at the row's time; if it had been
            // moved elsewhere, they would test a different cut.
            QCOMPARE(c.playheadSeconds(), seconds);
            Access::setSelection(c, {{0, 1}}, 0, 1);
            const Clip partnerBefore = clipAt(c, 1, 0);
            const EditProbe probe(c);

            if (way == 0)
                keepRight ? c.splitClipLeftAt(0, 1, seconds) : c.splitClipRightAt(0, 1, seconds);
            else if (way == 1)
                keepRight ? c.splitSelectedClipLeft() : c.splitSelectedClipRight();
            else
                keepRight ? c.alignSelectedClipLeft() : c.alignSelectedClipRight();

            const Clip& result = clipAt(c, 0, 1);
            // The part that is cut off is dropped, not kept as a further clip, so the track still
            // holds two clips.
            QCOMPARE(Access::project(c).tracks.at(0).clips.size(), 2);
            QCOMPARE(result.timelineStartUs, start);
            QCOMPARE(result.timelineDurationUs, duration);
            QCOMPARE(result.srcInUs, srcIn);
            QCOMPARE(result.srcOutUs, srcOut);
            // The linked sound keeps the same part.
            Clip partnerAfter = partnerBefore;
            // The expected partner is its state before the split plus the timing of the result.
            // Comparing whole clips also catches a change to another field, such as its id.
            if (accepted)
                syncLinkedTiming(partnerAfter, result);
            QVERIFY(clipAt(c, 1, 0) == partnerAfter);
            if (!accepted) {
                probe.expectNothing();
                continue;
            }
            // Splitting right keeps the id "S". Splitting left keeps the later part under a new
            // id, which must not be empty.
            QCOMPARE(result.id == "S", !keepRight);
            QVERIFY(!result.id.isEmpty());
            QCOMPARE(result.linkId, QString("L"));
            // Before the split only the video clip was selected; afterwards its partner is
            // selected too, and the video clip stays primary.
            QCOMPARE(c.selection(), pairs({{0, 1}, {1, 0}}));
            QCOMPARE(primary(c), ClipRef({0, 1}));
            probe.expectOneStep(keepRight ? "Split left" : "Split right");
        }
    }

    // The playhead is at 1 s, in the middle of A, where a cut would be possible. The first two
    // calls thus do nothing only because no clip is selected; the others fail on a clip index, a
    // track index and a time.
    void splitWithoutSelectionOrOnBadIndex()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {clipOf("A", 0, 2 * kSecond)})});
        c.setPlayheadUs(kSecond);
        const EditProbe probe(c);
        c.splitSelectedClipLeft();
        c.splitSelectedClipRight();
        c.splitClipLeftAt(0, 1, 1.0);
        c.splitClipRightAt(1, 0, 1.0);
        c.splitClipLeftAt(0, 0, qQNaN());
        probe.expectNothing();
    }

    // The track lists the right piece at index 0, the left one at 1 and an unrelated clip at 2.
    // Merging requires that the source runs on across the joint without a jump.
    void mergeSelectedClips_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<TimeUs>("rightSrcIn"); // of the piece on [1 s, 2 s); continues at 1 s forward
        QTest::addColumn<QList<ClipRef>>("selection");
        QTest::addColumn<bool>("merges");
        // The list holds the right piece first: the merged clip lands at index 0.
        QTest::newRow("both, left first") << false << kSecond << QList<ClipRef>{{0, 1}, {0, 0}} << true;
        QTest::newRow("both, right first") << false << kSecond << QList<ClipRef>{{0, 0}, {0, 1}} << true;
        QTest::newRow("left alone finds its neighbour") << false << kSecond << QList<ClipRef>{{0, 1}} << true;
        // Played backwards, the left piece shows source [1 s, 2 s) from its end, so the right
        // piece must show [0, 1 s) to continue it.
        QTest::newRow("reversed pieces") << true << TimeUs(0) << QList<ClipRef>{{0, 1}, {0, 0}} << true;
        // The left piece ends at 1 s of the source and the right one starts at 1.5 s, so a merged
        // clip would play half a second that neither piece shows.
        QTest::newRow("source does not continue") << false << TimeUs(1500000) << QList<ClipRef>{{0, 1}, {0, 0}} << false;
        QTest::newRow("reversed, source does not continue") << true << kSecond << QList<ClipRef>{{0, 1}, {0, 0}}
                                                            << false;
        QTest::newRow("right alone has no right neighbour") << false << kSecond << QList<ClipRef>{{0, 0}} << false;
        // Three selected clips are refused as a whole, although two of them would merge.
        QTest::newRow("three pairs") << false << kSecond << QList<ClipRef>{{0, 0}, {0, 1}, {0, 2}} << false;
    }

    void mergeSelectedClips()
    {
        QFETCH(bool, reversed);
        QFETCH(TimeUs, rightSrcIn);
        QFETCH(QList<ClipRef>, selection);
        QFETCH(bool, merges);
        const MediaAsset asset = assetOf("src", MediaKind::Video, 10 * kSecond);
        Clip left = clipOfAsset("left", asset, 0, kSecond, reversed ? kSecond : 0);
        Clip right = clipOfAsset("right", asset, kSecond, kSecond, rightSrcIn);
        left.reverse = right.reverse = reversed;
        // The fades differ so that the result shows which one is kept: the merged clip ends where
        // the right piece did and takes its 300 ms.
        left.fadeOutUs = 100000;
        right.fadeOutUs = 300000;
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {right, left, clipOf("far", 5 * kSecond, kSecond)})}, {asset});
        Access::setSelection(c, selection, selection.last().trackIndex, selection.last().clipIndex);
        const EditProbe probe(c);

        c.mergeSelectedClips();
        if (!merges) {
            probe.expectNothing();
            return;
        }
        // The merged clip keeps the id of the left piece but takes the list position of the right
        // one, which was stored first.
        QCOMPARE(clipIds(c), QString("left,far"));
        const Clip& merged = clipAt(c, 0, 0);
        QCOMPARE(merged.timelineStartUs, TimeUs(0));
        QCOMPARE(merged.timelineDurationUs, 2 * kSecond);
        // Forward and reversed pieces both cover source [0, 2 s) together, so one expectation
        // serves both directions.
        QCOMPARE(merged.srcInUs, TimeUs(0));
        QCOMPARE(merged.srcOutUs, 2 * kSecond);
        QCOMPARE(merged.fadeOutUs, TimeUs(300000));
        QCOMPARE(c.selection(), pairs({{0, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
        probe.expectOneStep("Clips merged");
    }

    void unlinkSelectedClips()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {linked(clipOf("V", 0, kSecond), "L"), clipOf("plain", 2 * kSecond, kSecond)}),
                  trackOf(TrackType::Video, {linked(clipOf("other", 0, kSecond), "M")}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 0, kSecond, ClipType::Audio), "L")})});
        c.selectClip(0, 0);
        // selectClip takes the linked partner on track 2 along, so the command starts with both
        // halves of the pair selected.
        QCOMPARE(c.selection(), pairs({{0, 0}, {2, 0}}));
        const EditProbe probe(c);

        c.unlinkSelectedClips();
        QVERIFY(clipAt(c, 0, 0).linkId.isEmpty());
        QVERIFY(clipAt(c, 2, 0).linkId.isEmpty());
        QCOMPARE(clipAt(c, 1, 0).linkId, QString("M"));
        // Once the link is gone the selection shrinks to the primary clip, so that the next edit
        // does not still reach the former partner.
        QCOMPARE(c.selection(), pairs({{0, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
        probe.expectOneStep("Clips unlinked");

        // Neither a clip whose link was just removed nor one that never had a link gives the
        // command something to do, so no step is added.
        const EditProbe none(c);
        c.unlinkSelectedClips();
        c.selectClip(0, 1);
        c.unlinkSelectedClips();
        none.expectNothing();
    }

    void snapTime()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {clipOf("A", 0, 2 * kSecond), clipOf("B", 5 * kSecond, kSecond)})});
        // With snapping off a time passes through unchanged, but negative values and NaN still
        // become 0, so the result is a usable timeline position in both modes.
        QCOMPARE(c.snapTime(1.86), 1.86);
        QCOMPARE(c.snapTime(-1), 0.0);
        QCOMPARE(c.snapTime(qQNaN()), 0.0);
        c.setSnapEnabled(true);
        // A's end at 2 s is 140 ms away and attracts the time. The next line is 150 ms away and is
        // left alone, so the reach ends between the two.
        QCOMPARE(c.snapTime(1.86), 2.0);
        QCOMPARE(c.snapTime(1.85), 1.85); // 150,000 us away: out of reach
        QCOMPARE(c.snapTime(4.9), 5.0);
        QCOMPARE(c.snapTime(-1), 0.0);
        QCOMPARE(c.snapTime(-qInf()), 0.0);
    }

    void assetQueries()
    {
        AssetLibrary library;
        auto controller = make(&library);
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Shape, {}), trackOf(TrackType::Video, {}), trackOf(TrackType::Audio, {})},
              {assetOf("picture", MediaKind::Image, 0), assetOf("song", MediaKind::Audio, 3 * kSecond),
               assetOf("film", MediaKind::Video, 2 * kSecond), assetOf("empty", MediaKind::Video, 0)});
        // The project's assets have reached the library. The asset indices below follow their
        // order: 0 picture, 1 song, 2 film, 3 empty.
        QCOMPARE(library.count(), 4);

        // An image belongs on a shape track and is refused by a video track. Asset 4 and track 3
        // each lie just past the end of their list.
        QVERIFY(c.trackAcceptsAsset(0, 0));
        QVERIFY(!c.trackAcceptsAsset(1, 0));
        QVERIFY(c.trackAcceptsAsset(2, 1));
        QVERIFY(c.trackAcceptsAsset(1, 2));
        QVERIFY(!c.trackAcceptsAsset(1, 4));
        QVERIFY(!c.trackAcceptsAsset(3, 2));
        QVERIFY(!c.trackAcceptsAsset(-1, 2));

        QCOMPARE(c.trackTypeForAsset(0), QString("shape"));
        QCOMPARE(c.trackTypeForAsset(1), QString("audio"));
        QCOMPARE(c.trackTypeForAsset(2), QString("video"));
        // An index without an asset yields "video" as the default type.
        QCOMPARE(c.trackTypeForAsset(9), QString("video"));

        // A picture has no duration of its own and gets 5 s. The film keeps its 2 s, while a video
        // of length 0 and an invalid index get the same 5 s.
        QCOMPARE(c.clipDurationForAssetIndex(0), 5 * kSecond);
        QCOMPARE(c.clipDurationForAssetIndex(2), 2 * kSecond);
        QCOMPARE(c.clipDurationForAssetIndex(3), 5 * kSecond);
        QCOMPARE(c.clipDurationForAssetIndex(-1), 5 * kSecond);

        // This controller has no library. Its project holds the picture, yet the queries give the
        // answers for an unknown asset: not accepted, "video", 5 s.
        auto orphan = make();
        build(*orphan, {trackOf(TrackType::Shape, {})}, {assetOf("picture", MediaKind::Image, 0)});
        QVERIFY(!orphan->trackAcceptsAsset(0, 0));
        QCOMPARE(orphan->trackTypeForAsset(0), QString("video"));
        QCOMPARE(orphan->clipDurationForAssetIndex(0), 5 * kSecond);
    }

    void switchesEmitOnlyOnChange()
    {
        // Takes the controller straight from the fixture, because make() would already have
        // switched snapping off and hidden the default.
        auto controller = fixture.make();
        AppController& c = *controller;
        QVERIFY(c.snapEnabled());
        QVERIFY(!c.rippleEnabled());
        ControllerSignalCounts counts(c);
        c.setSnapEnabled(true);
        c.setRippleEnabled(false);
        QCOMPARE(counts.take(), (QMap<QString, int>()));
        c.setSnapEnabled(false);
        c.setRippleEnabled(true);
        QCOMPARE(counts.take(), (QMap<QString, int>{{"snapEnabledChanged", 1}, {"rippleEnabledChanged", 1}}));
        QVERIFY(!c.snapEnabled());
        QVERIFY(c.rippleEnabled());
    }

private:
    // Converts seconds to microseconds, for example 1.2 to 1200000. split() reads the playhead
    // back to confirm the result.
    static TimeUs secondsToTest(double seconds) { return TimeUs(seconds * 1000000.0); }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// after it.
QTEST_MAIN(TestAppControllerClipOps)
#include "tst_appcontroller_clipops.moc"
