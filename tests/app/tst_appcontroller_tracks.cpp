/*
 * Tests the controller's commands for tracks and bookmarks and a few view settings. A test sets up
 * its state, runs a command, then compares what is stored, which signals were counted since the
 * last take() and what the undo stack holds. Height and waveform changes emit signals but leave no
 * undo entry, while mute, hide, move and remove each push one. The selection is kept as track and
 * clip indices, so moving or removing a track must rewrite the clip list, the primary clip and the
 * selected transition along with it.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Counts = QMap<QString, int>;

namespace {

// What one tracksChanged emits through the controller's own connections.
const Counts kTracksChanged{{"tracksChanged", 1},
                            {"editCapabilitiesChanged", 1},
                            {"selectedClipDataChanged", 1},
                            {"selectedTransitionDataChanged", 1}};

// Track t holds `clipCount` one-second clips "t<t>c<c>" one after the other, the first two joined by a
// transition "t<t>".
Track numberedTrack(int t, int clipCount)
{
    Track track;
    for (int c = 0; c < clipCount; ++c)
        track.clips.append(clipOf(QStringLiteral("t%1c%2").arg(t).arg(c), c * kSecond, kSecond));
    if (clipCount > 1) {
        Transition joint;
        joint.id = QStringLiteral("t%1").arg(t);
        joint.fromClipId = track.clips.at(0).id;
        joint.toClipId = track.clips.at(1).id;
        track.transitions = {joint};
    }
    return track;
}

// value(0) gives an empty track the id of a default Clip. The track index has no such fallback and
// must exist.
QString firstClipId(const Project& project, int track)
{
    return project.tracks.at(track).clips.value(0).id;
}

} // namespace

class TestAppControllerTracks : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Its make() gives a project with one track, so unless a test puts in its own track list,
    // index 0 is good and 1 is the first past the end.
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_tracks"));
    }

    void queriesOutOfRange()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Track& track = Access::project(c).tracks[0];
        // All set away from the fallback values, so a bad index that read track 0 would be
        // noticed.
        track.muted = track.hidden = track.showWaveform = true;
        track.heightScale = 2.0;
        QVERIFY(c.trackMuted(0) && c.trackHidden(0) && c.trackShowWaveform(0));
        QCOMPARE(c.trackHeightScale(0), 2.0);
        for (int bad : {-1, 1}) {
            QVERIFY(!c.trackMuted(bad));
            QVERIFY(!c.trackHidden(bad));
            QVERIFY(!c.trackShowWaveform(bad));
            QCOMPARE(c.trackHeightScale(bad), 1.0);
        }
        QCOMPARE(c.trackHeightScaleMin(), 0.6);
        QCOMPARE(c.trackHeightScaleMax(), 4.0);
    }

    void heightScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("stored");
        QTest::newRow("above the range") << 10.0 << 4.0;
        QTest::newRow("below the range") << 0.1 << 0.6;
        // NaN compares false with both limits and must still not be stored; it ends at the lower
        // one.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.6;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 4.0;
        QTest::newRow("inside") << 2.5 << 2.5;
        QTest::newRow("unchanged") << 1.0 << 1.0;
        QTest::newRow("unchanged within 1e-12") << 1.0 + 1e-13 << 1.0;
    }
    void heightScale()
    {
        QFETCH(double, scale);
        QFETCH(double, stored);
        auto controller = fixture.make();
        AppController& c = *controller;
        ControllerSignalCounts counts(c);
        c.setTrackHeightScale(0, scale);
        QCOMPARE(Access::project(c).tracks.at(0).heightScale, stored);
        // The signals tell an ignored value from a stored one. QCOMPARE on doubles is itself
        // tolerant, so 1.0 + 1e-13 would pass the check above even if it had been written.
        QCOMPARE(counts.take(), stored == 1.0 ? Counts() : kTracksChanged);
        // The height is stored in the project, but a change of it is neither undoable nor counted
        // as unsaved.
        QCOMPARE(Access::undoStack(c).count(), 0);
        QVERIFY(!c.hasUnsavedChanges());

        c.setTrackHeightScale(1, 2.0);
        c.setTrackHeightScale(-1, 2.0);
        QCOMPARE(counts.take(), Counts());
    }

    void nudgeHeightScale_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("stored");
        QTest::newRow("one up") << 0 << 1 << 1.18;
        // Two steps down divide by 1.18 twice: 1 / 1.3924 is about 0.718, still above the lower
        // limit of 0.6.
        QTest::newRow("two down") << 0 << -2 << 1.0 / (1.18 * 1.18);
        QTest::newRow("none") << 0 << 0 << 1.0;
        // Twenty steps up would be 1.18^20, about 27, so the upper limit of 4.0 holds.
        QTest::newRow("clamped") << 0 << 20 << 4.0;
        QTest::newRow("bad index") << 3 << 1 << 1.0;
    }
    void nudgeHeightScale()
    {
        QFETCH(int, trackIndex);
        QFETCH(int, steps);
        QFETCH(double, stored);
        auto controller = fixture.make();
        AppController& c = *controller;
        ControllerSignalCounts counts(c);
        c.nudgeTrackHeightScale(trackIndex, steps);
        QCOMPARE(Access::project(c).tracks.at(0).heightScale, stored);
        QCOMPARE(counts.take(), stored == 1.0 ? Counts() : kTracksChanged);
        QCOMPARE(Access::undoStack(c).count(), 0);
    }

    void showWaveform()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        ControllerSignalCounts counts(c);
        // The waveform starts hidden, so false on track 0 is no change, and track 1 does not
        // exist. Neither emits.
        c.setTrackShowWaveform(0, false);
        c.setTrackShowWaveform(1, true);
        QCOMPARE(counts.take(), Counts());
        c.setTrackShowWaveform(0, true);
        QVERIFY(c.trackShowWaveform(0));
        QCOMPARE(counts.take(), kTracksChanged);
        c.setTrackShowWaveform(0, true);
        QCOMPARE(counts.take(), Counts());
        QCOMPARE(Access::undoStack(c).count(), 0);
    }

    void muteAndHide_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("mute") << false << "Track mute";
        QTest::newRow("hide") << true << "Track visibility";
    }
    void muteAndHide()
    {
        QFETCH(bool, hide);
        QFETCH(QString, undoText);
        auto controller = fixture.make();
        AppController& c = *controller;
        // One body serves both rows; the flag picks the setter here and the getter below, which
        // have the same rules.
        const auto set = [&](int track, bool on) { hide ? c.setTrackHidden(track, on) : c.setTrackMuted(track, on); };
        const auto get = [&](int track) { return hide ? c.trackHidden(track) : c.trackMuted(track); };
        const QJsonObject original = Access::project(c).toJson();

        set(1, true);
        set(0, false);
        // So far one bad index and one unchanged value, and neither pushed. Of the two equal calls
        // that follow, the first alone makes an entry.
        QCOMPARE(Access::undoStack(c).count(), 0);
        set(0, true);
        set(0, true);
        QVERIFY(get(0));
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).undoText(), undoText);
        QVERIFY(c.hasUnsavedChanges());
        QCOMPARE(c.lastMessage(), QString());

        c.undo();
        QVERIFY(!get(0));
        QCOMPARE(Access::project(c).toJson(), original);
    }

    void moveTrackRemapsTheSelection()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        // The ids carry the starting track number, so a moved track can be told from its new
        // index.
        project.tracks = {numberedTrack(0, 1), numberedTrack(1, 2), numberedTrack(2, 1)};
        const QJsonObject original = project.toJson();
        // This also selects clip (1, 0), as the list checked below shows. Adding (0, 0) makes that
        // clip primary, and adding (1, 0) again returns the primary without listing it twice.
        c.selectTransition(1, 0);
        c.addToSelection(0, 0);
        c.addToSelection(1, 0); // listed: only the primary moves back
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{1, 0}, {0, 0}}));
        QCOMPARE(primary(c), ClipRef({1, 0}));

        ControllerSignalCounts counts(c);
        // A move to its own place and any index outside 0 to 2 are ignored; 3 is not taken as the
        // end.
        for (const auto& [from, to] : {std::pair{1, 1}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{3, 0},
                                       std::pair{0, 3}})
            c.moveTrack(from, to);
        QCOMPARE(counts.take(), Counts());
        QCOMPARE(Access::undoStack(c).count(), 0);

        // The second argument is the index the track has afterwards. Tracks 1 and 2 shift up to 0
        // and 1, so (1, 0) becomes (0, 0) and (0, 0) becomes (2, 0), in the same list order.
        c.moveTrack(0, 2);
        QCOMPARE(QStringList({firstClipId(project, 0), firstClipId(project, 1), firstClipId(project, 2)}),
                 QStringList({"t1c0", "t2c0", "t0c0"}));
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{0, 0}, {2, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
        QCOMPARE(transitionSelection(c), ClipRef({0, 0}));
        QCOMPARE(c.selectedTransitionData().value("id").toString(), QStringLiteral("t1"));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Move track"));

        c.moveTrack(2, 0);
        QCOMPARE(project.toJson(), original);
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{1, 0}, {0, 0}}));
        QCOMPARE(primary(c), ClipRef({1, 0}));
        QCOMPARE(transitionSelection(c), ClipRef({1, 0}));

        // The reverse move was a second entry and not an undo, hence two undo calls.
        c.undo();
        c.undo();
        QCOMPARE(project.toJson(), original);
    }

    void removeTrackRemapsTheSelection_data()
    {
        QTest::addColumn<int>("transitionTrack");
        QTest::addColumn<ClipRef>("expectedTransition");
        // Track 1 goes. A transition on it is deselected, and one on track 2 follows its track to
        // index 1.
        QTest::newRow("transition on the removed track") << 1 << ClipRef{-1, -1};
        QTest::newRow("transition below it") << 2 << ClipRef{1, 0};
    }
    void removeTrackRemapsTheSelection()
    {
        QFETCH(int, transitionTrack);
        QFETCH(ClipRef, expectedTransition);
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.tracks = {numberedTrack(0, 1), numberedTrack(1, 4), numberedTrack(2, 2)};
        const QJsonObject original = project.toJson();
        c.selectTransition(transitionTrack, 0);
        Access::setSelection(c, {{0, 0}, {1, 3}, {2, 1}}, 1, 3);

        c.removeTrack(3);
        c.removeTrack(-1);
        QCOMPARE(Access::undoStack(c).count(), 0);

        c.removeTrack(1);
        QCOMPARE(project.tracks.size(), 2);
        QCOMPARE(firstClipId(project, 1), QStringLiteral("t2c0"));
        // (1, 3) goes with its track and (2, 1) becomes (1, 1). The primary was the removed clip,
        // so it passes to a clip that is left.
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{0, 0}, {1, 1}}));
        QCOMPARE(primary(c), ClipRef({1, 1}));
        QCOMPARE(transitionSelection(c), expectedTransition);
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Delete track"));

        c.undo();
        QCOMPARE(project.toJson(), original);
    }

    void removeTheOnlyTrack()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.tracks[0].clips = {clipOf("a", 0, kSecond)};
        const QJsonObject original = project.toJson();
        c.selectClip(0, 0);
        c.removeTrack(0);
        // The last track may go too. With nothing left to select, the primary reads (-1, -1).
        QVERIFY(project.tracks.isEmpty());
        QCOMPARE(primary(c), ClipRef({-1, -1}));
        QVERIFY(Access::selectionPairs(c).isEmpty());
        c.undo();
        QCOMPARE(project.toJson(), original);
    }

    void bookmarks()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.bookmarks = {Bookmark{2500000, QStringLiteral("Intro")}, Bookmark{kSecond, QStringLiteral("")}};
        // Stored in microseconds and handed out in seconds: 2500000 becomes 2.5. The order is that
        // of the list and not of time, so index 0 is the later bookmark.
        QCOMPARE(c.bookmarks(), QVariantList({QVariantMap{{"seconds", 2.5}, {"label", "Intro"}},
                                              QVariantMap{{"seconds", 1.0}, {"label", ""}}}));

        ControllerSignalCounts counts(c);
        c.removeBookmark(2);
        c.removeBookmark(-1);
        QCOMPARE(counts.take(), Counts());

        const QJsonObject original = project.toJson();
        c.removeBookmark(0);
        QCOMPARE(c.bookmarks(), QVariantList({QVariantMap{{"seconds", 1.0}, {"label", ""}}}));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Remove bookmark"));
        QCOMPARE(counts.take().value("bookmarksChanged"), 1);
        c.undo();
        // The undo brings the bookmark back and must tell the view as well, so the signal comes
        // once for each direction.
        QCOMPARE(counts.take().value("bookmarksChanged"), 1);
        QCOMPARE(project.toJson(), original);
    }

    void goToBookmarkMovesThePlayhead()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        // This clip makes the timeline 10 s long, which is where the bookmark at 30 s ends up.
        project.tracks[0].clips = {clipOf("v", 0, 10 * kSecond)};
        project.bookmarks = {Bookmark{2500000, QString()}, Bookmark{30 * kSecond, QString()}};
        QSignalSpy playhead(&c, &AppController::playheadSecondsChanged);

        c.goToBookmark(0);
        QCOMPARE(c.playheadSeconds(), 2.5);
        QCOMPARE(c.playback()->playheadUs(), 2500000);
        c.goToBookmark(1); // past the end
        QCOMPARE(c.playheadSeconds(), 10.0);
        QCOMPARE(c.playback()->playheadUs(), 10 * kSecond);
        QCOMPARE(playhead.count(), 2);
        c.goToBookmark(2);
        c.goToBookmark(-1);
        QCOMPARE(playhead.count(), 2);
        QCOMPARE(c.playheadSeconds(), 10.0);
    }

    void viewStateSettersEmitOnChange()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        ControllerSignalCounts counts(c);
        // These are the starting values, so no setter has anything to report.
        c.setSubtitleEditing(false);
        c.setSelectedSubtitleCue(-1);
        c.setDraggingAssetIndex(-1);
        QCOMPARE(counts.take(), Counts());

        // The second round repeats the values of the first, so a count of 1 shows that a repeat is
        // silent.
        for (int round = 0; round < 2; ++round) {
            c.setSubtitleEditing(true);
            c.setSelectedSubtitleCue(3);
            c.setDraggingAssetIndex(2);
        }
        QCOMPARE(counts.take(), Counts({{"subtitleEditingChanged", 1}, {"selectedSubtitleCueChanged", 1},
                                        {"draggingAssetIndexChanged", 1}}));
        QVERIFY(c.subtitleEditing());
        QCOMPARE(c.selectedSubtitleCue(), 3);
        QCOMPARE(c.draggingAssetIndex(), 2);
    }
};

QTEST_MAIN(TestAppControllerTracks)
#include "tst_appcontroller_tracks.moc"
