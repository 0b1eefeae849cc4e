/*
 * Builds font packages in temporary directories, loads them with reloadFontCatalog and checks the
 * resulting catalogue and the QFont that fontForStyle picks from it. The helpers write a
 * family.json with its font files and turn catalogue entries into lists or text that are easy to
 * compare. The catalogue is shared by the whole process, so the tests that inspect its families
 * reload it from their own directories first. The usable faces are copies of a single font file,
 * which means tests tell them apart by weight, slant, style name and path.
 */
#include "addons/FontCatalog.h"
#include "model/TextStyle.h"

#include "WarningLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;

namespace {

// Source of the usable font files; the suite stops in initTestCase if it is not installed at this
// path.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Writes a "family.json" package into `parent`/`folder`. `faces` holds face objects; a face whose
// "file" names a file not yet in the package gets a copy of DejaVu Sans under that name, unless the
// face carries "_text", in which case the file is a text file Qt refuses, or "_missing".
QString writeFamily(const QString& parent, const QString& folder, QJsonObject manifest, const QJsonArray& faces)
{
    const QString packageDir = QDir(parent).filePath(folder);
    QDir().mkpath(packageDir);
    QJsonArray written;
    for (const QJsonValue& value : faces) {
        // A value that is not an object becomes an empty one here and so names no file. It is put
        // into the manifest unchanged further down, which lets a test plant a bare number among
        // the faces.
        QJsonObject face = value.toObject();
        const QString file = face.value(QLatin1String("file")).toString();
        const QString path = QDir(packageDir).filePath(file);
        if (!file.isEmpty() && !QFile::exists(path) && !face.contains(QLatin1String("_missing"))) {
            if (face.contains(QLatin1String("_text"))) {
                QFile text(path);
                text.open(QIODevice::WriteOnly);
                text.write("not a font\n");
            } else {
                QFile::copy(kDejaVu, path);
            }
        }
        // The two marker keys steer this helper and must not reach the manifest.
        face.remove(QLatin1String("_text"));
        face.remove(QLatin1String("_missing"));
        written.append(value.isObject() ? QJsonValue(face) : value);
    }
    manifest.insert(QLatin1String("faces"), written);
    QFile file(QDir(packageDir).filePath(QStringLiteral("family.json")));
    file.open(QIODevice::WriteOnly);
    // The QFile goes out of scope on return, which flushes and closes it, so a caller may reload
    // the catalogue straight away.
    file.write(QJsonDocument(manifest).toJson());
    return packageDir;
}

// Leaves styleName out of the object when it is empty, so the manifest then lacks the key.
QJsonObject face(const QString& file, int weight, bool italic = false, const QString& styleName = QString())
{
    QJsonObject object { { "file", file }, { "weight", weight }, { "italic", italic } };
    if (!styleName.isEmpty())
        object.insert(QLatin1String("styleName"), styleName);
    return object;
}

// The id is the name in lower case. The defaults put a family in no category with order 0, which
// leaves the name to decide its place in the catalogue.
QJsonObject family(const QString& name, const QString& category = QString(), int order = 0)
{
    return { { "id", name.toLower() }, { "family", name }, { "category", category }, { "order", order } };
}

QStringList familyNames()
{
    QStringList names;
    for (const FontFamilyEntry& entry : fontCatalog())
        names.append(entry.family);
    return names;
}

// Flattens the entries into text so that two builds can be compared in one step. A face reads, for
// example, "400i Italic" followed by its file path.
QString describe(const QList<FontFamilyEntry>& catalog)
{
    QStringList lines;
    for (const FontFamilyEntry& entry : catalog) {
        QStringList faces;
        for (const FontFace& face : entry.faces)
            faces.append(QStringLiteral("%1%2 %3 %4").arg(face.weight).arg(face.italic ? "i" : "").arg(face.styleName, face.file));
        lines.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                         .arg(entry.id, entry.family, entry.qtFamily, entry.category, entry.license, entry.packageDir)
                         .arg(entry.order)
                         .arg(faces.join(", ")));
    }
    return lines.join('\n');
}

QList<int> faceWeights(const FontFamilyEntry& entry)
{
    QList<int> weights;
    for (const FontFace& face : entry.faces)
        weights.append(face.weight);
    return weights;
}

} // namespace

class TestFontCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faceMatching_data();
    void faceMatching();
    void unknownFamilyGetsPlainFont();
    void packageRules();
    void refusedFaceWarnsOncePerBuild();
    void firstFamilyOfANameWinsAndSortOrder();

private:
    // A member, because the packages are written once in initTestCase and must outlive it for the
    // tests that load them.
    QTemporaryDir matchDir_;
};

void TestFontCatalog::initTestCase()
{
    // Test mode and the cleared variable keep the user's own directories and shell settings from
    // influencing the results.
    QStandardPaths::setTestModeEnabled(true);
    qunsetenv("ORNIK_FONTS_DIR");
    QVERIFY(QFile::exists(kDejaVu));
    QVERIFY(matchDir_.isValid());
    const QString root = matchDir_.path();
    writeFamily(root, "three", family("Three"),
        { face("l.ttf", 300, false, "Light"), face("r.ttf", 400, false, "Book"), face("b.ttf", 700, false, "Bold") });
    // Here and in the next family the heavier face is listed first, so matching cannot lean on
    // manifest order being weight order.
    writeFamily(root, "two", family("Two"), { face("a.ttf", 500), face("b.ttf", 300) });
    writeFamily(root, "slanted", family("Slanted"),
        { face("h.ttf", 600, true, "Heavy Oblique"), face("l.ttf", 200, true, "Light Oblique") });
    writeFamily(root, "mixed", family("Mixed"),
        { face("ri.ttf", 400, true, "Italic"), face("r.ttf", 400), face("bi.ttf", 800, true, "Bold Italic") });
}

void TestFontCatalog::faceMatching_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("expectedWeight");
    QTest::addColumn<bool>("expectedItalic");
    QTest::addColumn<QString>("expectedStyleName");
    QTest::addColumn<int>("expectedPixelSize");

    // Weight 400 is nearer to 500 than 700 is, yet the heavier face is expected: the nearest
    // weight does not simply win.
    QTest::newRow("500 takes the heavier 700") << "Three" << 500 << false << 40 << 700 << false << "Bold" << 40;
    // 300 and 400 are equally far from 350, and the lighter one is taken. The row for 400 between
    // 300 and 500 goes the other way, to the heavier face.
    QTest::newRow("350 takes the lighter 300") << "Three" << 350 << false << 40 << 300 << false << "Light" << 40;
    QTest::newRow("exact 400") << "three" << 400 << false << 12 << 400 << false << "Book" << 12;
    // With nothing heavier to take, the search falls back to the heaviest face. The family name is
    // also matched regardless of letter case.
    QTest::newRow("900 past the heaviest") << "THREE" << 900 << false << 12 << 700 << false << "Bold" << 12;
    QTest::newRow("400 between 300 and 500") << "Two" << 400 << false << 12 << 500 << false << "" << 12;
    // Without an italic face the upright one is returned and the font stays upright; no slant is
    // requested on top.
    QTest::newRow("italic to upright-only") << "Three" << 700 << true << 12 << 700 << false << "Bold" << 12;
    // An upright request to a family with only italic faces gets the lightest face, even though
    // 600 is closer to 700.
    QTest::newRow("upright to all-italic") << "Slanted" << 700 << false << 12 << 200 << true << "Light Oblique" << 12;
    QTest::newRow("italic to all-italic") << "Slanted" << 500 << true << 12 << 600 << true << "Heavy Oblique" << 12;
    QTest::newRow("italic prefers italic") << "Mixed" << 400 << true << 12 << 400 << true << "Italic" << 12;
    // Slant is settled before weight: the italic 800 is nearer to 700, but the upright 400 is
    // chosen.
    QTest::newRow("upright prefers upright") << "Mixed" << 700 << false << 12 << 400 << false << "" << 12;
    // Pixel sizes have a floor of 4, which also covers negative sizes.
    QTest::newRow("pixel size 0 gives 4") << "Three" << 400 << false << 0 << 400 << false << "Book" << 4;
    QTest::newRow("negative pixel size gives 4") << "Three" << 400 << false << -3 << 400 << false << "Book" << 4;
}

void TestFontCatalog::faceMatching()
{
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(int, pixelSize);
    QFETCH(int, expectedWeight);
    QFETCH(bool, expectedItalic);
    QFETCH(QString, expectedStyleName);
    QFETCH(int, expectedPixelSize);

    // Runs for each data row, so no row depends on a catalogue left by another test.
    reloadFontCatalog({ matchDir_.path() });
    ornik::TextStyle style;
    style.fontFamily = family;
    style.fontWeight = weight;
    style.italic = italic;
    const QFont font = fontForStyle(style, pixelSize);
    // The font carries the family name Qt found in the file, not the name given in the manifest.
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.weight(), expectedWeight);
    QCOMPARE(font.italic(), expectedItalic);
    QCOMPARE(font.styleName(), expectedStyleName);
    QCOMPARE(font.pixelSize(), expectedPixelSize);
}

void TestFontCatalog::unknownFamilyGetsPlainFont()
{
    reloadFontCatalog({ matchDir_.path() });
    QVERIFY(fontFamilyForName("Nope") == nullptr);
    QVERIFY(fontFamilyForName(QString()) == nullptr);

    ornik::TextStyle style;
    style.fontFamily = QStringLiteral("Nope");
    // Out of range on purpose: 1200 is cut to 900 (QFont::Black), and 20 further down is raised to
    // 100.
    style.fontWeight = 1200;
    const QFont font = fontForStyle(style, 30);
    QFont expected(QStringLiteral("Nope"));
    expected.setPixelSize(30);
    expected.setWeight(QFont::Black);
    QCOMPARE(font, expected);
    // The mask records which attributes were set explicitly, and comparing fonts with == does not
    // cover it. Calling setItalic(false) for an upright style would change the mask and fail here.
    QCOMPARE(font.resolveMask(), expected.resolveMask());
    QCOMPARE(font.family(), QStringLiteral("Nope"));
    QCOMPARE(font.weight(), 900);
    QVERIFY(!font.italic());

    style.fontWeight = 20;
    style.italic = true;
    const QFont light = fontForStyle(style, 0);
    QCOMPARE(light.weight(), 100);
    QVERIFY(light.italic());
    QCOMPARE(light.pixelSize(), 4);
}

void TestFontCatalog::packageRules()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QJsonObject noWeight { { "file", "w400.ttf" } };
    // Six entries leave four faces. Weight 50 becomes 100 and 1000 becomes 900, while the missing
    // weight and 450.5 both count as 400. The empty file name and the bare 7 add no face.
    writeFamily(root, "a-weights", family("Weights"),
        { face("w50.ttf", 50), face("w1000.ttf", 1000), noWeight,
            QJsonObject { { "file", "frac.ttf" }, { "weight", 450.5 } },
            QJsonObject { { "file", "" }, { "weight", 300 } }, QJsonValue(7) });
    // Its file is one Qt would refuse with a warning, yet the log must stay empty, so a family
    // without a name has to be dropped before its faces are registered.
    writeFamily(root, "b-nameless", QJsonObject { { "id", "nameless" }, { "family", "" } },
        { QJsonObject { { "file", "x.ttf" }, { "_text", true } } });
    writeFamily(root, "c-missing", family("Missing"), { QJsonObject { { "file", "gone.ttf" }, { "_missing", true } } });
    writeFamily(root, "d-italic", family("AllItalic"), { face("i7.ttf", 700, true), face("i3.ttf", 300, true) });
    writeFamily(root, "e-distinct", family("Distinct"),
        { face("a.ttf", 700), face("b.ttf", 400), face("c.ttf", 400, true), face("d.ttf", 400), face("e.ttf", 200, true) });
    QDir().mkpath(QDir(root).filePath("f-nomanifest"));
    QDir().mkpath(QDir(root).filePath("g-badjson"));
    {
        QFile bad(QDir(root).filePath("g-badjson/family.json"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Cut off in the middle of the object, so the JSON does not parse.
        bad.write("{ \"family\": ");
    }
    // A complete, valid package; the leading dot of the folder alone keeps it out of the
    // catalogue.
    writeFamily(root, ".hidden", family("Hidden"), { face("h.ttf", 400) });

    WarningLog log(QStringLiteral("FontCatalog:"));
    // A root that does not exist is passed over in silence, as are the broken packages above.
    reloadFontCatalog({ root, QDir(root).filePath("does-not-exist") });
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join('\n')));
    // Sorted by family name; by folder name Weights would come first.
    QCOMPARE(familyNames(), QStringList({ "AllItalic", "Distinct", "Weights" }));

    const FontFamilyEntry* weights = fontFamilyForName("weights");
    QVERIFY(weights);
    QCOMPARE(faceWeights(*weights), QList<int>({ 100, 400, 400, 900 }));
    QCOMPARE(weights->qtFamily, QStringLiteral("DejaVu Sans"));
    QCOMPARE(weights->packageDir, QDir(root).filePath("a-weights"));
    QCOMPARE(weights->faces.first().file, QDir(root).filePath("a-weights/w50.ttf"));
    // Repeated weights collapse into one, unlike in the face list.
    QCOMPARE(weights->weights(), QList<int>({ 100, 400, 900 }));
    QVERIFY(!weights->hasItalic());

    const FontFamilyEntry* italic = fontFamilyForName("AllItalic");
    QVERIFY(italic);
    // weights() covers upright faces alone, so an all-italic family yields an empty list although
    // it has two faces.
    QVERIFY(italic->weights().isEmpty());
    QVERIFY(italic->hasItalic());
    QCOMPARE(faceWeights(*italic), QList<int>({ 300, 700 }));

    const FontFamilyEntry* distinct = fontFamilyForName("Distinct");
    QVERIFY(distinct);
    // 200 is missing because its face is italic, and the two upright 400 faces count once.
    QCOMPARE(distinct->weights(), QList<int>({ 400, 700 }));
    QVERIFY(distinct->hasItalic());
    // Upright before italic at equal weight.
    QCOMPARE(faceWeights(*distinct), QList<int>({ 200, 400, 400, 400, 700 }));
    QVERIFY(!distinct->faces.at(1).italic);
    QVERIFY(!distinct->faces.at(2).italic);
    QVERIFY(distinct->faces.at(3).italic);
}

void TestFontCatalog::refusedFaceWarnsOncePerBuild()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString packageDir = writeFamily(dir.path(), "refused", family("Refused"),
        { QJsonObject { { "file", "x.ttf" }, { "_text", true } } });
    const QString expected = QStringLiteral("FontCatalog: Qt rejected %1").arg(QDir(packageDir).filePath("x.ttf"));

    WarningLog log(QStringLiteral("FontCatalog:"));
    reloadFontCatalog({ dir.path() });
    QCOMPARE(log.messages(), QStringList({ expected }));
    // A family left with no usable face is not listed.
    QVERIFY(fontCatalog().isEmpty());
    reloadFontCatalog({ dir.path() });
    // The log keeps the first message, and the second build adds its own: a refusal is not
    // remembered between builds.
    QCOMPARE(log.messages(), QStringList({ expected, expected }));
    QVERIFY(fontFamilyForName("Refused") == nullptr);
}

void TestFontCatalog::firstFamilyOfANameWinsAndSortOrder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    // The folder name sorts late and the second root holds a "foo" too, so a win for this entry
    // comes from its root being given first.
    const QString firstFoo = writeFamily(first.path(), "z-foo", family("Foo", "impact"), { face("f.ttf", 400) });
    writeFamily(first.path(), "alpha", family("Alpha", "clean", 2), { face("a.ttf", 400) });
    writeFamily(first.path(), "zed", family("Zed", "clean", 1), { face("z.ttf", 400) });
    writeFamily(first.path(), "beta", family("Beta", "clean", 1), { face("b.ttf", 400) });
    writeFamily(first.path(), "gamma", family("Gamma", "clean", -1), { face("g.ttf", 400) });
    // Differs from the first Foo in letter case, category and weight. The checks on packageDir and
    // category below would show if it had won.
    const QString secondFoo = writeFamily(second.path(), "foo", family("foo", "clean"),
        { face("ok.ttf", 700), QJsonObject { { "file", "x.ttf" }, { "_text", true } } });

    WarningLog log(QStringLiteral("FontCatalog:"));
    reloadFontCatalog({ first.path(), second.path() });
    // The second "foo" is not listed, yet its faces were read and registered: its refused face warned.
    QCOMPARE(log.messages(),
        QStringList({ QStringLiteral("FontCatalog: Qt rejected %1").arg(QDir(secondFoo).filePath("x.ttf")) }));
    // Category id comes first ("clean" before "impact"), then order, then name. Gamma has -1, Beta
    // and Zed share 1, and Alpha has 2; Foo comes last despite its order of 0.
    QCOMPARE(familyNames(), QStringList({ "Gamma", "Beta", "Zed", "Alpha", "Foo" }));
    const FontFamilyEntry* foo = fontFamilyForName("FOO");
    QVERIFY(foo);
    QCOMPARE(foo->packageDir, firstFoo);
    QCOMPARE(foo->category, QStringLiteral("impact"));
    // The lookup returns a pointer into the list itself, not a copy, so no test here uses one
    // across a reload.
    QCOMPARE(foo, &fontCatalog().at(4));

    const QString once = describe(fontCatalog());
    reloadFontCatalog({ first.path(), second.path() });
    // Loading the same roots again must give the same entries in the same order, down to the
    // family name reported by Qt.
    QCOMPARE(describe(fontCatalog()), once);

    const QList<std::pair<QString, QString>> categories {
        { "impact", "High-Impact & Bold" },
        { "clean", "Clean & Minimal" },
        { "editorial", "Classy & Editorial" },
        { "playful", "Creative & Playful" },
    };
    // This order is separate from the catalogue's sorting, where "clean" comes before "impact".
    QCOMPARE(fontCategories(), categories);
}

// Font registration needs a QGuiApplication, so the guiless main would not do here.
QTEST_MAIN(TestFontCatalog)
#include "tst_fontcatalog.moc"
