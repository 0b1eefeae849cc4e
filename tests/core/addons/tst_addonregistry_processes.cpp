#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInstaller.h"

#include "RunningChild.h"
#include "addons/TestPackageWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace ornik::addon;

// Windows of several processes record and forget add-ons in one registry file, or install while another
// window starts. Another process is this executable started with "--record <prefix> <count>" (records the
// add-ons "<prefix>0", "<prefix>1", …), "--forget <id>" or "--start" (nothing more), each after loading
// the registry as a window does at start-up.

namespace {

PackageInfo package(const QString& id)
{
    PackageInfo info;
    info.id = id;
    info.version = QStringLiteral("1");
    info.name = QStringLiteral("Pack ") + id;
    info.installedSize = 10;
    return info;
}

// Makes the install folder (a registry without one drops the entry) and records the add-on.
bool record(const QString& id, QString* error)
{
    return QDir().mkpath(addonInstallDir(id)) && recordInstalledAddon(package(id), error);
}

// The ids in the registry file as written, in file order.
QStringList fileIds()
{
    QFile file(QDir(addonsDir()).filePath(QStringLiteral("installed.json")));
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("<missing>") };
    QStringList ids;
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("addons")).toArray())
        ids.append(entry.toObject().value(QLatin1String("id")).toString());
    return ids;
}

int childMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    installedAddons(); // this window's registry, loaded before the others write
    QString error;
    if (qstrcmp(argv[1], "--record") == 0 && argc == 4) {
        const QString prefix = QString::fromLocal8Bit(argv[2]);
        const int count = QByteArray(argv[3]).toInt();
        for (int i = 0; i < count; ++i) {
            if (!record(prefix + QString::number(i), &error)) {
                std::fprintf(stderr, "record failed: %s\n", qPrintable(error));
                return 11;
            }
        }
        return 0;
    }
    if (qstrcmp(argv[1], "--start") == 0)
        return 0;
    if (qstrcmp(argv[1], "--forget") == 0 && argc == 3) {
        if (!forgetInstalledAddon(QString::fromLocal8Bit(argv[2]), &error)) {
            std::fprintf(stderr, "forget failed: %s\n", qPrintable(error));
            return 11;
        }
        return 0;
    }
    return 10;
}

} // namespace

class TestAddonRegistryProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changesOfAnotherProcessAreKept();
    void processesRecordingAtOnceLoseNothing();
    void startOfAnotherWindowLeavesARunningInstallAlone();

private:
    ChildResult runChild(const QStringList& args);
    QTemporaryDir home_;
};

void TestAddonRegistryProcesses::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(addonsDir().startsWith(home_.path() + QLatin1Char('/')));
}

ChildResult TestAddonRegistryProcesses::runChild(const QStringList& args)
{
    return ChildProcess::run(QCoreApplication::applicationFilePath(), args, 60000);
}

// This window loaded the registry before another process recorded or forgot an add-on; its own next
// change keeps what the other did, and its list shows it once it changed the file.
void TestAddonRegistryProcesses::changesOfAnotherProcessAreKept()
{
    QString error;
    QVERIFY2(record(QStringLiteral("mine"), &error), qPrintable(error));
    QVERIFY2(record(QStringLiteral("shared"), &error), qPrintable(error));
    QCOMPARE(installedAddons().size(), 2);

    ChildResult other = runChild({ QStringLiteral("--record"), QStringLiteral("other"), QStringLiteral("1") });
    QVERIFY2(other.succeeded(), other.standardError.constData());
    QCOMPARE(fileIds(), (QStringList { QStringLiteral("mine"), QStringLiteral("shared"), QStringLiteral("other0") }));

    QVERIFY2(record(QStringLiteral("later"), &error), qPrintable(error));
    const QStringList afterRecord { QStringLiteral("mine"), QStringLiteral("shared"), QStringLiteral("other0"),
        QStringLiteral("later") };
    QCOMPARE(fileIds(), afterRecord);
    QVERIFY(installedAddon(QStringLiteral("other0")));

    // Forgotten by the other process: not brought back by this one's next change.
    other = runChild({ QStringLiteral("--forget"), QStringLiteral("shared") });
    QVERIFY2(other.succeeded(), other.standardError.constData());
    QVERIFY2(forgetInstalledAddon(QStringLiteral("mine"), &error), qPrintable(error));
    QCOMPARE(fileIds(), (QStringList { QStringLiteral("other0"), QStringLiteral("later") }));
    QVERIFY(!installedAddon(QStringLiteral("shared")));
}

// Two processes and this one record add-ons at the same time: every one of them is in the file.
void TestAddonRegistryProcesses::processesRecordingAtOnceLoseNothing()
{
    constexpr int kEach = 40;
    RunningChild first;
    RunningChild second;
    QVERIFY(first.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--record"), QStringLiteral("a"), QString::number(kEach) }));
    QVERIFY(second.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--record"), QStringLiteral("b"), QString::number(kEach) }));
    QString error;
    for (int i = 0; i < kEach; ++i)
        QVERIFY2(record(QStringLiteral("c%1").arg(i), &error), qPrintable(error));
    for (RunningChild* child : { &first, &second }) {
        const ChildResult ended = child->finish(60000);
        QVERIFY2(ended.succeeded(), ended.standardError.constData());
    }
    QStringList expected;
    for (const QString& prefix : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
        for (int i = 0; i < kEach; ++i)
            expected.append(prefix + QString::number(i));
    }
    QStringList written = fileIds();
    written.removeIf([](const QString& id) { return !id.startsWith(QLatin1Char('a')) && !id.startsWith(QLatin1Char('b'))
                                                 && !id.startsWith(QLatin1Char('c')); });
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
}

// Another window starts while this one unpacks an add-on (its folders "busy.partial" and, for a new
// version, "busy.previous" stand): the start's repair of interrupted installs leaves them alone, and
// the install ends whole.
void TestAddonRegistryProcesses::startOfAnotherWindowLeavesARunningInstallAlone()
{
    TestPackageWriter writer;
    writer.metadata.insert(QStringLiteral("id"), QStringLiteral("busy"));
    for (int i = 0; i < 6; ++i)
        writer.add(QStringLiteral("part%1.bin").arg(i), TestPackageWriter::randomBytes(512 * 1024, quint32(i)));
    QTemporaryDir packages;
    const QString package = packages.filePath(QStringLiteral("busy.ornikpkg"));
    QVERIFY(writer.write(package));
    const QString target = addonInstallDir(QStringLiteral("busy"));

    std::mutex mutex;
    std::condition_variable changed;
    bool unpacking = false;
    bool started = false;
    bool ok = false;
    QString error;
    std::thread install([&] {
        PackageInfo info;
        ok = ornik::addon::install(
            package, target,
            [&](qint64, qint64) {
                std::unique_lock lock(mutex);
                unpacking = true;
                changed.notify_all();
                changed.wait(lock, [&] { return started; });
                return true;
            },
            &info, &error);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return unpacking; });
    }
    QVERIFY(QFileInfo(target + QStringLiteral(".partial")).isDir());
    const ChildResult other = runChild({ QStringLiteral("--start") });
    {
        const std::lock_guard lock(mutex);
        started = true;
    }
    changed.notify_all();
    install.join();
    QVERIFY2(other.succeeded(), other.standardError.constData());
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(TestPackageWriter::readTree(target), writer.installedTree());
}

int main(int argc, char** argv)
{
    if (argc > 1
        && (qstrcmp(argv[1], "--record") == 0 || qstrcmp(argv[1], "--forget") == 0 || qstrcmp(argv[1], "--start") == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestAddonRegistryProcesses test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addonregistry_processes.moc"
