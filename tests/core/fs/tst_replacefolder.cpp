#include "fs/ReplaceFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace ornik::fs;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Every test runs with the one-step exchange and with the two renames of file systems that refuse it.
class TestReplaceFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void replacesAndDropsTheOldCopy();
    void failedMoveKeepsTheOldCopy();
    void targetIsNeverMissing();
};

void TestReplaceFolder::initTestCase_data()
{
    QTest::addColumn<bool>("exchangeRefused");
    QTest::newRow("exchange") << false;
    QTest::newRow("two renames") << true;
}

void TestReplaceFolder::init()
{
    QFETCH_GLOBAL(bool, exchangeRefused);
    setFolderExchangeRefusedForTesting(exchangeRefused);
}

void TestReplaceFolder::cleanup()
{
    setFolderExchangeRefusedForTesting(false);
}

void TestReplaceFolder::replacesAndDropsTheOldCopy()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("addon.partial"));
    const QString target = dir.filePath(QStringLiteral("addon"));
    QVERIFY(QDir().mkpath(source));
    QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "new"));

    // No target yet.
    QString error;
    QVERIFY2(replaceFolder(source, target, &error), qPrintable(error));
    QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("new"));
    QCOMPARE(entries(dir.path()), QStringList { QStringLiteral("addon") });

    // Over an existing target, with a stale copy set aside by an interrupted run.
    QVERIFY(QDir().mkpath(source));
    QVERIFY(writeFile(source + QStringLiteral("/b.txt"), "newer"));
    QVERIFY(QDir().mkpath(target + QStringLiteral(".previous/stale")));
    QVERIFY2(replaceFolder(source, target, &error), qPrintable(error));
    QCOMPARE(entries(target), QStringList { QStringLiteral("b.txt") });
    QCOMPARE(contents(target + QStringLiteral("/b.txt")), QByteArray("newer"));
    QCOMPARE(entries(dir.path()), QStringList { QStringLiteral("addon") });
}

// A missing source: the old copy stays in place, unchanged, and nothing is left beside it.
void TestReplaceFolder::failedMoveKeepsTheOldCopy()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("gone"));
    const QString target = dir.filePath(QStringLiteral("addon"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/sub")));
    QVERIFY(writeFile(target + QStringLiteral("/sub/keep.txt"), "old"));

    QString error;
    QVERIFY(!replaceFolder(source, target, &error));
    QCOMPARE(error, QStringLiteral("cannot move %1 into place").arg(source));
    QCOMPARE(contents(target + QStringLiteral("/sub/keep.txt")), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList { QStringLiteral("addon") });
}

// Another thread looking at the target while it is replaced again and again always finds a whole copy.
// The two renames leave moments without one (about one look in ten here); the exchange leaves none.
void TestReplaceFolder::targetIsNeverMissing()
{
    QFETCH_GLOBAL(bool, exchangeRefused);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("addon.partial"));
    const QString target = dir.filePath(QStringLiteral("addon"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeFile(target + QStringLiteral("/v.txt"), "0"));

    std::atomic<bool> done { false };
    std::atomic<int> looks { 0 };
    std::atomic<int> missing { 0 };
    std::thread watcher([&] {
        const QString marker = target + QStringLiteral("/v.txt");
        while (!done.load()) {
            if (!QFile::exists(marker))
                missing.fetch_add(1);
            looks.fetch_add(1);
        }
    });
    QString error;
    bool allReplaced = true;
    for (int i = 1; i <= 2000 && allReplaced; ++i) {
        allReplaced = QDir().mkpath(source) && writeFile(source + QStringLiteral("/v.txt"), QByteArray::number(i))
            && replaceFolder(source, target, &error);
    }
    done.store(true);
    watcher.join();
    QVERIFY2(allReplaced, qPrintable(error));
    QVERIFY(looks.load() > 0);
    if (!exchangeRefused)
        QCOMPARE(missing.load(), 0);
    QCOMPARE(contents(target + QStringLiteral("/v.txt")), QByteArray("2000"));
}

QTEST_GUILESS_MAIN(TestReplaceFolder)
#include "tst_replacefolder.moc"
