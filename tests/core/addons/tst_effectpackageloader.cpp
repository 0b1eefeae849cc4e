/*
 * Checks how EffectPackageLoader turns a folder with an effect.json into an EffectPresetEntry, one
 * package at a time through loadPackage and then whole search folders through scanDirectories. The
 * tests write their packages into a temporary folder that init() replaces before each test
 * function and data row, so no case sees the files of another. Errors and log lines are compared
 * as exact strings, so rewording a message in the loader fails these tests.
 */
#include "addons/EffectPackageLoader.h"

#include "addons/CatalogTestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

class TestEffectPackageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rejected_data();
    void rejected();
    void defaults();
    void backends();
    void scanDuplicatesAndOrder();
    void scanSkipsQuietly();

private:
    QString package(const QString& name, const QByteArray& manifest);
    QString package(const QString& name, const QJsonObject& manifest);

    // A pointer lets init() put a new folder in place of the old one, whose destructor deletes its
    // files.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestEffectPackageLoader::initTestCase()
{
    // Sends the standard locations to test paths, which keeps the run out of the user's own data
    // folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEffectPackageLoader::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestEffectPackageLoader::package(const QString& name, const QByteArray& manifest)
{
    const QString path = dir_->filePath(name);
    // A QVERIFY cannot stand here: on failure it returns without a value, and this function has to
    // return a QString.
    if (!test::writeFile(QDir(path).filePath("effect.json"), manifest))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Only well-formed objects can come this way; empty, broken or non-object manifests need the byte
// overload.
QString TestEffectPackageLoader::package(const QString& name, const QJsonObject& manifest)
{
    return package(name, QJsonDocument(manifest).toJson(QJsonDocument::Compact));
}

void TestEffectPackageLoader::rejected_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << QByteArray() << "empty effect.json";
    // This parses as JSON but is not an object, so the parser has no error to report and its text
    // reads "no error occurred".
    QTest::newRow("array") << QByteArray("[1, 2]") << "invalid JSON: no error occurred";
    QTest::newRow("broken") << QByteArray("{\"id\": ") << "invalid JSON: unterminated object";
    QTest::newRow("no backend") << QByteArray(R"({"id": "glow"})") << "effect.json missing backend";
    // Both keys are missing and the backend is the one reported, which fixes the order of the two
    // checks.
    QTest::newRow("no backend, no id") << QByteArray(R"({"displayName": "Glow"})") << "effect.json missing backend";
    // Backend names are case-sensitive: "gpu" loads in backends(), "GPU" is refused.
    QTest::newRow("backend GPU") << QByteArray(R"({"id": "glow", "backend": "GPU"})") << "unsupported backend 'GPU'";
    // The value of "requires" is checked before the id, so the missing id goes unmentioned.
    QTest::newRow("requires eyes, no id") << QByteArray(R"({"backend": "compositor", "requires": "eyes"})")
                                          << "unsupported requires 'eyes'";
    // A number does not count as an id and is not turned into "42".
    QTest::newRow("no id") << QByteArray(R"({"backend": "compositor", "id": 42})") << "effect.json missing id";
    // An empty filterName counts as none at all.
    QTest::newRow("libav without filter") << QByteArray(R"({"backend": "libav", "id": "x", "filterName": ""})")
                                          << "libav effect needs filterName or graphTemplate";
    // This manifest has no pipeline either, so the name check has to come before the pipeline
    // check of the next row.
    QTest::newRow("gpu reserved name")
        << QByteArray(R"({"backend": "gpu", "id": "x", "parameters": [{"key": "u_time"}]})")
        << "parameter 'u_time' collides with reserved uniform";
    QTest::newRow("gpu without pipeline") << QByteArray(R"({"backend": "gpu", "id": "x"})") << "pipeline has no passes";
}

void TestEffectPackageLoader::rejected()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, error);
    const QString dir = package("pkg", manifest);
    // The old text must be overwritten; a loader that left the argument alone would fail the
    // comparison below.
    QString actual = QStringLiteral("stale");
    const EffectPresetEntry entry = EffectPackageLoader::loadPackage(dir, &actual);
    QCOMPARE(entry.error, error);
    QCOMPARE(actual, error);
    // Even a refused entry tells which folder it came from.
    QCOMPARE(entry.gpuDefinition.packageDir, dir);

    // Here the folder itself does not exist, and the message names the manifest path rather than
    // the folder.
    QString missing;
    EffectPackageLoader::loadPackage(dir_->filePath("none"), &missing);
    QCOMPARE(missing, QStringLiteral("cannot open %1/effect.json").arg(dir_->filePath("none")));
}

void TestEffectPackageLoader::defaults()
{
    // Only backend, id and graphTemplate are plain valid values. The order 2.5 is not a whole
    // number and must end as 0, not be rounded, and the thumbnail names a file that is not there.
    const QString dir = package("pkg",
        QJsonObject { { "backend", "libav" }, { "id", "glow" }, { "order", 2.5 }, { "graphTemplate", "gblur=sigma={{s}}" },
            { "thumbnail", "missing.png" }, { "parameters", QJsonArray { QJsonObject { { "key", "u_time" } } } },
            { "fixedParams", QJsonObject { { "steps", 3 } } } });
    // Success has to clear the text left by an earlier call.
    QString error = QStringLiteral("stale");
    const EffectPresetEntry entry = EffectPackageLoader::loadPackage(dir, &error);
    QVERIFY2(entry.error.isEmpty(), qPrintable(entry.error));
    QVERIFY(error.isEmpty());
    // Without a displayName the id is shown.
    QCOMPARE(entry.displayName, QStringLiteral("glow"));
    QCOMPARE(entry.category, QStringLiteral("dreamy"));
    QCOMPARE(entry.order, 0);
    QCOMPARE(entry.filterName, QString());
    QCOMPARE(entry.graphTemplate, QStringLiteral("gblur=sigma={{s}}"));
    // A picture that is named but absent gives an empty path and no error.
    QCOMPARE(entry.thumbnailPath, QString());
    QCOMPARE(entry.params.size(), 1); // reserved names are refused only for GPU packages
    QCOMPARE(entry.fixedParams.value("steps"), QVariant(3.0));
    QCOMPARE(entry.gpuDefinition.packageDir, dir);
    QVERIFY(!entry.requiresFace);

    // The next package() call uses the name "pkg" again and rewrites only effect.json, so this
    // picture is still there for the second load. That manifest has no thumbnail key, so the file
    // is found by its fixed name.
    QVERIFY(test::writeFile(QDir(dir).filePath("thumbnail.png"), "png"));
    const QString withThumbnail
        = package("pkg", QJsonObject { { "backend", "compositor" }, { "id", "glow" }, { "category", "Film Grain" },
                             { "requires", "face" }, { "order", -4 }, { "displayName", "Glow" } });
    const EffectPresetEntry second = EffectPackageLoader::loadPackage(withThumbnail);
    QCOMPARE(second.thumbnailPath, QDir(dir).filePath("thumbnail.png"));
    // Lower-cased, with the space turned into an underscore: "Film Grain" becomes "film_grain".
    QCOMPARE(second.category, QStringLiteral("film_grain"));
    QCOMPARE(second.order, -4);
    QCOMPARE(second.displayName, QStringLiteral("Glow"));
    QVERIFY(second.requiresFace);
}

void TestEffectPackageLoader::backends()
{
    // Both filter keys are set on purpose: a compositor package must ignore them, as the two empty
    // strings below show.
    const EffectPresetEntry compositor = EffectPackageLoader::loadPackage(package(
        "c", QJsonObject { { "backend", "compositor" }, { "id", "c" }, { "filterName", "eq" }, { "graphTemplate", "eq" } }));
    QVERIFY(compositor.error.isEmpty());
    QVERIFY(compositor.compositorOnly);
    QVERIFY(!compositor.isGpu);
    QCOMPARE(compositor.filterName, QString());
    QCOMPARE(compositor.graphTemplate, QString());
    QCOMPARE(compositor.gpuDefinition.packageDir, dir_->filePath("c"));
    QVERIFY(!compositor.gpuDefinition.valid);

    const EffectPresetEntry libav
        = EffectPackageLoader::loadPackage(package("l", QJsonObject { { "backend", "libav" }, { "id", "l" }, { "filterName", "eq" } }));
    QVERIFY(libav.error.isEmpty());
    QCOMPARE(libav.filterName, QStringLiteral("eq"));
    QVERIFY(!libav.compositorOnly && !libav.isGpu);
    QCOMPARE(libav.gpuDefinition.packageDir, dir_->filePath("l"));

    // The pass names a shader file, which has to be put beside the manifest before the package is
    // loaded.
    const QString gpuDir = package("g",
        QJsonObject { { "backend", "gpu" }, { "id", "g" }, { "filterName", "eq" },
            { "pipeline", QJsonObject { { "passes", QJsonArray { QJsonObject { { "fragmentShader", "fx.frag" } } } } } } });
    QVERIFY(test::writeFile(QDir(gpuDir).filePath("fx.frag"), "void main() {}"));
    const EffectPresetEntry gpu = EffectPackageLoader::loadPackage(gpuDir);
    QVERIFY2(gpu.error.isEmpty(), qPrintable(gpu.error));
    QVERIFY(gpu.isGpu);
    // The "eq" from the manifest is replaced for GPU packages.
    QCOMPARE(gpu.filterName, QStringLiteral("gpu"));
    QVERIFY(gpu.gpuDefinition.valid);
    QCOMPARE(gpu.gpuDefinition.packageDir, gpuDir);
    QCOMPARE(gpu.gpuDefinition.passes.size(), 1);
}

void TestEffectPackageLoader::scanDuplicatesAndOrder()
{
    // An order of 0 is left out of the manifest, so those packages also cover the missing key.
    const auto effect = [](const QString& id, int order = 0) {
        QJsonObject object { { "backend", "compositor" }, { "id", id } };
        if (order)
            object.insert("order", order);
        return object;
    };
    package("first/glow", effect("glow"));
    package("first/B", effect("twin", 1));
    package("first/a", effect("twin", 2));
    package("first/z", effect("Zoom"));
    package("first/y", effect("blur"));
    package("first/bad", QByteArray(R"({"backend": "GPU", "id": "bad"})"));
    package("first/.hidden", effect("hidden"));
    package("second/glow", effect("glow", -1));
    package("second/late", effect("late", -5));

    test::LogCapture log;
    const QList<EffectPresetEntry> entries
        = EffectPackageLoader::scanDirectories({ dir_->filePath("first"), dir_->filePath("missing"), dir_->filePath("second") });
    // The folder name is added to the id because the id alone would not show which duplicate was
    // kept.
    QStringList ids;
    for (const EffectPresetEntry& entry : entries)
        ids.append(QStringLiteral("%1@%2").arg(entry.id, QFileInfo(entry.gpuDefinition.packageDir).fileName()));
    // Sorted by order first: -5, three times 0, then 1. Ties compare with case, so "Zoom" comes
    // before "blur". Folders are visited the same way, so "B" comes before "a" and its "twin" is
    // the one kept.
    QCOMPARE(ids, QStringList({ "late@late", "Zoom@z", "blur@y", "glow@glow", "twin@B" }));
    // The later "glow" has order -1 and would sort earlier, but duplicates are dropped by folder
    // order before sorting counts.
    QCOMPARE(entries.at(3).gpuDefinition.packageDir, dir_->filePath("first/glow"));
    QCOMPARE(entries.at(3).order, 0);

    // Lines come in visiting order. The hidden folder and the missing search folder leave no line.
    QCOMPARE(log.lines(),
        QStringList({
            QStringLiteral("debug: EffectPackageLoader: duplicate id 'twin' in %1 (ignored)").arg(dir_->filePath("first/a")),
            QStringLiteral("warning: EffectPackageLoader: skip %1: unsupported backend 'GPU'").arg(dir_->filePath("first/bad")),
            QStringLiteral("debug: EffectPackageLoader: duplicate id 'glow' in %1 (ignored)").arg(dir_->filePath("second/glow")),
        }));
}

void TestEffectPackageLoader::scanSkipsQuietly()
{
    // A folder without effect.json is simply not a package when scanning, whereas loadPackage
    // reports the same absence as an error.
    QVERIFY(QDir(dir_->path()).mkpath("root/no-manifest"));
    QVERIFY(test::writeFile(dir_->filePath("root/no-manifest/readme.txt"), "x"));
    test::LogCapture log;
    QVERIFY(EffectPackageLoader::scanDirectories({}).isEmpty());
    QVERIFY(EffectPackageLoader::scanDirectories({ QString(), dir_->filePath("missing"), dir_->filePath("root") }).isEmpty());
    QCOMPARE(log.lines(), QStringList());
}

// No window or font is needed, so a core application is enough. The test class is declared in this
// source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestEffectPackageLoader)
#include "tst_effectpackageloader.moc"
