#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/FontCatalog.h"
#include "addons/PackageInstaller.h"
#include "addonstore/AddonManager.h"
#include "fs/RemovePath.h"

#include "ChildProcess.h"
#include "addons/TestPackageWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// Another window of the program (another process: this test started with "--install <package>" or
// "--uninstall <id>") installs or removes an add-on while this window runs. Once the application is
// active again (the user comes back to this window), its catalogues have what the other did, announced
// as an install or removal here would be.

namespace {

const QString kAddonId = QStringLiteral("elsewhere");
const QString kFamily = QStringLiteral("Elsewhere Sans");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A package providing a font family.
TestPackageWriter fontPackage()
{
    TestPackageWriter writer;
    writer.metadata.insert("id", kAddonId);
    writer.metadata.insert("version", "1.0.0");
    writer.metadata.insert("provides", QJsonArray { QJsonObject { { "kind", "fonts" }, { "root", "fonts" }, { "items", 1 } } });
    writer.add("fonts/store/family.json",
        QJsonDocument(QJsonObject { { "family", kFamily },
                          { "faces", QJsonArray { QJsonObject { { "file", "f.ttf" }, { "weight", 400 } } } } })
            .toJson());
    writer.add("fonts/store/f.ttf", readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return writer;
}

bool fontInstalled()
{
    return ornik::fontFamilyForName(kFamily) != nullptr;
}

int otherWindow(const QString& action, const QString& argument)
{
    ornik::addon::installedAddons(); // loaded at its start, as a window does
    QString error;
    if (action == QLatin1String("--install")) {
        ornik::addon::PackageInfo info;
        if (!ornik::addon::install(argument, ornik::addon::addonInstallDir(kAddonId), {}, &info, &error)
            || !ornik::addon::recordInstalledAddon(info, &error)) {
            std::fprintf(stderr, "install failed: %s\n", qPrintable(error));
            return 11;
        }
        return 0;
    }
    ornik::fs::removePath(ornik::addon::addonInstallDir(argument));
    return ornik::addon::forgetInstalledAddon(argument, &error) ? 0 : 12;
}

} // namespace

class TestAddonManagerOtherWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installAndRemovalElsewhereReachThisWindow();

private:
    QTemporaryDir home_;
    QTemporaryDir packages_;
};

namespace {

// The user goes to another window and comes back: the application's state changes as the platform
// reports it.
void leaveAndComeBack()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    emit application->applicationStateChanged(Qt::ApplicationInactive);
    emit application->applicationStateChanged(Qt::ApplicationActive);
}

} // namespace

void TestAddonManagerOtherWindows::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(home_.isValid() && packages_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
}

void TestAddonManagerOtherWindows::installAndRemovalElsewhereReachThisWindow()
{
    const QString package = packages_.filePath("elsewhere.ornikpkg");
    QVERIFY(fontPackage().write(package));
    AddonManager manager { QString(), QString() };
    QSignalSpy kinds(&manager, &AddonManager::kindChanged);
    QSignalSpy catalog(&manager, &AddonManager::catalogChanged);
    QVERIFY(!fontInstalled() && !manager.hasKind("fonts"));

    // Coming back with nothing changed elsewhere announces nothing.
    leaveAndComeBack();
    QCOMPARE(kinds.count(), 0);
    QCOMPARE(catalog.count(), 0);

    ChildResult other = ChildProcess::run(QCoreApplication::applicationFilePath(), { "--install", package }, 60000);
    QVERIFY2(other.succeeded(), other.standardError.constData());
    QVERIFY(!fontInstalled());
    // A change of this window's own meanwhile (which reads the file as the other left it) takes nothing
    // away from what coming back brings in.
    QVERIFY(ornik::addon::forgetInstalledAddon(QStringLiteral("absent"), nullptr));
    leaveAndComeBack();
    QCOMPARE(kinds.count(), 1);
    QCOMPARE(kinds.at(0).at(0).toString(), QStringLiteral("fonts"));
    QCOMPARE(catalog.count(), 1);
    QVERIFY(fontInstalled());
    QVERIFY(manager.hasKind("fonts"));
    QVERIFY(ornik::addon::installedAddon(kAddonId));

    other = ChildProcess::run(QCoreApplication::applicationFilePath(), { "--uninstall", kAddonId }, 60000);
    QVERIFY2(other.succeeded(), other.standardError.constData());
    leaveAndComeBack();
    QCOMPARE(kinds.count(), 2);
    QCOMPARE(kinds.at(1).at(0).toString(), QStringLiteral("fonts"));
    QVERIFY(!fontInstalled());
    QVERIFY(!manager.hasKind("fonts"));
    QVERIFY(!ornik::addon::installedAddon(kAddonId));
}

int main(int argc, char** argv)
{
    if (argc == 3 && (qstrcmp(argv[1], "--install") == 0 || qstrcmp(argv[1], "--uninstall") == 0)) {
        QCoreApplication app(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        return otherWindow(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    }
    QGuiApplication app(argc, argv);
    TestAddonManagerOtherWindows test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addonmanager_otherwindows.moc"
