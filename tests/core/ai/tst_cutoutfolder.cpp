// Which cut-out model folder resolves: files on disk only, nothing is loaded.
#include "ai/Sam2Segmenter.h"

#include "CutoutTestKit.h"
#include "OrtTestKit.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

// Each row writes three folders of files, lists them in the model search variable and asks which
// one resolves. The answer is read from the variant, because each constants file names its model
// after the folder it lies in. The rows share one process and one temporary folder, so each gets a
// root of its own.
class TestCutoutFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();

private:
    QTemporaryDir temp_;
};

void TestCutoutFolder::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(temp_.isValid());
}

void TestCutoutFolder::search_data()
{
    // Three folders searched in order, "a", "b", "c", each described by the files it holds (paths
    // relative to it; "constants.json" names the model after the folder). The variant tells which
    // folder resolved.
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QStringList>("c");
    QTest::addColumn<QString>("resolved");

    QStringList flat { QStringLiteral("constants.json") };
    QStringList inOnnx { QStringLiteral("constants.json") };
    for (const QString& graph : CutoutTestKit::graphFiles()) {
        flat.append(graph);
        inOnnx.append(QStringLiteral("onnx/") + graph);
    }
    QStringList flatWithPartialOnnx = flat;
    // An encoder in onnx/ makes that subfolder the place to look. The complete set beside the
    // constants then no longer counts, and the search moves on to "b".
    flatWithPartialOnnx << QStringLiteral("onnx/vision_encoder.onnx") << QStringLiteral("onnx/mask_decoder.onnx");
    QStringList onnxWithoutEncoder = flat;
    // The counterpart: without the encoder the subfolder is ignored, and the graphs beside the
    // constants are used.
    onnxWithoutEncoder << QStringLiteral("onnx/mask_decoder.onnx");
    QStringList noConstants = flat;
    noConstants.removeOne(QStringLiteral("constants.json"));
    QStringList noPointerGraph = inOnnx;
    // constants.json was put in first, so removing the last entry drops a graph and keeps the
    // constants.
    noPointerGraph.removeLast();

    // "a" and "b" both qualify here, so the result also proves that the first match wins.
    QTest::newRow("graphs beside the constants") << flat << flat << QStringList() << QStringLiteral("a");
    QTest::newRow("graphs in onnx/") << inOnnx << flat << QStringList() << QStringLiteral("a");
    QTest::newRow("onnx/ with the encoder but not the rest rejects the folder")
        << flatWithPartialOnnx << flat << QStringList() << QStringLiteral("b");
    QTest::newRow("onnx/ without the encoder is not looked at")
        << onnxWithoutEncoder << flat << QStringList() << QStringLiteral("a");
    QTest::newRow("no constants.json: skipped") << noConstants << inOnnx << QStringList() << QStringLiteral("b");
    QTest::newRow("a graph missing") << noPointerGraph << noConstants << flat << QStringLiteral("c");
    QTest::newRow("none passes") << noPointerGraph << noConstants << QStringList() << QString();
}

void TestCutoutFolder::search()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(QStringList, c);
    QFETCH(QString, resolved);

    // The search path list is split on ':', so the folders are named by a count, not by the row.
    static int row = 0;
    // Counting up before use gives "1" for the first row. A new root per row keeps an earlier
    // row's files from completing a later folder.
    const QDir root(temp_.filePath(QString::number(++row)));
    QStringList folders;
    const QList<QPair<QString, QStringList>> layout { { QStringLiteral("a"), a }, { QStringLiteral("b"), b },
        { QStringLiteral("c"), c } };
    for (const auto& [name, files] : layout) {
        const QString folder = root.filePath(name);
        folders.append(folder);
        for (const QString& file : files) {
            // For folder "b" the file names the model "sam2.1-hiera-b", which is read back as the
            // variant "b". The graphs are empty files, since only their presence matters.
            const QByteArray contents = file == QLatin1String("constants.json")
                ? QByteArray(R"({"model": "sam2.1-hiera-)") + name.toLatin1() + "\"}"
                : QByteArray();
            QVERIFY(OrtTestKit::writeFile(QDir(folder).filePath(file), contents));
        }
    }
    // Replaces the previous row's list. A folder without files is on the list as well, so the
    // search has to pass over it.
    qputenv("ORNIK_SAM2_MODEL_DIR", folders.join(QLatin1Char(':')).toLocal8Bit());

    // The two queries must agree: a model is present exactly when a variant is expected.
    QCOMPARE(Sam2Segmenter::modelPresent(), !resolved.isEmpty());
    QCOMPARE(Sam2Segmenter::installedVariant(), resolved);
}

QTEST_GUILESS_MAIN(TestCutoutFolder)
#include "tst_cutoutfolder.moc"
