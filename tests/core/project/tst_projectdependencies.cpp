/*
 * Checks what collectAddons and collectMedia gather from a project built in memory. initTestCase
 * runs once before the tests: it installs four add-ons, writes one effect and one transition
 * inside an add-on and one of each outside, and loads all of them into the effect and transition
 * catalogs, which the later tests share. Each test assembles clips, effects and transitions with
 * the small builders, passes the project to a collector and compares the result as lines of text,
 * so content and order are checked together.
 */
#include "project/ProjectDependencies.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"
#include "model/Project.h"

#include "addons/InstalledAddonFiles.h"
#include "addons/TestPackageFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using namespace ornik::bundle;

namespace {

Clip clipAt(const QString& id, const QString& path = {})
{
    Clip clip;
    clip.id = id;
    clip.path = path;
    clip.timelineDurationUs = 1000000;
    clip.srcOutUs = 1000000;
    return clip;
}

Effect effectOf(const QString& catalogId)
{
    Effect effect;
    effect.catalogId = catalogId;
    return effect;
}

// The id repeats the kind and the ends are fixed to clips "a" and "b", so two transitions of one
// kind on a track would share an id.
Transition transitionOf(const QString& kind)
{
    Transition transition;
    transition.id = kind;
    transition.fromClipId = QStringLiteral("a");
    transition.toClipId = QStringLiteral("b");
    transition.kind = kind;
    return transition;
}

// "id version name [kinds]" per reference.
QStringList describe(const QList<AddonRef>& refs)
{
    // Order is kept for both references and kinds, so a QCOMPARE on the lines also pins the order
    // in which the collector found them.
    QStringList lines;
    for (const AddonRef& ref : refs)
        lines.append(QStringLiteral("%1 %2 %3 [%4]").arg(ref.id, ref.version, ref.name, ref.kinds.join(',')));
    return lines;
}

// "path role embedded" per entry; every entry must leave fileName empty and blob -1.
QStringList describe(const QList<MediaEntry>& media)
{
    QStringList lines;
    for (const MediaEntry& entry : media) {
        // A broken entry adds a line that no expected list contains, so the comparison fails and
        // prints the path concerned.
        if (!entry.fileName.isEmpty() || entry.blob != -1)
            lines.append(QStringLiteral("bad entry ") + entry.originalPath);
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(entry.originalPath, mediaRoleToString(entry.role), entry.embedded ? "embedded" : "ref"));
    }
    return lines;
}

Project projectWith(const QList<Track>& tracks)
{
    Project project;
    project.tracks = tracks;
    return project;
}

} // namespace

class TestProjectDependencies : public QObject
{
    Q_OBJECT

    QTemporaryDir outside; // packages that no add-on holds
    QString fxDir;
    QString stickerDir;

private slots:
    void initTestCase()
    {
        // Test mode redirects the writable standard locations and the application name is part of
        // several of them, so both are set before the AppData folder is looked up and deleted
        // below.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("tst_projectdependencies"));
        // Add-ons left by an earlier run would otherwise be found again and add references to the
        // results.
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();

        fxDir = test::installAddon("fx.pack", "1.2", "FX Pack", {{"effects", "effects"}, {"transitions", "transitions"}});
        // The kind "stickers" is declared twice, for two folders; mediaInsideAnAddonListsEveryKind
        // expects it once, as [stickers,fonts].
        stickerDir = test::installAddon("stickers.pack", "3.0", "Stickers",
                                        {{"stickers", "stickers"}, {"fonts", "fonts"}, {"stickers", "more"}});
        QVERIFY(!fxDir.isEmpty() && !stickerDir.isEmpty());
        // emoji.b goes in before emoji.a, and emojiClipListsEveryEmojiFont expects them in that
        // order, so a collector sorting by id would fail there.
        QVERIFY(!test::installAddon("emoji.b", "1", "Emoji B", {{"emoji-font", "font"}}).isEmpty());
        QVERIFY(!test::installAddon("emoji.a", "2", "Emoji A", {{"emoji-font", "font"}}).isEmpty());

        const QString fxEffects = QDir(fxDir).filePath("effects");
        const QString fxTransitions = QDir(fxDir).filePath("transitions");
        QVERIFY(test::writeGpuEffect(fxEffects, "glow", "fragColor = texture(u_currentTexture, v_texCoord);"));
        QVERIFY(test::writeGpuEffect(outside.filePath("effects"), "plain", "fragColor = vec4(1.0);"));
        QVERIFY(test::writeTransitionPackage(QDir(fxTransitions).filePath("wipe"), test::transitionManifest("wipe")));
        QVERIFY(test::writeTransitionPackage(outside.filePath("transitions/iris"), test::transitionManifest("iris")));
        // Both catalogs get the add-on folder and the outside folder, so "glow" and "plain" are
        // equally known and differ in where their package lies.
        reloadEffectCatalog({fxEffects, outside.filePath("effects")});
        reloadTransitionCatalog({fxTransitions, outside.filePath("transitions")});
        // Without this check, a package that failed to load would let
        // packagesOutsideAddonsAddNothing pass for the wrong reason.
        QVERIFY(effectDefForId("glow") && effectDefForId("plain"));
        QVERIFY(transitionDefForId("wipe") && transitionDefForId("iris"));
    }

    // Covers a media path, an effect and a transition lying outside the add-ons, plus an effect id
    // the catalog does not know; none may produce a reference.
    void packagesOutsideAddonsAddNothing()
    {
        Track track;
        track.clips = {clipAt("a", outside.filePath("clip.png")), clipAt("b")};
        track.clips[0].effects = {effectOf("plain"), effectOf("unknown")};
        track.transitions = {transitionOf("iris")};
        QVERIFY(collectAddons(projectWith({track})).isEmpty());
    }

    void kindsGrowOnOneReference()
    {
        Track track;
        track.clips = {clipAt("a"), clipAt("b")};
        track.clips[0].effects = {effectOf("glow")};
        track.clips[1].effects = {effectOf("glow"), effectOf("plain")};
        // "glow" is used by two clips but gives one reference, and "plain" gives none. The unused
        // kind "transitions" is not listed although fx.pack has it.
        QCOMPARE(describe(collectAddons(projectWith({track}))), QStringList({"fx.pack 1.2 FX Pack [effects]"}));

        Track second;
        // This track has no clips "a" and "b"; the kind of the transition is enough to extend the
        // existing reference.
        second.transitions = {transitionOf("wipe")};
        QCOMPARE(describe(collectAddons(projectWith({track, second}))),
                 QStringList({"fx.pack 1.2 FX Pack [effects,transitions]"}));
    }

    // A media file inside an add-on brings in all the kinds of that add-on, here fonts too, while
    // an effect brings in just its own kind. The sticker clip comes first on the track, and so
    // does its reference.
    void mediaInsideAnAddonListsEveryKind()
    {
        Track track;
        track.clips = {clipAt("cat", QDir(stickerDir).filePath("stickers/cat.png")), clipAt("fx")};
        track.clips[1].effects = {effectOf("glow")};
        QCOMPARE(describe(collectAddons(projectWith({track}))),
                 QStringList({"stickers.pack 3.0 Stickers [stickers,fonts]", "fx.pack 1.2 FX Pack [effects]"}));
    }

    void emojiClipListsEveryEmojiFont()
    {
        Track track;
        track.clips = {clipAt("plain")};
        QVERIFY(collectAddons(projectWith({track})).isEmpty());
        track.clips.append(clipAt("smile"));
        track.clips[1].emoji = QStringLiteral("\U0001F600");
        QCOMPARE(describe(collectAddons(projectWith({track}))),
                 QStringList({"emoji.b 1 Emoji B [emoji-font]", "emoji.a 2 Emoji A [emoji-font]"}));
    }

    void mediaEntries_data()
    {
        QTest::addColumn<bool>("embedAll");
        QTest::addColumn<QStringList>("expected");
        const QString denoised = denoiseCacheDir();
        // With an empty folder the paths below would collapse to "/voice.flac" and "X/voice.flac",
        // and the rows would no longer test the cache folder.
        QVERIFY(!denoised.isEmpty());
        const QString wav = denoised + "/voice.flac";
        // Shares the folder's text as a prefix but lies in a sibling folder: for a cache at /c/d
        // this is /c/dX/voice.flac. A prefix test without the separator would embed it by mistake.
        const QString lookalike = denoised + "X/voice.flac";
        QTest::newRow("references") << false
                                    << QStringList({"/media/video.mp4 source ref", wav + " source embedded",
                                                    lookalike + " source ref", "/media/still.png source ref",
                                                    "/media/matte.mkv matte embedded",
                                                    "/media/face.json facetrack embedded"});
        QTest::newRow("embed all") << true
                                   << QStringList({"/media/video.mp4 source embedded", wav + " source embedded",
                                                   lookalike + " source embedded", "/media/still.png source embedded",
                                                   "/media/matte.mkv matte embedded",
                                                   "/media/face.json facetrack embedded"});
    }

    void mediaEntries()
    {
        QFETCH(bool, embedAll);
        QFETCH(QStringList, expected);
        const QString denoised = denoiseCacheDir();
        const QString emojiDir = fs::appFolderPath(fs::AppFolder::Emoji);

        Project project;
        // The picture in the emoji folder is missing from both expected lists, so even "embed all"
        // leaves it out.
        for (const QString& path : {QStringLiteral("/media/video.mp4"), denoised + "/voice.flac",
                                    emojiDir + "/1f600.png", denoised + "X/voice.flac"}) {
            MediaAsset asset;
            asset.path = path;
            project.addAsset(asset);
        }
        MediaAsset gone;
        gone.id = QStringLiteral("gone");
        project.assetOrder.prepend(gone.id); // an id without an asset is skipped

        Track track;
        Clip video = clipAt("v", "/media/video.mp4"); // the same path as the asset: one entry
        video.mask.mattePath = QStringLiteral("/media/matte.mkv");
        video.faceTrackPath = QStringLiteral("/media/face.json");
        Clip emoji = clipAt("e", emojiDir + "/1f601.png");
        emoji.emoji = QStringLiteral("\U0001F601");
        // Has no emoji text, unlike the clip before it, yet is left out as well: its path in the
        // emoji folder is enough.
        Clip emojiPicture = clipAt("p", emojiDir + "/1f602.png");
        Clip still = clipAt("s", "/media/still.png");
        still.faceTrackPath = QStringLiteral("/media/video.mp4"); // already listed as a source
        // The still belongs to the last clip but is expected before the matte and face track of
        // the first, so sources of all clips precede the side files.
        track.clips = {video, emoji, emojiPicture, still};
        project.tracks = {track};

        QCOMPARE(describe(collectMedia(project, embedAll)), expected);
    }
};

QTEST_GUILESS_MAIN(TestProjectDependencies)
#include "tst_projectdependencies.moc"
