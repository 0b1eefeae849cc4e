#include "addons/AddonFolders.h"
#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"
#include "render/FaceTrack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

using ornik::fs::AppFolder;

// The application folders: where each lies, creation on demand, and the modules that use them.
class TestAppFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders_data();
    void folders();
    void modulesUseTheSameFolders();
};

void TestAppFolders::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorbel Ornik"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorbel Ornik"));
}

void TestAppFolders::folders_data()
{
    QTest::addColumn<AppFolder>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("application data") << AppFolder::AppData << QString();
    QTest::newRow("add-ons") << AppFolder::Addons << QStringLiteral("addons");
    QTest::newRow("noise-removed audio") << AppFolder::Denoised << QStringLiteral("denoised");
    QTest::newRow("emoji pictures") << AppFolder::Emoji << QStringLiteral("emoji");
    QTest::newRow("face tracks") << AppFolder::FaceTracks << QStringLiteral("facetracks");
    QTest::newRow("cut-out mattes") << AppFolder::Mattes << QStringLiteral("mattes");
}

void TestAppFolders::folders()
{
    QFETCH(AppFolder, folder);
    QFETCH(QString, name);
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(appData.endsWith(QStringLiteral("/Quorbel Ornik/Quorbel Ornik")));
    const QString expected = name.isEmpty() ? appData : appData + QLatin1Char('/') + name;
    QCOMPARE(ornik::fs::appFolderPath(folder), expected);
    if (!name.isEmpty())
        QDir(expected).removeRecursively();
    QCOMPARE(ornik::fs::ensureAppFolder(folder), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void TestAppFolders::modulesUseTheSameFolders()
{
    QCOMPARE(ornik::addon::addonsDir(), ornik::fs::appFolderPath(AppFolder::Addons));
    QCOMPARE(ornik::denoiseCacheDir(), ornik::fs::appFolderPath(AppFolder::Denoised));
    QCOMPARE(ornik::faceTrackCacheDir(), ornik::fs::appFolderPath(AppFolder::FaceTracks));
}

QTEST_GUILESS_MAIN(TestAppFolders)

#include "tst_appfolders.moc"
