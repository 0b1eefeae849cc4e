#include "controller/RecoveryWriter.h"

#include "model/Project.h"
#include "project/ProjectBundle.h"

#include "RunningChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The bundle writer and the recovery writer, watched by strace as they run in a child process: each
// flushes its new file to disk before the rename that puts it under its name, and the folder after it.

namespace {

const char* const kChildFlag = "--write-into";

// The child: one bundle and one recovery copy into `folder`, then exit.
int writeInto(const QString& folder)
{
    ornik::bundle::WriteRequest request;
    request.document = QJsonObject{{QStringLiteral("version"), 3}, {QStringLiteral("tracks"), QJsonArray()}};
    request.projectId = QStringLiteral("durable");
    if (!ornik::bundle::write(folder + QStringLiteral("/durable.ornik"), request, {}, nullptr))
        return 1;
    RecoveryWriter writer;
    writer.write({folder + QStringLiteral("/recovery/autosave.json"), ornik::Project(), 0, true, false, QString(),
                  QStringLiteral("Durable"), QString(), {}, {}});
    writer.waitForWrites();
    return QFile::exists(folder + QStringLiteral("/recovery/autosave.json")) ? 0 : 2;
}

// The calls of the trace, in order, one per line, with the pid prefix removed.
QStringList traceLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    static const QRegularExpression pid(QStringLiteral("^\\d+\\s+"));
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.append(QString::fromUtf8(line).remove(pid));
    return lines;
}

// Index of the first line at or after `from` that matches; -1 when none.
qsizetype find(const QStringList& lines, const QRegularExpression& pattern, qsizetype from = 0)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < lines.size(); ++i) {
        if (pattern.match(lines.at(i)).hasMatch())
            return i;
    }
    return -1;
}

} // namespace

class TestDurableWrites : public QObject
{
    Q_OBJECT

private slots:
    void flushBeforeRenameAndFolderAfter_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("bundle") << QStringLiteral("durable.ornik");
        QTest::newRow("recovery copy") << QStringLiteral("recovery/autosave.json");
    }

    void flushBeforeRenameAndFolderAfter()
    {
        QFETCH(QString, target);
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            QFAIL("strace is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString log = folder.filePath(QStringLiteral("trace.txt"));
        // LeakSanitizer cannot run under ptrace: the traced child of a sanitizer build checks no leaks.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        RunningChild strace;
        QVERIFY(strace.start(QStringLiteral("strace"),
                             {QStringLiteral("-f"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                              QStringLiteral("trace=openat,fsync,fdatasync,rename,renameat,renameat2,linkat"),
                              QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildFlag), folder.path()},
                             ChildProcess::Channels::ForwardError, environment));
        const ChildResult traced = strace.finish(60000);
        QVERIFY(!traced.timedOut);
        QCOMPARE(traced.exitCode, 0);
        const QStringList lines = traceLines(log);

        // The call that gives the new file its name, the flush of its data before it, the folder's after.
        const QString name = QRegularExpression::escape(folder.filePath(target));
        const qsizetype renamed = find(lines, QRegularExpression(QStringLiteral("^(rename|renameat2?|linkat)\\(.*\"%1\"").arg(name)));
        QVERIFY2(renamed >= 0, qPrintable(lines.join('\n')));
        const QString parent = QRegularExpression::escape(QFileInfo(folder.filePath(target)).path());
        const qsizetype created = find(lines, QRegularExpression(
            QStringLiteral("^openat\\(.*\"(%1[^\"]*\"|%2\").*O_(CREAT|TMPFILE)").arg(name, parent)));
        QVERIFY2(created >= 0 && created < renamed, qPrintable(lines.join('\n')));
        const qsizetype flushed = find(lines, QRegularExpression(QStringLiteral("^f(data)?sync\\(\\d+\\)\\s+= 0")), created);
        QVERIFY2(flushed > created && flushed < renamed, qPrintable(lines.mid(created, renamed - created + 1).join('\n')));
        const qsizetype opened = find(lines, QRegularExpression(QStringLiteral("^openat\\(.*\"%1\".*O_DIRECTORY").arg(parent)), renamed);
        QVERIFY2(opened > renamed, qPrintable(lines.mid(renamed).join('\n')));
        const QString fd = QRegularExpression(QStringLiteral("= (\\d+)$")).match(lines.at(opened)).captured(1);
        QVERIFY(find(lines, QRegularExpression(QStringLiteral("^fsync\\(%1\\)\\s+= 0").arg(fd)), opened) > opened);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return writeInto(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDurableWrites tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_durablewrites.moc"
