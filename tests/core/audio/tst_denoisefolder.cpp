/*
 * Exercises the folder that holds noise-removed audio: where it lies, how new files in it are
 * named and what the sweep deletes. The tests share one real folder under Qt's test-mode data
 * location. It is emptied once at the start, and the sweep test relies on the earlier ones leaving
 * no files behind.
 */
#include "audio/DenoiseFolder.h"

#include <QtTest>

class TestDenoiseFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folderIsMadeInAppData();
    void newPathsAreUuidNames_data();
    void newPathsAreUuidNames();
    void sweepRemovesAuditionsAndLeftovers();
};

void TestDenoiseFolder::initTestCase()
{
    // Test mode must be on before the path is looked up, or the recursive removal below would hit
    // the user's own data folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!appData.isEmpty());
    QDir(QDir(appData).filePath(QStringLiteral("denoised"))).removeRecursively();
}

void TestDenoiseFolder::folderIsMadeInAppData()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = ornik::denoiseCacheDir();
    QCOMPARE(folder, QDir(appData).filePath(QStringLiteral("denoised")));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestDenoiseFolder::newPathsAreUuidNames_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("preview") << "-preview";
    QTest::newRow("original") << "-original";
    QTest::newRow("applied") << "";
}

void TestDenoiseFolder::newPathsAreUuidNames()
{
    QFETCH(QString, suffix);
    const QString path = ornik::newDenoisePath(suffix);
    const QFileInfo info(path);
    QCOMPARE(info.absolutePath(), ornik::denoiseCacheDir());
    const QRegularExpression name(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}%1\\.flac$")
                                      .arg(QRegularExpression::escape(suffix)));
    QVERIFY2(name.match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
    // newDenoisePath only hands out a name; creating the file is left to the caller. A second call
    // with the same suffix must give another name.
    QVERIFY(!info.exists());
    QVERIFY(ornik::newDenoisePath(suffix) != path);
}

void TestDenoiseFolder::sweepRemovesAuditionsAndLeftovers()
{
    const QDir folder(ornik::denoiseCacheDir());
    for (const char* name : {"a-preview.flac", "a-original.flac", "a.flac.part", "a.flac"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ornik::sweepDenoisePreviews();
    // The listing is compared whole, so a.flac must survive and any stray file would fail the test
    // too.
    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("a.flac")});
}

QTEST_GUILESS_MAIN(TestDenoiseFolder)
#include "tst_denoisefolder.moc"
