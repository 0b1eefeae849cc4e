// What the cut-out engine takes from "constants.json" once the file is accepted (the refused files are
// load failures: cutout_scenarios).
#include "ai/Sam2Constants.h"

#include "CutoutTestKit.h"
#include "OrtTestKit.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

using namespace ornik;

using Triple = std::array<float, 3>;
// Lets QVariant carry the array, which addColumn<Triple>() and QFETCH need. The macro has to stand
// outside any namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(Triple)

class TestCutoutConstants : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
};

void TestCutoutConstants::accepted_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<Triple>("mean");
    QTest::addColumn<Triple>("deviation");

    const Triple mean { 0.485f, 0.456f, 0.406f };
    const Triple deviation { 0.229f, 0.224f, 0.225f };
    QTest::newRow("defaults, name in parts")
        << CutoutTestKit::constantsJson() << QStringLiteral("tiny") << mean << deviation;
    // Without a dash the whole name is the variant; the row above takes it from a longer name.
    QTest::newRow("name without dash") << CutoutTestKit::constantsJson({ { "model", "tiny" } })
                                       << QStringLiteral("tiny") << mean << deviation;
    // The kit's overrides set values, so a missing key needs the document taken apart. The file is
    // still accepted, with an empty variant.
    QJsonObject unnamed = QJsonDocument::fromJson(CutoutTestKit::constantsJson()).object();
    unnamed.remove(QStringLiteral("model"));
    QTest::newRow("no name") << QJsonDocument(unnamed).toJson() << QString() << mean << deviation;
    // Neither a number written as text nor a fraction is taken as a size, and neither makes the
    // file refused.
    QTest::newRow("shape constant as text takes its default")
        << CutoutTestKit::constantsJson({ { "image_size", "1024" }, { "feat_size", 64.5 } }) << QStringLiteral("tiny")
        << mean << deviation;
    // Each entry is judged alone: 0.5 is taken, "x" falls back to 0.456, and the absent third to
    // 0.406.
    QTest::newRow("a mean entry that is no number keeps its default")
        << CutoutTestKit::constantsJson({ { "image_mean", QJsonArray { 0.5, "x" } } }) << QStringLiteral("tiny")
        << Triple { 0.5f, 0.456f, 0.406f } << deviation;
    QTest::newRow("entries past the third ignored")
        << CutoutTestKit::constantsJson(
               { { "image_std", QJsonArray { 1, 2, 3, 4, 5 } }, { "image_mean", QJsonArray { 0.1, 0.2, 0.3, 0.4 } } })
        << QStringLiteral("tiny") << Triple { 0.1f, 0.2f, 0.3f } << Triple { 1, 2, 3 };
}

void TestCutoutConstants::accepted()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, variant);
    QFETCH(Triple, mean);
    QFETCH(Triple, deviation);
    QTemporaryDir folder;
    // The file name is fixed; read() is given only the folder.
    QVERIFY(OrtTestKit::writeFile(folder.filePath(QStringLiteral("constants.json")), json));

    Sam2Constants constants;
    QString error;
    QVERIFY2(constants.read(folder.path(), &error), qPrintable(error));
    QCOMPARE(constants.variant, variant);
    // The lookup that works without loading the constants must agree with the full read.
    QCOMPARE(Sam2Constants::variantInFolder(folder.path()), variant);
    QCOMPARE(constants.mean, mean);
    QCOMPARE(constants.deviation, deviation);
    // The table row-major, value (r, i) = r + i / 100 in the kit's file.
    QCOMPARE(constants.temporalPositions.size(), size_t(7 * 64));
    QCOMPARE(constants.temporalPositions[0], 0.0f);
    // Row 3, column 5 is index 3 * 64 + 5 = 197 and holds 3.05. Swapped rows and columns would
    // give another value.
    QCOMPARE(constants.temporalPositions[3 * 64 + 5], float(3 + 5 / 100.0));
    // Index 447, the last of the 448 values: 6.63.
    QCOMPARE(constants.temporalPositions[6 * 64 + 63], float(6 + 63 / 100.0));
}

QTEST_GUILESS_MAIN(TestCutoutConstants)
#include "tst_cutoutconstants.moc"
