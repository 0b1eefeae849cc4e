/*
 * Checks the registry of installed add-ons from the outside: a test sets up folders and an
 * installed.json below a temporary home, calls the record, forget, reload and lookup functions,
 * and compares their answers with what is on disk. The registry holds its entries in memory for
 * the whole process, so a file that a test writes itself takes effect at the next
 * reloadAddonRegistry(). For the same reason each test function and data row starts with a new
 * home and a registry loaded from it. Input comes in two forms: JSON entries written straight to
 * the file, to test loading, and PackageInfo values, to test recording. Loading drops an entry
 * whose install folder is missing, so tests create the folders before they reload.
 */
#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInstaller.h"

#include "addons/TestPackageWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace ornik::addon;

namespace {

// A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a comparison
// tells an absent file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Worked out at each call, because addonsDir() follows HOME and init() changes that for each test.
QString registryFile()
{
    return QDir(addonsDir()).filePath(QStringLiteral("installed.json"));
}

// Goes past the registry's own functions: the entries in memory stay as they were until
// reloadAddonRegistry() is called.
bool writeRegistryFile(const QByteArray& bytes)
{
    return QDir().mkpath(addonsDir()) && TestPackageWriter::writeFile(registryFile(), bytes);
}

// sizeBytes is a QJsonValue so that a test can pass a string, a fraction or null where a byte
// count belongs. The fixed installedAt time lets tests tell an entry loaded from the file from one
// recorded during the run.
QJsonObject fileEntry(const QString& id, const QJsonArray& provides = {}, const QJsonValue& sizeBytes = 10)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("version"), QStringLiteral("1.0") },
        { QStringLiteral("name"), QStringLiteral("Pack ") + id },
        { QStringLiteral("installedAt"), QStringLiteral("2025-03-01T09:30:00Z") },
        { QStringLiteral("sizeBytes"), sizeBytes }, { QStringLiteral("provides"), provides } };
}

// The root may be relative to the add-on's install folder or absolute; it is written as given.
QJsonObject fileProvide(const QString& kind, const QString& root)
{
    return QJsonObject { { QStringLiteral("kind"), kind }, { QStringLiteral("root"), root } };
}

// Written compact while the registry writes indented, so the bytes show whether the registry has
// rewritten the file since.
bool writeRegistryEntries(const QJsonArray& entries)
{
    const QJsonObject root { { QStringLiteral("schema"), 1 }, { QStringLiteral("addons"), entries } };
    return writeRegistryFile(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// The name contains the version, "Pack b 2" for id b and version 2, unlike the name in
// fileEntry(). That ties the two fields together, and readersDuringChanges() uses it to notice an
// entry mixed from two versions.
PackageInfo package(
    const QString& id, const QString& version, const QList<PackageProvide>& provides, quint64 installedSize = 1000)
{
    PackageInfo info;
    info.id = id;
    info.version = version;
    info.name = QStringLiteral("Pack ") + id + QLatin1Char(' ') + version;
    info.installedSize = installedSize;
    info.provides = provides;
    return info;
}

// An install folder with the given sub-folders.
bool makeAddonFolder(const QString& id, const QStringList& subfolders = {})
{
    // mkpath also succeeds when the folder already exists, so a test may call this twice for one
    // id.
    if (!QDir().mkpath(addonInstallDir(id)))
        return false;
    for (const QString& sub : subfolders) {
        if (!QDir().mkpath(QDir(addonInstallDir(id)).filePath(sub)))
            return false;
    }
    return true;
}

// Keeps the registry's order and any repeated id, so comparisons with this list check both.
QStringList ids()
{
    QStringList list;
    for (const InstalledAddon& addon : installedAddons())
        list.append(addon.id);
    return list;
}

} // namespace

class TestAddonRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test runs the slots in the order declared here. In a full run this one comes first and so
    // meets the registry's first load, without a reload before it; moving another test above it
    // would give that role away.
    void emptyWithoutFile();
    void recordWritesTheFileAndReloadReadsIt();
    void unusableFileGivesAnEmptyRegistry_data();
    void unusableFileGivesAnEmptyRegistry();
    void loadDropsWhatIsGone();
    void loadDropsInvalidIdsAndUnusableSizes();
    void recordReplacesInPlace();
    void duplicateIdsInTheFile();
    void forgetWithoutEntryRewritesTheFile();
    void recordRefusesInvalidIds_data();
    void recordRefusesInvalidIds();
    void ownerOfPath_data();
    void ownerOfPath();
    void writeFailures_data();
    void writeFailures();
    void writeRemovesStaleSaveFiles();
    void recoverInterruptedInstalls_data();
    void recoverInterruptedInstalls();
    void installedPackageIsFound();
    void handedOutEntriesOutliveChanges();
    void readersDuringChanges();

private:
    // Replaced in init(), which also deletes the folder of the test before.
    std::unique_ptr<QTemporaryDir> home_;
    // False until the first init() has passed, then true for the rest of the run.
    bool used_ = false;
};

void TestAddonRegistry::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Each test gets its own application data folder (test mode puts it below $HOME) and a registry
// loaded from it.
void TestAddonRegistry::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", QFile::encodeName(home_->path()));
    // Makes sure the add-ons folder really follows HOME. If it did not, the tests would write to
    // the add-ons folder of the user who runs them; a failure here keeps the test function from
    // running.
    QVERIFY(addonsDir().startsWith(home_->path() + QLatin1Char('/')));
    // The first test sees the registry's first load; the others reload it from their folder.
    if (used_)
        reloadAddonRegistry();
    used_ = true;
}

void TestAddonRegistry::emptyWithoutFile()
{
    QVERIFY(installedAddon(QStringLiteral("x")) == nullptr);
    QVERIFY(installedAddons().isEmpty());
    QVERIFY(addonRootsForKind(QStringLiteral("fonts")).isEmpty());
    QVERIFY(addonForPath(addonInstallDir(QStringLiteral("x"))) == nullptr);
    // None of the lookups above may create the add-ons folder as a side effect.
    QVERIFY(!QFileInfo::exists(addonsDir()));

    // These functions only build paths, so they answer although nothing exists on disk yet.
    QCOMPARE(addonInstallDir(QStringLiteral("x")), addonsDir() + QStringLiteral("/x"));
    QCOMPARE(addonDownloadCacheDir(), addonsDir() + QStringLiteral("/cache"));
    QCOMPARE(
        addonsDir(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/addons"));
}

void TestAddonRegistry::recordWritesTheFileAndReloadReadsIt()
{
    QVERIFY(makeAddonFolder(QStringLiteral("fx.pack"), { QStringLiteral("effects"), QStringLiteral("fonts/a") }));
    // One second earlier than now, because the recorded time is cut to whole seconds: a record
    // made at 10:00:00.700 is stored as 10:00:00 and would otherwise lie before the moment the
    // test began.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QString error;
    QVERIFY2(recordInstalledAddon(package(QStringLiteral("fx.pack"), QStringLiteral("2.1"),
                                      { { QStringLiteral("effects"), QStringLiteral("effects"), 3 },
                                          { QStringLiteral("fonts"), QStringLiteral("fonts/a"), 1 } },
                                      123456789),
                 &error),
        qPrintable(error));

    // The file: indented, schema 1, seconds-precision UTC time, roots relative to the install folder.
    const QByteArray bytes = readFile(registryFile());
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Parsing the file and writing it again as indented text must give the same bytes, which
    // checks the format without spelling out the whole text here.
    QCOMPARE(bytes, doc.toJson(QJsonDocument::Indented));
    QCOMPARE(doc.object().value(QLatin1String("schema")).toInt(), 1);
    const QJsonObject entry = doc.object().value(QLatin1String("addons")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QLatin1String("id")).toString(), QStringLiteral("fx.pack"));
    QCOMPARE(entry.value(QLatin1String("version")).toString(), QStringLiteral("2.1"));
    QCOMPARE(entry.value(QLatin1String("name")).toString(), QStringLiteral("Pack fx.pack 2.1"));
    // JSON numbers are read as doubles; a value of this size is held exactly, so comparing for
    // equality is sound.
    QCOMPARE(entry.value(QLatin1String("sizeBytes")).toDouble(), 123456789.0);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                .match(entry.value(QLatin1String("installedAt")).toString())
                .hasMatch());
    // The whole array is compared, so it also shows that the counts 3 and 1 given in the provides
    // above are not written to the file.
    QCOMPARE(entry.value(QLatin1String("provides")).toArray(),
        (QJsonArray { fileProvide(QStringLiteral("effects"), QStringLiteral("effects")),
            fileProvide(QStringLiteral("fonts"), QStringLiteral("fonts/a")) }));

    // The cache and, after a reload, the file give the same entry with absolute roots.
    const QString installDir = addonInstallDir(QStringLiteral("fx.pack"));
    // Pass 0 sees the entry as recording left it in memory, pass 1 as the reload at the end of
    // pass 0 read it. The lookup has to be inside the loop: a pointer from pass 0 keeps showing
    // the older entry.
    for (int pass = 0; pass < 2; ++pass) {
        const InstalledAddon* addon = installedAddon(QStringLiteral("fx.pack"));
        QVERIFY(addon);
        QCOMPARE(addon->version, QStringLiteral("2.1"));
        QCOMPARE(addon->name, QStringLiteral("Pack fx.pack 2.1"));
        QCOMPARE(addon->sizeBytes, quint64(123456789));
        QCOMPARE(addon->installedAt.timeSpec(), Qt::UTC);
        QVERIFY(addon->installedAt >= before && addon->installedAt <= QDateTime::currentDateTimeUtc());
        // The entry in memory is cut to whole seconds too, otherwise its time would change at the
        // next reload.
        QCOMPARE(addon->installedAt.time().msec(), 0);
        QCOMPARE(addon->provides.size(), 2);
        QCOMPARE(addon->provides.at(0).kind, QStringLiteral("effects"));
        QCOMPARE(addon->provides.at(0).root, installDir + QStringLiteral("/effects"));
        QCOMPARE(addon->provides.at(1).root, installDir + QStringLiteral("/fonts/a"));
        QCOMPARE(addonRootsForKind(QStringLiteral("fonts")), QStringList { installDir + QStringLiteral("/fonts/a") });
        reloadAddonRegistry();
    }

    // A root written as an absolute path is used as it is.
    QTemporaryDir elsewhere;
    QVERIFY(writeRegistryEntries(
        { fileEntry(QStringLiteral("fx.pack"), { fileProvide(QStringLiteral("effects"), elsewhere.path()) }) }));
    reloadAddonRegistry();
    QCOMPARE(addonRootsForKind(QStringLiteral("effects")), QStringList { elsewhere.path() });
    QCOMPARE(
        installedAddon(QStringLiteral("fx.pack"))->installedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
}

// The entry in each row is a good one and its folder exists, so an empty result can come only from
// what surrounds it: the schema number, its absence, the missing closing brace or the missing
// outer object.
void TestAddonRegistry::unusableFileGivesAnEmptyRegistry_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray entries = QJsonDocument(QJsonArray { fileEntry(QStringLiteral("a")) }).toJson();
    QTest::newRow("schema 2") << QByteArray("{\"schema\": 2, \"addons\": " + entries + "}");
    QTest::newRow("no schema") << QByteArray("{\"addons\": " + entries + "}");
    QTest::newRow("broken JSON") << QByteArray("{\"schema\": 1, \"addons\": " + entries);
    QTest::newRow("an array") << entries;
}

void TestAddonRegistry::unusableFileGivesAnEmptyRegistry()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(makeAddonFolder(QStringLiteral("a")));
    QVERIFY(writeRegistryEntries({ fileEntry(QStringLiteral("a")) }));
    reloadAddonRegistry();
    // The entry must be there first. The empty result below then shows that loading an unusable
    // file clears the earlier entries instead of keeping them.
    QVERIFY(installedAddon(QStringLiteral("a")));

    QVERIFY(writeRegistryFile(bytes));
    reloadAddonRegistry();
    QVERIFY(installedAddons().isEmpty());
    QVERIFY(installedAddon(QStringLiteral("a")) == nullptr);
}

void TestAddonRegistry::loadDropsWhatIsGone()
{
    QVERIFY(makeAddonFolder(QStringLiteral("kept"), { QStringLiteral("fonts"), QStringLiteral("stickers") }));
    QVERIFY(makeAddonFolder(QStringLiteral("deleted"), { QStringLiteral("fonts") }));
    // Besides the two real add-ons, the list holds an entry with an empty id and a plain string.
    // Both are skipped without spoiling the entries around them.
    QVERIFY(writeRegistryEntries({
        fileEntry(QStringLiteral("kept"),
            { fileProvide(QStringLiteral("fonts"), QStringLiteral("fonts")),
                fileProvide(QStringLiteral(""), QStringLiteral("stickers")),
                fileProvide(QStringLiteral("stickers"), QStringLiteral("stickers")) }),
        fileEntry(QStringLiteral("deleted"), { fileProvide(QStringLiteral("fonts"), QStringLiteral("fonts")) }),
        fileEntry(QStringLiteral("")),
        QStringLiteral("not an object"),
    }));
    reloadAddonRegistry();
    QCOMPARE(ids(), (QStringList { QStringLiteral("kept"), QStringLiteral("deleted") }));
    QCOMPARE(installedAddon(QStringLiteral("kept"))->provides.size(), 2); // the entry without a kind is skipped

    // A deleted provides root leaves the kind's roots; the add-on stays.
    QVERIFY(QDir(addonInstallDir(QStringLiteral("kept"))).rmdir(QStringLiteral("stickers")));
    // There is no reload before this lookup: whether a root exists is checked when the roots are
    // asked for, not only at load.
    QCOMPARE(addonRootsForKind(QStringLiteral("stickers")), QStringList());
    // A deleted install folder drops the add-on at the next load.
    QVERIFY(QDir(addonInstallDir(QStringLiteral("deleted"))).removeRecursively());
    reloadAddonRegistry();
    QCOMPARE(ids(), QStringList { QStringLiteral("kept") });
    QCOMPARE(addonRootsForKind(QStringLiteral("fonts")),
        QStringList { addonInstallDir(QStringLiteral("kept")) + QStringLiteral("/fonts") });
}

// Ids that do not name one folder below the add-ons folder are dropped even when that path exists;
// "sizeBytes" must be a whole byte count.
void TestAddonRegistry::loadDropsInvalidIdsAndUnusableSizes()
{
    QVERIFY(makeAddonFolder(QStringLiteral("ok")));
    QVERIFY(QDir().mkpath(addonsDir() + QStringLiteral("/a/b")));
    // Each pair is the value in the file and the size expected after loading. An unusable value
    // gives 0 and does not cost the add-on its entry; 1e300 is a whole number but far beyond the
    // range of quint64.
    const QList<QPair<QJsonValue, quint64>> sizes {
        { 12345, 12345 },
        { -5, 0 },
        { 1.5, 0 },
        { QStringLiteral("12"), 0 },
        { 1e300, 0 },
        { QJsonValue(), 0 },
    };
    QJsonArray entries { fileEntry(QStringLiteral("..")), fileEntry(QStringLiteral(".")),
        fileEntry(QStringLiteral("a/b")) };
    // One id is used for all the sizes, which works because loading keeps repeated ids in file
    // order; entry i then belongs to sizes.at(i).
    for (const auto& size : sizes)
        entries.append(fileEntry(QStringLiteral("ok"), {}, size.first));
    QVERIFY(writeRegistryEntries(entries));
    reloadAddonRegistry();

    const QList<InstalledAddon>& addons = installedAddons();
    // The equal counts also prove that the three entries with invalid ids are gone.
    QCOMPARE(addons.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(addons.at(i).id, QStringLiteral("ok"));
        QCOMPARE(addons.at(i).sizeBytes, sizes.at(i).second);
    }
    // The folder a/b exists and was named in the file, yet a path inside it has no owner, since
    // its entry was dropped.
    QVERIFY(addonForPath(addonsDir() + QStringLiteral("/a/b/file")) == nullptr);
}

void TestAddonRegistry::recordReplacesInPlace()
{
    QJsonArray entries;
    for (const QString& id : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
        QVERIFY(makeAddonFolder(id, { QStringLiteral("fonts"), QStringLiteral("effects") }));
        entries.append(fileEntry(id, { fileProvide(QStringLiteral("fonts"), QStringLiteral("fonts")) }));
    }
    QVERIFY(writeRegistryEntries(entries));
    reloadAddonRegistry();
    // Copied as a value, since the entry for b is replaced below.
    const QDateTime fileTime = installedAddon(QStringLiteral("b"))->installedAt;
    QCOMPARE(fileTime, QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));

    QString error;
    QVERIFY2(recordInstalledAddon(package(QStringLiteral("b"), QStringLiteral("2"),
                                      { { QStringLiteral("effects"), QStringLiteral("effects"), 1 } }, 77),
                 &error),
        qPrintable(error));
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(ids(), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
        const InstalledAddon* b = installedAddon(QStringLiteral("b"));
        QCOMPARE(b->version, QStringLiteral("2"));
        QCOMPARE(b->name, QStringLiteral("Pack b 2"));
        QCOMPARE(b->sizeBytes, quint64(77));
        QVERIFY(b->installedAt > fileTime.addYears(1));
        QCOMPARE(b->provides.size(), 1);
        QCOMPARE(b->provides.at(0).kind, QStringLiteral("effects"));
        // The root of b is missing although its fonts folder still exists: a new record replaces
        // the old provides and does not merge with them.
        QCOMPARE(addonRootsForKind(QStringLiteral("fonts")),
            (QStringList { addonInstallDir(QStringLiteral("a")) + QStringLiteral("/fonts"),
                addonInstallDir(QStringLiteral("c")) + QStringLiteral("/fonts") }));
        reloadAddonRegistry();
    }
}

// Repeated ids are kept on load. A lookup by id gives the first entry, the roots of a kind come
// from both, and forgetting the id removes both.
void TestAddonRegistry::duplicateIdsInTheFile()
{
    QVERIFY(makeAddonFolder(QStringLiteral("x"), { QStringLiteral("one"), QStringLiteral("two") }));
    QVERIFY(makeAddonFolder(QStringLiteral("y")));
    QJsonObject first = fileEntry(QStringLiteral("x"), { fileProvide(QStringLiteral("fonts"), QStringLiteral("one")) });
    QJsonObject second
        = fileEntry(QStringLiteral("x"), { fileProvide(QStringLiteral("fonts"), QStringLiteral("two")) });
    // A different version makes the two entries for x distinguishable in the lookup below.
    second.insert(QStringLiteral("version"), QStringLiteral("2.0"));
    QVERIFY(writeRegistryEntries({ first, fileEntry(QStringLiteral("y")), second }));
    reloadAddonRegistry();

    QCOMPARE(ids(), (QStringList { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x") }));
    QCOMPARE(installedAddon(QStringLiteral("x"))->version, QStringLiteral("1.0"));
    QCOMPARE(addonRootsForKind(QStringLiteral("fonts")).size(), 2);

    QString error;
    QVERIFY2(forgetInstalledAddon(QStringLiteral("x"), &error), qPrintable(error));
    QCOMPARE(ids(), QStringList { QStringLiteral("y") });
    // The reload shows that both entries have left the file as well, not just the memory.
    reloadAddonRegistry();
    QCOMPARE(ids(), QStringList { QStringLiteral("y") });
}

void TestAddonRegistry::forgetWithoutEntryRewritesTheFile()
{
    QVERIFY(makeAddonFolder(QStringLiteral("a"), { QStringLiteral("fonts") }));
    const QJsonArray entries { fileEntry(
        QStringLiteral("a"), { fileProvide(QStringLiteral("fonts"), QStringLiteral("fonts")) }) };
    QVERIFY(writeRegistryEntries(entries));
    reloadAddonRegistry();

    QString error;
    // Forgetting an unknown id counts as success, and the file is written all the same.
    QVERIFY2(forgetInstalledAddon(QStringLiteral("absent"), &error), qPrintable(error));
    const QByteArray bytes = readFile(registryFile());
    // The same entries as before, so the comparison also shows that loading and writing lose no
    // field of an entry.
    const QJsonObject same { { QStringLiteral("schema"), 1 }, { QStringLiteral("addons"), entries } };
    QCOMPARE(bytes, QJsonDocument(same).toJson(QJsonDocument::Indented)); // was written compact
    QCOMPARE(ids(), QStringList { QStringLiteral("a") });
}

void TestAddonRegistry::recordRefusesInvalidIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("parent") << QStringLiteral("../outside");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("colon") << QStringLiteral("c:x");
    // Installs use these two endings for folders beside the real one, and
    // recoverInterruptedInstalls() removes or renames such folders. An add-on with an id like this
    // would be taken for a leftover.
    QTest::newRow("staging name") << QStringLiteral("x.partial");
    QTest::newRow("set-aside name") << QStringLiteral("x.previous");
    // This id and the next three are taken by the add-ons folder's own contents;
    // addonInstallDir("cache"), for example, would be the same path as addonDownloadCacheDir().
    QTest::newRow("download cache") << QStringLiteral("cache");
    QTest::newRow("index cache") << QStringLiteral("index.json");
    QTest::newRow("registry file") << QStringLiteral("installed.json");
    QTest::newRow("locks folder") << QStringLiteral(".locks");
    // Common file systems allow 255 bytes for one name, and the id is used as a folder name.
    QTest::newRow("too long") << QString(256, QLatin1Char('a'));
}

void TestAddonRegistry::recordRefusesInvalidIds()
{
    QFETCH(QString, id);
    QVERIFY(!isValidAddonId(id));
    QString error;
    QVERIFY(!recordInstalledAddon(
        package(id, QStringLiteral("1"), { { QStringLiteral("fonts"), QStringLiteral("fonts"), 1 } }), &error));
    QCOMPARE(error, QStringLiteral("invalid add-on id '%1'").arg(id));
    // A refused id leaves the memory unchanged, unlike a failed write, after which the new entry
    // is kept in memory; see writeFailures().
    QVERIFY(installedAddons().isEmpty());
    // The id is checked before anything is created on disk, so not even the add-ons folder
    // appears.
    QVERIFY(!QFileInfo::exists(addonsDir()));
}

void TestAddonRegistry::ownerOfPath_data()
{
    QTest::addColumn<QString>("path"); // relative to the add-ons folder unless absolute
    QTest::addColumn<QString>("owner");
    QTest::newRow("install folder") << QStringLiteral("x") << QStringLiteral("x");
    QTest::newRow("trailing slash") << QStringLiteral("x/") << QStringLiteral("x");
    QTest::newRow("deep file") << QStringLiteral("x/fonts/a/b/c.ttf") << QStringLiteral("x");
    // The folder x2 exists but is not recorded. Its path begins with the text of x's folder, so a
    // plain prefix comparison would wrongly name x; the match has to end at a slash or at the end
    // of the path.
    QTest::newRow("sibling with the id as prefix") << QStringLiteral("x2/file") << QString();
    QTest::newRow("other add-on") << QStringLiteral("x2b/file") << QStringLiteral("x2b");
    // Dot parts are resolved before matching: this becomes x/fonts and belongs to x, while the
    // next row becomes x2, which has no owner.
    QTest::newRow("dot parts") << QStringLiteral("x2/../x/./fonts") << QStringLiteral("x");
    QTest::newRow("dot dot out") << QStringLiteral("x/../x2") << QString();
    QTest::newRow("add-ons folder") << QStringLiteral(".") << QString();
    QTest::newRow("empty") << QStringLiteral("") << QString();
    // The link leads to x's folder, but links are not followed: the path as written lies outside
    // the add-ons folder.
    QTest::newRow("link from outside") << QStringLiteral("/link/fonts") << QString();
}

void TestAddonRegistry::ownerOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, owner);
    QString error;
    for (const QString& id : { QStringLiteral("x"), QStringLiteral("x2b") }) {
        QVERIFY(makeAddonFolder(id, { QStringLiteral("fonts") }));
        // Recorded without provides, so ownership rests on the install folder alone.
        QVERIFY(recordInstalledAddon(package(id, QStringLiteral("1"), {}), &error));
    }
    QVERIFY(QDir().mkpath(addonsDir() + QStringLiteral("/x2")));
    QTemporaryDir outside;
    QVERIFY(QFile::link(addonInstallDir(QStringLiteral("x")), outside.filePath(QStringLiteral("link"))));

    QString full;
    // A leading slash marks a path below the outside folder, where the link is; an empty path is
    // passed on as an empty string.
    if (path.startsWith(QLatin1Char('/')))
        full = outside.path() + path;
    else if (!path.isEmpty())
        full = addonsDir() + QLatin1Char('/') + path;
    const InstalledAddon* addon = addonForPath(full);
    QCOMPARE(addon ? addon->id : QString(), owner);
}

void TestAddonRegistry::writeFailures_data()
{
    QTest::addColumn<bool>("fileForFolder");
    QTest::newRow("a file where the add-ons folder goes") << true;
    QTest::newRow("a folder named installed.json") << false;
}

// Provoked by what stands in the way rather than by permissions, so that it also holds for root.
void TestAddonRegistry::writeFailures()
{
    QFETCH(bool, fileForFolder);
    QString expected;
    QString blocker;
    if (fileForFolder) {
        // Only the parent is created, so that a plain file can take the add-ons folder's own name
        // and make creating that folder fail.
        QVERIFY(QDir().mkpath(QFileInfo(addonsDir()).path()));
        QVERIFY(TestPackageWriter::writeFile(addonsDir(), "not a folder"));
        blocker = addonsDir();
        expected = QStringLiteral("cannot create %1").arg(addonsDir());
    } else {
        // A folder under the registry file's name cannot be replaced by a file, so the add-ons
        // folder is usable and only the write itself fails.
        QVERIFY(QDir().mkpath(registryFile() + QStringLiteral("/inside")));
        blocker = registryFile() + QStringLiteral("/inside");
        expected = QStringLiteral("cannot write installed.json: ");
    }
    const QStringList before
        = QDir(QFileInfo(blocker).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QString error;
    QVERIFY(!recordInstalledAddon(package(QStringLiteral("a"), QStringLiteral("1"), {}), &error));
    // The first message is fixed and compared whole. The second ends with a reason from the
    // system, so only its start is compared, and something must follow it.
    QVERIFY2(fileForFolder ? error == expected : error.startsWith(expected) && error.size() > expected.size(),
        qPrintable(error));
    // The failed write is reported, yet the entry stays in memory: the add-on can be used until
    // the registry is loaded again.
    QCOMPARE(installedAddon(QStringLiteral("a"))->version, QStringLiteral("1"));

    error.clear();
    QVERIFY(!recordInstalledAddon(package(QStringLiteral("b"), QStringLiteral("1"), {}), &error));
    QVERIFY(!error.isEmpty());
    // Forgetting also takes effect in memory despite the failed write, and a null error pointer is
    // accepted. Of a and b, recorded above, only b is left.
    QVERIFY(!forgetInstalledAddon(QStringLiteral("a"), nullptr));
    QCOMPARE(ids(), QStringList { QStringLiteral("b") });

    // What was on disk is as it was: no registry file, no stray temporary files.
    QCOMPARE(QDir(QFileInfo(blocker).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (fileForFolder)
        QCOMPARE(readFile(addonsDir()), QByteArray("not a folder"));
    else
        QVERIFY(QFileInfo(registryFile()).isDir());
}

// A registry write clears what killed earlier writes left beside installed.json, but not a write that
// may still be in progress.
void TestAddonRegistry::writeRemovesStaleSaveFiles()
{
    QVERIFY(QDir().mkpath(addonsDir()));
    // The names follow the pattern of QSaveFile's temporary files: the target's name, a dot and
    // six random characters.
    const QString stale = registryFile() + QStringLiteral(".qWeRty");
    const QString fresh = registryFile() + QStringLiteral(".AsDfGh");
    // One file looks an hour old and is to be removed, the other ten seconds old and is to stay.
    for (const auto& [path, ageSeconds] : { std::pair { stale, 3600 }, std::pair { fresh, 10 } }) {
        QFile file(path);
        // The flush has to come before the time is set. Bytes still in the buffer would be written
        // on closing and move the modification time back to now.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{") == 1 && file.flush());
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    QString error;
    // Forgetting an id that is not there is the simplest way to cause a registry write without
    // needing an entry.
    QVERIFY2(forgetInstalledAddon(QStringLiteral("none"), &error), qPrintable(error));
    QCOMPARE(QDir(addonsDir()).entryList(QDir::Files),
        (QStringList { QStringLiteral("installed.json"), QFileInfo(fresh).fileName() }));
}

void TestAddonRegistry::recoverInterruptedInstalls_data()
{
    // Folders below the add-ons folder, each holding a file "v" with the text after the '='.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The old copy was moved to x.previous and nothing took its place, so it gets its name back.
    QTest::newRow("killed between the two renames") << QStringList { "x.previous=old" } << QStringList { "x=old" };
    QTest::newRow("killed between the renames, new copy staged")
        << QStringList { "x.previous=old", "x.partial=new" } << QStringList { "x=old" };
    // With x in place the set-aside copy is no longer needed and is removed.
    QTest::newRow("killed before the old copy was removed")
        << QStringList { "x=new", "x.previous=old" } << QStringList { "x=new" };
    // After an exchange the staging name holds the old copy, so x.partial is removed just as an
    // unfinished one would be.
    QTest::newRow("killed after the exchange") << QStringList { "x=new", "x.partial=old" } << QStringList { "x=new" };
    QTest::newRow("killed while unpacking") << QStringList { "x.partial=new" } << QStringList {};
    // Without the ending the name would be y.partial, which is no valid id, so the folder is
    // removed and not restored.
    QTest::newRow("set aside under an id that is not valid")
        << QStringList { "y.partial.previous=old" } << QStringList {};
    // Only a name that ends in the full suffix counts: x.previous.d has more after it, and
    // xpartial lacks the dot.
    QTest::newRow("others are left alone") << QStringList { "cache=c", "x=a", "x.previous.d=b", "xpartial=e" }
                                           << QStringList { "cache=c", "x=a", "x.previous.d=b", "xpartial=e" };
}

void TestAddonRegistry::recoverInterruptedInstalls()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    for (const QString& entry : before) {
        const QStringList parts = entry.split(QLatin1Char('='));
        QVERIFY(makeAddonFolder(parts.at(0)));
        QVERIFY(
            TestPackageWriter::writeFile(addonInstallDir(parts.at(0)) + QStringLiteral("/v"), parts.at(1).toUtf8()));
    }
    // Has to come back byte for byte at the end, which shows that recovery works on folders and
    // leaves the registry file alone.
    QVERIFY(writeRegistryFile("{}"));

    // A restore is worth one line in the log.
    if (after.contains(QStringLiteral("x=old"))) {
        // The message has to be announced before the call. Qt Test fails the row if it does not
        // arrive, so this also checks that the line is logged.
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("AddonFolders: restored %1 from an interrupted install")
                           .arg(addonInstallDir(QStringLiteral("x")))));
    }
    // The qualified name is needed: inside the class the plain name means this test function,
    // which would then call itself without end.
    ornik::addon::recoverInterruptedInstalls();
    QStringList found;
    // entryList sorts by name, so the rows list their expected folders in that order.
    for (const QString& name : QDir(addonsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        found.append(
            name + QLatin1Char('=') + QString::fromUtf8(readFile(addonInstallDir(name) + QStringLiteral("/v"))));
    QCOMPARE(found, after);
    QCOMPARE(readFile(registryFile()), QByteArray("{}"));
}

// The road of a real package: installed into its add-on folder, recorded, found by kind and by path.
void TestAddonRegistry::installedPackageIsFound()
{
    TestPackageWriter writer;
    writer.metadata.insert(QStringLiteral("id"), QStringLiteral("fonts.basic"));
    // The true size of the two files below: "{}" is 2 bytes and "ttf" is 3.
    writer.metadata.insert(QStringLiteral("installedSize"), 5);
    writer.add(QStringLiteral("fonts/Basic/family.json"), "{}");
    writer.add(QStringLiteral("fonts/Basic/Basic.ttf"), "ttf");
    QTemporaryDir downloads;
    const QString packagePath = downloads.filePath(QStringLiteral("fonts.basic.ornikpkg"));
    QVERIFY(writer.write(packagePath));

    PackageInfo info;
    QString error;
    QVERIFY2(
        install(packagePath, addonInstallDir(QStringLiteral("fonts.basic")), {}, &info, &error), qPrintable(error));
    // The info that install() filled in from the package goes straight into the record.
    QVERIFY2(recordInstalledAddon(info, &error), qPrintable(error));
    reloadAddonRegistry();

    const QString root = addonInstallDir(QStringLiteral("fonts.basic")) + QStringLiteral("/fonts");
    QCOMPARE(addonRootsForKind(QStringLiteral("fonts")), QStringList { root });
    const InstalledAddon* addon = addonForPath(root + QStringLiteral("/Basic/Basic.ttf"));
    QVERIFY(addon);
    QCOMPARE(addon->id, QStringLiteral("fonts.basic"));
    // This test sets only the id and the size; version and name are the defaults of
    // TestPackageWriter.
    QCOMPARE(addon->version, QStringLiteral("1.0.0"));
    QCOMPARE(addon->name, QStringLiteral("Test pack"));
    QCOMPARE(addon->sizeBytes, quint64(5));
}

// What a lookup handed out shows the registry at the call, whatever changes after it.
void TestAddonRegistry::handedOutEntriesOutliveChanges()
{
    QVERIFY(makeAddonFolder(QStringLiteral("a"), { QStringLiteral("fonts") }));
    QString error;
    QVERIFY(recordInstalledAddon(
        package(QStringLiteral("a"), QStringLiteral("1"), { { QStringLiteral("fonts"), QStringLiteral("fonts"), 1 } }),
        &error));
    const InstalledAddon* byId = installedAddon(QStringLiteral("a"));
    const InstalledAddon* byPath = addonForPath(addonInstallDir(QStringLiteral("a")));
    const QList<InstalledAddon>& list = installedAddons();
    // Both lookups lead to the same object, not to copies, as long as nothing changes in between.
    QVERIFY(byId && byId == byPath);

    // A record, a reload and a forget follow, one of each kind of change, while the pointers and
    // the list from above are still held.
    QVERIFY(recordInstalledAddon(package(QStringLiteral("a"), QStringLiteral("2"), {}), &error));
    reloadAddonRegistry();
    QVERIFY(forgetInstalledAddon(QStringLiteral("a"), &error));
    QVERIFY(installedAddon(QStringLiteral("a")) == nullptr);

    // Reading through the old pointers must still work here. A registry that freed or edited its
    // entries in place would break this, and callers that hold a pointer across a change with it.
    QCOMPARE(byId->version, QStringLiteral("1"));
    QCOMPARE(byId->provides.at(0).root, addonInstallDir(QStringLiteral("a")) + QStringLiteral("/fonts"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).version, QStringLiteral("1"));
}

// Eight readers look up and read every field while one thread records, forgets and reloads.
void TestAddonRegistry::readersDuringChanges()
{
    const QStringList kinds { QStringLiteral("fonts"), QStringLiteral("effects") };
    for (const QString& id : { QStringLiteral("stable"), QStringLiteral("moving") })
        QVERIFY(makeAddonFolder(id, kinds));
    QString error;
    // Version 1, size 10 and one provide fit the rule the readers check: size is version times 10,
    // and the number of provides is version modulo 3.
    QVERIFY(recordInstalledAddon(package(QStringLiteral("stable"), QStringLiteral("1"),
                                     { { QStringLiteral("fonts"), QStringLiteral("fonts"), 1 } }, 10),
        &error));
    const QString movingDir = addonInstallDir(QStringLiteral("moving"));

    std::atomic<bool> done { false };
    // The readers count bad reads because a failing QVERIFY would merely return from the lambda;
    // the count is checked on the main thread after the joins.
    std::atomic<int> badReads { 0 };
    std::atomic<qint64> reads { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            // The loop body runs before the condition is tested, so each reader makes at least one
            // round even if the changes are finished before it starts.
            do {
                for (const QString& id : { QStringLiteral("stable"), QStringLiteral("moving") }) {
                    if (const InstalledAddon* addon = installedAddon(id)) {
                        // Every version is recorded with a matching name, size and provides count.
                        const bool consistent
                            = addon->name == QStringLiteral("Pack ") + id + QLatin1Char(' ') + addon->version
                            && addon->sizeBytes == addon->version.toULongLong() * 10
                            && addon->provides.size() == int(addon->version.toULongLong() % 3)
                            && addon->installedAt.isValid();
                        if (!consistent)
                            ++badReads;
                        for (const InstalledProvide& provide : addon->provides) {
                            if (!kinds.contains(provide.kind) || !provide.root.startsWith(addonInstallDir(id)))
                                ++badReads;
                        }
                    }
                }
                // The add-on "stable" is never forgotten, so there is at least one root. The
                // add-on "moving" adds a second while its recorded version has provides.
                const QStringList roots = addonRootsForKind(QStringLiteral("fonts"));
                if (roots.isEmpty() || roots.size() > 2)
                    ++badReads;
                // No owner is a valid answer, as "moving" is forgotten now and then. The file
                // x.json need not exist for the lookup.
                const InstalledAddon* owner = addonForPath(movingDir + QStringLiteral("/effects/x.json"));
                if (owner && owner->id != QStringLiteral("moving"))
                    ++badReads;
                ++reads;
            } while (!done.load());
        });
    }

    // Failures are collected instead of checked inside the loop: returning early would destroy
    // threads that are still joinable, which ends the program.
    bool writesOk = true;
    for (int i = 1; i <= 150; ++i) {
        // Runs through 1 to 7: i = 4 gives version 5, hence size 50 and 5 % 3 = 2 provides, fonts
        // and effects; i = 5 gives version 6 and none.
        const quint64 version = 1 + i % 7;
        QList<PackageProvide> provides;
        for (quint64 p = 0; p < version % 3; ++p)
            provides.append({ kinds.at(int(p)), kinds.at(int(p)), 1 });
        PackageInfo info = package(QStringLiteral("moving"), QString::number(version), provides, version * 10);
        // After the first failure the && skips the remaining writes, so error still holds the
        // message of that failure.
        writesOk = writesOk && recordInstalledAddon(info, &error);
        if (i % 5 == 0)
            writesOk = writesOk && forgetInstalledAddon(QStringLiteral("moving"), &error);
        // Reloads fall both on rounds that have just recorded and, as at i = 15, on rounds that
        // have just forgotten.
        if (i % 3 == 0)
            reloadAddonRegistry();
    }
    // Must be set before the joins, since the readers run until they see it.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    QVERIFY2(writesOk, qPrintable(error));
    QCOMPARE(badReads.load(), 0);
    QVERIFY(reads.load() > 0);
}

// Creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAddonRegistry)
#include "tst_addonregistry.moc"
