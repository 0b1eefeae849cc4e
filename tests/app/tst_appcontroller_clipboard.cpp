/*
 * Drives a real AppController through copy, cut, paste, duplicate, a move between tracks and the
 * separation of a video's sound into its own clip. A typical test builds a small timeline, sets a
 * selection, takes an EditProbe just before the action it covers, then checks positions, link ids,
 * selection and the undo step. Clips are addressed as track index and clip index. Times are
 * microseconds, except the start given to moveClipToTrack, which is in seconds. Controllers are
 * made anew for a test or data row, so none carries its timeline into the next.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/AssetLibraryTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

namespace {

QList<ClipRef> selectionOf(AppController& c)
{
    return Access::selectionPairs(c);
}

// A video asset whose sound is described by the flags.
MediaAsset filmAsset(bool known, bool hasAudio, int sampleRate, int channels)
{
    MediaAsset asset = assetOf("film", MediaKind::Video, 20 * kSecond);
    asset.hasAudioKnown = known;
    asset.hasAudio = hasAudio;
    asset.sampleRate = sampleRate;
    asset.channels = channels;
    return asset;
}

} // namespace

class TestAppControllerClipboard : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Members are destroyed in reverse order, so the fixture goes before settingsDir removes its
    // directory. Keep it declared after settingsDir.
    ControllerFixture fixture;

    // Snapping is off so that a clip lands exactly where a test puts it, such as 3.2 s in
    // moveClipToTrack, and is not drawn to a nearby edge. The library is passed as a bare pointer:
    // the caller keeps ownership and declares it before the controller, so that it is destroyed
    // after it.
    std::unique_ptr<AppController> make(AssetLibrary* library = nullptr)
    {
        auto controller = fixture.make(library);
        controller->setSnapEnabled(false);
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_clipboard"));
    }

    // The earliest copied clip lands on the playhead and the other keeps its distance from it. In
    // the second row the audio at 3 s is the earliest: with the playhead at 1 s it goes to 1 s,
    // and the video goes to 1 + (5 - 3) = 3 s.
    void pasteKeepsSpacingFromThePlayhead_data()
    {
        QTest::addColumn<TimeUs>("videoStartUs");
        QTest::addColumn<TimeUs>("audioStartUs");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<TimeUs>("videoPastedUs");
        QTest::addColumn<TimeUs>("audioPastedUs");
        QTest::newRow("later") << 10 * kSecond << 12 * kSecond << 30 * kSecond << 30 * kSecond << 32 * kSecond;
        // The copy at 3 s lands on top of the original at 5 s: no overlap is resolved.
        QTest::newRow("earlier, overlapping") << 5 * kSecond << 3 * kSecond << kSecond << 3 * kSecond << kSecond;
    }

    void pasteKeepsSpacingFromThePlayhead()
    {
        QFETCH(TimeUs, videoStartUs);
        QFETCH(TimeUs, audioStartUs);
        QFETCH(TimeUs, playheadUs);
        QFETCH(TimeUs, videoPastedUs);
        QFETCH(TimeUs, audioPastedUs);
        auto controller = make();
        AppController& c = *controller;
        // B keeps the timeline long enough for every playhead of the table.
        build(c, {trackOf(TrackType::Audio, {clipOf("B", 0, 40 * kSecond, ClipType::Audio)}),
                  trackOf(TrackType::Video, {clipOf("V", videoStartUs, 4 * kSecond)}),
                  trackOf(TrackType::Audio, {clipOf("A", audioStartUs, 4 * kSecond, ClipType::Audio)})});
        Access::setSelection(c, {{1, 0}, {2, 0}}, 2, 0);
        c.copySelection();
        c.setPlayheadUs(playheadUs);
        // Taken after the copy and the playhead move, so that what it expects covers the paste
        // alone.
        const EditProbe probe(c);

        c.pasteAtPlayhead();
        // Each copy goes to the first track of its source track's type.
        QCOMPARE(Access::project(c).tracks.at(1).clips.size(), 2);
        QCOMPARE(Access::project(c).tracks.at(0).clips.size(), 2);
        // A copy is found behind the clips already on its track, whatever its time. In the second
        // row the video copy starts at 3 s, yet has index 1 after the original at 5 s, so index
        // order is not time order here.
        const Clip& video = clipAt(c, 1, 1);
        const Clip& audio = clipAt(c, 0, 1);
        QCOMPARE(video.timelineStartUs, videoPastedUs);
        QCOMPARE(audio.timelineStartUs, audioPastedUs);
        // 36 characters is the length of a UUID written without braces: the copy got a new id
        // instead of keeping "V".
        QCOMPARE(video.id.size(), 36);
        QVERIFY(audio.id != "A" && audio.id != video.id);
        // The selection moves to the copies in the order in which their sources were selected. The
        // primary clip follows too: it was the audio at {2, 0}, so it is now that clip's copy at
        // {0, 1}.
        QCOMPARE(selectionOf(c), QList<ClipRef>({{1, 1}, {0, 1}}));
        QCOMPARE(primary(c), ClipRef({0, 1}));
        QCOMPARE(c.lastMessage(), QString());
        probe.expectOneStep("Paste");
    }

    void pasteMakesAMissingTrackAtTheTop()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Text, {clipOf("T", 2 * kSecond, kSecond, ClipType::Text)}),
                  trackOf(TrackType::Video, {clipOf("V", 0, kSecond)})});
        Access::setSelection(c, {{1, 0}, {0, 0}}, 0, 0);
        c.copySelection();
        // Replacing the timeline after the copy leaves the clipboard with a text clip that has no
        // text track to go to. It also shows that the clipboard holds clips, not positions in the
        // old timeline.
        build(c, {trackOf(TrackType::Video, {clipOf("V", 0, 20 * kSecond)})});
        c.setPlayheadUs(10 * kSecond);

        c.pasteAtPlayhead();
        // The new track is inserted at index 0, which pushes the video track to index 1. The
        // indices checked below are those after the insertion.
        QCOMPARE(Access::project(c).tracks.size(), 2);
        QCOMPARE(Access::project(c).tracks.at(0).type, TrackType::Text);
        // The video copy would lie inside V, longer than a crossfade may last: both copies go past V's end.
        QCOMPARE(clipAt(c, 1, 1).timelineStartUs, 20 * kSecond);
        // The two clips started 2 s apart, at 0 s and 2 s. From the playhead they would go to 10 s
        // and 12 s; both are shifted by the same 10 s, so the distance survives.
        QCOMPARE(clipAt(c, 0, 0).timelineStartUs, 22 * kSecond);
        QCOMPARE(selectionOf(c), QList<ClipRef>({{1, 1}, {0, 0}}));
        QCOMPARE(primary(c), ClipRef({0, 0}));
    }

    void pastedCopiesAreLinkedOnlyToEachOther()
    {
        auto controller = make();
        AppController& c = *controller;
        Clip separatedVideo = linked(clipOf("V", 0, 2 * kSecond), "L");
        separatedVideo.suppressEmbeddedAudio = true; // its sound is the partner's
        build(c, {trackOf(TrackType::Video, {separatedVideo}),
                  trackOf(TrackType::Audio, {linked(clipOf("A", 0, 2 * kSecond, ClipType::Audio), "L")})});
        c.selectClip(0, 0); // the video with its partner
        c.copySelection();
        c.setPlayheadUs(5 * kSecond);
        c.pasteAtPlayhead();
        // The pair gets a new link id that the two copies share. Had they kept "L", selecting or
        // deleting a copy would also reach the originals.
        const QString pastedLinkId = clipAt(c, 0, 1).linkId;
        QCOMPARE(pastedLinkId.size(), 36);
        QVERIFY(clipAt(c, 0, 1).suppressEmbeddedAudio);
        QCOMPARE(clipAt(c, 1, 1).linkId, pastedLinkId);
        QCOMPARE(clipAt(c, 0, 0).linkId, QString("L"));

        // Deleting the pasted video takes its pasted partner and leaves the originals.
        c.selectClip(0, 1);
        QCOMPARE(selectionOf(c), QList<ClipRef>({{0, 1}, {1, 1}}));
        c.deleteSelectedClip();
        // In clipIds a bar separates tracks and a comma separates clips, so "V|A" means that one
        // original is left on each track.
        QCOMPARE(clipIds(c), QString("V|A"));

        // A copy pasted without its partner is not linked at all, and plays its own sound.
        Access::setSelection(c, {{0, 0}}, 0, 0);
        // The selection was set directly to the video alone, whereas selectClip would have brought
        // its partner in. The copy therefore has no sound clip to rely on and must drop both the
        // link and the suppression, or it would be silent.
        c.copySelection();
        c.pasteAtPlayhead();
        QCOMPARE(clipAt(c, 0, 1).linkId, QString());
        QVERIFY(!clipAt(c, 0, 1).suppressEmbeddedAudio);
        QCOMPARE(clipAt(c, 0, 0).linkId, QString("L"));
        QVERIFY(clipAt(c, 0, 0).suppressEmbeddedAudio);
    }

    void clipboardOutlivesUndoAndCut()
    {
        auto controller = make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {linked(clipOf("V", 0, 2 * kSecond), "L")}),
                  trackOf(TrackType::Audio, {linked(clipOf("A", 0, 2 * kSecond, ClipType::Audio), "L")})});
        Access::setSelection(c, {{0, 0}}, 0, 0); // the video alone: its partner goes with it
        QUndoStack& stack = Access::undoStack(c);
        // The undo index before the cut is also the position the next command takes in the stack,
        // so stack.text(index) below names the step that the cut pushed.
        const int index = stack.index();

        c.cutSelection();
        // Both tracks are empty but still there. The linked audio is deleted with the video
        // although it was not selected.
        QCOMPARE(clipIds(c), QString("|"));
        QCOMPARE(stack.index(), index + 1);
        QCOMPARE(stack.text(index), QString("Clip deleted"));
        // Ends on an undo, so the original pair is back before the paste. None of these steps may
        // change what the cut put on the clipboard.
        c.undo();
        c.redo();
        c.undo();
        QCOMPARE(clipIds(c), QString("V|A"));

        c.setPlayheadUs(kSecond);
        c.pasteAtPlayhead();
        QCOMPARE(Access::project(c).tracks.at(0).clips.size(), 2);
        // The copy covers 1 s to 3 s and overlaps V, which ends at 2 s. This partial overlap is
        // accepted and the copy stays on the playhead, unlike a copy that would lie wholly inside
        // another clip.
        QCOMPARE(clipAt(c, 0, 1).timelineStartUs, kSecond);
        // The clipboard took the selected video and not the partner that the cut deleted with it,
        // so the copy has nothing to be linked to.
        QCOMPARE(clipAt(c, 0, 1).linkId, QString());

        // An empty copy empties the clipboard; pasting it then does nothing.
        Access::setSelection(c, {}, -1, -1);
        c.copySelection();
        const EditProbe probe(c);
        c.pasteAtPlayhead();
        probe.expectNothing();
    }

    void duplicateLandsPastTheNextClip()
    {
        auto controller = make();
        AppController& c = *controller;
        Clip separatedVideo = linked(clipOf("A", 0, 4 * kSecond), "L");
        separatedVideo.suppressEmbeddedAudio = true; // its sound is P
        build(c, {trackOf(TrackType::Video, {separatedVideo, clipOf("B", 5 * kSecond, 3 * kSecond)}),
                  trackOf(TrackType::Video, {}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 0, 4 * kSecond, ClipType::Audio), "L")})});
        // Nothing is selected yet: duplicating must then leave the project and the undo stack
        // alone.
        const EditProbe nothing(c);
        c.duplicateSelectedClip();
        nothing.expectNothing();

        c.selectClip(0, 0);
        const EditProbe probe(c);
        c.duplicateSelectedClip();
        const Clip& copy = clipAt(c, 0, 2);
        // The gap between A's end at 4 s and B's start at 5 s is too short for a 4 s copy, so the
        // copy starts at B's end, 5 + 3 = 8 s.
        QCOMPARE(copy.timelineStartUs, 8 * kSecond);
        QCOMPARE(copy.timelineDurationUs, 4 * kSecond);
        QCOMPARE(copy.id.size(), 36);
        QCOMPARE(copy.linkId, QString());
        QVERIFY(!copy.suppressEmbeddedAudio); // its sound is its own: P was not copied
        QVERIFY(clipAt(c, 0, 0).suppressEmbeddedAudio);
        QCOMPARE(primary(c), ClipRef({0, 2}));
        QCOMPARE(selectionOf(c), QList<ClipRef>({{0, 2}}));
        probe.expectOneStep("Clip duplicated");

        // The copy moves alone: the original pair stays where it was.
        c.moveClipToTrack(0, 2, 1, 1.0);
        // Track 1 was empty, so the copy has index 0 there. The 1.0 passed in is seconds and
        // arrives as one kSecond.
        QCOMPARE(clipAt(c, 1, 0).timelineStartUs, kSecond);
        QCOMPARE(clipAt(c, 0, 0).timelineStartUs, 0);
        QCOMPARE(clipAt(c, 2, 0).timelineStartUs, 0);
    }

    void moveClipToTrack_data()
    {
        QTest::addColumn<int>("targetTrack");
        QTest::addColumn<double>("newStart");
        QTest::addColumn<TimeUs>("landedUs"); // -1: refused
        QTest::newRow("onto another video track") << 1 << 3.2 << TimeUs(3200000);
        // X is 2 s long and would cover 0.5 s to 2.5 s, overlapping Y, which ends at 1 s. It is
        // moved to Y's end instead of being refused.
        QTest::newRow("past a clip it would overlap") << 1 << 0.5 << kSecond;
        QTest::newRow("onto an audio track") << 2 << 3.2 << TimeUs(-1);
        QTest::newRow("no such track") << 3 << 3.2 << TimeUs(-1);
    }

    void moveClipToTrack()
    {
        QFETCH(int, targetTrack);
        QFETCH(double, newStart);
        QFETCH(TimeUs, landedUs);
        auto controller = make();
        AppController& c = *controller;
        // X and Z overlap by 0.5 s, so the edit path gives them a transition to select.
        build(c, {trackOf(TrackType::Video, {linked(clipOf("X", 0, 2 * kSecond), "L"),
                                             clipOf("Z", 1500000, 2500000)}),
                  trackOf(TrackType::Video, {clipOf("Y", 0, kSecond)}),
                  trackOf(TrackType::Audio, {linked(clipOf("P", 0, 2 * kSecond, ClipType::Audio), "L")})});
        // The selected transition is there to tell the two outcomes apart: a refused move must
        // leave it selected, an accepted one must clear it to -1.
        c.selectTransition(0, 0);
        QCOMPARE(c.selectedTransitionTrack(), 0);
        const EditProbe probe(c);

        c.moveClipToTrack(0, 0, targetTrack, newStart);
        if (landedUs < 0) {
            probe.expectNothing();
            QCOMPARE(c.selectedTransitionTrack(), 0);
            return;
        }
        // X has left track 0 and stands after Y on track 1. P keeps its audio track, but as X's
        // linked partner it is moved to the same start time, even where X was shifted past Y.
        QCOMPARE(clipIds(c), QString("Z|Y,X|P"));
        QCOMPARE(clipAt(c, 1, 1).timelineStartUs, landedUs);
        QCOMPARE(clipAt(c, 2, 0).timelineStartUs, landedUs);
        QCOMPARE(primary(c), ClipRef({1, 1}));
        QCOMPARE(selectionOf(c), QList<ClipRef>({{1, 1}, {2, 0}}));
        QCOMPARE(c.selectedTransitionTrack(), -1);
        QCOMPARE(c.lastMessage(), QString());
        probe.expectOneStep("Clip moved");
    }

    void separateAudio_data()
    {
        QTest::addColumn<MediaAsset>("asset");
        QTest::addColumn<bool>("withAudioTrack");
        QTest::addColumn<bool>("separates");
        QTest::addColumn<int>("probes"); // presence questions sent to the library
        // The rows fix the order of the evidence. A known flag decides by itself, with or against
        // the sample rate and channels. If the flag is unknown, a sample rate is enough to count
        // as sound. With neither, the library is asked once and nothing is separated in this call.
        QTest::newRow("known with audio") << filmAsset(true, true, 0, 0) << true << true << 0;
        QTest::newRow("known, new bottom track") << filmAsset(true, true, 48000, 2) << false << true << 0;
        QTest::newRow("known without audio") << filmAsset(true, false, 48000, 2) << true << false << 0;
        QTest::newRow("unknown with a sample rate") << filmAsset(false, false, 44100, 0) << false << true << 0;
        QTest::newRow("unknown, nothing known") << filmAsset(false, false, 0, 0) << true << false << 1;
    }

    void separateAudio()
    {
        QFETCH(MediaAsset, asset);
        QFETCH(bool, withAudioTrack);
        QFETCH(bool, separates);
        QFETCH(int, probes);
        // Declared before the controller that gets its address, so it is destroyed after it.
        AssetLibrary library;
        auto controller = make(&library);
        AppController& c = *controller;
        Clip video = clipOfAsset("V", asset, 2 * kSecond, 3 * kSecond, kSecond);
        video.name = "Beach";
        // These values differ from a plain clip's so that the comparison below shows which of them
        // the new audio clip takes over.
        video.speed = 1.5;
        video.speedCurve = SpeedCurve::flat(1.5);
        video.reverse = true;
        video.fadeInUs = 200000;
        video.fadeOutUs = 300000;
        video.fadeCurve = FadeCurve::Linear;
        video.volume.setKeyframe(0, 0.5);
        video.volume.setKeyframe(kSecond, 0.8);
        video.volume.enabled = false;
        video.effects.append(Effect{});
        QList<Track> tracks{trackOf(TrackType::Video, {clipOf("W", 0, kSecond), video})};
        if (withAudioTrack)
            tracks += {trackOf(TrackType::Text, {}), trackOf(TrackType::Audio, {clipOf("M", 0, 6 * kSecond, ClipType::Audio)})};
        build(c, tracks, {asset});
        c.selectClip(0, 1);
        const EditProbe probe(c);

        c.separateAudioFromSelection();
        // Counted straight after the call, so a question has to be sent during the call itself.
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), probes);
        QCOMPARE(c.lastMessage(), QString());
        if (!separates) {
            probe.expectNothing();
            // Runs the event loop until the probe job has finished, because the library goes out
            // of scope at the return.
            QTRY_VERIFY(AssetLibraryTestAccess::isIdle(library));
            return;
        }
        // With an audio track the layout is video, text, audio, so the sound goes to index 2.
        // Without one, a track is added below the video at index 1.
        const int audioTrack = withAudioTrack ? 2 : 1;
        QCOMPARE(Access::project(c).tracks.size(), withAudioTrack ? 3 : 2);
        QCOMPARE(Access::project(c).tracks.at(audioTrack).type, TrackType::Audio);
        // The new clip is the last on its track. In the rows with an audio track it shares 2 s to
        // 5 s with M, which covers 0 s to 6 s, and is still not moved.
        const Clip& separated = Access::project(c).tracks.at(audioTrack).clips.last();
        const Clip& source = clipAt(c, 0, 1);
        QVERIFY(source.suppressEmbeddedAudio);
        QCOMPARE(source.linkId.size(), 36);

        // The generated ids and the path are taken from the result; the other fields set here are
        // spelled out. What is left at its default matters as well: the audio clip has no speed
        // curve, no video effects and no suppression.
        Clip expected;
        expected.id = separated.id;
        expected.linkId = source.linkId;
        expected.assetId = "film";
        expected.type = ClipType::Audio;
        expected.name = "Beach";
        expected.path = source.path;
        expected.timelineStartUs = 2 * kSecond;
        expected.timelineDurationUs = 3 * kSecond;
        expected.srcInUs = kSecond;
        // The source range starts at 1 s and is 3 s long, so it ends at 4 s. The speed of 1.5 does
        // not change it.
        expected.srcOutUs = 4 * kSecond;
        expected.speed = 1.5;
        expected.reverse = true;
        expected.fadeInUs = 200000;
        expected.fadeOutUs = 300000;
        expected.fadeCurve = FadeCurve::Linear;
        // The whole volume track is taken over, with both keyframes and its disabled state.
        expected.volume = video.volume;
        QVERIFY(separated == expected);
        QVERIFY(separated.id != "V" && separated.id.size() == 36);
        // The source stays first and the new clip joins it. The new clip's index is the track's
        // size less one: 1 beside M, 0 on a new track.
        QCOMPARE(selectionOf(c), QList<ClipRef>({{0, 1}, {audioTrack, int(Access::project(c).tracks.at(audioTrack).clips.size()) - 1}}));
        probe.expectOneStep("Audio separated");

        // A separated clip is not separated again.
        const EditProbe again(c);
        c.separateAudioFromSelection();
        again.expectNothing();
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below it;
// without that include the Q_OBJECT members would be undefined at link time.
QTEST_MAIN(TestAppControllerClipboard)
#include "tst_appcontroller_clipboard.moc"
