#include "fs/FolderLock.h"
#include "fs/RemovePath.h"

#include "RunningChild.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

using ornik::fs::FolderLock;

namespace {

constexpr char kHoldFlag[] = "--hold-shared";

// Child: holds a shared lock on the folder, says so, and waits to be killed.
int holdShared(const QString& folder)
{
    FolderLock lock;
    if (!lock.lockShared(folder))
        return 2;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT

private slots:
    // Shared holders coexist; the exclusive lock is refused while any holds the folder, and taken once
    // none does. Locks are per open file, so two objects of one process meet as two processes do.
    void sharedHoldersKeepTheSweepOut()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("projects/p-1"));
        FolderLock sweep;
        QVERIFY(!sweep.tryLockExclusive(folder)); // missing: nothing to sweep, and nothing is made
        QVERIFY(!QFileInfo::exists(folder));

        FolderLock first;
        FolderLock second;
        QVERIFY(first.lockShared(folder) && second.lockShared(folder));
        QVERIFY(QFileInfo(folder + QStringLiteral("/.lock")).isFile());
        QVERIFY(!sweep.tryLockExclusive(folder));
        first.unlock();
        QVERIFY(!sweep.tryLockExclusive(folder));
        FolderLock moved = std::move(second);
        QVERIFY(!second.isLocked() && moved.isLocked());
        QVERIFY(!sweep.tryLockExclusive(folder));
        moved.unlock();
        QVERIFY(sweep.tryLockExclusive(folder));
        FolderLock late;
        std::atomic<bool> taken{false};
        std::thread waiter([&] { taken = late.lockShared(folder); });
        QTest::qWait(100);
        QVERIFY(!taken.load()); // waits while the sweep holds the folder
        sweep.unlock();
        waiter.join();
        QVERIFY(taken.load());
    }

    // A window that waited while the sweep removed the folder holds the folder made anew, not the lock
    // file that went with the old one.
    void waiterHoldsTheFolderMadeAfterASweep()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("p-2"));
        QVERIFY(QDir().mkpath(folder));
        FolderLock sweep;
        QVERIFY(sweep.tryLockExclusive(folder));
        FolderLock window;
        std::atomic<bool> taken{false};
        std::thread waiter([&] { taken = window.lockShared(folder); });
        QTest::qWait(100);
        QVERIFY(ornik::fs::removePath(folder));
        sweep.unlock();
        waiter.join();
        QVERIFY(taken.load());
        QVERIFY(QFileInfo(folder).isDir());
        // The lock file under the folder's name is the one held (the old one could be taken again).
        QVERIFY(!sweep.tryLockExclusive(folder));
    }

    // Another process's lock keeps the folder; killing that process frees it, with no stale lock.
    void anotherProcessHoldsUntilItDies()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("p-3"));
        RunningChild child;
        QVERIFY(child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldFlag), folder}));
        QVERIFY2(child.waitForOutputEnding("locked\n", 10000), child.result().standardError.constData());
        FolderLock sweep;
        QVERIFY(!sweep.tryLockExclusive(folder));
        child.sendSignal(SIGKILL);
        QVERIFY(!child.finish(10000).timedOut);
        QVERIFY(sweep.tryLockExclusive(folder));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kHoldFlag) == 0)
        return holdShared(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestFolderLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderlock.moc"
