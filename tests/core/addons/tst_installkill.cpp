#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInstaller.h"
#include "fs/ReplaceFolder.h"

#include "addons/TestPackageWriter.h"

#include "RunningChild.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <thread>

#include <csignal>

using namespace ornik::addon;

// An add-on is reinstalled again and again by a child process (this executable, started with
// "--install-loop") that is killed at random moments. The next start of the child, whose first registry
// load repairs the add-ons folder, must find the add-on whole, in its old or its new version, registered,
// and no ".previous" or ".partial" folder beside it.

namespace {

const QString kAddonId = QStringLiteral("kill.test");
constexpr int kKills = 500;

// What one start of the child found after its first registry load, one fact a line:
// "entry <name>" for each entry of the add-ons folder, "tree <path> <sha256>" for each folder and file
// of the install folder (see TestPackageWriter::FileTree), "registered <0|1>", then "ready".
using Facts = QStringList;

Facts treeFacts(const TestPackageWriter::FileTree& tree)
{
    Facts facts;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        facts.append(QStringLiteral("tree %1 %2")
                         .arg(it.key(), QString::fromLatin1(TestPackageWriter::sha256(it.value()).toHex())));
    return facts;
}

// The child: report what the start found, then install the two packages in turn until killed.
int installLoop(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 5)
        return 10;
    const QStringList packages { QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]) };
    ornik::fs::setFolderExchangeRefusedForTesting(qstrcmp(argv[4], "renames") == 0);

    const bool registered = installedAddon(kAddonId) != nullptr;
    Facts facts;
    for (const QString& name :
        QDir(addonsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        facts.append(QStringLiteral("entry ") + name);
    facts += treeFacts(TestPackageWriter::readTree(addonInstallDir(kAddonId)));
    facts.append(QStringLiteral("registered %1").arg(registered ? 1 : 0));
    facts.append(QStringLiteral("ready"));
    const QByteArray report = facts.join(QLatin1Char('\n')).toUtf8() + '\n';
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    std::fflush(stdout);

    for (int i = 0;; ++i) {
        PackageInfo info;
        QString error;
        if (!install(packages.at(i % 2), addonInstallDir(kAddonId), {}, &info, &error)
            || !recordInstalledAddon(info, &error)) {
            std::fprintf(stderr, "install %d failed: %s\n", i, qPrintable(error));
            return 11;
        }
    }
}

} // namespace

class TestInstallKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedReinstallKeepsTheAddon_data();
    void killedReinstallKeepsTheAddon();

private:
    QTemporaryDir packagesDir_;
    QString packages_[2];
    Facts trees_[2];
};

void TestInstallKill::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(packagesDir_.isValid());
    // Two versions with different file sets in nested folders, small so that a kill often meets a replace.
    for (int version = 0; version < 2; ++version) {
        TestPackageWriter writer;
        writer.metadata.insert(QStringLiteral("id"), kAddonId);
        writer.metadata.insert(QStringLiteral("version"), QString::number(version + 1));
        for (int i = 0; i < 8; ++i) {
            const QString folder = i % 3 == 0 ? QStringLiteral("fonts") : QStringLiteral("fonts/sub%1").arg(i % 3);
            writer.add(QStringLiteral("%1/v%2-%3.bin").arg(folder).arg(version + (i % 2)).arg(i),
                TestPackageWriter::randomBytes(2048, quint32(version * 100 + i)));
        }
        packages_[version] = packagesDir_.filePath(QStringLiteral("v%1.ornikpkg").arg(version + 1));
        QVERIFY(writer.write(packages_[version]));
        trees_[version] = treeFacts(writer.installedTree());
    }
    QVERIFY(trees_[0] != trees_[1]);
}

void TestInstallKill::killedReinstallKeepsTheAddon_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("exchange") << QStringLiteral("exchange");
    QTest::newRow("two renames") << QStringLiteral("renames");
}

void TestInstallKill::killedReinstallKeepsTheAddon()
{
    QFETCH(QString, mode);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u", seed);

    bool installedBefore = false;
    int versionsSeen[2] = { 0, 0 };
    int restores = 0;
    for (int start = 0; start <= kKills; ++start) {
        RunningChild child;
        // Starts alternate the version they install first, so that most first installs replace the other one.
        QVERIFY(child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--install-loop"), packages_[start % 2], packages_[(start + 1) % 2], mode },
            ChildProcess::Channels::Separate, environment));
        if (!child.waitForOutputEnding("ready\n", 10000))
            QFAIL(qPrintable(QStringLiteral("start %1 gave no report: %2")
                                 .arg(start)
                                 .arg(QString::fromLocal8Bit(child.result().standardError))));
        if (start < kKills)
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(30000)));
        child.sendSignal(SIGKILL);
        const ChildResult ended = child.finish(10000);
        QVERIFY(!ended.timedOut);
        const QByteArray out = ended.standardOutput;
        const QString errors = QString::fromLocal8Bit(ended.standardError);
        QVERIFY2(!ended.normalExit,
            qPrintable(QStringLiteral("start %1 stopped on its own: %2").arg(start).arg(errors)));
        restores += errors.count(QStringLiteral("restored"));

        Facts facts = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString context = QStringLiteral("start %1 found:\n").arg(start) + facts.join(QLatin1Char('\n'));
        for (const QString& fact : std::as_const(facts)) {
            QVERIFY2(!fact.startsWith(QLatin1String("entry "))
                    || !(fact.endsWith(QLatin1String(".previous")) || fact.endsWith(QLatin1String(".partial"))),
                qPrintable(context));
        }
        const bool registered = facts.contains(QStringLiteral("registered 1"));
        facts.removeIf([](const QString& fact) { return !fact.startsWith(QLatin1String("tree ")); });
        if (facts.isEmpty() && !installedBefore)
            continue; // killed before the first install was in place
        const int version = facts == trees_[0] ? 0 : facts == trees_[1] ? 1 : -1;
        QVERIFY2(version >= 0, qPrintable(context));
        ++versionsSeen[version];
        // Once recorded, the entry stays: its folder is never missing at a load.
        QVERIFY2(registered || !installedBefore, qPrintable(context));
        installedBefore = installedBefore || registered;
    }
    qInfo("%d kills: old or new version found %d and %d times, %d set-aside copies restored", kKills, versionsSeen[0],
        versionsSeen[1], restores);
    QVERIFY(versionsSeen[0] > 0 && versionsSeen[1] > 0);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--install-loop") == 0)
        return installLoop(argc, argv);
    QCoreApplication app(argc, argv);
    TestInstallKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installkill.moc"
