/*
 * Checks the GpuPackageParse helpers against tables of inputs and expected results: search path
 * lists, category slugs, parameter lists, fixed values, text files and asset paths. Qt Test pairs
 * a *_data() function with the test of the same name and runs that test once per row. Around each
 * run, init() supplies a new HOME, an unset search variable and a reloaded add-on registry, and
 * cleanup() unsets the variable again, so the rows do not depend on one another. The order inside
 * init() matters, because the registry has to be reloaded after HOME has moved.
 */
#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/GpuPackageParse.h"

#include "addons/TestPackageWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using namespace ornik::GpuPackageParse;

// Lets a list of specs travel as a test-data column, since addColumn() and QFETCH pass values by
// their meta type.
Q_DECLARE_METATYPE(QList<ornik::EffectParamSpec>)

namespace {

const char* const kEnv = "ORNIK_EFFECTS_DIR";

// The default arguments are the values the parser is expected to fill in when the JSON gives none:
// range 0 to 1, default 0, not a switch. A row that writes spec("k", "k") therefore tests those
// fallbacks.
ornik::EffectParamSpec spec(const QString& key, const QString& label, double minValue = 0.0, double maxValue = 1.0,
    double defaultValue = 0.0, bool isBool = false)
{
    return { key, label, minValue, maxValue, defaultValue, isBool };
}

// Turns a list into one line of text, so that a failed QCOMPARE prints both lists in full.
// spec("x", "X") becomes "x|X|0..1|0|number", and an empty list becomes an empty string.
QString describe(const QList<ornik::EffectParamSpec>& specs)
{
    QStringList parts;
    for (const ornik::EffectParamSpec& s : specs) {
        parts.append(QStringLiteral("%1|%2|%3..%4|%5|%6")
                         .arg(s.key, s.label)
                         .arg(s.minValue)
                         .arg(s.maxValue)
                         .arg(s.defaultValue)
                         .arg(s.isBool ? QStringLiteral("switch") : QStringLiteral("number")));
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestGpuPackageParse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchPaths_data();
    void searchPaths();
    void slugs_data();
    void slugs();
    void parameters_data();
    void parameters();
    void fixedParams();
    void textFiles();
    void packageAssets();

private:
    // Owns the temporary HOME of the current run. Assigning a new one in init() deletes the
    // previous folder together with what the last run wrote there.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestGpuPackageParse::initTestCase()
{
    // Has to be on before the first path is requested, so that Qt's writable locations are the
    // separate test ones and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

// Runs before each test function and, for the table-driven ones, before each row. If a check fails
// here, Qt Test does not run the test body.
void TestGpuPackageParse::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", QFile::encodeName(home_->path()));
    qunsetenv(kEnv);
    // Follows the change of HOME so that add-ons recorded by an earlier row are forgotten. The row
    // "relative and spaced parts kept" expects no add-on root although the row before it registers
    // one.
    ornik::addon::reloadAddonRegistry();
}

// Called even when a test has returned early from a failed check, so the variable cannot leak into
// the next test.
void TestGpuPackageParse::cleanup()
{
    qunsetenv(kEnv);
}

// "R" stands for the add-on's effects root, "app" and "data" for the two application folders.
void TestGpuPackageParse::searchPaths_data()
{
    QTest::addColumn<QByteArray>("variable"); // null: unset
    QTest::addColumn<bool>("withAddon");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unset, no add-on") << QByteArray() << false << QStringList { "app", "data" };
    // QByteArray("") is empty but not null, so the variable really is set here, to nothing. The
    // result must be the same as for an unset one.
    QTest::newRow("empty, no add-on") << QByteArray("") << false << QStringList { "app", "data" };
    // Splitting at the colons gives "", "/a", "", "/b" and "", of which the empty parts are
    // dropped. The row also fixes the order: variable first, then add-on roots, then the
    // application folder, then the data folder.
    QTest::newRow("empty parts") << QByteArray(":/a::/b:") << true << QStringList { "/a", "/b", "R", "app", "data" };
    // Repeats are recognised by their text alone: "/a" and "/a/" both stay, while R, named by the
    // variable and again by the add-on, is listed once at its first place.
    QTest::newRow("same folder twice") << QByteArray("/a:/a/:R") << true
                                       << QStringList { "/a", "/a/", "R", "app", "data" };
    // Parts are neither trimmed nor made absolute.
    QTest::newRow("relative and spaced parts kept")
        << QByteArray("rel/x: /b ") << false << QStringList { "rel/x", " /b ", "app", "data" };
}

void TestGpuPackageParse::searchPaths()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, withAddon);
    QFETCH(QStringList, expected);

    const QString root = ornik::addon::addonInstallDir(QStringLiteral("fx")) + QStringLiteral("/effects");
    // Created in all rows, also in those without the add-on, which shows that a folder on disk is
    // not enough: the add-on must be recorded in the registry too.
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QDir().mkpath(ornik::addon::addonInstallDir(QStringLiteral("fonts.only")) + QStringLiteral("/effects")));
    // A decoy that is recorded and has an "effects" folder, but provides fonts. No row expects its
    // folder, so the lookup has to go by what an add-on provides.
    ornik::addon::PackageInfo fonts;
    fonts.id = QStringLiteral("fonts.only");
    fonts.provides = { { QStringLiteral("fonts"), QStringLiteral("effects"), 1 } };
    QVERIFY(ornik::addon::recordInstalledAddon(fonts, nullptr));
    if (withAddon) {
        ornik::addon::PackageInfo info;
        info.id = QStringLiteral("fx");
        info.provides = { { QStringLiteral("effects"), QStringLiteral("effects"), 1 } };
        QVERIFY(ornik::addon::recordInstalledAddon(info, nullptr));
    }
    // replace() changes the variable in place, which the check further down relies on when it
    // looks for the root in it. Each capital R is replaced, so other parts of a row must not
    // contain one.
    if (!variable.isNull())
        qputenv(kEnv, variable.replace("R", root.toLocal8Bit()));

    const QString appDir = QCoreApplication::applicationDirPath() + QStringLiteral("/effects");
    const QString dataDir
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/effects");
    // Guards the setup: if the data folder were outside the temporary HOME, the test would be
    // working with real user folders.
    QVERIFY(dataDir.startsWith(home_->path()));
    // The real paths are known only at run time, so the placeholders of the row are swapped for
    // them here.
    for (QString& path : expected) {
        if (path == QLatin1String("R"))
            path = root;
        else if (path == QLatin1String("app"))
            path = appDir;
        else if (path == QLatin1String("data"))
            path = dataDir;
    }
    QCOMPARE(
        defaultSearchPaths(QString::fromLatin1(kEnv), QStringLiteral("effects"), QStringLiteral("effects")), expected);
    // Without a kind the add-on roots are not asked for.
    expected.removeAll(root);
    // A root named by the variable itself stays even without a kind. Index 2 fits the one row that
    // does this, where "/a" and "/a/" come first; a new row with R elsewhere needs another index.
    if (variable.contains(root.toLocal8Bit()))
        expected.insert(2, root);
    QCOMPARE(defaultSearchPaths(QString::fromLatin1(kEnv), QStringLiteral("effects"), QString()), expected);
}

void TestGpuPackageParse::slugs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("slug");
    // The run " & " between the words gives a single underscore, and the outer spaces give none.
    QTest::newRow("ampersand and spaces") << QStringLiteral(" Color & Light ") << QStringLiteral("color_light");
    QTest::newRow("punctuation") << QStringLiteral("Sci-Fi!") << QStringLiteral("sci_fi");
    // Nothing is left once the separators are gone, so the fallback name is used, as it is for
    // empty text.
    QTest::newRow("underscores only") << QStringLiteral("___") << QStringLiteral("misc");
    QTest::newRow("empty") << QString() << QStringLiteral("misc");
    // Only the plain letters survive: the accented capital is dropped like punctuation, not turned
    // into "e".
    QTest::newRow("accented capital") << QStringLiteral("Écran") << QStringLiteral("cran");
    // The six characters between "3D" and "Glitch" collapse into one underscore, and digits are
    // kept.
    QTest::newRow("digits and inner runs") << QStringLiteral("3D  --  Glitch 2") << QStringLiteral("3d_glitch_2");
}

void TestGpuPackageParse::slugs()
{
    QFETCH(QString, text);
    QFETCH(QString, slug);
    QCOMPARE(slugifyCategory(text), slug);
}

// For a rejected list, the specs column holds what was read before the fault, because parsing
// stops there without undoing earlier entries.
void TestGpuPackageParse::parameters_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("gpu");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<QList<ornik::EffectParamSpec>>("specs");

    using Specs = QList<ornik::EffectParamSpec>;
    QTest::newRow("aliases") << QByteArray(R"([{"key": "amount", "label": "Amount", "min": -1, "max": 2}])") << true
                             << QString() << Specs { spec("amount", "Amount", -1, 2, 0) };
    // A missing label falls back to the identifier.
    QTest::newRow("defaults") << QByteArray(R"([{"identifier": "k"}])") << true << QString()
                              << Specs { spec("k", "k") };
    // Both spellings of each member are present with different values, so the result a, A, 1..3, 2
    // shows that the first of each pair is preferred.
    QTest::newRow("first spellings win") << QByteArray(
        R"([{"identifier": "a", "key": "b", "displayName": "A", "label": "B",
                          "minValue": 1, "min": 2, "maxValue": 3, "max": 4, "defaultValue": 2, "default": 5}])")
                                         << true << QString() << Specs { spec("a", "A", 1, 3, 2) };
    QTest::newRow("empty identifier and label fall through")
        << QByteArray(R"([{"identifier": "", "key": "x", "displayName": "", "label": "X"}])") << true << QString()
        << Specs { spec("x", "X") };
    // The number 7 is not accepted as a name and is passed over like an empty one.
    QTest::newRow("non-text identifier") << QByteArray(R"([{"identifier": 7, "key": "x"}])") << true << QString()
                                         << Specs { spec("x", "x") };
    // Quoted numbers count as absent. The minimum therefore comes from "min", 0.1, while the
    // maximum and the default have no second spelling to turn to and become 1 and 0.
    QTest::newRow("quoted number is not a number")
        << QByteArray(R"([{"key": "x", "minValue": "0.5", "min": 0.1, "maxValue": "9", "default": "3"}])") << true
        << QString() << Specs { spec("x", "x", 0.1, 1, 0) };
    // Only the exact lower-case texts "bool" and "boolean" make a switch; "Boolean" and the
    // non-text true leave a plain number. A switch keeps its default as a number, here 1.
    QTest::newRow("types") << QByteArray(R"([{"key": "a", "type": "Boolean"}, {"key": "b", "type": "boolean"},
                                             {"key": "c", "type": "bool", "default": 1}, {"key": "d", "type": true}])")
                           << true << QString()
                           << Specs { spec("a", "a"), spec("b", "b", 0, 1, 0, true), spec("c", "c", 0, 1, 1, true),
                                  spec("d", "d") };
    QTest::newRow("duplicate keys kept") << QByteArray(R"([{"key": "a"}, {"key": "a", "max": 5}])") << true << QString()
                                         << Specs { spec("a", "a"), spec("a", "a", 0, 5) };
    QTest::newRow("empty array") << QByteArray("[]") << true << QString() << Specs {};

    // "ok" was appended before the collision and stays, while "later" is never reached.
    QTest::newRow("gpu: u_texture2") << QByteArray(R"([{"key": "ok"}, {"key": "u_texture2"}, {"key": "later"}])")
                                     << true << QStringLiteral("parameter 'u_texture2' collides with reserved uniform")
                                     << Specs { spec("ok", "ok") };
    QTest::newRow("gpu: u_faceScale") << QByteArray(R"([{"key": "u_faceScale"}])") << true
                                      << QStringLiteral("parameter 'u_faceScale' collides with reserved uniform")
                                      << Specs {};
    QTest::newRow("gpu: u_time") << QByteArray(R"([{"identifier": "u_time"}])") << true
                                 << QStringLiteral("parameter 'u_time' collides with reserved uniform") << Specs {};
    QTest::newRow("gpu: u_progress") << QByteArray(R"([{"key": "u_progress"}])") << true
                                     << QStringLiteral("parameter 'u_progress' collides with reserved uniform")
                                     << Specs {};
    QTest::newRow("gpu: u_renderScale") << QByteArray(R"([{"key": "u_renderScale"}])") << true
                                        << QStringLiteral("parameter 'u_renderScale' collides with reserved uniform")
                                        << Specs {};
    // Reserved names are compared whole and with case, so a different capital, an extra letter or
    // a missing prefix is accepted.
    QTest::newRow("gpu: near misses") << QByteArray(R"([{"key": "u_Time"}, {"key": "u_times"}, {"key": "time"}])")
                                      << true << QString()
                                      << Specs { spec("u_Time", "u_Time"), spec("u_times", "u_times"),
                                             spec("time", "time") };
    // With gpu off, the reserved names are ordinary keys.
    QTest::newRow("not gpu: u_time") << QByteArray(R"([{"key": "u_time"}, {"key": "u_texture"}])") << false << QString()
                                     << Specs { spec("u_time", "u_time"), spec("u_texture", "u_texture") };

    // An element that is not an object has no identifier to offer, so it gets the same message as
    // an object without one.
    QTest::newRow("number element") << QByteArray(R"([{"key": "a"}, 3])") << false
                                    << QStringLiteral("parameter missing identifier") << Specs { spec("a", "a") };
    QTest::newRow("text element") << QByteArray(R"([{"key": "a"}, "x", {"key": "b"}])") << true
                                  << QStringLiteral("parameter missing identifier") << Specs { spec("a", "a") };
    QTest::newRow("no key") << QByteArray(R"([{"label": "Amount"}])") << true
                            << QStringLiteral("parameter missing identifier") << Specs {};
}

void TestGpuPackageParse::parameters()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, gpu);
    QFETCH(QString, error);
    QFETCH(QList<ornik::EffectParamSpec>, specs);

    const QJsonArray array = QJsonDocument::fromJson(json).array();
    // Malformed JSON in a row would yield an empty array and could pass as an accepted list. Only
    // the row that really says "[]" may be empty.
    QVERIFY(!array.isEmpty() || json == "[]");
    // Appends to what the list already holds.
    const ornik::EffectParamSpec earlier = spec("earlier", "Earlier", -5, 5, 1, true);
    QList<ornik::EffectParamSpec> read { earlier };
    QString message;
    QCOMPARE(parseParameters(array, &read, gpu, &message), error.isEmpty());
    QCOMPARE(message, error);
    specs.prepend(earlier);
    QCOMPARE(describe(read), describe(specs));
    // Both output pointers are optional, and leaving them out must not change the verdict.
    QVERIFY(parseParameters(array, nullptr, gpu, nullptr) == error.isEmpty());
}

void TestGpuPackageParse::fixedParams()
{
    // One member for each kind of JSON value, plus a second number with a fraction.
    const QJsonObject object = QJsonDocument::fromJson(
        R"({"n": 3, "s": "text", "b": true, "l": [1, 2], "o": {"k": "v"}, "z": null, "f": 0.25})")
                                   .object();
    // "n" is already there and must be overwritten; "other" is not in the object and must survive.
    QMap<QString, QVariant> map { { QStringLiteral("n"), QStringLiteral("old") }, { QStringLiteral("other"), 7 } };
    parseFixedParams(object, &map);

    // Seven members come from the object, and "other" makes eight; "n" exists on both sides and
    // counts once.
    QCOMPARE(map.size(), 8);
    QCOMPARE(map.value(QStringLiteral("n")).typeId(), QMetaType::Double);
    QCOMPARE(map.value(QStringLiteral("n")).toDouble(), 3.0);
    QCOMPARE(map.value(QStringLiteral("f")).toDouble(), 0.25);
    QCOMPARE(map.value(QStringLiteral("s")), QVariant(QStringLiteral("text")));
    QCOMPARE(map.value(QStringLiteral("b")).typeId(), QMetaType::Bool);
    QCOMPARE(map.value(QStringLiteral("b")).toBool(), true);
    QCOMPARE(map.value(QStringLiteral("l")).typeId(), QMetaType::QVariantList);
    const QVariantList list = map.value(QStringLiteral("l")).toList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).toInt(), 2);
    QCOMPARE(map.value(QStringLiteral("o")).toMap().value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    // value() returns a null variant for an absent key too, so contains() is needed to show that
    // the null member was stored.
    QVERIFY(map.contains(QStringLiteral("z")) && map.value(QStringLiteral("z")).isNull());
    QCOMPARE(map.value(QStringLiteral("other")), QVariant(7));
}

void TestGpuPackageParse::textFiles()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.glsl"));
    QString error;
    QCOMPARE(readTextFile(missing, &error), QString());
    QCOMPARE(error, QStringLiteral("cannot open %1").arg(missing));
    // A folder cannot be read as text, and the error pointer may be null.
    QCOMPARE(readTextFile(dir.path(), nullptr), QString());

    const QString empty = dir.filePath(QStringLiteral("empty.glsl"));
    QVERIFY(TestPackageWriter::writeFile(empty, {}));
    // Removes the message left by the missing file; otherwise the check below could not show that
    // an empty file is no error.
    error.clear();
    // An unreadable file and an empty one give the same text, so a caller can tell them apart only
    // by the error.
    QCOMPARE(readTextFile(empty, &error), QString());
    QCOMPARE(error, QString());

    const QString shader = dir.filePath(QStringLiteral("pass.frag"));
    QVERIFY(TestPackageWriter::writeFile(shader, "// Überblendung\nvoid main() {}\r\n"));
    // The umlaut checks decoding as UTF-8, and the "\r\n" at the end arrives as "\n".
    QCOMPARE(readTextFile(shader, &error), QStringLiteral("// Überblendung\nvoid main() {}\n"));
    QCOMPARE(error, QString());
}

void TestGpuPackageParse::packageAssets()
{
    QTemporaryDir packageDir;
    // Holds the target for the absolute paths. Its "sub" folder is never created, so resolving
    // "sub/.." has to work on the text of the path.
    QTemporaryDir outside;
    QVERIFY(QDir().mkpath(packageDir.filePath(QStringLiteral("shaders"))));
    QVERIFY(TestPackageWriter::writeFile(packageDir.filePath(QStringLiteral("shaders/a.frag")), "x"));
    QVERIFY(TestPackageWriter::writeFile(outside.filePath(QStringLiteral("thumb.png")), "png"));

    // An empty name must not resolve to the package folder itself, although that folder exists.
    QCOMPARE(resolvePackageAsset(packageDir.path(), QString()), QString());
    QCOMPARE(resolvePackageAsset(packageDir.path(), QStringLiteral("thumbnail.png")), QString());
    QCOMPARE(resolvePackageAsset(packageDir.path(), QStringLiteral("shaders/a.frag")),
        packageDir.path() + QStringLiteral("/shaders/a.frag"));
    // Existence is all that is asked for: a folder resolves like a file, and a caller that needs a
    // file has to find out when opening it.
    QCOMPARE(resolvePackageAsset(packageDir.path(), QStringLiteral("shaders")),
        packageDir.path() + QStringLiteral("/shaders"));
    // An absolute path is only cleaned, and may lie outside the package.
    QCOMPARE(resolvePackageAsset(packageDir.path(), outside.path() + QStringLiteral("/./sub/../thumb.png")),
        outside.path() + QStringLiteral("/thumb.png"));
    QCOMPARE(resolvePackageAsset(packageDir.path(), outside.path() + QStringLiteral("/none.png")), QString());
}

// Starts a QCoreApplication without a display, which applicationDirPath() in the search path test
// needs.
QTEST_GUILESS_MAIN(TestGpuPackageParse)
#include "tst_gpupackageparse.moc"
