#include "addons/AddonFolders.h"
#include "addons/AddonLock.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInstaller.h"

#include "RunningChild.h"
#include "addons/TestPackageWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace ornik::addon;

// Windows of several processes install, update and remove one add-on at the same time, as the add-on
// manager does: an install takes the add-on's lock, unpacks and records; a removal is removeAddon. The
// other processes are this executable started with "--install <version> <package> <count>" (installs
// until it has done so `count` times, checking under the lock that the folder holds exactly its package
// and the registry file its version) or "--remove <count>" (removes until it has done so `count` times,
// also when nothing was installed) or "--remove-once" (one removal). Each prints
// "<done> <busy>" at its end: what it did and how often the lock was held elsewhere.

namespace {

const QString kAddonId = QStringLiteral("shared.pack");
// Longest a child keeps trying, so a test that goes wrong ends.
constexpr qint64 kChildBudgetMs = 30000;

// Versions 1 and 2: files of other names in other folders, and one file of both names with other bytes.
TestPackageWriter writerFor(int version)
{
    TestPackageWriter writer;
    writer.metadata.insert(QStringLiteral("id"), kAddonId);
    writer.metadata.insert(QStringLiteral("version"), QString::number(version));
    writer.add(QStringLiteral("fonts/family.json"), TestPackageWriter::randomBytes(300, quint32(version)));
    for (int i = 0; i < 16; ++i) {
        writer.add(QStringLiteral("fonts/v%1/sub%2/file%3.bin").arg(version).arg(i % 3).arg(i),
            TestPackageWriter::randomBytes(64 * 1024, quint32(version * 100 + i)));
    }
    return writer;
}

// The version the registry file records for the add-on; empty when it records none.
QString fileVersion()
{
    QFile file(QDir(addonsDir()).filePath(QStringLiteral("installed.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray entries
        = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("addons")).toArray();
    for (const QJsonValue& entry : entries) {
        if (entry.toObject().value(QLatin1String("id")).toString() == kAddonId)
            return entry.toObject().value(QLatin1String("version")).toString();
    }
    return {};
}

void pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

int report(int done, int busy)
{
    std::printf("%d %d\n", done, busy);
    return 0;
}

int installChild(int version, const QString& package, int count)
{
    const TestPackageWriter::FileTree expected = writerFor(version).installedTree();
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int busy = 0;
    while (done < count && clock.elapsed() < kChildBudgetMs) {
        AddonLock lock;
        if (!lock.tryLock(kAddonId)) {
            ++busy;
            pause();
            continue;
        }
        PackageInfo info;
        QString error;
        if (!install(package, addonInstallDir(kAddonId), {}, &info, &error) || !recordInstalledAddon(info, &error)) {
            std::fprintf(stderr, "install %d failed: %s\n", done, qPrintable(error));
            return 11;
        }
        if (TestPackageWriter::readTree(addonInstallDir(kAddonId)) != expected) {
            std::fprintf(stderr, "install %d reported success, but the folder is not version %d\n", done, version);
            return 12;
        }
        if (fileVersion() != QString::number(version)) {
            std::fprintf(
                stderr, "install %d of version %d is recorded as '%s'\n", done, version, qPrintable(fileVersion()));
            return 13;
        }
        ++done;
        lock.unlock();
        pause();
    }
    return report(done, busy);
}

// Tries removals until `count` succeeded, or, with `once`, a single one.
int removeChild(int count, bool once)
{
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int busy = 0;
    while (done < count && clock.elapsed() < kChildBudgetMs) {
        QString error;
        if (removeAddon(kAddonId, &error))
            ++done;
        else if (error.contains(QLatin1String("another window")))
            ++busy;
        else {
            std::fprintf(stderr, "removal %d failed: %s\n", done, qPrintable(error));
            return 11;
        }
        if (once)
            break;
        pause();
    }
    return report(done, busy);
}

int childMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    installedAddons(); // loaded at its start, as a window does
    if (argc == 5 && qstrcmp(argv[1], "--install") == 0)
        return installChild(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
    if (argc == 3 && qstrcmp(argv[1], "--remove") == 0)
        return removeChild(QByteArray(argv[2]).toInt(), false);
    if (argc == 2 && qstrcmp(argv[1], "--remove-once") == 0)
        return removeChild(1, true);
    return 10;
}

} // namespace

class TestAddonInstallProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsAndRemovalsAtOnceKeepTheAddonWhole_data();
    void installsAndRemovalsAtOnceKeepTheAddonWhole();
    void removalIsRefusedWhileAnInstallHoldsTheAddon();

private:
    QTemporaryDir packagesDir_;
    QString packages_[3]; // by version; [0] unused
};

void TestAddonInstallProcesses::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(packagesDir_.isValid());
    for (int version = 1; version <= 2; ++version) {
        packages_[version] = packagesDir_.filePath(QStringLiteral("v%1.ornikpkg").arg(version));
        QVERIFY(writerFor(version).write(packages_[version]));
    }
}

void TestAddonInstallProcesses::installsAndRemovalsAtOnceKeepTheAddonWhole_data()
{
    // Each child: "1" or "2" installs that version, "-" removes.
    QTest::addColumn<QStringList>("children");
    QTest::newRow("the same version twice") << QStringList { "1", "1" };
    QTest::newRow("an update beside an older install") << QStringList { "1", "2" };
    QTest::newRow("an install and a removal") << QStringList { "2", "-" };
    QTest::newRow("an update and a removal") << QStringList { "1", "2", "-" };
}

// Every child ends without a failure, each install found its own version whole and recorded while it
// held the add-on, and at the end the folder is one version whole with the registry naming that version,
// or both are gone; nothing half unpacked or set aside is left.
void TestAddonInstallProcesses::installsAndRemovalsAtOnceKeepTheAddonWhole()
{
    QFETCH(QStringList, children);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    qputenv("HOME", QFile::encodeName(home.path()));

    std::vector<std::unique_ptr<RunningChild>> running;
    for (const QString& child : std::as_const(children)) {
        QStringList args = child == QLatin1String("-")
            ? QStringList { QStringLiteral("--remove"), QStringLiteral("12") }
            : QStringList { QStringLiteral("--install"), child, packages_[child.toInt()], QStringLiteral("12") };
        running.push_back(std::make_unique<RunningChild>());
        QVERIFY(running.back()->start(
            QCoreApplication::applicationFilePath(), args, ChildProcess::Channels::Separate, environment));
    }
    int busy = 0;
    for (std::size_t i = 0; i < running.size(); ++i) {
        const ChildResult ended = running[i]->finish(60000);
        QVERIFY2(ended.succeeded(),
            qPrintable(QStringLiteral("child %1: %2").arg(children.at(int(i)), ended.standardError)));
        const QList<QByteArray> counts = ended.standardOutput.trimmed().split(' ');
        QCOMPARE(counts.size(), 2);
        QVERIFY2(counts.at(0).toInt() > 0, qPrintable(QStringLiteral("child %1 did nothing").arg(children.at(int(i)))));
        busy += counts.at(1).toInt();
    }
    qInfo("the add-on was held by another child %d times", busy);

    const TestPackageWriter::FileTree tree = TestPackageWriter::readTree(addonInstallDir(kAddonId));
    const QString version = fileVersion();
    if (tree.isEmpty())
        QVERIFY2(version.isEmpty(), qPrintable(version));
    else
        QVERIFY2(!version.isEmpty() && tree == writerFor(version.toInt()).installedTree(), qPrintable(version));
    const QStringList entries = QDir(addonsDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : entries)
        QVERIFY2(
            !name.endsWith(QLatin1String(".partial")) && !name.endsWith(QLatin1String(".previous")), qPrintable(name));
}

// While an install of this window holds the add-on, another window's removal is refused with a sentence
// that names it, and the folder and its entry stay; once the install is done, the removal goes through.
void TestAddonInstallProcesses::removalIsRefusedWhileAnInstallHoldsTheAddon()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    reloadAddonRegistry();

    AddonLock lock;
    QVERIFY(lock.tryLock(kAddonId));
    PackageInfo info;
    QString error;
    QVERIFY2(install(packages_[1], addonInstallDir(kAddonId), {}, &info, &error), qPrintable(error));
    QVERIFY2(recordInstalledAddon(info, &error), qPrintable(error));

    const ChildResult refused = ChildProcess::run(QCoreApplication::applicationFilePath(), { "--remove-once" }, 60000);
    QVERIFY2(refused.succeeded(), refused.standardError.constData());
    QCOMPARE(refused.standardOutput, QByteArray("0 1\n"));
    QVERIFY(!removeAddon(kAddonId, &error));
    QCOMPARE(error, AddonLock::busyMessage(QStringLiteral("Test pack")));
    QCOMPARE(TestPackageWriter::readTree(addonInstallDir(kAddonId)), writerFor(1).installedTree());
    QCOMPARE(fileVersion(), QStringLiteral("1"));

    lock.unlock();
    const ChildResult removed = ChildProcess::run(QCoreApplication::applicationFilePath(), { "--remove-once" }, 60000);
    QVERIFY2(removed.succeeded(), removed.standardError.constData());
    QCOMPARE(removed.standardOutput, QByteArray("1 0\n"));
    QVERIFY(!QFileInfo::exists(addonInstallDir(kAddonId)));
    QVERIFY(fileVersion().isEmpty());
}

int main(int argc, char** argv)
{
    if (argc > 1
        && (qstrcmp(argv[1], "--install") == 0 || qstrcmp(argv[1], "--remove") == 0
            || qstrcmp(argv[1], "--remove-once") == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestAddonInstallProcesses test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addoninstall_processes.moc"
