/*
 * Compares the path of each listed application folder with the one built from Qt's standard
 * locations, then checks that the folder is created on request. A last test asks the add-on, noise
 * removal, face track and thumbnail modules for their folders and expects the same paths.
 * Everything runs in Qt's test mode, with the organization and application names set first because
 * both become part of the paths.
 */
#include "addons/AddonFolders.h"
#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"
#include "media/MediaThumbnail.h"
#include "render/FaceTrack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

using ornik::fs::AppFolder;

Q_DECLARE_METATYPE(QStandardPaths::StandardLocation)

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
    QTest::addColumn<QStandardPaths::StandardLocation>("location");
    QTest::addColumn<QString>("name");
    const auto data = QStandardPaths::AppDataLocation;
    QTest::newRow("application data") << AppFolder::AppData << data << QString();
    QTest::newRow("add-ons") << AppFolder::Addons << data << QStringLiteral("addons");
    QTest::newRow("noise-removed audio") << AppFolder::Denoised << data << QStringLiteral("denoised");
    QTest::newRow("emoji pictures") << AppFolder::Emoji << data << QStringLiteral("emoji");
    QTest::newRow("face tracks") << AppFolder::FaceTracks << data << QStringLiteral("facetracks");
    QTest::newRow("cut-out mattes") << AppFolder::Mattes << data << QStringLiteral("mattes");
    // Thumbnails are the one row under the cache location; the others lie under application data.
    QTest::newRow("thumbnails") << AppFolder::Thumbnails << QStandardPaths::CacheLocation << QStringLiteral("thumbnails");
}

void TestAppFolders::folders()
{
    QFETCH(AppFolder, folder);
    QFETCH(QStandardPaths::StandardLocation, location);
    QFETCH(QString, name);
    const QString base = QStandardPaths::writableLocation(location);
    // Confirms that the names set in initTestCase reached the path, before anything below it is
    // deleted.
    QVERIFY(base.endsWith(QStringLiteral("/Quorbel Ornik/Quorbel Ornik")));
    const QString expected = name.isEmpty() ? base : base + QLatin1Char('/') + name;
    QCOMPARE(ornik::fs::appFolderPath(folder), expected);
    // Removing the folder first proves that ensureAppFolder creates it. The application data row
    // has no subfolder name and is left in place, since its folder is the parent of the other data
    // folders.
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
    // The test's own executable stands in for a media file. Only the parent folder of the returned
    // tile path is compared, so no thumbnail has to be drawn.
    const QString tile = ornik::MediaThumbnail::tilePath(QCoreApplication::applicationFilePath(), 0, 0);
    QCOMPARE(QFileInfo(tile).absolutePath(), ornik::fs::appFolderPath(AppFolder::Thumbnails));
}

QTEST_GUILESS_MAIN(TestAppFolders)

#include "tst_appfolders.moc"
