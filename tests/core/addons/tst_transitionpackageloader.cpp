/*
 * Loads transition packages from temporary folders and checks the entries, error texts and log
 * lines that result. Most tests are tables: a row gives the manifest or the picture, and the test
 * body writes the package, loads it and compares. Good packages share one working pipeline, so a
 * row names just the field it is about. The scan test then puts several packages side by side to
 * check sorting, duplicates and skipped folders.
 */
#include "addons/TransitionPackageLoader.h"

#include "addons/CatalogTestFiles.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

// One pass that reads both source textures, indexes 0 and 1, which is where the two inputs
// expected in manifests() come from.
const QJsonObject kPipeline { { "passes",
    QJsonArray { QJsonObject { { "fragmentShader", "t.frag" },
        { "inputs", QJsonArray { QJsonObject { { "type", "source_texture" }, { "index", 0 } },
                        QJsonObject { { "type", "source_texture" }, { "index", 1 } } } } } } } };

} // namespace

class TestTransitionPackageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void previewStrips_data();
    void previewStrips();
    void manifests_data();
    void manifests();
    void rejected_data();
    void rejected();
    void scan();

private:
    // A package folder whose manifest is `fields` plus a working pipeline unless `fields` has its own.
    QString package(const QString& relativeDir, QJsonObject fields);

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTransitionPackageLoader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestTransitionPackageLoader::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Writes the shader as well as the manifest, because the pipeline refers to t.frag in the
// package's own folder.
QString TestTransitionPackageLoader::package(const QString& relativeDir, QJsonObject fields)
{
    const QString path = dir_->filePath(relativeDir);
    if (!fields.contains("pipeline"))
        fields.insert("pipeline", kPipeline);
    // Aborts instead of using QVERIFY, whose plain return does not compile in a function that
    // returns a string.
    if (!test::writeJson(path, "transition.json", fields)
        || !test::writeFile(QDir(path).filePath("t.frag"), "void main() {}"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestTransitionPackageLoader::previewStrips_data()
{
    QTest::addColumn<QSize>("image"); // invalid: a text file in its place; empty: no file
    QTest::addColumn<QJsonValue>("previewFrames"); // undefined: absent
    QTest::addColumn<int>("cells");

    // Without a given count the strip is taken as square cells, width over height: 960 / 96 = 10.
    QTest::newRow("960x96") << QSize(960, 96) << QJsonValue(QJsonValue::Undefined) << 10;
    // Narrower than one square, 100 / 300, still counts as one cell.
    QTest::newRow("100x300") << QSize(100, 300) << QJsonValue(QJsonValue::Undefined) << 1;
    // A whole positive number in the manifest wins over the picture's size. The next rows show
    // what does not qualify and is measured instead: a fraction, a text and 0.
    QTest::newRow("given 12") << QSize(100, 300) << QJsonValue(12) << 12;
    QTest::newRow("2.5 is measured") << QSize(960, 96) << QJsonValue(2.5) << 10;
    QTest::newRow("text 12 is measured") << QSize(960, 96) << QJsonValue("12") << 10;
    QTest::newRow("0 is measured") << QSize(400, 100) << QJsonValue(0) << 4;
    // A strip that exists but cannot be read as a picture gives one cell and no error.
    QTest::newRow("not an image") << QSize(-1, -1) << QJsonValue(QJsonValue::Undefined) << 1;
    // With no strip file the given 12 is ignored and the count is 0.
    QTest::newRow("no strip") << QSize(0, 0) << QJsonValue(12) << 0;
}

void TestTransitionPackageLoader::previewStrips()
{
    QFETCH(QSize, image);
    QFETCH(QJsonValue, previewFrames);
    QFETCH(int, cells);

    QJsonObject fields { { "id", "wipe" } };
    if (!previewFrames.isUndefined())
        fields.insert("previewFrames", previewFrames);
    const QString dir = package("wipe", fields);
    const QString strip = QDir(dir).filePath("preview_strip.png");
    // Must come before the test for an empty size, because QSize(-1, -1) is empty as well and
    // would otherwise pass for a row without a file.
    if (!image.isValid()) {
        QVERIFY(test::writeFile(strip, "not a picture"));
    } else if (!image.isEmpty()) {
        QImage picture(image, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(strip, "PNG"));
    }
    const TransitionPresetEntry entry = TransitionPackageLoader::loadPackage(dir);
    QVERIFY2(entry.error.isEmpty(), qPrintable(entry.error));
    QCOMPARE(entry.previewFrames, cells);
    // The path is set exactly when there are cells, so 0 cells and an empty path go together.
    QCOMPARE(entry.previewStripPath, cells ? strip : QString());
}

void TestTransitionPackageLoader::manifests_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("audioCurve");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("order");

    QTest::newRow("defaults") << QByteArray(R"({"id": "t"})") << "crossfade" << "basic" << 0;
    QTest::newRow("empty curve") << QByteArray(R"({"id": "t", "audioCurve": ""})") << "crossfade" << "basic" << 0;
    // A fraction is not cut to 2 but ignored, which leaves the default order 0.
    QTest::newRow("dip") << QByteArray(R"({"id": "t", "audioCurve": "dip", "order": 2.5})") << "dip" << "basic" << 0;
    QTest::newRow("hold") << QByteArray(R"({"id": "t", "audioCurve": "hold", "order": -3})") << "hold" << "basic" << -3;
    // The category is put in lower case. The order is a text here, not a number, so it falls back
    // to 0.
    QTest::newRow("Glitch") << QByteArray(R"({"id": "t", "category": "Glitch", "order": "3"})") << "crossfade" << "glitch"
                            << 0;
    // Blank is not the same as absent: an absent category becomes "basic", a blank one "misc".
    QTest::newRow("blank category") << QByteArray(R"({"id": "t", "category": "   "})") << "crossfade" << "misc" << 0;
}

void TestTransitionPackageLoader::manifests()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, audioCurve);
    QFETCH(QString, category);
    QFETCH(int, order);

    const QJsonObject manifest = QJsonDocument::fromJson(fields).object();
    const QString dir = package("t", manifest);
    // Filled beforehand, so the check below proves that a successful load clears the caller's
    // text.
    QString error = QStringLiteral("stale");
    const TransitionPresetEntry entry = TransitionPackageLoader::loadPackage(dir, &error);
    QVERIFY2(entry.error.isEmpty(), qPrintable(entry.error));
    QVERIFY(error.isEmpty());
    QCOMPARE(entry.id, QStringLiteral("t"));
    // The manifests give no name, so the id stands in for it.
    QCOMPARE(entry.displayName, QStringLiteral("t"));
    QCOMPARE(entry.audioCurve, audioCurve);
    QCOMPARE(entry.category, category);
    QCOMPARE(entry.order, order);
    QVERIFY(entry.gpuDefinition.valid);
    QCOMPARE(entry.gpuDefinition.packageDir, dir);
    QCOMPARE(entry.gpuDefinition.passes.first().inputs.size(), 2);
}

void TestTransitionPackageLoader::rejected_data()
{
    QTest::addColumn<QByteArray>("manifest"); // written as it is, with t.frag beside it
    QTest::addColumn<QString>("error");

    // Sound by itself, so a row that includes it is refused for its other field.
    const QByteArray pipeline = R"("pipeline": {"passes": [{"fragmentShader": "t.frag"}]})";
    QTest::newRow("empty") << QByteArray() << "empty transition.json";
    // An array is well-formed JSON, so the parser has no error to report and its "no error
    // occurred" ends up in the message; it is refused because an object is needed.
    QTest::newRow("array") << QByteArray("[]") << "invalid JSON: no error occurred";
    // The number is not converted to text and counts as no id.
    QTest::newRow("numeric id") << QByteArray(R"({"id": 42, )" + pipeline + "}") << "transition.json missing id";
    QTest::newRow("Hold") << QByteArray(R"({"id": "t", "audioCurve": "Hold", )" + pipeline + "}")
                          << "unknown audioCurve 'Hold'";
    QTest::newRow("reserved parameter")
        << QByteArray(R"({"id": "t", "parameters": [{"key": "u_progress"}], )" + pipeline + "}")
        << "parameter 'u_progress' collides with reserved uniform";
    // A transition has two sources, so 2 is the first index out of range.
    QTest::newRow("source 2")
        << QByteArray(R"({"id": "t", "pipeline": {"passes": [{"fragmentShader": "t.frag", "inputs": [{"type": "source_texture", "index": 2}]}]}})")
        << "source_texture index 2 out of range (0..1)";
    QTest::newRow("no pipeline") << QByteArray(R"({"id": "t"})") << "pipeline has no passes";
}

void TestTransitionPackageLoader::rejected()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, error);
    const QString dir = dir_->filePath("t");
    QVERIFY(test::writeFile(QDir(dir).filePath("transition.json"), manifest));
    QVERIFY(test::writeFile(QDir(dir).filePath("t.frag"), "void main() {}"));
    QString actual;
    const TransitionPresetEntry entry = TransitionPackageLoader::loadPackage(dir, &actual);
    QCOMPARE(entry.error, error);
    // The same text must reach the caller both ways, in the entry and through the pointer.
    QCOMPARE(actual, error);
    QVERIFY(!entry.gpuDefinition.valid);
}

void TestTransitionPackageLoader::scan()
{
    package("one/late", QJsonObject { { "id", "late" }, { "order", -3 } });
    package("one/wipe", QJsonObject { { "id", "wipe" } });
    package("one/a_broken", QJsonObject { { "id", "slide" }, { "audioCurve", "Hold" } });
    package("one/b_slide", QJsonObject { { "id", "slide" } });
    package("one/.hidden", QJsonObject { { "id", "hidden" } });
    // A folder without a manifest gives neither an entry nor a log line, as the full list of lines
    // below shows.
    QVERIFY(QDir(dir_->path()).mkpath("one/empty"));
    package("two/wipe", QJsonObject { { "id", "wipe" }, { "order", -9 } });

    test::LogCapture log;
    const QString one = dir_->filePath("one");
    // Folder "one" is given twice, so on the second visit its good packages are all duplicates of
    // themselves.
    const QList<TransitionPresetEntry> entries
        = TransitionPackageLoader::scanDirectories({ one, dir_->filePath("two"), one });
    QStringList ids;
    for (const TransitionPresetEntry& entry : entries)
        ids.append(QStringLiteral("%1@%2").arg(entry.id, entry.gpuDefinition.packageDir));
    // Late comes first by its order -3, then slide and wipe at 0. The broken package does not
    // reserve the id "slide", so b_slide can take it, and the ignored copy of wipe does not pass
    // on its order -9.
    QCOMPARE(ids,
        QStringList({ "late@" + dir_->filePath("one/late"), "slide@" + dir_->filePath("one/b_slide"),
            "wipe@" + dir_->filePath("one/wipe") }));

    const auto duplicate = [](const QString& id, const QString& path) {
        return QStringLiteral("debug: TransitionPackageLoader: duplicate id '%1' in %2 (ignored)").arg(id, path);
    };
    const QString skip = QStringLiteral("warning: TransitionPackageLoader: skip %1: unknown audioCurve 'Hold'")
                             .arg(dir_->filePath("one/a_broken"));
    // The lines follow the scan, folder by folder and by name within each: one, two, then one
    // again. The broken package is read afresh on the second visit and so is reported twice.
    QCOMPARE(log.lines(),
        QStringList({ skip, duplicate("wipe", dir_->filePath("two/wipe")), skip,
            duplicate("slide", dir_->filePath("one/b_slide")), duplicate("late", dir_->filePath("one/late")),
            duplicate("wipe", dir_->filePath("one/wipe")) }));
}

QTEST_GUILESS_MAIN(TestTransitionPackageLoader)
#include "tst_transitionpackageloader.moc"
