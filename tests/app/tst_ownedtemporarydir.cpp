/*
 * Checks which folders OwnedTemporaryDir sweeps away, how it names its own and when it removes it,
 * using real folders inside a private QTemporaryDir. Both tests build stale names from the pid of
 * a finished child process. The first calls the static sweep directly; the second points TMPDIR at
 * the private folder and lets the constructor sweep.
 */
#include "OwnedTemporaryDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

class TestOwnedTemporaryDir : public QObject
{
    Q_OBJECT

    // The pid of a child that has exited and been reaped: no live process has it (for a while).
    static qint64 goneProcess()
    {
        const pid_t child = fork();
        // The child leaves through _exit, so it runs no exit handlers or static destructors
        // inherited from the test process.
        if (child == 0)
            _exit(0);
        int status = 0;
        // An exited child keeps its pid as a zombie until it is waited for, so the pid is free
        // only after this call.
        waitpid(child, &status, 0);
        return child;
    }

private slots:
    // Only folders of the prefix's template whose process has gone are removed.
    void removesFoldersOfGoneProcessesOnly()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const QString gone = QString::number(goneProcess());
        const QString live = QString::number(QCoreApplication::applicationPid());
        QDir folder(parent.path());
        for (const QString& name : QStringList { "ornik-x-" + gone + "-abcDE1", "ornik-x-" + live + "-abcDE2",
                                     "ornik-x-" + gone + "-abc", "ornik-y-" + gone + "-abcDE3",
                                     "ornik-x-" + gone + "-abcDE4-more", QStringLiteral("Quorbel Ornik-abcDE5") })
            QVERIFY(folder.mkdir(name));
        // A matching folder with nested content: the sweep has to remove the whole tree, not just
        // an empty folder.
        QVERIFY(folder.mkpath("ornik-x-" + gone + "-abcDE6/inside/deeper"));
        QFile file(folder.filePath("ornik-x-" + gone + "-fileAB"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // The two are the folders ending in abcDE1 and abcDE6; the plain file has a matching name
        // but stays.
        QCOMPARE(OwnedTemporaryDir::removeStale(parent.path(), QStringLiteral("ornik-x")), 2);
        QStringList expected { "ornik-x-" + live + "-abcDE2", "ornik-x-" + gone + "-abc",
                               "ornik-y-" + gone + "-abcDE3", "ornik-x-" + gone + "-abcDE4-more",
                               "Quorbel Ornik-abcDE5", "ornik-x-" + gone + "-fileAB" };
        // Whether the live or the gone pid sorts first differs from run to run.
        expected.sort();
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
    }

    // A new folder in the temporary folder sweeps a stale one first and goes with its object.
    void madeInTheTemporaryFolderAndRemovedWithTheObject()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        // A null result means the variable was unset, which the end of the test restores
        // differently from an empty value.
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", parent.path().toLocal8Bit());
        const QString stale = parent.filePath("ornik-x-" + QString::number(goneProcess()) + "-abcDEF");
        QVERIFY(QDir().mkpath(stale + "/file-folder"));
        QString path;
        {
            OwnedTemporaryDir dir(QStringLiteral("ornik-x"));
            QVERIFY(dir.isValid());
            path = dir.path();
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(parent.path()).absoluteFilePath());
            QVERIFY2(QFileInfo(path).fileName().startsWith(
                         "ornik-x-" + QString::number(QCoreApplication::applicationPid()) + "-"),
                     qPrintable(path));
            QVERIFY(!QFileInfo::exists(stale));
            QCOMPARE(dir.filePath("a.txt"), path + "/a.txt");
        }
        QVERIFY(!QFileInfo::exists(path));
        if (previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
    }
};

QTEST_GUILESS_MAIN(TestOwnedTemporaryDir)
#include "tst_ownedtemporarydir.moc"
