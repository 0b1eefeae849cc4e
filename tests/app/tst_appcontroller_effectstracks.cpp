/*
 * Tests how the controller adds effects, audio effects, tracks and bookmarks, and how it refuses
 * bad ids, indices, track types and times. The effect catalogs are fed from manifests that
 * initTestCase writes into temporary folders, so the expected names and parameters in the rows
 * come from there. Each test builds a fresh controller on the same three-track timeline, makes an
 * edit, then checks the project, the undo step and, for effects and tracks, the selection.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "addons/CatalogTestFiles.h"
#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

namespace {

// The default is stored as a number for a bool as well; only the extra "type" entry marks it as
// one.
QJsonObject parameter(const QString& key, double defaultValue, bool isBool = false)
{
    QJsonObject object{{"key", key}, {"defaultValue", defaultValue}};
    if (isBool)
        object.insert("type", "bool");
    return object;
}

// "key=type:value" per parameter, in key order.
QString parametersText(const QVariantMap& parameters)
{
    QStringList parts;
    // The type name is part of the text because the value alone hides it: an int 4 and a double 4
    // both print as "4".
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        parts.append(QStringLiteral("%1=%2:%3").arg(it.key(), QString::fromLatin1(it.value().typeName()),
                                                    it.value().toString()));
    return parts.join(QStringLiteral(" | "));
}

// Name and catalog id are the same here, and the ids used in the timeline match none of the
// manifests written below, so these effects cannot be confused with added ones.
Effect effectNamed(const QString& name)
{
    Effect effect;
    effect.name = name;
    effect.catalogId = name;
    return effect;
}

// Track 0 (video): "v" on [0, 5 s), linked to "a", with the effect "first" and the audio effect
// "firstAudio"; "w" on [5 s, 10 s). Track 1 (text): "t" on [0, 5 s). Track 2 (audio): "a" on [0, 5 s).
QList<Track> timeline()
{
    // "v" and "a" share the link "L", which lets the tests see whether an edit on "v" also pulls
    // its partner into the selection.
    Clip video = linked(clipOf("v", 0, 5 * kSecond), "L");
    video.effects = {effectNamed("first")};
    video.audioEffects = {effectNamed("firstAudio")};
    return {trackOf(TrackType::Video, {video, clipOf("w", 5 * kSecond, 5 * kSecond)}),
            trackOf(TrackType::Text, {clipOf("t", 0, 5 * kSecond, ClipType::Text)}),
            trackOf(TrackType::Audio, {linked(clipOf("a", 0, 5 * kSecond, ClipType::Audio), "L")})};
}

} // namespace

class TestAppControllerEffectsTracks : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Members rather than locals, because a QTemporaryDir removes its folder when destroyed and
    // the catalogs read these folders after initTestCase has returned.
    QTemporaryDir effectsDir;
    QTemporaryDir audioEffectsDir;
    ControllerFixture fixture;

    // The timeline above, with "w" selected.
    std::unique_ptr<AppController> make()
    {
        auto controller = fixture.make();
        build(*controller, timeline());
        // "w" is not the target of any edit here, so a selection that moves, or stays, can be told
        // apart from the starting one.
        Access::setSelection(*controller, {{0, 1}}, 0, 1);
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_effectstracks"));
        const QString effects = effectsDir.path();
        QVERIFY(test::writeEffectManifest(effects, "rgb_split",
                                          {{"backend", "libav"}, {"id", "rgb_split"}, {"filterName", "rgbashift"},
                                           {"parameters", QJsonArray{parameter("rh", 4)}}}));
        // Covers the merge of parameters: "gamma" is both fixed (2) and declared (1), "mode" is
        // only fixed, and "off" and "on" sit at and just above the point where a bool default
        // turns true.
        QVERIFY(test::writeEffectManifest(
            effects, "tone",
            {{"backend", "libav"},
             {"id", "tone"},
             {"filterName", "eq"},
             {"fixedParams", QJsonObject{{"gamma", 2}, {"mode", "soft"}}},
             {"parameters", QJsonArray{parameter("gamma", 1), parameter("off", 0.5, true),
                                       parameter("on", 0.51, true), parameter("level", 0.25)}}}));
        QVERIFY(test::writeEffectManifest(effects, "vignette", {{"backend", "compositor"}, {"id", "vignette"}}));
        QVERIFY(test::writeGpuEffect(effects, "glow", "fragColor = texture(u_currentTexture, v_texCoord);"));
        // Differs from the video manifests in having a display name, which becomes the added
        // effect's name, and a bool parameter that is expected to stay a number.
        QVERIFY(test::writeAudioEffectManifest(
            audioEffectsDir.path(), "hall",
            {{"backend", "juce"},
             {"id", "hall"},
             {"processor", "echo"},
             {"displayName", "Echo Hall"},
             {"parameters", QJsonArray{parameter("mix", 0.25), parameter("sync", 1, true)}}}));
        // Before the catalogs' first use, which reads these folders.
        qputenv("ORNIK_EFFECTS_DIR", QFile::encodeName(effects));
        qputenv("ORNIK_AUDIO_EFFECTS_DIR", QFile::encodeName(audioEffectsDir.path()));
    }

    void addEffect_data()
    {
        QTest::addColumn<QString>("effectId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("catalogId");
        QTest::addColumn<QString>("parameters");

        // The declared default 1 wins over the fixed 2 for "gamma", while "mode" passes through as
        // a string. A bool is true only above one half: 0.5 gives false, 0.51 gives true.
        QTest::newRow("fixed and declared parameters")
            << "tone" << "eq" << "tone" << "gamma=double:1 | level=double:0.25 | mode=QString:soft | off=bool:false | on=bool:true";
        // The id with the "stylize." prefix finds the manifest "rgb_split", and the effect keeps
        // the catalog's id, not the one passed in.
        QTest::newRow("legacy id") << "stylize.rgb_split" << "rgbashift" << "rgb_split" << "rh=double:4";
        QTest::newRow("GPU package") << "glow" << "gpu" << "glow" << "";
        QTest::newRow("no filter name") << "vignette" << "" << "vignette" << "";
    }

    void addEffect()
    {
        QFETCH(QString, effectId);
        QFETCH(QString, name);
        QFETCH(QString, catalogId);
        QFETCH(QString, parameters);

        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        c.addEffect(0, 0, effectId);
        const Clip& clip = clipAt(c, 0, 0);
        // The new effect goes after "first", so the existing one keeps index 0.
        QCOMPARE(clip.effects.size(), 2);
        QCOMPARE(clip.effects.at(0).name, QStringLiteral("first"));
        const Effect& added = clip.effects.at(1);
        QCOMPARE(added.name, name);
        QCOMPARE(added.catalogId, catalogId);
        QCOMPARE(parametersText(added.parameters), parameters);
        QVERIFY(added.paramKeyframes.isEmpty());
        QCOMPARE(clip.audioEffects.size(), 1);
        // That clip alone, without its linked partner.
        QCOMPARE(primary(c), (ClipRef{0, 0}));
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{0, 0}}));
        probe.expectOneStep("Add effect");
    }

    // An audio effect is accepted on a text clip too. It lands in audioEffects and leaves the
    // clip's video effects empty.
    void addAudioEffectToATextClip()
    {
        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        c.addAudioEffect(1, 0, "hall");
        const Clip& clip = clipAt(c, 1, 0);
        QCOMPARE(clip.audioEffects.size(), 1);
        QVERIFY(clip.effects.isEmpty());
        const Effect& added = clip.audioEffects.at(0);
        QCOMPARE(added.name, QStringLiteral("Echo Hall"));
        QCOMPARE(added.catalogId, QStringLiteral("hall"));
        // "sync" is declared as bool but arrives as double:1, unlike the bool parameters of a
        // video effect, which are converted.
        QCOMPARE(parametersText(added.parameters), QStringLiteral("mix=double:0.25 | sync=double:1"));
        QVERIFY(added.paramKeyframes.isEmpty());
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{1, 0}}));
        probe.expectOneStep("Add audio effect");

        // The same call on the video clip appends after "firstAudio", giving two entries with
        // "hall" at index 1.
        c.addAudioEffect(0, 0, "hall");
        QCOMPARE(clipAt(c, 0, 0).audioEffects.size(), 2);
        QCOMPARE(clipAt(c, 0, 0).audioEffects.at(1).catalogId, QStringLiteral("hall"));
    }

    void effectRefusals_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<QString>("effectId");

        // The ids are looked up per kind, so "hall" fails as a video effect and "tone" as an audio
        // effect. The timeline has tracks 0 to 2, which makes 3 the first index past the end;
        // track 1 has one clip, so clip 1 is past its end.
        QTest::newRow("unknown id") << false << 0 << 0 << "nope";
        QTest::newRow("empty id") << false << 0 << 0 << "";
        QTest::newRow("an audio effect's id") << false << 0 << 0 << "hall";
        QTest::newRow("track -1") << false << -1 << 0 << "tone";
        QTest::newRow("track past the end") << false << 3 << 0 << "tone";
        QTest::newRow("clip past the end") << false << 1 << 1 << "tone";
        QTest::newRow("audio: unknown id") << true << 0 << 0 << "nope";
        QTest::newRow("audio: a video effect's id") << true << 0 << 0 << "tone";
        QTest::newRow("audio: clip -1") << true << 0 << -1 << "hall";
        QTest::newRow("audio: track past the end") << true << 3 << 0 << "hall";
    }

    void effectRefusals()
    {
        QFETCH(bool, audio);
        QFETCH(int, trackIndex);
        QFETCH(int, clipIndex);
        QFETCH(QString, effectId);

        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        if (audio)
            c.addAudioEffect(trackIndex, clipIndex, effectId);
        else
            c.addEffect(trackIndex, clipIndex, effectId);
        probe.expectNothing();
        // An accepted edit selects its target clip, so a selection still on "w" shows that the
        // refusal came before any selection change.
        QCOMPARE(primary(c), (ClipRef{0, 1}));
    }

    void addTrack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("expected"); // -1: nothing added

        // Surrounding white space, tabs and line breaks included, is ignored, and so is letter
        // case.
        QTest::newRow("blanks and a capital") << " Audio " << int(TrackType::Audio);
        QTest::newRow("video") << "video" << int(TrackType::Video);
        QTest::newRow("text") << "TEXT" << int(TrackType::Text);
        QTest::newRow("subtitle") << "\tsubtitle\n" << int(TrackType::Subtitle);
        QTest::newRow("shape") << "shape" << int(TrackType::Shape);
        QTest::newRow("music") << "music" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("image is a clip kind") << "image" << -1;
    }

    void addTrack()
    {
        QFETCH(QString, type);
        QFETCH(int, expected);

        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        c.addTrack(type);
        if (expected < 0) {
            probe.expectNothing();
            return;
        }
        // The new track goes in at index 0 and the three others move down by one. In the id text
        // the empty part before the first bar is the new track.
        const Project& project = Access::project(c);
        QCOMPARE(project.tracks.size(), 4);
        const Track& track = project.tracks.at(0);
        QCOMPARE(int(track.type), expected);
        QVERIFY(track.clips.isEmpty());
        QVERIFY(track.transitions.isEmpty());
        QVERIFY(!track.muted && !track.hidden && !track.locked && !track.showWaveform);
        QCOMPARE(track.heightScale, 1.0);
        QCOMPARE(clipIds(c), QStringLiteral("|v,w|t|a"));
        // The selected clip stays selected on its moved track.
        QCOMPARE(primary(c), (ClipRef{1, 1}));
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{1, 1}}));
        probe.expectOneStep("Add track");
        QCOMPARE(c.lastMessage(), QStringLiteral("Track added"));
    }

    void addBookmark()
    {
        auto controller = make();
        AppController& c = *controller;
        QSignalSpy bookmarksChanged(&c, &AppController::bookmarksChanged);
        const EditProbe probe(c);
        // A negative time is raised to 0 and an empty label becomes "Bookmark".
        c.addBookmark(-3, "");
        QCOMPARE(bookmarksChanged.count(), 1);
        probe.expectOneStep("Add bookmark");
        QCOMPARE(c.lastMessage(), QStringLiteral("Bookmark added"));

        c.addBookmark(10, " ");
        c.addBookmark(5.0000019, "Mark 5");
        c.addBookmark(1000, "past the end");
        c.addBookmark(qQNaN(), "no time");
        // The list keeps the order of the calls, not of the times: 10 s stands before 5 s. A label
        // of one blank is kept, 5.0000019 s is cut to 5000001 us, and 1000 s is not limited to the
        // 10 s timeline.
        const QList<Bookmark> expected{{0, "Bookmark"},
                                       {10 * kSecond, " "},
                                       {5000001, "Mark 5"},
                                       {1000 * kSecond, "past the end"}};
        QCOMPARE(Access::project(c).bookmarks, expected);
        // Four bookmarks make four steps on top of the one that building the timeline leaves on
        // the stack. The NaN call adds neither a bookmark nor a step, only the message below.
        QCOMPARE(Access::undoStack(c).count(), 5);
        QCOMPARE(c.lastMessage(), QStringLiteral("Invalid time value"));
    }
};

QTEST_GUILESS_MAIN(TestAppControllerEffectsTracks)

#include "tst_appcontroller_effectstracks.moc"
