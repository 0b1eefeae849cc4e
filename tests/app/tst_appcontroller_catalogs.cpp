/*
 * Checks the rows that AppController hands out for its catalogs, mostly as QVariantMaps with an
 * exact set of keys. Most tests write a small package into a temporary directory, pass that
 * directory to the matching reload function, then read the rows back through the shared
 * controller. The reload functions take no controller, so the loaded catalogs live outside it and
 * stay in place from one test to the next. A test must therefore reload every catalog it depends
 * on; only the built-in shapes need no reload.
 */
#include "controller/AppController.h"
#include "controller/AppControllerCatalogsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "addons/EmojiCatalog.h"
#include "addons/FontCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"
#include "model/ShapeCatalog.h"

#include "addons/FontPackageFiles.h"
#include "addons/TemplatePackageFiles.h"
#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;

namespace {

// Must stay in ascending order, because it is compared as a list with the sorted keys of a map.
// The manifest's "type" is absent: a row carries it only as "isBoolean".
const QStringList kParamKeys = {"default", "isBoolean", "key", "label", "max", "min"};

// Comparing the whole key list fails on an extra key as well as on a missing one. A QVariant that
// holds no map gives an empty list, so an absent row fails the comparison instead of crashing.
QStringList keysOf(const QVariant& row)
{
    return row.toMap().keys(); // sorted
}

// Lets a test list its expected keys in a readable order and still match QMap::keys(). The default
// sort is case sensitive, as is the ordering of QString keys in a map.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// Gives one value per row even if the key is missing, as an invalid QVariant, so an index in the
// result is also the index of the row. The shapes test relies on this.
QVariantList ids(const QVariantList& rows, const QString& key = QStringLiteral("id"))
{
    QVariantList values;
    for (const QVariant& row : rows)
        values.append(row.toMap().value(key));
    return values;
}

// The label is the key in capitals, "amount" giving "AMOUNT", so a row that mixed up the two would
// be noticed.
QJsonObject param(const QString& key, const QString& type = QStringLiteral("float"))
{
    return {{"key", key}, {"label", key.toUpper()}, {"type", type}, {"min", -1}, {"max", 2}, {"default", 0.5}};
}

EffectTemplateLayer layerOf(const QString& effectId)
{
    EffectTemplateLayer layer;
    layer.effectId = effectId;
    return layer;
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order they are declared.
// Members are destroyed in reverse order, so the controller goes before the fixture and the
// directories.
class TestAppControllerCatalogs : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir effects;  // "glow" and "haze" with thumbnails, "plain" without, "spare"
    QTemporaryDir fewerEffects; // the same without "spare"
    // Reloading a catalog from here leaves it without entries from any package.
    QTemporaryDir empty;
    ControllerFixture fixture;
    // Shared by the tests for reading catalogs only. A test that edits a project makes its own
    // controller from the fixture.
    std::unique_ptr<AppController> c;

    // A failed QVERIFY returns from this helper only, but it still marks initTestCase as failed,
    // and Qt Test then runs none of the tests.
    void writeEffects(const QString& root, bool withSpare)
    {
        QStringList names = {"glow", "haze", "plain"};
        if (withSpare)
            names.append("spare");
        for (const QString& id : names) {
            QJsonObject manifest{{"backend", "compositor"}, {"id", id}, {"displayName", id + " effect"},
                                 {"category", "dreamy"}};
            // Only "glow" has parameters, one float and one bool, to cover both values of
            // "isBoolean".
            if (id == "glow")
                manifest.insert("parameters", QJsonArray{param("amount"), param("mirror", "bool")});
            QVERIFY(test::writeEffectManifest(root, id, manifest));
            if (id != "plain")
                QVERIFY(test::writeFile(QDir(root).filePath(id + "/thumbnail.png"), "png"));
        }
    }

private slots:
    void initTestCase()
    {
        // Comes before fixture.make() so that the test settings are already in place when the
        // first controller is constructed.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_catalogs"));
        writeEffects(effects.path(), true);
        writeEffects(fewerEffects.path(), false);
        c = fixture.make();
    }

    void effectRows()
    {
        reloadEffectCatalog({empty.path()});
        QCOMPARE(c->effectCatalog(), QVariantList());
        // The effect categories are a fixed list in a fixed order: all four are there with no
        // effect loaded. The audio effect, template and transition categories below list just the
        // one that is in use.
        QCOMPARE(ids(c->effectCategories()), QVariantList({"glitch", "retro", "dreamy", "impact"}));

        reloadEffectCatalog({effects.path()});
        const QVariantList rows = c->effectCatalog();
        QCOMPARE(ids(rows), QVariantList({"glow", "haze", "plain", "spare"}));
        const QVariantMap glow = rows.first().toMap();
        QCOMPARE(glow.keys(), sorted({"id", "label", "displayName", "category", "categoryLabel", "compositorOnly",
                                      "thumbnailPath", "params"}));
        QCOMPARE(glow["label"], QVariant("glow effect"));
        QCOMPARE(glow["displayName"], QVariant("glow effect"));
        QCOMPARE(glow["category"], QVariant("dreamy"));
        QCOMPARE(glow["categoryLabel"], QVariant(effectCategoryLabel("dreamy")));
        QCOMPARE(glow["compositorOnly"], QVariant(true));
        QCOMPARE(glow["thumbnailPath"], QVariant(effects.filePath("glow/thumbnail.png")));
        // Row 2 is "plain", which has no thumbnail file, so its path is empty rather than pointing
        // at a missing file.
        QCOMPARE(rows.at(2).toMap()["thumbnailPath"], QVariant(QString()));
        const QVariantList params = glow["params"].toList();
        QCOMPARE(params.size(), 2);
        QCOMPARE(keysOf(params.at(0)), kParamKeys);
        QCOMPARE(params.at(0).toMap(), (QVariantMap{{"key", "amount"}, {"label", "AMOUNT"}, {"min", -1.0},
                                                    {"max", 2.0}, {"default", 0.5}, {"isBoolean", false}}));
        QCOMPARE(params.at(1).toMap()["isBoolean"], QVariant(true));
    }

    void audioEffects()
    {
        QTemporaryDir dir;
        QJsonObject manifest{{"backend", "juce"}, {"id", "echo"}, {"processor", "echo"}, {"displayName", "Echo"},
                             {"category", "space"}, {"icon", "waves"}, {"parameters", QJsonArray{param("mix")}}};
        QVERIFY(test::writeAudioEffectManifest(dir.path(), "echo", manifest));
        reloadAudioEffectCatalog({dir.path()});
        const QVariantList rows = c->audioEffectCatalog();
        QCOMPARE(rows.size(), 1);
        const QVariantMap echo = rows.first().toMap();
        QCOMPARE(echo.keys(),
                 sorted({"id", "label", "displayName", "category", "categoryLabel", "icon", "thumbnailPath", "params"}));
        QCOMPARE(echo["label"], QVariant("Echo"));
        QCOMPARE(echo["categoryLabel"], QVariant("Space"));
        QCOMPARE(echo["icon"], QVariant("waves"));
        QCOMPARE(keysOf(echo["params"].toList().value(0)), kParamKeys);
        // One loaded effect in "space" gives exactly one category row.
        QCOMPARE(c->audioEffectCategories(), QVariantList({QVariantMap{{"id", "space"}, {"label", "Space"}}}));
    }

    // The distinct effects with a thumbnail: own layers first, then each track's, in order.
    void templateThumbnails()
    {
        reloadEffectCatalog({effects.path()});
        EffectTemplateEntry entry;
        // Of the eight layers, three give a path. "haze" is taken once, the empty and unknown ids
        // match no effect, and "plain" has no thumbnail. The first track then adds "glow" but not
        // "haze" again, and the second adds "spare".
        entry.layers = {layerOf("haze"), layerOf(""), layerOf("haze"), layerOf("unknown"), layerOf("plain")};
        EffectTemplateTrack foreground;
        foreground.layers = {layerOf("glow"), layerOf("haze")};
        EffectTemplateTrack background;
        background.layers = {layerOf("spare")};
        entry.tracks = {foreground, background};
        QCOMPARE(effectTemplateThumbnails(entry),
                 QStringList({effects.filePath("haze/thumbnail.png"), effects.filePath("glow/thumbnail.png"),
                              effects.filePath("spare/thumbnail.png")}));
    }

    void effectTemplates()
    {
        QTemporaryDir dir;
        reloadEffectCatalog({effects.path()});
        QVERIFY(test::writeTemplatePackage(
            dir.path(), "pulse",
            {{"displayName", "Pulse"}, {"category", "rhythm"}, {"sync", "beat"},
             {"layers", test::templateLayers({"glow", "glow", "plain", "spare"})}},
            true));
        reloadEffectTemplateCatalog({dir.path()});
        // The template was loaded while "spare" was known. Swapping the effect catalog afterwards
        // shows that thumbnails are looked up in the current catalog, not kept from the time the
        // template was loaded.
        reloadEffectCatalog({fewerEffects.path()}); // "spare" is now unknown

        const QVariantList rows = c->effectTemplateCatalog();
        QCOMPARE(rows.size(), 1);
        const QVariantMap pulse = rows.first().toMap();
        QCOMPARE(pulse.keys(), sorted({"id", "label", "displayName", "category", "categoryLabel", "sync",
                                       "thumbnailPath", "effectThumbnails", "effectCount", "requiresSegmentation",
                                       "layers"}));
        QCOMPARE(pulse["label"], QVariant("Pulse"));
        QCOMPARE(pulse["categoryLabel"], QVariant(effectTemplateCategoryLabel("rhythm")));
        QCOMPARE(pulse["sync"], QVariant("beat"));
        QCOMPARE(pulse["thumbnailPath"], QVariant(QDir(dir.path()).filePath("pulse/thumbnail.png")));
        QCOMPARE(pulse["effectThumbnails"].toStringList(), QStringList{fewerEffects.filePath("glow/thumbnail.png")});
        // The type is checked on its own because the toLongLong() comparison below would also pass
        // for a plain int.
        QCOMPARE(pulse["effectCount"].typeId(), QMetaType::LongLong);
        // Counts the same effects as "effectThumbnails". The layers are glow, glow, plain and
        // spare: the repeat counts once, "plain" has no thumbnail and "spare" is unknown, which
        // leaves 1.
        QCOMPARE(pulse["effectCount"].toLongLong(), 1);
        QCOMPARE(pulse["requiresSegmentation"], QVariant(false));
        // The layers, by contrast, are listed in full, with the repeated "glow" and the unknown
        // "spare" in their original places.
        QCOMPARE(pulse["layers"].toList(),
                 QVariantList({QVariantMap{{"effectId", "glow"}}, QVariantMap{{"effectId", "glow"}},
                               QVariantMap{{"effectId", "plain"}}, QVariantMap{{"effectId", "spare"}}}));
        QCOMPARE(c->effectTemplateCategories(),
                 QVariantList({QVariantMap{{"id", "rhythm"}, {"label", effectTemplateCategoryLabel("rhythm")}}}));
    }

    // A row's "kind" names the transition that addTransition makes and that the transition map shows.
    void transitionKinds()
    {
        QTemporaryDir dir;
        QJsonObject manifest = test::transitionManifest("zoom_blur");
        manifest.insert("displayName", "Zoom blur");
        manifest.insert("category", "motion");
        manifest.insert("parameters", QJsonArray{param("strength")});
        QVERIFY(test::writeTransitionPackage(dir.filePath("zoom_blur"), manifest));
        reloadTransitionCatalog({dir.path()});

        const QVariantList rows = c->transitionKinds();
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first().toMap();
        QCOMPARE(row.keys(), sorted({"kind", "label", "category", "previewStripPath", "previewFrames", "params"}));
        QCOMPARE(row["label"], QVariant("Zoom blur"));
        QCOMPARE(row["category"], QVariant("motion"));
        QCOMPARE(row["previewFrames"], QVariant(0));
        QCOMPARE(keysOf(row["params"].toList().value(0)), kParamKeys);
        QCOMPARE(ids(c->transitionCategories()), QVariantList{"motion"});

        // A separate controller, since this part replaces the project's tracks and the shared one
        // should stay unchanged.
        auto editor = fixture.make();
        Track track;
        // The second clip starts where the first ends, which gives the transition a cut to sit on.
        track.clips = {clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond)};
        Access::project(*editor).tracks = {track};
        editor->addTransition(0, 0, row["kind"].toString(), 0.5);
        // value(0) gives a default transition if none was added, so that case fails on the kind
        // instead of reading out of range.
        QCOMPARE(std::as_const(Access::project(*editor)).tracks.at(0).transitions.value(0).kind,
                 QStringLiteral("zoom_blur"));
        // Nothing selects the transition explicitly: addTransition must leave the new one
        // selected.
        QCOMPARE(editor->selectedTransitionData().value("kind"), row["kind"]);
    }

    void fonts()
    {
        QTemporaryDir dir;
        QString error;
        // The faces are given out of order, 700 before 400, with an italic 400 beside the upright
        // one, to test the sorting and the handling of italics in "weights".
        QVERIFY2(test::writeFontFamilyPackage(dir.path(), "sturdy", "Ornik Sturdy", "impact",
                                              {{700, false}, {400, false}, {400, true}}, &error),
                 qPrintable(error));
        QVERIFY2(test::writeFontFamilyPackage(dir.path(), "slant", "Ornik Slant", "handwriting", {{400, true}}, &error),
                 qPrintable(error));
        reloadFontCatalog({dir.path()});

        const QVariantList rows = c->fontCatalog();
        QCOMPARE(rows.size(), 2);
        // Indexed by id so that the checks don't depend on the order of the rows.
        QVariantMap byId;
        for (const QVariant& row : rows)
            byId.insert(row.toMap()["id"].toString(), row);
        const QVariantMap sturdy = byId["sturdy"].toMap();
        QCOMPARE(sturdy.keys(), sorted({"id", "family", "qtFamily", "category", "categoryLabel", "weights", "hasItalic"}));
        QCOMPARE(sturdy["family"], QVariant("Ornik Sturdy"));
        QCOMPARE(sturdy["qtFamily"], QVariant("Ornik Sturdy"));
        QCOMPARE(sturdy["categoryLabel"], QVariant("High-Impact & Bold"));
        QCOMPARE(sturdy["weights"].toList(), QVariantList({400, 700}));
        QCOMPARE(sturdy["hasItalic"], QVariant(true));
        const QVariantMap slant = byId["slant"].toMap();
        QCOMPARE(slant["categoryLabel"], QVariant("handwriting"));
        // "weights" covers upright faces only. The single face here is italic, so the list is
        // empty while "hasItalic" is true; for "sturdy" the upright 700 and 400 come out as 400,
        // 700.
        QCOMPARE(slant["weights"].toList(), QVariantList());
        QCOMPARE(slant["hasItalic"], QVariant(true));

        // Built from the free function's list, so the order and labels are checked without being
        // repeated here.
        QVariantList expected;
        for (const auto& [id, label] : ::fontCategories())
            expected.append(QVariantMap{{"id", id}, {"label", label}});
        QCOMPARE(c->fontCategories(), expected);
    }

    void fontCategoryLabels()
    {
        // When an id occurs twice the later label wins: "impact" is first "Bold", then "Heavy".
        const QHash<QString, QString> labels =
            ornik::fontCategoryLabels({{"impact", "Bold"}, {"clean", "Clean"}, {"impact", "Heavy"}});
        QCOMPARE(labels, (QHash<QString, QString>{{"impact", "Heavy"}, {"clean", "Clean"}}));
    }

    // Both forms of category list give {id, label} rows in the source's order, nothing added.
    void categoryRows()
    {
        // "b" comes before "a" on purpose, so that sorted output would fail.
        const QList<std::pair<QString, QString>> pairs = {{"b", "Bee"}, {"a", "Ay"}};
        const QList<StickerCategory> structs = {{"b", "Bee"}, {"a", "Ay"}};
        const QVariantList expected = {QVariantMap{{"id", "b"}, {"label", "Bee"}},
                                       QVariantMap{{"id", "a"}, {"label", "Ay"}}};
        QCOMPARE(ornik::categoryRows(pairs), expected);
        QCOMPARE(ornik::categoryRows(structs), expected);
        QCOMPARE(ornik::categoryRows(QList<StickerCategory>()), QVariantList());
    }

    void stickers()
    {
        QTemporaryDir dir;
        const QString pack = dir.filePath("pack");
        QVERIFY(test::writeFile(QDir(pack).filePath("star.png"), "png"));
        QVERIFY(test::writeJson(
            pack, "pack.json",
            {{"id", "basic"},
             {"stickers", QJsonArray{QJsonObject{{"id", "star"}, {"label", "Star"}, {"category", "shiny"},
                                                 {"file", "star.png"}}}},
             {"categories", QJsonArray{QJsonObject{{"id", "shiny"}, {"label", "Shiny things"}}}}}));
        reloadStickerCatalog({dir.path()});
        // The row's id joins the pack's "id" and the sticker's, "basic" and "star" giving
        // "basic/star". The folder name "pack" appears only in the path, where the relative "file"
        // is resolved against the pack's folder.
        QCOMPARE(c->builtinStickers(), QVariantList({QVariantMap{{"id", "basic/star"}, {"label", "Star"},
                                                                 {"category", "shiny"},
                                                                 {"path", QDir(pack).filePath("star.png")}}}));
        QCOMPARE(c->builtinStickerCategories(), QVariantList({QVariantMap{{"id", "shiny"}, {"label", "Shiny things"}}}));
    }

    void shapes()
    {
        const QVariantList rows = c->builtinShapes();
        // An exact count, so adding or removing a built-in shape means changing this number too.
        QCOMPARE(rows.size(), 29);
        QCOMPARE(keysOf(rows.first()), QStringList({"category", "id", "kind", "label"}));
        const qsizetype circle = ids(rows).indexOf(QVariant("circle"));
        // indexOf gives -1 when nothing matches, which must be ruled out before rows.at(circle).
        QVERIFY(circle >= 0);
        // A shape's id and its kind are separate: the id "circle" is drawn as an "ellipse".
        QCOMPARE(rows.at(circle).toMap()["kind"], QVariant("ellipse"));
        QCOMPARE(ids(c->builtinShapeCategories()), QVariantList({"basic", "arrows", "bubbles", "fun"}));
    }

    void withoutEmojiFont()
    {
        reloadEmojiCatalog({empty.path()});
        QCOMPARE(c->emojiCatalog(), QVariantList());
        QCOMPARE(c->emojiGroups(), QStringList());
        QCOMPARE(c->emojiFontFamily(), QString());
    }

    void withEmojiFont()
    {
        QTemporaryDir dir;
        QString error;
        // The font covers a single code point, so just one emoji and its one group may be listed.
        // The name and group checked below aren't passed to the font, so they must come from other
        // emoji data.
        QVERIFY2(TestFont::make(dir.filePath("emoji.ttf"), "Ornik Test Emoji", {U'\U0001F600'}, &error),
                 qPrintable(error));
        reloadEmojiCatalog({dir.path()});
        QCOMPARE(c->emojiFontFamily(), QStringLiteral("Ornik Test Emoji"));
        QCOMPARE(c->emojiGroups(), QStringList{"Smileys & Emotion"});
        const QVariantList rows = c->emojiCatalog();
        QCOMPARE(rows.size(), 1);
        const QVariantMap grinning = rows.first().toMap();
        QCOMPARE(grinning.keys(), QStringList({"emoji", "glyphs", "group", "keywords", "name"}));
        // U+1F600 lies outside the 16-bit range and takes two QChars, hence fromUcs4 instead of a
        // single character.
        QCOMPARE(grinning["emoji"], QVariant(QString::fromUcs4(U"\U0001F600")));
        QCOMPARE(grinning["glyphs"], grinning["emoji"]);
        QCOMPARE(grinning["name"], QVariant("grinning face"));
        QCOMPARE(grinning["group"], QVariant("Smileys & Emotion"));
        // Empties the catalog before the temporary directory, and the font file in it, is deleted
        // at the end of this test.
        reloadEmojiCatalog({empty.path()});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
QTEST_MAIN(TestAppControllerCatalogs)
#include "tst_appcontroller_catalogs.moc"
