/*
 * Checks the variant maps in which AppController describes clips to its callers: which keys they
 * have, how model values are converted, and how effects are matched with the catalogues. The
 * catalogues are filled once, before the first test, from manifests written to a temporary
 * directory. Most tests then write tracks straight into the controller's project and read them
 * back through clipAt or tracks, with no edit command in between. The last test edits a map and
 * the project in turn to show that a map is a copy, while a new call reads the current state.
 */
#include "controller/AppController.h"
#include "controller/AppControllerKeyframesInternal.h"
#include "controller/AppControllerStylesInternal.h"

#include "addons/EffectCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/MediaAsset.h"
#include "model/Project.h"
#include "model/TimelineOps.h"

#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

QStringList sortedKeys(const QVariantMap& map)
{
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Takes the list by value and sorts that copy, so expected keys can be written in any order that
// reads well.
QStringList sorted(QStringList keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The complete set of keys, compared for equality: a key added to or dropped from the clip map has
// to be changed here too. It is initialized by sorted(), which must therefore be declared above
// it.
const QStringList kClipMapKeys = sorted(
    {"id", "name", "path", "kind", "thumbnailPath", "filmstripPath", "textContent", "textStyle", "subtitleCues",
     "shapeStyle", "blendMode", "speed", "hasSpeedCurve", "reverse", "flipH", "flipV", "mask", "hasFaceTrack",
     "start", "duration", "inPoint", "outPoint", "sourceDuration", "assetId", "assetIndex", "linked", "volume",
     "fadeIn", "fadeOut", "fadeCurve", "effects", "audioEffects", "keyframes"});

// Builds one manifest parameter. The label is the key in capitals, so a label such as "AMOUNT" in
// a map can only have come from the catalogue. The type is written for booleans alone; a number
// leaves it out.
QJsonObject parameter(const QString& key, double defaultValue, bool isBoolean = false)
{
    QJsonObject object{{"key", key}, {"label", key.toUpper()}, {"min", -1}, {"max", 10}, {"default", defaultValue}};
    if (isBoolean)
        object.insert("type", "bool");
    return object;
}

// The name given here is what the clip itself stores. It differs from the catalogue's display name
// in several tests, to show which of the two becomes the label.
Effect effectOf(const QString& catalogId, const QString& name, const QMap<QString, QVariant>& parameters = {})
{
    Effect effect;
    effect.catalogId = catalogId;
    effect.name = name;
    effect.parameters = parameters;
    return effect;
}

// Finds an entry by key, so tests do not depend on the order of the parameters. If none matches,
// the result is an empty map, whose values are invalid variants.
QVariantMap paramByKey(const QVariantMap& entry, const QString& key)
{
    for (const QVariant& param : entry.value("params").toList()) {
        if (param.toMap().value("key") == key)
            return param.toMap();
    }
    return {};
}

// Turns the whole project into one string, so that a test can compare everything toJson writes
// before and after an action.
QString projectJson(AppController& c)
{
    return QString::fromUtf8(QJsonDocument(Access::project(c).toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

class TestAppControllerClipMaps : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Holds the effect packages for the whole run. The catalogue keeps paths into it, such as the
    // thumbnail's, so it has to last as long as the tests.
    QTemporaryDir packages;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_clipmaps"));

        const QString effects = packages.filePath("effects");
        // The manifests must be on disk before the reload further down reads the directory. The
        // two boolean defaults lie on either side of the limit: 0.5 is read as off and 0.6 as on.
        QVERIFY(test::writeEffectManifest(
            effects, "glow",
            {{"backend", "compositor"}, {"id", "glow"}, {"displayName", "Glow"},
             {"parameters", QJsonArray{parameter("amount", 0.2), parameter("flagOff", 0.5, true),
                                       parameter("flagOn", 0.6, true)}}}));
        // The backend differs from glow's on purpose: "compositor" gives compositorOnly true in
        // the clip map, "libav" gives false.
        QVERIFY(test::writeEffectManifest(
            effects, "blur",
            {{"backend", "libav"}, {"id", "blur"}, {"displayName", "Soft blur"}, {"filterName", "gblur"},
             {"parameters", QJsonArray{parameter("amount", 1.5)}}}));
        reloadEffectCatalog({effects});
        // A failure in initTestCase keeps the test functions from running, so a manifest that did
        // not load is reported here and not as a series of wrong maps.
        QVERIFY(effectDefForId("glow") && effectDefForId("blur"));

        const QString audio = packages.filePath("audio");
        QVERIFY(test::writeAudioEffectManifest(
            audio, "echo",
            {{"backend", "juce"}, {"id", "echo"}, {"processor", "echo"}, {"displayName", "Echo"}, {"icon", "waves"},
             {"parameters", QJsonArray{parameter("mix", 0.5), parameter("bypass", 0.6, true)}}}));
        // The content is just three letters and no real image; the tests look at the path alone.
        QVERIFY(test::writeFile(QDir(audio).filePath("echo/thumbnail.png"), "png"));
        reloadAudioEffectCatalog({audio});
        QVERIFY(audioEffectDefForId("echo"));
    }

    void everyClipTypeHasTheSameKeys_data()
    {
        QTest::addColumn<int>("clipType");
        for (ClipType type : {ClipType::Video, ClipType::Audio, ClipType::Image, ClipType::Text, ClipType::Subtitle,
                              ClipType::Shape})
            QTest::newRow(qPrintable(clipTypeToString(type))) << int(type);
    }
    void everyClipTypeHasTheSameKeys()
    {
        QFETCH(int, clipType);
        auto controller = fixture.make();
        AppController& c = *controller;
        const ClipType type = ClipType(clipType);
        Track track;
        // The track's type is derived from the clip's, so every row is a clip on a track that may
        // hold it.
        track.type = trackTypeForClipType(type);
        track.clips = {clipOf("a", 0, kSecond, type)};
        Access::project(c).tracks = {track};

        const QVariantMap map = c.clipAt(0, 0);
        QCOMPARE(sortedKeys(map), kClipMapKeys);
        QCOMPARE(map.value("kind").toString(), clipTypeToString(type));
        // The set of animated properties is the same for every type too: an audio clip also has
        // "opacity", and a text clip also has "volume".
        QCOMPARE(sortedKeys(map.value("keyframes").toMap()),
                 sorted({"opacity", "x", "y", "width", "height", "rotation", "volume"}));
    }

    void indicesOutsideTheProjectGiveAnEmptyMap_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("clipIndex");
        // The project has two clips on track 0 and none on track 1. The rows take the values just
        // outside: -1, the size itself, and index 0 on the empty track, where 0 is already past
        // the end.
        QTest::newRow("track -1") << -1 << 0;
        QTest::newRow("clip -1") << 0 << -1;
        QTest::newRow("track past the last") << 2 << 0;
        QTest::newRow("clip past the last") << 0 << 2;
        QTest::newRow("clip past the last of the empty track") << 1 << 0;
    }
    void indicesOutsideTheProjectGiveAnEmptyMap()
    {
        QFETCH(int, trackIndex);
        QFETCH(int, clipIndex);
        auto controller = fixture.make();
        AppController& c = *controller;
        Track track;
        track.clips = {clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond)};
        Access::project(c).tracks = {track, Track{}};
        // Shows that a valid position gives a filled map, so an empty one below is caused by the
        // indices and not by the setup.
        QVERIFY(!c.clipAt(0, 1).isEmpty());
        QCOMPARE(c.clipAt(trackIndex, clipIndex), QVariantMap());
    }

    void clipValuesFollowTheClip()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        // Three assets with different durations, so that both the position and the duration show
        // which one was found. The last lasts 3 * 3333333 = 9999999 microseconds.
        for (int i = 0; i < 3; ++i) {
            MediaAsset asset;
            asset.id = QStringLiteral("asset%1").arg(i);
            asset.durationUs = (i + 1) * 3333333;
            project.addAsset(asset);
        }

        Clip video = clipOf("v", 2500000, 1250000);
        video.name = "Beach";
        video.path = "/media/beach.mp4";
        video.thumbnailPath = "/cache/beach.png";
        video.filmstripPath = "/cache/beach-strip";
        video.assetId = "asset2";
        video.srcInUs = 750000;
        // An odd microsecond: a conversion that rounded to milliseconds would give 2.0 instead of
        // 2.000001. The fade-out of 1 microsecond below serves the same purpose.
        video.srcOutUs = 2000001;
        video.linkId = "link1";
        video.blendMode = BlendMode::Screen;
        video.fadeCurve = FadeCurve::EqualPower;
        video.fadeInUs = 250000;
        video.fadeOutUs = 1;
        video.speed = 1.75;
        video.reverse = true;
        video.flipV = true;
        video.faceTrackPath = "/cache/faces.json";
        // A single point does not count as a speed curve, so hasSpeedCurve must be false here. The
        // text clip below has two points and must report true.
        video.speedCurve.points = {SpeedPoint{}};
        video.opacity.setKeyframe(kSecond, 0.4);
        video.mask.shape = MaskShape::Ellipse;
        video.mask.feather = 0.25;

        Clip text = clipOf("t", 0, 4 * kSecond, ClipType::Text);
        text.textContent = "Hello";
        text.textStyle.pixelSize = 91;
        text.shapeStyle.strokeWidth = 7;
        text.speedCurve.points = {SpeedPoint{0.0, 1.0}, SpeedPoint{1.0, 2.0}};
        // The clip starts at 0 s and its one keyframe is at 3 s, yet "volume" must be that
        // keyframe's 0.25. The video clip has no volume keyframe and reports 1.0.
        text.volume.setKeyframe(3 * kSecond, 0.25);
        text.subtitleCues = {{500000, 1500000, "one"}, {2000000, 3000000, "two"}};

        Track videoTrack;
        videoTrack.clips = {video};
        Track textTrack;
        textTrack.type = TrackType::Text;
        textTrack.clips = {text};
        project.tracks = {videoTrack, textTrack};

        const QVariantMap v = c.clipAt(0, 0);
        QCOMPARE(v.value("id").toString(), QStringLiteral("v"));
        QCOMPARE(v.value("name").toString(), QStringLiteral("Beach"));
        QCOMPARE(v.value("path").toString(), QStringLiteral("/media/beach.mp4"));
        QCOMPARE(v.value("thumbnailPath").toString(), QStringLiteral("/cache/beach.png"));
        QCOMPARE(v.value("filmstripPath").toString(), QStringLiteral("/cache/beach-strip"));
        QCOMPARE(v.value("kind").toString(), QStringLiteral("video"));
        QCOMPARE(v.value("blendMode").toString(), blendModeToString(BlendMode::Screen));
        QCOMPARE(v.value("fadeCurve").toString(), fadeCurveToString(FadeCurve::EqualPower));
        QCOMPARE(v.value("start").toDouble(), 2.5);
        QCOMPARE(v.value("duration").toDouble(), 1.25);
        QCOMPARE(v.value("inPoint").toDouble(), 0.75);
        QCOMPARE(v.value("outPoint").toDouble(), 2000001 / 1e6);
        QCOMPARE(v.value("fadeIn").toDouble(), 0.25);
        // QCOMPARE on doubles allows a relative error and not a fixed one, so a fade of one
        // microsecond is still told apart from zero.
        QCOMPARE(v.value("fadeOut").toDouble(), 1e-6);
        QCOMPARE(v.value("speed").toDouble(), 1.75);
        QCOMPARE(v.value("reverse").toBool(), true);
        QCOMPARE(v.value("flipH").toBool(), false);
        QCOMPARE(v.value("flipV").toBool(), true);
        QCOMPARE(v.value("hasFaceTrack").toBool(), true);
        QCOMPARE(v.value("linked").toBool(), true);
        QCOMPARE(v.value("hasSpeedCurve").toBool(), false);
        QCOMPARE(v.value("volume").toDouble(), 1.0);
        QCOMPARE(v.value("assetId").toString(), QStringLiteral("asset2"));
        QCOMPARE(v.value("assetIndex").toInt(), 2);
        // The source duration is that of the asset, not of the part the clip uses, which runs from
        // 0.75 s to about 2 s.
        QCOMPARE(v.value("sourceDuration").toDouble(), 9999999 / 1e6);
        QCOMPARE(v.value("mask").toMap(), maskToMap(video.mask));
        const QVariantList opacity = v.value("keyframes").toMap().value("opacity").toMap().value("points").toList();
        QCOMPARE(opacity.size(), 1);
        // Keyframes are stored relative to the clip but reported in timeline seconds: the clip
        // starts at 2.5 s and the keyframe is 1 s into it, so the map says 3.5.
        QCOMPARE(opacity.at(0).toMap().value("seconds").toDouble(), 3.5);
        QCOMPARE(opacity.at(0).toMap().value("value").toDouble(), 0.4);
        // A property without keyframes still has its entry, with an empty list of points, so a
        // reader need not test whether the key exists.
        QCOMPARE(v.value("keyframes").toMap().value("x").toMap(), QVariantMap({{"points", QVariantList()}}));

        const QVariantMap t = c.clipAt(1, 0);
        QCOMPARE(t.value("kind").toString(), QStringLiteral("text"));
        QCOMPARE(t.value("textContent").toString(), QStringLiteral("Hello"));
        QCOMPARE(t.value("textStyle").toMap(), textStyleToMap(text.textStyle));
        QCOMPARE(t.value("shapeStyle").toMap(), shapeStyleToMap(text.shapeStyle));
        QCOMPARE(t.value("linked").toBool(), false);
        QCOMPARE(t.value("hasFaceTrack").toBool(), false);
        QCOMPARE(t.value("hasSpeedCurve").toBool(), true);
        QCOMPARE(t.value("volume").toDouble(), 0.25);
        // A clip without an asset gets a duration of 0 and the index -1. Index 0 could not mean
        // "none", since it is the position of the first asset.
        QCOMPARE(t.value("sourceDuration").toDouble(), 0.0);
        QCOMPARE(t.value("assetId").toString(), QString());
        QCOMPARE(t.value("assetIndex").toInt(), -1);
        const QVariantList cues = t.value("subtitleCues").toList();
        QCOMPARE(cues, QVariantList({QVariantMap{{"start", 0.5}, {"end", 1.5}, {"text", "one"}},
                                     QVariantMap{{"start", 2.0}, {"end", 3.0}, {"text", "two"}}}));

        // An asset id the project does not hold: no duration and no position.
        project.tracks[0].clips[0].assetId = "gone";
        QCOMPARE(c.clipAt(0, 0).value("sourceDuration").toDouble(), 0.0);
        QCOMPARE(c.clipAt(0, 0).value("assetIndex").toInt(), -1);
        // The whole-timeline view gives the same clip maps.
        QCOMPARE(c.tracks().at(0).toMap().value("clips").toList().at(0).toMap(), c.clipAt(0, 0));
        project.tracks[0].clips[0].assetId = "asset0";
        QCOMPARE(c.tracks().at(0).toMap().value("clips").toList().at(0).toMap().value("assetIndex").toInt(), 0);
    }

    void effectEntriesFollowTheCatalogue()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip clip = clipOf("v", 2 * kSecond, 4 * kSecond);
        // The stored value is text although the catalogue describes a number. It must come through
        // as it is, neither converted nor replaced by the default of 1.5.
        Effect blur = effectOf("blur", "gblur", {{"amount", "strong"}});
        blur.paramKeyframes["amount"].setKeyframe(kSecond / 2, 3.0);
        // Disabling the keyframes does not hide them: their points are still expected in the map.
        blur.paramKeyframes["amount"].enabled = false;
        // One effect with no stored values, one with its own, and one whose id the catalogue does
        // not have. Their order matters, because the index becomes part of a parameter's "prop".
        clip.effects = {effectOf("glow", "glow"), blur, effectOf("retired", "Old look", {{"amount", 1.0}})};
        Effect echo = effectOf("echo", "Echo", {{"mix", 0.9}});
        clip.audioEffects = {echo, effectOf("not.installed", "Radio voice", {{"mix", 0.1}})};
        Track track;
        track.clips = {clip};
        Access::project(c).tracks = {track};

        const QVariantMap map = c.clipAt(0, 0);
        const QVariantList effects = map.value("effects").toList();
        QCOMPARE(effects.size(), 3);

        const QVariantMap glow = effects.at(0).toMap();
        QCOMPARE(sortedKeys(glow), sorted({"catalogId", "label", "params", "compositorOnly"}));
        QCOMPARE(glow.value("catalogId").toString(), QStringLiteral("glow"));
        QCOMPARE(glow.value("label").toString(), QStringLiteral("Glow"));
        QCOMPARE(glow.value("compositorOnly").toBool(), true);
        const QVariantMap amount = paramByKey(glow, "amount");
        QCOMPARE(sortedKeys(amount), sorted({"key", "prop", "label", "min", "max", "isBoolean", "value", "keyframes"}));
        // "prop" is built from the effect's position in the clip and the parameter's key. Glow
        // comes first and gives fx.0.amount; blur comes second and gives fx.1.amount.
        QCOMPARE(amount.value("prop").toString(), QStringLiteral("fx.0.amount"));
        QCOMPARE(amount.value("label").toString(), QStringLiteral("AMOUNT"));
        QCOMPARE(amount.value("min").toDouble(), -1.0);
        QCOMPARE(amount.value("max").toDouble(), 10.0);
        QCOMPARE(amount.value("isBoolean").toBool(), false);
        QCOMPARE(amount.value("value").typeId(), QMetaType::Double);
        // The clip stores no value for this parameter, so the catalogue's default of 0.2 is shown.
        QCOMPARE(amount.value("value").toDouble(), 0.2);
        QCOMPARE(amount.value("keyframes").toMap(), QVariantMap({{"points", QVariantList()}}));
        const QVariantMap flagOff = paramByKey(glow, "flagOff");
        QCOMPARE(flagOff.value("isBoolean").toBool(), true);
        // A boolean parameter is handed out as a real bool and not as the number in the manifest.
        // Its default of 0.5 is not above the limit and gives false.
        QCOMPARE(flagOff.value("value").typeId(), QMetaType::Bool);
        QCOMPARE(flagOff.value("value").toBool(), false);
        QCOMPARE(paramByKey(glow, "flagOn").value("value").toBool(), true);

        const QVariantMap softBlur = effects.at(1).toMap();
        // The clip calls this effect "gblur", but the catalogue's display name wins as long as the
        // id is known.
        QCOMPARE(softBlur.value("label").toString(), QStringLiteral("Soft blur"));
        QCOMPARE(softBlur.value("compositorOnly").toBool(), false);
        const QVariantMap blurAmount = paramByKey(softBlur, "amount");
        QCOMPARE(blurAmount.value("prop").toString(), QStringLiteral("fx.1.amount"));
        QCOMPARE(blurAmount.value("value").typeId(), QMetaType::QString);
        QCOMPARE(blurAmount.value("value").toString(), QStringLiteral("strong"));
        QCOMPARE(blurAmount.value("keyframes").toMap(), keyframeTrackToMap(blur.paramKeyframes["amount"], 2 * kSecond));
        // The clip starts at 2 s and the keyframe is half a second into it, so it is reported at
        // 2.5 s.
        QCOMPARE(blurAmount.value("keyframes").toMap().value("points").toList().at(0).toMap().value("seconds").toDouble(),
                 2.5);

        const QVariantMap retired = effects.at(2).toMap();
        QCOMPARE(retired.value("catalogId").toString(), QStringLiteral("retired"));
        // With no catalogue entry the name stored in the clip is the label. The parameter list is
        // empty even though the clip stores an amount, since a parameter's label and range come
        // from the catalogue.
        QCOMPARE(retired.value("label").toString(), QStringLiteral("Old look"));
        QCOMPARE(retired.value("params").toList(), QVariantList());
        QCOMPARE(retired.value("compositorOnly").toBool(), false);

        const QVariantList audio = map.value("audioEffects").toList();
        QCOMPARE(audio.size(), 2);
        const QVariantMap installed = audio.at(0).toMap();
        QCOMPARE(sortedKeys(installed), sorted({"catalogId", "label", "icon", "thumbnailPath", "params", "missing"}));
        QCOMPARE(installed.value("label").toString(), QStringLiteral("Echo"));
        QCOMPARE(installed.value("icon").toString(), QStringLiteral("waves"));
        QCOMPARE(installed.value("thumbnailPath").toString(), audioEffectDefForId("echo")->thumbnailPath);
        QVERIFY(installed.value("thumbnailPath").toString().endsWith("echo/thumbnail.png"));
        QCOMPARE(installed.value("missing").toBool(), false);
        const QVariantMap mix = paramByKey(installed, "mix");
        // Audio effect parameters have neither "prop" nor "keyframes", unlike those of the video
        // effects above.
        QCOMPARE(sortedKeys(mix), sorted({"key", "label", "min", "max", "isBoolean", "value"}));
        QCOMPARE(mix.value("value").toDouble(), 0.9);
        // The clip stores nothing for bypass, so its default of 0.6 is used and read as on.
        QCOMPARE(paramByKey(installed, "bypass").value("value"), QVariant(true));

        const QVariantMap missing = audio.at(1).toMap();
        QCOMPARE(missing.value("catalogId").toString(), QStringLiteral("not.installed"));
        // An audio effect that is not in the catalogue keeps its entry and its position, and is
        // marked by this flag. Its label falls back to the stored name, while icon, thumbnail and
        // parameters are empty.
        QCOMPARE(missing.value("missing").toBool(), true);
        QCOMPARE(missing.value("label").toString(), QStringLiteral("Radio voice"));
        QCOMPARE(missing.value("icon").toString(), QString());
        QCOMPARE(missing.value("thumbnailPath").toString(), QString());
        QCOMPARE(missing.value("params").toList(), QVariantList());
    }

    void mapsAreSnapshotsOfTheLiveProject()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Track track;
        Clip clip = clipOf("a", kSecond, kSecond);
        clip.effects = {effectOf("glow", "glow")};
        track.clips = {clip};
        Access::project(c).tracks = {track};
        const QString before = projectJson(c);

        // The changes below touch the returned containers alone. Neither the project nor the next
        // call to clipAt may show them.
        QVariantMap map = c.clipAt(0, 0);
        map.insert("start", 9.0);
        QVariantList effects = map.value("effects").toList();
        effects.clear();
        map.insert("effects", effects);
        QVariantList tracks = c.tracks();
        tracks.clear();
        QCOMPARE(projectJson(c), before);
        QCOMPARE(c.clipAt(0, 0).value("start").toDouble(), 1.0);
        QCOMPARE(c.clipAt(0, 0).value("effects").toList().size(), 1);

        // The opposite direction: after a real edit a new call must give the new start, both for
        // the one clip and in the whole timeline, so no old map may be served again.
        c.moveClip(0, 0, 3.0);
        QCOMPARE(c.clipAt(0, 0).value("start").toDouble(), 3.0);
        QCOMPARE(c.tracks().at(0).toMap().value("clips").toList().at(0).toMap().value("start").toDouble(), 3.0);
        c.undo();
        QCOMPARE(c.clipAt(0, 0).value("start").toDouble(), 1.0);
        // The undo is checked on the whole project, not just on the start time, so a side effect
        // of the move that was left behind would show up here.
        QCOMPARE(projectJson(c), before);
    }
};

QTEST_MAIN(TestAppControllerClipMaps)
#include "tst_appcontroller_clipmaps.moc"
