#include "addons/ReplaceFolder.h"

#include "addons/TestPackageWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::addon;

class TestReplaceFolder : public QObject
{
    Q_OBJECT

private slots:
    void replacesAndDropsTheOldCopy();
    void failedMoveRestoresTheOldCopy();

private:
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestReplaceFolder::replacesAndDropsTheOldCopy()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new"));
    const QString target = dir.filePath(QStringLiteral("addon"));
    QVERIFY(QDir().mkpath(source));
    QVERIFY(TestPackageWriter::writeFile(source + QStringLiteral("/a.txt"), "new"));

    // No target yet.
    QString error;
    QVERIFY2(replaceFolder(source, target, &error), qPrintable(error));
    QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(source));

    // Over an existing target, with a stale copy set aside by an interrupted run.
    QVERIFY(QDir().mkpath(source));
    QVERIFY(TestPackageWriter::writeFile(source + QStringLiteral("/b.txt"), "newer"));
    QVERIFY(QDir().mkpath(target + QStringLiteral(".previous/stale")));
    QVERIFY2(replaceFolder(source, target, &error), qPrintable(error));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { QStringLiteral("b.txt") });
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".previous")));
    QVERIFY(!QFileInfo::exists(source));
}

// The old copy is set aside before the move; when the move fails it comes back unchanged.
void TestReplaceFolder::failedMoveRestoresTheOldCopy()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("gone"));
    const QString target = dir.filePath(QStringLiteral("addon"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/sub")));
    QVERIFY(TestPackageWriter::writeFile(target + QStringLiteral("/sub/keep.txt"), "old"));

    QString error;
    QVERIFY(!replaceFolder(source, target, &error));
    QCOMPARE(error, QStringLiteral("cannot move %1 into place").arg(source));
    QCOMPARE(contents(target + QStringLiteral("/sub/keep.txt")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".previous")));
}

QTEST_GUILESS_MAIN(TestReplaceFolder)
#include "tst_replacefolder.moc"
