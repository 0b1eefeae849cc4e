/*
 * Writes small sticker packs into temporary folders, reloads the catalog from them and compares
 * what it lists. A pack is a folder with a pack.json and the files its stickers name. The helpers
 * at the top write such packs and flatten the catalog's lists into strings, so that order and
 * content are checked in one comparison. The catalog is shared by the whole process, so a test
 * must reload it with its own folders before looking at it.
 */
#include "addons/StickerCatalog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

// Creates the parent folders too, since QFile does not. The content is plain text rather than a
// picture, which is enough for tests that need the file to exist.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("png");
}

// A sticker object; the picture is created in the pack unless `exists` is false.
QJsonObject sticker(const QString& id, const QString& file, const QString& category = QString())
{
    return { { "id", id }, { "file", file }, { "label", id.toUpper() }, { "category", category } };
}

// Writes `parent`/`folder`/pack.json with `stickers`, creating each sticker's file unless its name
// starts with "missing".
QString writePack(const QString& parent, const QString& folder, const QString& id, int order,
    const QJsonArray& stickers, const QJsonArray& categories = {})
{
    const QString packDir = QDir(parent).filePath(folder);
    QDir().mkpath(packDir);
    // An entry that is not an object, such as a bare text, gives an empty file name here and so
    // creates no file, but it still goes into the manifest.
    for (const QJsonValue& value : stickers) {
        const QString file = value.toObject().value("file").toString();
        if (!file.isEmpty() && !file.startsWith("missing"))
            touch(QDir(packDir).filePath(file));
    }
    const QJsonObject manifest { { "id", id }, { "name", id + " pack" }, { "license", "CC0" }, { "order", order },
        { "stickers", stickers }, { "categories", categories } };
    QFile file(QDir(packDir).filePath("pack.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(manifest).toJson());
    return packDir;
}

QJsonObject category(const QString& id, const QString& label)
{
    return { { "id", id }, { "label", label } };
}

// Gives id@parent/folder. Taking the last two path parts shows which root a pack came from, so two
// packs with the same id can be told apart.
QStringList packIds()
{
    QStringList ids;
    for (const StickerPack& pack : stickerPacks())
        ids.append(pack.id + '@' + pack.packageDir.section('/', -2));
    return ids;
}

QStringList stickerIds()
{
    QStringList ids;
    for (const StickerEntry& entry : stickers())
        ids.append(entry.id);
    return ids;
}

QStringList categoryPairs()
{
    QStringList pairs;
    for (const StickerCategory& c : stickerCategories())
        pairs.append(c.id + '=' + c.label);
    return pairs;
}

const QString kLegacy = QStringLiteral(":/qt/qml/Ornik/resources/stickers/");

} // namespace

class TestStickerCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noPacksGiveEmptyLists();
    void packsOrderAndDuplicates();
    void stickerAndPackRules();
    void categoryUnion();
    void legacyPaths_data();
    void legacyPaths();
};

void TestStickerCatalog::initTestCase()
{
    // Moves the standard locations to test folders, so packs installed for the user do not leak
    // into the first build.
    QStandardPaths::setTestModeEnabled(true);
    qunsetenv("ORNIK_STICKERS_DIR");
}

void TestStickerCatalog::noPacksGiveEmptyLists()
{
    // First use builds from the default folders, which hold nothing here.
    QVERIFY(stickerPacks().isEmpty());
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // A folder that exists but holds no pack must give the same empty lists as no folder at all.
    reloadStickerCatalog({ empty.path() });
    QVERIFY(stickerPacks().isEmpty());
    QVERIFY(stickers().isEmpty());
    QVERIFY(stickerCategories().isEmpty());
    QCOMPARE(resolveLegacyStickerPath(kLegacy + "fun/cat.png"), QString());
}

void TestStickerCatalog::packsOrderAndDuplicates()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    writePack(first.path(), "a", "five", 5, { sticker("s", "s.png") });
    writePack(first.path(), "b", "oneA", 1, { sticker("s", "s.png") });
    writePack(first.path(), "c", "oneB", 1, { sticker("s", "s.png") });
    writePack(first.path(), "d", "twin", 3, { sticker("s", "s.png") });
    writePack(second.path(), "a", "twin", 0, { sticker("s", "s.png") });
    writePack(second.path(), "b", "Twin", 2, { sticker("s", "s.png") });

    // "twin" is in both roots. The earlier root wins, although the later copy has the lower order
    // 0, and the winner keeps its own order 3. "Twin" differs in case and therefore counts as
    // another pack.
    reloadStickerCatalog({ first.path(), second.path() });
    // Temporary folders get random names, so the expected strings are built from them.
    const QString f = first.path().section('/', -1);
    const QString s = second.path().section('/', -1);
    // Sorted by order 1, 1, 2, 3, 5 across both roots; the tie at 1 leaves oneA ahead of oneB.
    QCOMPARE(packIds(),
        QStringList({ "oneA@" + f + "/b", "oneB@" + f + "/c", "Twin@" + s + "/b", "twin@" + f + "/d",
            "five@" + f + "/a" }));
    const StickerPack& five = stickerPacks().last();
    QCOMPARE(five.name, QStringLiteral("five pack"));
    QCOMPARE(five.license, QStringLiteral("CC0"));
    QCOMPARE(five.order, 5);
    QCOMPARE(five.packageDir, QDir(first.path()).filePath("a"));
}

void TestStickerCatalog::stickerAndPackRules()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Of the six entries two survive. The others lack an id, have an empty id, name a file that
    // does not exist, or are not objects; each is dropped without costing the pack its good
    // stickers.
    const QString packDir = writePack(dir.path(), "p", "P", 0,
        { sticker("S", "art/s.png", "fun"), QJsonObject { { "file", "nofile.png" } }, sticker("", "noid.png"),
            sticker("gone", "missing.png"), QJsonValue("text"), sticker("T", "t.png") });
    writePack(dir.path(), "q", "Q", 1, { sticker("x", "missing-x.png"), sticker("y", "missing-y.png") },
        { category("qonly", "Only Q") });
    // Together with the folder without a pack.json and the hidden one below, this pack with an
    // empty id must not appear, which leaves one pack in the catalog.
    writePack(dir.path(), "r", "", 2, { sticker("z", "z.png") });
    QDir().mkpath(QDir(dir.path()).filePath("s"));
    writePack(dir.path(), ".hidden", "H", 3, { sticker("h", "h.png") });

    reloadStickerCatalog({ dir.path() });
    QCOMPARE(stickerPacks().size(), 1);
    // The pack id is put in front of the sticker id, so stickers of different packs may share an
    // id, as "s" does in the other tests.
    QCOMPARE(stickerIds(), QStringList({ "P/S", "P/T" }));
    const StickerEntry first = stickers().first();
    QCOMPARE(first.label, QStringLiteral("S"));
    QCOMPARE(first.category, QStringLiteral("fun"));
    QCOMPARE(first.path, QDir(packDir).filePath("art/s.png"));
    // A pack without a usable sticker is dropped with its categories.
    QVERIFY(categoryPairs().isEmpty());
}

void TestStickerCatalog::categoryUnion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Written first but sorted last by its order 9, so its "Late Fun" must lose to the "Fun" of
    // the pack with order 1.
    writePack(dir.path(), "a", "late", 9, { sticker("s", "s.png") },
        { category("fun", "Late Fun"), category("late", "Late") });
    writePack(dir.path(), "b", "early", 1, { sticker("s", "s.png", "undeclared") },
        { category("fun", "Fun"), category("", "No id"), category("fun", "Fun again"), category("unused", "Unused") });

    reloadStickerCatalog({ dir.path() });
    // The first label met for an id wins, both between packs and within one. "unused" is listed
    // though no sticker has it, while "undeclared" is not, because a sticker naming a category
    // does not declare it.
    QCOMPARE(categoryPairs(), QStringList({ "fun=Fun", "unused=Unused", "late=Late" }));
    // The pack declares four categories and keeps three in its own list; the union shows just two
    // of them.
    QCOMPARE(stickerPacks().first().categories.size(), 3);
    QCOMPARE(stickerIds(), QStringList({ "early/s", "late/s" }));
}

void TestStickerCatalog::legacyPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // folder of the pack (b, c) joined with the rest, or empty

    // Two later packs hold this picture as well, so the row checks that the search follows catalog
    // order and stops at the first hit.
    QTest::newRow("first pack holding it") << kLegacy + "fun/cat.png" << "b/fun/cat.png";
    QTest::newRow("only the later pack") << kLegacy + "dog.png" << "c/dog.png";
    QTest::newRow("no pack holds it") << kLegacy + "fun/cow.png" << "";
    QTest::newRow("other prefix") << ":/qt/qml/Ornik/resources/icons/fun/cat.png" << "";
    // The prefix is matched with case: "ornik" is not "Ornik".
    QTest::newRow("prefix in other case") << ":/qt/qml/ornik/resources/stickers/fun/cat.png" << "";
    QTest::newRow("empty") << "" << "";
}

void TestStickerCatalog::legacyPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Catalog order: "b" (order 0) before "c" (order 1) before "a" (order 2), although "a" also holds it.
    writePack(dir.path(), "a", "third", 2, { sticker("cat", "fun/cat.png") });
    writePack(dir.path(), "b", "first", 0, { sticker("cat", "fun/cat.png") });
    writePack(dir.path(), "c", "second", 1, { sticker("cat", "fun/cat.png"), sticker("dog", "dog.png") });

    reloadStickerCatalog({ dir.path() });
    // An expected path is relative to the temporary folder, which is not known when the rows are
    // made; an empty one stands for no match and must stay empty.
    QCOMPARE(resolveLegacyStickerPath(path), expected.isEmpty() ? QString() : QDir(dir.path()).filePath(expected));
}

QTEST_GUILESS_MAIN(TestStickerCatalog)
#include "tst_stickercatalog.moc"
