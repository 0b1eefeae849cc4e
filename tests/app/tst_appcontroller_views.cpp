/*
 * Checks the views that the controller builds from its project: the track and clip maps, the
 * selected clip, the clips under the playhead, the source time and the preview entries. A test
 * takes a fresh controller from the shared fixture, writes tracks straight into the project
 * through the test access class, sets the playhead or the selection, and then compares what the
 * getters return. Clip maps are mostly compared with those of clipAt(), so the two ways of reading
 * a clip must agree. The effect catalog is shared outside the controller, so the test that loads
 * it empties it again at its end. QtTest calls a slot with a matching _data slot once for each
 * row.
 */
#include "controller/AppController.h"
#include "controller/AppControllerSelectionInternal.h"

#include "addons/EffectCatalog.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// Takes the list by value, so the caller's list keeps its order. Both sides of a key comparison
// pass through here, which lets the expected keys be written in any order.
QStringList sorted(QStringList keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Keeps the clips in the order given, without sorting by start time; tests rely on that to address
// a clip by its index.
Track trackOf(TrackType type, const QList<Clip>& clips)
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

// The name is the id in upper case, "image" giving "IMAGE", so a check on the name fails if a map
// carries the id in its place.
Clip namedClip(const QString& id, TimeUs startUs, TimeUs durationUs, ClipType type = ClipType::Video)
{
    Clip clip = clipOf(id, startUs, durationUs, type);
    clip.name = id.toUpper();
    return clip;
}

// Shortens each preview entry to "track:clip", so that one list comparison checks which clips are
// present and in what order. Clip 2 of track 4 reads "4:2".
QStringList previewIds(const QVariantList& entries)
{
    QStringList ids;
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        ids.append(QStringLiteral("%1:%2").arg(map.value("track").toInt()).arg(map.value("clip").toInt()));
    }
    return ids;
}

// Every clip map of `tracks()` equals the map clipAt() builds afresh; the first difference otherwise.
QString differenceFromFreshMaps(AppController& c)
{
    // Read once, so that all the maps compared come from the same call. An empty return means no
    // difference, which callers compare with QString().
    const QVariantList tracks = c.tracks();
    for (int t = 0; t < tracks.size(); ++t) {
        const QVariantList clips = tracks.at(t).toMap().value("clips").toList();
        for (int i = 0; i < clips.size(); ++i) {
            // The whole map is compared, so a stale value under any key counts as a difference.
            if (clips.at(i).toMap() != c.clipAt(t, i))
                return QStringLiteral("track %1 clip %2").arg(t).arg(i);
        }
    }
    return {};
}

// Calls tracks() anew for each value, so a check made after a change sees what the next read
// delivers. Both indices must exist, since at() does not accept one out of range; a missing key
// gives an invalid QVariant, which converts to 0 or an empty string.
QVariant clipValue(AppController& c, int trackIndex, int clipIndex, const char* key)
{
    return c.tracks().at(trackIndex).toMap().value("clips").toList().at(clipIndex).toMap().value(key);
}

// One compositor effect package, "glowish", shown as `displayName`.
bool writeEffectPackage(const QString& root, const QString& displayName)
{
    const QJsonObject manifest{{"backend", "compositor"}, {"id", "glowish"}, {"displayName", displayName},
                               {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"default", 0.5}}}}};
    // Opening a QFile for writing does not create missing directories, so the package directory
    // has to be there first.
    QDir().mkpath(root + "/glowish");
    QFile file(root + "/glowish/effect.json");
    // The result is true only if the file opened and the manifest gave bytes to write; a failed
    // open skips the write.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(manifest).toJson()) > 0;
}

} // namespace

class TestAppControllerViews : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Shared by the tests as a member, but each test asks it for a controller of its own, so
    // tracks and selection do not carry over.
    ControllerFixture fixture;

private slots:
    // QtTest runs this once before the first test, so the settings are redirected to the temporary
    // directory before a controller exists.
    void initTestCase() { useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_views")); }

    // Sets flags to different values on two tracks, so that a flag read from the wrong track or a
    // fixed default would show.
    void trackMapsCarryClipsTransitionsAndFlags()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        // The list order is deliberately not the time order: "b" starts at 1 s and has index 0,
        // "a" starts at 0 and has index 1. The clips in the map must come in list order.
        Track video = trackOf(TrackType::Video, {clipOf("b", kSecond, kSecond), clipOf("a", 0, kSecond)});
        Transition crossfade;
        crossfade.id = "x";
        crossfade.fromClipId = "a";
        crossfade.toClipId = "b";
        crossfade.kind = "crossfade";
        crossfade.durationUs = kSecond / 4;
        video.transitions = {crossfade};
        // The exact key comparison below has no "locked", so setting it here checks that a locked
        // track gains no extra key.
        video.locked = true;
        video.showWaveform = true;
        video.heightScale = 1.75;
        Track audio = trackOf(TrackType::Audio, {clipOf("s", 0, kSecond, ClipType::Audio)});
        audio.muted = true;
        audio.hidden = true;
        Access::project(c).tracks = {video, audio, trackOf(TrackType::Subtitle, {})};

        const QVariantList tracks = c.tracks();
        QCOMPARE(tracks.size(), 3);
        const QVariantMap first = tracks.at(0).toMap();
        // Compares the complete key set: a key added to or dropped from the track map must be
        // changed here too.
        QCOMPARE(sorted(first.keys()),
                 sorted({"type", "clips", "transitions", "muted", "hidden", "showWaveform", "heightScale"}));
        QCOMPARE(first.value("type").toString(), QStringLiteral("video"));
        QCOMPARE(first.value("clips").toList(), QVariantList({c.clipAt(0, 0), c.clipAt(0, 1)}));
        QCOMPARE(first.value("transitions").toList(),
                 QVariantList({transitionToMap(Access::project(c).tracks.at(0), crossfade)}));
        QCOMPARE(first.value("muted").toBool(), false);
        QCOMPARE(first.value("hidden").toBool(), false);
        QCOMPARE(first.value("showWaveform").toBool(), true);
        QCOMPARE(first.value("heightScale").toDouble(), 1.75);

        const QVariantMap second = tracks.at(1).toMap();
        QCOMPARE(second.value("type").toString(), QStringLiteral("audio"));
        QCOMPARE(second.value("muted").toBool(), true);
        QCOMPARE(second.value("hidden").toBool(), true);
        QCOMPARE(second.value("clips").toList().at(0).toMap().value("id").toString(), QStringLiteral("s"));
        QCOMPARE(tracks.at(2).toMap().value("type").toString(), QStringLiteral("subtitle"));
        QCOMPARE(tracks.at(2).toMap().value("clips").toList(), QVariantList());

        // A project without tracks gives an empty list, even after an earlier read that returned
        // three.
        Access::project(c).tracks.clear();
        QCOMPARE(c.tracks(), QVariantList());
    }

    // The clip maps of one read are reused by the next only while nothing they show has changed.
    void trackReadsFollowEveryChange()
    {
        // Both packages have the same effect id and differ in the display name alone, so switching
        // between them changes a label and nothing in the project.
        QTemporaryDir packages;
        QVERIFY(writeEffectPackage(packages.filePath("first"), "First glow"));
        QVERIFY(writeEffectPackage(packages.filePath("second"), "Second glow"));
        reloadEffectCatalog({packages.filePath("first")});
        auto controller = fixture.make();
        AppController& c = *controller;
        // Held as a reference and used again after the undo and redo below, so the later direct
        // writes must reach the project that the controller reads.
        Project& project = Access::project(c);
        MediaAsset asset;
        asset.id = "asset-a";
        asset.durationUs = 4 * kSecond;
        project.addAsset(asset);
        asset.id = "asset-b";
        project.addAsset(asset);
        // The clip uses the asset that was added second. Putting "asset-b" first in assetOrder
        // further down therefore has to bring its assetIndex to 0.
        Clip first = namedClip("a", 0, kSecond);
        first.assetId = "asset-b";
        Effect glow;
        glow.catalogId = "glowish";
        glow.name = "glowish";
        first.effects = {glow};
        project.tracks = {trackOf(TrackType::Video, {first, namedClip("b", kSecond, kSecond)})};
        // This first read also provides the maps that later reads could reuse; without it the
        // changes below would have nothing stale to expose.
        QCOMPARE(differenceFromFreshMaps(c), QString());

        // Clip "b" covers 1 s to 2 s, so a start of 2.5 s lands clear of it. The moved clip is
        // still read at index 0, although it now starts after "b".
        c.moveClip(0, 0, 2.5);
        QCOMPARE(clipValue(c, 0, 0, "start").toDouble(), 2.5);
        QCOMPARE(differenceFromFreshMaps(c), QString());
        // Undo and redo change the project without a new edit, so the start must go 2.5, 0, 2.5
        // across the three reads.
        c.undo();
        QCOMPARE(clipValue(c, 0, 0, "start").toDouble(), 0.0);
        c.redo();
        QCOMPARE(clipValue(c, 0, 0, "start").toDouble(), 2.5);
        QCOMPARE(differenceFromFreshMaps(c), QString());

        // Changes that reach the map without an edit of the controller.
        project.tracks[0].clips[1].name = "Renamed";
        QCOMPARE(clipValue(c, 0, 1, "name").toString(), QStringLiteral("Renamed"));
        // The clip itself is untouched here; its map shows a value of the asset, 6 s, so reuse
        // cannot depend on the clip alone.
        project.asset("asset-b")->durationUs = 6 * kSecond;
        QCOMPARE(clipValue(c, 0, 0, "sourceDuration").toDouble(), 6.0);
        project.assetOrder = {"asset-b", "asset-a"};
        QCOMPARE(clipValue(c, 0, 0, "assetIndex").toInt(), 0);
        // The clip still names the removed asset, and so does assetOrder. A clip whose asset
        // cannot be found reads as source duration 0.
        project.assets.remove("asset-b");
        QCOMPARE(clipValue(c, 0, 0, "sourceDuration").toDouble(), 0.0);
        // Reads the tracks again on each call. value(0) gives an empty label when there are no
        // effects, where at(0) would assert.
        const auto label = [&] {
            return clipValue(c, 0, 0, "effects").toList().value(0).toMap().value("label").toString();
        };
        QCOMPARE(label(), QStringLiteral("First glow"));
        // Neither the project nor the controller is touched, so the new label can come only from
        // noticing that the catalog was reloaded.
        reloadEffectCatalog({packages.filePath("second")});
        QCOMPARE(label(), QStringLiteral("Second glow"));
        QCOMPARE(differenceFromFreshMaps(c), QString());
        // Empties the catalog, so that "glowish" does not stay known to the tests that run after
        // this one.
        reloadEffectCatalog({});
    }

    // Covers the order in which the selected clip is looked up: the primary pair if it names a
    // clip, else the first usable pair of the list, and nothing at all if the primary pair is
    // unset.
    void selectedClipFallsBackToTheSelectionList()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip withEffects = clipOf("target", 2 * kSecond, 4 * kSecond);
        Effect effect;
        effect.name = "gblur";
        // This id is in no loaded catalog, and the effect must still be listed in the clip's data.
        effect.catalogId = "not.installed";
        withEffects.effects = {effect};
        withEffects.audioEffects = {effect};
        Access::project(c).tracks = {
            trackOf(TrackType::Video, {clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond), clipOf("c", 0, kSecond)}),
            trackOf(TrackType::Video, {withEffects})};

        // A primary pair that names no clip: the first pair of the list that does.
        Access::setSelection(c, {{0, 7}, {1, 0}}, 0, 5);
        // The selected clip's data is the plain clip map plus one more key. The clip has no
        // rotation keyframes, hence 0.
        QVariantMap expected = c.clipAt(1, 0);
        expected.insert("rotationAtPlayhead", 0.0);
        QCOMPARE(c.selectedClipData(), expected);
        QCOMPARE(c.selectedClipEffects(), c.selectedClipData().value("effects").toList());
        QCOMPARE(c.selectedClipEffects().size(), 1);
        QCOMPARE(c.selectedClipAudioEffects(), c.selectedClipData().value("audioEffects").toList());
        QCOMPARE(c.selectedClipAudioEffects().size(), 1);

        // A valid primary pair wins over the list.
        Access::setSelection(c, {{1, 0}}, 0, 2);
        // Pair (0, 2) is "c", while the list names "target" at (1, 0). The effects must come from
        // the same clip as the data, and "c" has none.
        QCOMPARE(c.selectedClipData().value("id").toString(), QStringLiteral("c"));
        QCOMPARE(c.selectedClipEffects(), QVariantList());

        // No primary pair: the list is not consulted.
        Access::setSelection(c, {{1, 0}}, -1, -1);
        QCOMPARE(c.selectedClipData(), QVariantMap());
        QCOMPARE(c.selectedClipEffects(), QVariantList());
        QCOMPARE(c.selectedClipAudioEffects(), QVariantList());
        // Half a pair counts as unset: track 1 exists, but with clip -1 the list entry (1, 0) is
        // still not used.
        Access::setSelection(c, {{1, 0}}, 1, -1);
        QCOMPARE(c.selectedClipData(), QVariantMap());

        // Nothing the pairs name.
        Access::setSelection(c, {{3, 0}}, 0, 9);
        QCOMPARE(c.selectedClipData(), QVariantMap());
        QCOMPARE(c.selectedClipAudioEffects(), QVariantList());
    }

    // The expected local time is the playhead minus the clip start of 2 s, held at 0 from below
    // but not limited at the end: 3 s gives 1 s, and 9 s gives 7 s although the clip lasts 4 s.
    // The -1 of the unkeyed row is never evaluated.
    void rotationAtPlayhead_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<TimeUs>("expectedLocalUs");
        QTest::newRow("empty track") << false << 3 * kSecond << TimeUs(-1);
        QTest::newRow("before the clip: local 0") << true << TimeUs(0) << TimeUs(0);
        QTest::newRow("inside the clip") << true << 3 * kSecond << kSecond;
        QTest::newRow("past the clip") << true << 9 * kSecond << 7 * kSecond;
    }
    void rotationAtPlayhead()
    {
        QFETCH(bool, keyed);
        QFETCH(TimeUs, playheadUs);
        QFETCH(TimeUs, expectedLocalUs);
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip clip = clipOf("r", 2 * kSecond, 4 * kSecond);
        if (keyed) {
            clip.rotation.setKeyframe(0, 10.0);
            clip.rotation.setKeyframe(2 * kSecond, 50.0);
        }
        // The audio clip makes the timeline long enough for every playhead.
        Access::project(c).tracks = {trackOf(TrackType::Video, {clip}),
                                     trackOf(TrackType::Audio, {clipOf("a", 0, 20 * kSecond, ClipType::Audio)})};
        Access::setSelection(c, {{0, 0}}, 0, 0);
        c.setPlayheadUs(playheadUs);
        // Taken from the keyframe track itself, so the test fixes the time at which it is
        // evaluated and not the shape of the interpolation.
        const double expected = keyed ? clip.rotation.evaluateAt(expectedLocalUs) : 0.0;
        QCOMPARE(c.selectedClipData().value("rotationAtPlayhead").toDouble(), expected);
        // Local 1 s lies between the keyframes at 0 and 2 s. A value strictly between 10 and 50
        // shows that the row really tests interpolation and not a held end value.
        if (keyed && expectedLocalUs == kSecond)
            QVERIFY(expected > 10.0 && expected < 50.0);
    }

    // Hiding a track removes its clips from the choice, while muting does not, since mute concerns
    // the sound.
    void activeVideoClip_data()
    {
        QTest::addColumn<bool>("hideUpper");
        QTest::addColumn<bool>("muteUpper");
        QTest::addColumn<QString>("expected");
        QTest::newRow("higher track index wins") << false << false << "upper-late";
        QTest::newRow("hidden higher track") << true << false << "lower";
        QTest::newRow("muted higher track") << false << true << "upper-late";
    }
    void activeVideoClip()
    {
        QFETCH(bool, hideUpper);
        QFETCH(bool, muteUpper);
        QFETCH(QString, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        // At 1.5 s both "upper-early" (0 to 10 s) and "upper-late" (1 to 2 s) are under the
        // playhead, and the latter is expected. The third clip is last in the list but ended at 1
        // s, so the last entry cannot win merely by its position.
        Track upper = trackOf(TrackType::Video, {clipOf("upper-early", 0, 10 * kSecond), clipOf("upper-late", kSecond, kSecond),
                                                 clipOf("upper-later-but-ended", 0, kSecond)});
        upper.hidden = hideUpper;
        upper.muted = muteUpper;
        // The shape, text and subtitle tracks have higher indices than the video tracks and also
        // cover the playhead; they must not be taken for the active video clip.
        Access::project(c).tracks = {
            trackOf(TrackType::Video, {clipOf("lower", 0, 10 * kSecond)}), upper,
            trackOf(TrackType::Shape, {clipOf("image", 0, 10 * kSecond, ClipType::Image)}),
            trackOf(TrackType::Text, {clipOf("text", 0, 10 * kSecond, ClipType::Text)}),
            trackOf(TrackType::Subtitle, {clipOf("subtitle", 0, 10 * kSecond, ClipType::Subtitle)})};
        c.setPlayheadUs(kSecond + kSecond / 2);
        QCOMPARE(c.activeVideoClipAtPlayhead().value("id").toString(), expected);
        // The result has to equal the clipAt() map in full: "lower" is (0, 0) and "upper-late" is
        // (1, 1).
        QCOMPARE(c.activeVideoClipAtPlayhead(), c.clipAt(hideUpper ? 0 : 1, hideUpper ? 0 : 1));
    }

    // For audio, both muted and hidden tracks are passed over. They stand at indices 2 and 3,
    // above "voice" at 1, so they would win if they counted.
    void activeAudioClip()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Track muted = trackOf(TrackType::Audio, {clipOf("muted", 0, 10 * kSecond, ClipType::Audio)});
        muted.muted = true;
        Track hidden = trackOf(TrackType::Audio, {clipOf("hidden", 0, 10 * kSecond, ClipType::Audio)});
        hidden.hidden = true;
        Access::project(c).tracks = {
            trackOf(TrackType::Audio, {clipOf("music", 0, 10 * kSecond, ClipType::Audio)}),
            trackOf(TrackType::Audio, {clipOf("voice", 0, 2 * kSecond, ClipType::Audio)}), muted, hidden,
            trackOf(TrackType::Video, {clipOf("video", 0, 10 * kSecond)})};

        c.setPlayheadUs(kSecond);
        QCOMPARE(c.activeAudioClipAtPlayhead().value("id").toString(), QStringLiteral("voice"));
        // The end is exclusive.
        c.setPlayheadUs(2 * kSecond);
        QCOMPARE(c.activeAudioClipAtPlayhead().value("id").toString(), QStringLiteral("music"));
        // One microsecond before its end "voice" is still active, which together with the check
        // above pins the boundary exactly.
        c.setPlayheadUs(2 * kSecond - 1);
        QCOMPARE(c.activeAudioClipAtPlayhead().value("id").toString(), QStringLiteral("voice"));
        // Every clip ends at or before 10 s and ends are exclusive, so the playhead at the very
        // end of the timeline finds neither audio nor video.
        c.setPlayheadUs(10 * kSecond);
        QCOMPARE(c.activeAudioClipAtPlayhead(), QVariantMap());
        QCOMPARE(c.activeVideoClipAtPlayhead(), QVariantMap());
    }

    // Forward time is inPoint + (playhead - start) * speed: 2 + 1.5 * 2 = 5. Reversed time is
    // outPoint minus the same distance: 8 - 3 = 5. The two agree because 11.5 s is the middle of
    // the clip; the reversed rows giving 6.5 and 10 tell the directions apart.
    void sourceTimeForClip_data()
    {
        QTest::addColumn<QVariantMap>("clip");
        QTest::addColumn<double>("playheadSeconds");
        QTest::addColumn<double>("expected");
        const QVariantMap base{{"start", 10.0}, {"inPoint", 2.0}, {"outPoint", 8.0}, {"speed", 2.0}};
        QVariantMap reversed = base;
        reversed.insert("reverse", true);
        QVariantMap still = base;
        still.insert("speed", 0.0);
        QVariantMap stillReversed = reversed;
        stillReversed.insert("speed", 0.0);
        QVariantMap backwards = base;
        backwards.insert("speed", -2.0);
        QVariantMap curved = base;
        curved.insert("hasSpeedCurve", true);
        QTest::newRow("forward") << base << 11.5 << 5.0;
        QTest::newRow("reversed") << reversed << 11.5 << 5.0;
        QTest::newRow("speed 0 reads as 1") << still << 11.5 << 3.5;
        QTest::newRow("speed 0 reversed") << stillReversed << 11.5 << 6.5;
        QTest::newRow("negative speed reads as 1") << backwards << 11.5 << 3.5;
        QTest::newRow("speed curve ignored") << curved << 11.5 << 5.0;
        // Outside the clip the formula simply runs on: 2 + 4 * 2 = 10 lies past the outPoint of 8,
        // and in the next row 8 - (-1) * 2 = 10.
        QTest::newRow("past the clip, not clamped") << base << 14.0 << 10.0;
        QTest::newRow("before the clip, not clamped") << reversed << 9.0 << 10.0;
        QTest::newRow("missing keys: 0, speed 1, forward") << QVariantMap{{"name", "x"}} << 11.5 << 11.5;
        QTest::newRow("only a start") << QVariantMap{{"start", 10.0}} << 11.5 << 1.5;
        // An empty map means no clip and gives 0. A map that has some key but no times is a clip
        // with defaults, which gives 11.5 two rows above.
        QTest::newRow("empty map") << QVariantMap() << 11.5 << 0.0;
    }
    void sourceTimeForClip()
    {
        QFETCH(QVariantMap, clip);
        QFETCH(double, playheadSeconds);
        QFETCH(double, expected);
        auto controller = fixture.make();
        // The clip under test is a bare map and not part of the project. This 30 s audio clip is
        // there to give the timeline enough length for the playhead positions in the rows.
        Access::project(*controller).tracks = {trackOf(TrackType::Audio, {clipOf("a", 0, 30 * kSecond, ClipType::Audio)})};
        controller->setPlayheadUs(TimeUs(playheadSeconds * 1e6));
        // Confirms that the playhead was not moved or limited on setting, since the expected
        // source time would otherwise rest on a different position.
        QCOMPARE(Access::playheadUs(*controller), TimeUs(playheadSeconds * 1e6));
        QCOMPARE(controller->sourceTimeForClip(clip), expected);
    }

    // Checks the same formula with a real clip: 6 s of source at speed 2 fill the 3 s from 10 s to
    // 13 s, and 11.5 s gives 2 + 1.5 * 2 = 5.
    void sourceTimeAtPlayheadReadsTheActiveVideoClip()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip clip = clipOf("v", 10 * kSecond, 3 * kSecond);
        clip.srcInUs = 2 * kSecond;
        clip.srcOutUs = 8 * kSecond;
        clip.speed = 2.0;
        Access::project(c).tracks = {trackOf(TrackType::Video, {clip}),
                                     trackOf(TrackType::Audio, {clipOf("a", 0, 20 * kSecond, ClipType::Audio)})};
        c.setPlayheadUs(11 * kSecond + kSecond / 2);
        QCOMPARE(c.sourceTimeAtPlayhead(), 5.0);
        // At 5 s there is only the audio clip, and without an active video clip the source time is
        // 0.
        c.setPlayheadUs(5 * kSecond);
        QCOMPARE(c.sourceTimeAtPlayhead(), 0.0);
    }

    void previewClipsListTheVisualClipsUnderThePlayhead()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.width = 1280;
        project.height = 720;
        Track hiddenVideo = trackOf(TrackType::Video, {namedClip("hidden", 0, 10 * kSecond)});
        hiddenVideo.hidden = true;
        // Starts at 1 s, so the playhead at 2 s is local time 1 s, halfway between the two x
        // keyframes. Height gets no keyframe, to test the fallback to the canvas.
        Clip keyed = namedClip("keyed", kSecond, 4 * kSecond);
        keyed.x.setKeyframe(0, 0.0);
        keyed.x.setKeyframe(2 * kSecond, 200.0);
        keyed.y.setKeyframe(kSecond, -40.0);
        keyed.width.setKeyframe(0, 640.0);
        keyed.rotation.setKeyframe(0, 15.0);
        Clip text = namedClip("text", 0, 10 * kSecond, ClipType::Text);
        text.textStyle.pixelSize = 48;
        // Muting must not affect the preview. Of the four clips, "ended" stops at 1 s and "sound"
        // is an audio clip on a video track, which leaves indices 0 and 2.
        Track mutedVideo = trackOf(TrackType::Video, {keyed, namedClip("ended", 0, kSecond), namedClip("overlap", 0, 3 * kSecond),
                                                      namedClip("sound", 0, 10 * kSecond, ClipType::Audio)});
        mutedVideo.muted = true;
        project.tracks = {hiddenVideo,
                          trackOf(TrackType::Shape, {namedClip("image", 0, 10 * kSecond, ClipType::Image)}),
                          trackOf(TrackType::Text, {text}),
                          trackOf(TrackType::Audio, {namedClip("music", 0, 10 * kSecond, ClipType::Audio)}),
                          mutedVideo};
        c.setPlayheadUs(2 * kSecond);

        const QVariantList entries = c.previewClipsAtPlayhead();
        // Entries come by track, then by clip, with indices into the full project lists: the
        // skipped hidden track 0 and audio track 3 do not shift the numbers.
        QCOMPARE(previewIds(entries), QStringList({"1:0", "2:0", "4:0", "4:2"}));
        const QVariantMap image = entries.at(0).toMap();
        // An image carries the same keys as a text entry, pixelSize included, so a reader of the
        // entries need not test for keys by kind.
        QCOMPARE(sorted(image.keys()), sorted({"track", "clip", "kind", "name", "pixelSize", "x", "y", "width", "height",
                                               "rotation", "canvasWidth", "canvasHeight"}));
        QCOMPARE(image.value("kind").toString(), QStringLiteral("image"));
        QCOMPARE(image.value("name").toString(), QStringLiteral("IMAGE"));
        QCOMPARE(image.value("x").toDouble(), 0.0);
        QCOMPARE(image.value("y").toDouble(), 0.0);
        // A clip without size keyframes fills the canvas, and without position keyframes it sits
        // at 0, 0.
        QCOMPARE(image.value("width").toDouble(), 1280.0);
        QCOMPARE(image.value("height").toDouble(), 720.0);
        QCOMPARE(image.value("rotation").toDouble(), 0.0);
        QCOMPARE(image.value("canvasWidth").toInt(), 1280);
        QCOMPARE(image.value("canvasHeight").toInt(), 720);
        const QVariantMap textEntry = entries.at(1).toMap();
        QCOMPARE(textEntry.value("kind").toString(), QStringLiteral("text"));
        QCOMPARE(textEntry.value("pixelSize").toInt(), 48);

        // Keyed tracks at the clip-local playhead time (1 s).
        const QVariantMap keyedEntry = entries.at(2).toMap();
        QCOMPARE(keyedEntry.value("x").toDouble(), keyed.x.evaluateAt(kSecond));
        QVERIFY(keyedEntry.value("x").toDouble() > 0.0 && keyedEntry.value("x").toDouble() < 200.0);
        // A single keyframe holds for the whole clip, so y, width and rotation have their keyed
        // values whatever the local time.
        QCOMPARE(keyedEntry.value("y").toDouble(), -40.0);
        QCOMPARE(keyedEntry.value("width").toDouble(), 640.0);
        QCOMPARE(keyedEntry.value("height").toDouble(), 720.0);
        QCOMPARE(keyedEntry.value("rotation").toDouble(), 15.0);
    }

    // The first row is the control: it gives one entry, so the zeros of the others come from the
    // one condition that each changes.
    void previewClipsNeedACanvasAndTracks_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("withTracks");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("canvas and a clip") << 1920 << 1080 << true << 1;
        QTest::newRow("width 0") << 0 << 1080 << true << 0;
        QTest::newRow("negative height") << 1920 << -1 << true << 0;
        QTest::newRow("no tracks") << 1920 << 1080 << false << 0;
    }
    void previewClipsNeedACanvasAndTracks()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, withTracks);
        QFETCH(int, expectedCount);
        auto controller = fixture.make();
        Project& project = Access::project(*controller);
        project.width = width;
        project.height = height;
        // Cleared first, so that the row without tracks holds whatever a new project starts with.
        // The playhead is not set; the clip covers the first second.
        project.tracks.clear();
        if (withTracks)
            project.tracks = {trackOf(TrackType::Video, {clipOf("v", 0, kSecond)})};
        QCOMPARE(controller->previewClipsAtPlayhead().size(), expectedCount);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class, for the test to link.
QTEST_MAIN(TestAppControllerViews)
#include "tst_appcontroller_views.moc"
