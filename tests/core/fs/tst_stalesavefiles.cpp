/*
 * Checks which files removeStaleSaveFiles deletes from a folder and that it returns how many. The
 * table test puts one file of a given name and age into an empty folder. The other test mixes
 * folders, links and nested files with a single file that has to go. Both use writeFile to set
 * back a file's modification time, so no test has to wait for a file to grow old.
 */
#include "fs/StaleSaveFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::fs;

namespace {

bool writeFile(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    // The flush has to come before the time is set: a byte still in the buffer would be written on
    // closing and move the modification time back to now.
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush()
        && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

class TestStaleSaveFiles : public QObject
{
    Q_OBJECT

private slots:
    void removesOnlyOldSaveFileLeftovers_data();
    void removesOnlyOldSaveFileLeftovers();
    void leavesFoldersLinksAndSubfolders();
};

void TestStaleSaveFiles::removesOnlyOldSaveFileLeftovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    // A leftover has a name, a dot and exactly six ASCII letters of either case, the form
    // QSaveFile gives its temporary files. Age counts too: 61 seconds is old enough and 5 is not.
    QTest::newRow("leftover") << QStringLiteral("installed.json.AbCdEf") << 120 << true;
    QTest::newRow("leftover of a hidden file") << QStringLiteral(".index.json.qwErty") << 3600 << true;
    QTest::newRow("leftover of a name without suffix") << QStringLiteral("settings.ZZZZZZ") << 61 << true;
    QTest::newRow("a save in progress") << QStringLiteral("installed.json.AbCdEf") << 5 << false;
    QTest::newRow("the target") << QStringLiteral("installed.json") << 120 << false;
    QTest::newRow("five letters") << QStringLiteral("installed.json.AbCdE") << 120 << false;
    QTest::newRow("seven letters") << QStringLiteral("installed.json.AbCdEfG") << 120 << false;
    QTest::newRow("a digit") << QStringLiteral("installed.json.AbC1Ef") << 120 << false;
    QTest::newRow("no name before the dot") << QStringLiteral(".AbCdEf") << 120 << false;
    // The ending has eight letters, so an ordinary long suffix is not taken for a leftover.
    QTest::newRow("a package") << QStringLiteral("fx.ornikpkg") << 120 << false;
}

void TestStaleSaveFiles::removesOnlyOldSaveFileLeftovers()
{
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, QDateTime::currentDateTimeUtc().addSecs(-ageSeconds)));
    // The folder holds this one file, so the count returned is 1 or 0.
    QCOMPARE(removeStaleSaveFiles(dir.path()), removed ? 1 : 0);
    QCOMPARE(QFile::exists(path), !removed);
}

// Only plain files directly in the folder go: not folders of that form, not what a link points to
// (nor the link), not files in sub-folders.
void TestStaleSaveFiles::leavesFoldersLinksAndSubfolders()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // Ten minutes is well past the age limit, so the files written below with this time can be
    // spared only for their kind or place.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-600);
    const QString pointedTo = elsewhere.filePath(QStringLiteral("keep.json.AbCdEf"));
    QVERIFY(writeFile(pointedTo, old));
    // The link and the file it points to both have a leftover's name, and that file is old, so
    // only the check for links keeps them.
    QVERIFY(QFile::link(pointedTo, dir.filePath(QStringLiteral("link.json.AbCdEf"))));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fx.AbCdEf")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/index.json.AbCdEf")), old));
    // The only entry that qualifies on every count: name, age, kind and place.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("index.json.XyzXyz")), old));

    QCOMPARE(removeStaleSaveFiles(dir.path()), 1);
    // QDir sorts by name by default, which fixes the order of the expected list.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("fx.AbCdEf"), QStringLiteral("link.json.AbCdEf"), QStringLiteral("sub") }));
    QVERIFY(QFile::exists(pointedTo));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sub/index.json.AbCdEf"))));
    // A folder that does not exist counts as nothing to remove.
    QCOMPARE(removeStaleSaveFiles(dir.filePath(QStringLiteral("missing"))), 0);
}

QTEST_GUILESS_MAIN(TestStaleSaveFiles)
#include "tst_stalesavefiles.moc"
