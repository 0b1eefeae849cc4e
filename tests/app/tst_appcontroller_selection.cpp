/*
 * Tests how AppController builds a clip selection from clicks and lists of pairs, and what follows
 * from it: the signals sent, the clip id handed to the composer, and whether merge, unlink and
 * separate audio are offered. The tests write tracks straight into the project through Access,
 * call the controller's public methods and compare the outcome. A pair is a track index and a clip
 * index into the project's lists, so the order in which a test lists its clips fixes the numbers
 * it expects. Signal counters and spies are created after the setup calls, so that they count only
 * the step under test.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "MediaFixtures.h"
#include "app/AppControllerTestAccess.h"
#include "app/AssetLibraryTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Counts = QMap<QString, int>;

namespace {

// Fields other than the type and the clips keep the defaults of Track; a test that needs
// transitions adds them to the result.
Track trackOf(TrackType type, const QList<Clip>& clips)
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

// The form in which setSelection() takes an entry and selection() returns one. The key names
// matter, because a missing key reads as 0 instead of being rejected.
QVariantMap pair(int track, int clip)
{
    return {{QStringLiteral("track"), track}, {QStringLiteral("clip"), clip}};
}

// Keeps the order of the refs. The comparisons against selection() therefore check the order of
// the pairs as well as their presence.
QVariantList pairs(const QList<ClipRef>& refs)
{
    QVariantList list;
    for (const ClipRef& ref : refs)
        list.append(pair(ref.trackIndex, ref.clipIndex));
    return list;
}

// Track 0: video "v0" [0, 2 s) linked to audio "a0" of track 1, video "v1" [2 s, 4 s) joined to it by a
// transition. Track 1: "a0" [0, 2 s).
void linkedTimeline(Project& project)
{
    Clip v0 = clipOf("v0", 0, 2 * kSecond);
    Clip a0 = clipOf("a0", 0, 2 * kSecond, ClipType::Audio);
    // The shared link id is what makes the two clips partners; "v1" has none and so is selected
    // alone.
    v0.linkId = a0.linkId = QStringLiteral("link");
    Track video = trackOf(TrackType::Video, {v0, clipOf("v1", 2 * kSecond, 2 * kSecond)});
    Transition joint;
    joint.id = QStringLiteral("t");
    joint.fromClipId = QStringLiteral("v0");
    joint.toClipId = QStringLiteral("v1");
    video.transitions = {joint};
    // Replaces whatever tracks the project had, so the video track is index 0 and the audio track
    // index 1.
    project.tracks = {video, trackOf(TrackType::Audio, {a0})};
}

// A video piece of one source: source range [srcIn, srcIn + duration) placed at `start`.
Clip piece(const QString& id, TimeUs startUs, TimeUs srcInUs, TimeUs durationUs)
{
    // All pieces share one asset and path, so whether one continues another depends only on their
    // times and tracks.
    Clip clip = clipOf(id, startUs, durationUs);
    clip.assetId = QStringLiteral("asset");
    clip.path = QStringLiteral("/media/source.mp4");
    clip.srcInUs = srcInUs;
    // The source range is as long as the clip on the timeline: start 1 s, source 4 s, duration 1 s
    // gives timeline [1 s, 2 s) and source [4 s, 5 s).
    clip.srcOutUs = srcInUs + durationUs;
    return clip;
}

MediaAsset videoAsset(const QString& id, const QString& path)
{
    // The audio facts stay at their defaults; tests that need a settled asset set them on the
    // result.
    MediaAsset asset;
    asset.id = id;
    asset.path = path;
    asset.kind = MediaKind::Video;
    return asset;
}

// A one-second video clip of the asset at `startUs`.
Clip clipOfAsset(const QString& id, TimeUs startUs, const MediaAsset& asset)
{
    Clip clip = clipOf(id, startUs, kSecond);
    clip.assetId = asset.id;
    clip.path = asset.path;
    return clip;
}

} // namespace

class TestAppControllerSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Shared by all tests of the class and outlives their controllers, which are local to each
    // test. Its composer keeps the options of the last render, which the title test reads.
    ControllerFixture fixture;

private slots:
    // Qt Test runs this once before the other slots, so the settings are set up before the first
    // controller is made.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_selection"));
    }

    void selectClipTakesTheLinkedPartners()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        linkedTimeline(Access::project(c));
        // Gives the following selectClip() a transition selection to clear; this is why
        // selectedTransitionDataChanged is among the expected signals.
        c.selectTransition(0, 0);
        QCOMPARE(transitionSelection(c), ClipRef({0, 0}));
        ControllerSignalCounts counts(c);

        c.selectClip(0, 0);
        // The clicked clip comes first and stays the primary, with its partner behind it. This
        // differs from setSelection(), where the last listed pair becomes the primary.
        QCOMPARE(c.selection(), pairs({{0, 0}, {1, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
        QCOMPARE(transitionSelection(c), ClipRef({-1, -1}));
        // One signal of each kind, although two pairs were selected.
        QCOMPARE(counts.take(), Counts({{"selectionChanged", 1}, {"selectedClipDataChanged", 1},
                                        {"editCapabilitiesChanged", 1}, {"selectedTransitionDataChanged", 1}}));
        QVERIFY(c.selectionContains(0, 0));
        QVERIFY(c.selectionContains(1, 0));
        QVERIFY(!c.selectionContains(0, 1));

        // From the partner's side the partner comes first.
        c.selectClip(1, 0);
        QCOMPARE(c.selection(), pairs({{1, 0}, {0, 0}}));
        QCOMPARE(primary(c), ClipRef({1, 0}));
        counts.take();

        // Two tracks exist and track 0 has two clips, so {2, 0} and {0, 2} are one past the end
        // and the other two are negative. A bad index leaves the selection as it was; it does not
        // clear it.
        for (const ClipRef& bad : {ClipRef{2, 0}, ClipRef{0, 2}, ClipRef{-1, 0}, ClipRef{0, -1}})
            c.selectClip(bad.trackIndex, bad.clipIndex);
        QCOMPARE(counts.take(), Counts());
        QCOMPARE(c.selection(), pairs({{1, 0}, {0, 0}}));
    }

    // The expected pairs refer to linkedTimeline(): (0, 0) and (1, 0) are partners, (0, 1) is
    // unlinked. A partner is inserted right behind the entry that brings it in, and the last pair
    // of the finished list is the primary.
    void setSelection_data()
    {
        QTest::addColumn<QVariantList>("entries");
        QTest::addColumn<QVariantList>("expected");
        QTest::addColumn<ClipRef>("expectedPrimary");
        // (0, 1) adds itself, then (0, 0) adds itself and its partner (1, 0), which ends up last
        // and so becomes the primary.
        QTest::newRow("partner of the last entry becomes the primary")
            << QVariantList{pair(0, 1), pair(0, 0)} << pairs({{0, 1}, {0, 0}, {1, 0}}) << ClipRef{1, 0};
        // Only the track is given, so the entry means (1, 0), which brings in (0, 0).
        QTest::newRow("a missing key reads 0") << QVariantList{QVariantMap{{"track", 1}}}
                                               << pairs({{1, 0}, {0, 0}}) << ClipRef{0, 0};
        // There is no track 2 or -1 and no clip 5 on track 0; only (0, 1) is left, and the invalid
        // entries after it do not take the primary away.
        QTest::newRow("invalid entries add nothing")
            << QVariantList{pair(2, 0), pair(0, 1), pair(0, 5), pair(-1, 0)} << pairs({{0, 1}}) << ClipRef{0, 1};
        // (1, 0) has already brought in (0, 0), so the two explicit (0, 0) entries add nothing.
        QTest::newRow("listed pairs once") << QVariantList{pair(1, 0), pair(0, 0), pair(0, 0)}
                                           << pairs({{1, 0}, {0, 0}}) << ClipRef{0, 0};
        // Unlike selectClip() with a bad index, a list without a valid entry empties the
        // selection.
        QTest::newRow("nothing valid clears") << QVariantList{pair(3, 3)} << QVariantList() << ClipRef{-1, -1};
        QTest::newRow("empty clears") << QVariantList() << QVariantList() << ClipRef{-1, -1};
    }
    void setSelection()
    {
        QFETCH(QVariantList, entries);
        QFETCH(QVariantList, expected);
        QFETCH(ClipRef, expectedPrimary);
        auto controller = fixture.make();
        AppController& c = *controller;
        linkedTimeline(Access::project(c));
        // Leaves clip (0, 0) and a transition selected, so the rows that clear have something to
        // change too and the same four signals are expected for every row.
        c.selectTransition(0, 0);
        ControllerSignalCounts counts(c);

        c.setSelection(entries);
        QCOMPARE(c.selection(), expected);
        QCOMPARE(primary(c), expectedPrimary);
        QCOMPARE(transitionSelection(c), ClipRef({-1, -1}));
        QCOMPARE(counts.take(), Counts({{"selectionChanged", 1}, {"selectedClipDataChanged", 1},
                                        {"editCapabilitiesChanged", 1}, {"selectedTransitionDataChanged", 1}}));
    }

    void addToSelectionAppendsAndMovesThePrimary()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        linkedTimeline(Access::project(c));
        // Selecting the transition lists its left clip (0, 0) without the linked partner, so the
        // first addition starts from exactly one pair.
        c.selectTransition(0, 0);
        ControllerSignalCounts counts(c);
        // Adding clips leaves the selected transition alone, so selectedTransitionDataChanged must
        // not appear here.
        const Counts selectionOnly{
            {"selectionChanged", 1}, {"selectedClipDataChanged", 1}, {"editCapabilitiesChanged", 1}};

        c.addToSelection(0, 1);
        QCOMPARE(c.selection(), pairs({{0, 0}, {0, 1}}));
        QCOMPARE(primary(c), ClipRef({0, 1}));
        QCOMPARE(counts.take(), selectionOnly);

        c.addToSelection(1, 0); // the partner (0, 0) is listed already
        QCOMPARE(c.selection(), pairs({{0, 0}, {0, 1}, {1, 0}}));
        QCOMPARE(primary(c), ClipRef({1, 0}));
        counts.take();

        // Adding a listed pair again keeps the list and its order but moves the primary there,
        // which still sends the selection signals.
        c.addToSelection(0, 0);
        QCOMPARE(c.selection(), pairs({{0, 0}, {0, 1}, {1, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
        QCOMPARE(counts.take(), selectionOnly);
        QCOMPARE(transitionSelection(c), ClipRef({0, 0}));

        // One past the last clip of track 0: nothing is added, no signal is sent and the primary
        // stays.
        c.addToSelection(0, 2);
        QCOMPARE(counts.take(), Counts());
        QCOMPARE(primary(c), ClipRef({0, 0}));
    }

    void selectAllClipsListsTracksThenClips()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        // Without clips there is nothing to list, and the primary is (-1, -1).
        c.selectAllClips();
        QCOMPARE(c.selection(), QVariantList());
        QCOMPARE(primary(c), ClipRef({-1, -1}));

        // Clip "b" starts at 5 s but has index 0, so it is listed before "a": the order is that of
        // the lists, not of time. The empty audio track adds no pair but keeps its index, which
        // makes the text clip (2, 0).
        Access::project(c).tracks = {trackOf(TrackType::Video, {clipOf("b", 5 * kSecond, kSecond), clipOf("a", 0, kSecond)}),
                                     trackOf(TrackType::Audio, {}),
                                     trackOf(TrackType::Text, {clipOf("t", 0, kSecond, ClipType::Text)})};
        c.selectAllClips();
        QCOMPARE(c.selection(), pairs({{0, 0}, {0, 1}, {2, 0}}));
        QCOMPARE(primary(c), ClipRef({2, 0}));
    }

    void selectionContainsOnlyListedPairs()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        linkedTimeline(Access::project(c));
        // An empty list with a primary set: selectionContains() looks at the list alone and
        // ignores the primary.
        Access::setSelection(c, {}, 0, 1);
        QCOMPARE(c.selection(), QVariantList());
        QVERIFY(!c.selectionContains(0, 1));
    }

    // Each step expects another id than the step before, so a composite of an earlier step never passes.
    void selectingATitleHandsItToTheEngine()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.tracks[0].clips = {clipOf("v", 0, 5 * kSecond)};
        // The title spans [1 s, 3 s) over the video's [0, 5 s), so the playhead at 1.5 s falls
        // within both.
        project.tracks.append(trackOf(TrackType::Text, {clipOf("title", kSecond, 2 * kSecond, ClipType::Text)}));
        c.setPlayheadSeconds(1.5);
        // Reads the last render the composer was asked for. The render may come after the call
        // that causes it, which is why the checks poll with QTRY_COMPARE.
        const auto excluded = [&] { return fixture.composer.lastRenderOptions().excludedClipId; };

        c.selectClip(1, 0);
        QTRY_COMPARE(excluded(), QStringLiteral("title"));
        c.selectClip(0, 0);
        QTRY_COMPARE(excluded(), QString());
        c.setSelection(pairs({{1, 0}}));
        QTRY_COMPARE(excluded(), QStringLiteral("title"));
        // The title is still selected, but during playback no clip is excluded, so it has to be
        // part of the composite again.
        c.setPlaying(true);
        QTRY_COMPARE(excluded(), QString());
        c.setPlaying(false);
    }

    void mergeAvailable_data()
    {
        QTest::addColumn<QList<ClipRef>>("listed");
        QTest::addColumn<ClipRef>("primaryPair");
        QTest::addColumn<bool>("rightPieceOnSecondTrack");
        QTest::addColumn<bool>("expected");
        // Track 0 lists the right piece first: index 0 continues index 1.
        const ClipRef left{0, 1};
        // Names the pieces by their place in time; their indices run the other way, so a check
        // that took list order for time order would fail.
        const ClipRef right{0, 0};
        QTest::newRow("both pieces") << QList<ClipRef>{left, right} << right << false << true;
        QTest::newRow("both pieces, right one first") << QList<ClipRef>{right, left} << left << false << true;
        // A single piece can merge with the clip that continues it on the same track, here the
        // piece at index 0.
        QTest::newRow("one piece continued on its right") << QList<ClipRef>{left} << left << false << true;
        // With an empty list the primary stands in for the selection.
        QTest::newRow("the primary alone") << QList<ClipRef>{} << left << false << true;
        // The search goes to the right only: the right piece ends at 2 s and the next clip starts
        // at 5 s.
        QTest::newRow("one piece continuing the one on its left") << QList<ClipRef>{right} << right << false << false;
        QTest::newRow("pieces on two tracks") << QList<ClipRef>{{0, 0}, {1, 0}} << ClipRef{1, 0} << true << false;
        QTest::newRow("continuation on another track") << QList<ClipRef>{{0, 0}} << ClipRef{0, 0} << true << false;
        // Two of the three continue each other, yet more than two listed pairs are never mergeable
        // here.
        QTest::newRow("three pairs") << QList<ClipRef>{left, right, {0, 2}} << left << false << false;
        QTest::newRow("nothing") << QList<ClipRef>{} << ClipRef{-1, -1} << false << false;
    }
    void mergeAvailable()
    {
        QFETCH(QList<ClipRef>, listed);
        QFETCH(ClipRef, primaryPair);
        QFETCH(bool, rightPieceOnSecondTrack);
        QFETCH(bool, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        // The left piece plays source [3 s, 4 s) at [0, 1 s) and the right one source [4 s, 5 s)
        // at [1 s, 2 s), so they meet both on the timeline and in the source. The third piece
        // touches neither.
        const Clip leftPiece = piece("left", 0, 3 * kSecond, kSecond);
        const Clip rightPiece = piece("right", kSecond, 4 * kSecond, kSecond);
        const Clip other = piece("other", 5 * kSecond, 0, kSecond);
        if (rightPieceOnSecondTrack) {
            Access::project(c).tracks = {trackOf(TrackType::Video, {leftPiece}), trackOf(TrackType::Video, {rightPiece})};
        } else {
            Access::project(c).tracks = {trackOf(TrackType::Video, {rightPiece, leftPiece, other})};
        }
        // Set directly, because the rows need lists and primaries that selecting by clicks would
        // not give, such as a primary with an empty list.
        Access::setSelection(c, listed, primaryPair.trackIndex, primaryPair.clipIndex);
        QCOMPARE(c.canMergeSelection(), expected);
    }

    void unlinkAvailableFollowsALinkId()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        linkedTimeline(Access::project(c));
        c.selectClip(0, 1);
        QVERIFY(!c.canUnlinkSelection());
        // Lists the linked "a0" and its partner "v0" next to the unlinked "v1"; one linked clip in
        // the list is enough.
        c.addToSelection(1, 0);
        QVERIFY(c.canUnlinkSelection());
        // As with merging, the primary counts when the list is empty.
        Access::setSelection(c, {}, 0, 0);
        QVERIFY(c.canUnlinkSelection());
        // Track 4 does not exist; such a stale pair is passed over, and "v1" has no link.
        Access::setSelection(c, {{0, 1}, {4, 0}}, 0, 1);
        QVERIFY(!c.canUnlinkSelection());
    }

    void separateAudioAvailable_data()
    {
        QTest::addColumn<bool>("hasAudioKnown");
        QTest::addColumn<bool>("hasAudio");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<bool>("suppressEmbeddedAudio");
        QTest::addColumn<bool>("expected");
        // Once hasAudioKnown is set, hasAudio decides alone: a sample rate of 0 does not deny
        // sound here, nor does 48000 prove it in the next row.
        QTest::newRow("settled with sound") << true << true << 0 << false << true;
        QTest::newRow("settled silent") << true << false << 48000 << false << false;
        // Before the asset is settled, a known sample rate is enough to say yes without probing
        // the file.
        QTest::newRow("unsettled with known stream facts") << false << false << 48000 << false << true;
        // The clip's own flag overrides what the asset says.
        QTest::newRow("embedded sound suppressed") << true << true << 48000 << true << false;
    }
    void separateAudioAvailable()
    {
        QFETCH(bool, hasAudioKnown);
        QFETCH(bool, hasAudio);
        QFETCH(int, sampleRate);
        QFETCH(bool, suppressEmbeddedAudio);
        QFETCH(bool, expected);
        // Declared before the controller that uses it, so it is destroyed after it.
        AssetLibrary library;
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        Project& project = Access::project(c);
        MediaAsset asset = videoAsset("v", "/media/v.mp4");
        asset.hasAudioKnown = hasAudioKnown;
        asset.hasAudio = hasAudio;
        asset.sampleRate = sampleRate;
        project.addAsset(asset);
        Clip clip = clipOfAsset("clip", 0, asset);
        clip.suppressEmbeddedAudio = suppressEmbeddedAudio;
        project.tracks[0].clips = {clip};
        c.selectClip(0, 0);
        QCOMPARE(c.canSeparateAudioSelection(), expected);
        // The facts at hand answer the question in every row, so asking must not start a probe.
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), 0);
    }

    void separateAudioSkipsClipsWithoutSound()
    {
        AssetLibrary library;
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        Project& project = Access::project(c);
        MediaAsset silent = videoAsset("silent", "/media/silent.mp4");
        // Settled with hasAudio left at its default, which makes the asset silent without a probe.
        silent.hasAudioKnown = true;
        MediaAsset sound = videoAsset("sound", "/media/sound.mp4");
        sound.hasAudioKnown = sound.hasAudio = true;
        project.addAsset(silent);
        project.addAsset(sound);
        Clip noPath = clipOfAsset("second", 2 * kSecond, sound);
        noPath.path.clear();
        // Clip "lost" refers to an asset that was never added to the project, and "second" has an
        // asset with sound but no path of its own. Only "third" can give up its audio.
        project.tracks[0].clips = {clipOfAsset("first", 0, silent),
                                   clipOfAsset("lost", kSecond, videoAsset("gone", "/media/gone.mp4")), noPath,
                                   clipOfAsset("third", 3 * kSecond, sound)};

        c.setSelection(pairs({{0, 0}, {0, 1}, {0, 2}}));
        QVERIFY(!c.canSeparateAudioSelection()); // "second" has no media path
        // One clip with sound is enough; the unsuitable ones beside it do not block the command.
        c.addToSelection(0, 3);
        QVERIFY(c.canSeparateAudioSelection());
    }

    void separateAudioSettlesThroughTheLibrary()
    {
        // A real file is needed here, because the library has to probe it to find the sound.
        const QString path = MediaFixtures::hdVideoWithAac();
        QVERIFY(!path.isEmpty());
        AssetLibrary library;
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        Project& project = Access::project(c);
        const MediaAsset movie = videoAsset("movie", path);
        const QString assetId = project.addAsset(movie);
        project.tracks[0].clips = {clipOfAsset("clip", 0, movie)};
        c.selectClip(0, 0);

        QSignalSpy capabilities(&c, &AppController::editCapabilitiesChanged);
        // Asking is what starts the probe: the answer is no for now and one job is running. The
        // change is announced later by signal, not from within this call.
        QVERIFY(!c.canSeparateAudioSelection());
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), 1);
        QVERIFY(capabilities.isEmpty());
        // The result arrives through the event loop; editCapabilitiesChanged tells listeners to
        // ask again.
        QTRY_VERIFY_WITH_TIMEOUT(!capabilities.isEmpty(), 20000);
        QVERIFY(project.asset(assetId)->hasAudioKnown);
        QVERIFY(c.canSeparateAudioSelection());
        // The result is stored in the project's asset, so asking again starts no second job.
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
QTEST_MAIN(TestAppControllerSelection)
#include "tst_appcontroller_selection.moc"
