/*
 * Runs a table of texts through isSafeFileName and isSafeRelativePath and compares both answers
 * with the expected ones. rules_data fills the rows and QtTest calls rules once for each, so a new
 * case needs only a new row. Each row carries both answers, because a text can pass one check and
 * fail the other.
 */
#include "fs/SafePath.h"

#include <QtTest>

using namespace ornik::fs;

class TestSafePath : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
};

// Each row: whether the text passes as one file name and as a relative path of at most 20 units.
void TestSafePath::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fileName");
    QTest::addColumn<bool>("relativePath");

    QTest::newRow("clip.mp4") << QStringLiteral("clip.mp4") << true << true;
    // Leading dots alone do not refuse a name: this one passes, while "..." and "clip." fail on
    // the dot at their end.
    QTest::newRow("..x") << QStringLiteral("..x") << true << true;
    QTest::newRow("...") << QStringLiteral("...") << false << false;
    QTest::newRow("clip.") << QStringLiteral("clip.") << false << false;
    QTest::newRow("clip ") << QStringLiteral("clip ") << false << false;
    // A space is refused at the end of a name but accepted at its start.
    QTest::newRow(" clip") << QStringLiteral(" clip") << true << true;
    // The rule on trailing dots holds for each part of a path, not just for the last one.
    QTest::newRow("a./b") << QStringLiteral("a./b") << false << false;
    // The length of 3 is needed: without it the conversion would stop at the NUL and test a plain
    // "a".
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << false << false;
    QTest::newRow("newline") << QStringLiteral("a\nb") << false << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false << false;
    QTest::newRow("escape") << QStringLiteral("a\x1b[1mb") << false << false;
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << false << false;
    QTest::newRow("control in a folder") << QStringLiteral("a\nb/c") << false << false;
    QTest::newRow("NBSP and accents") << QString::fromUtf8("caf\xC3\xA9\xC2\xA0x") << true << true;
    // The one row that passes as a path and fails as a name, since a separator is allowed only in
    // the path.
    QTest::newRow("a/b.png") << QStringLiteral("a/b.png") << false << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow(".") << QStringLiteral(".") << false << false;
    QTest::newRow("..") << QStringLiteral("..") << false << false;
    QTest::newRow("../x") << QStringLiteral("../x") << false << false;
    QTest::newRow("a/../b") << QStringLiteral("a/../b") << false << false;
    QTest::newRow("./a") << QStringLiteral("./a") << false << false;
    QTest::newRow("/a") << QStringLiteral("/a") << false << false;
    QTest::newRow("a/") << QStringLiteral("a/") << false << false;
    QTest::newRow("a//b") << QStringLiteral("a//b") << false << false;
    QTest::newRow("a:b") << QStringLiteral("a:b") << false << false;
    QTest::newRow(":/qrc") << QStringLiteral(":/qrc") << false << false;
    QTest::newRow("a\\b") << QStringLiteral("a\\b") << false << false;
    // The path limit of 20 is the argument rules passes; the file name limit of 255 does not
    // depend on it. Both are inclusive: 20 and 255 units pass, 21 and 256 fail.
    QTest::newRow("20 units") << QString(20, QLatin1Char('p')) << true << true;
    QTest::newRow("21 units") << QString(21, QLatin1Char('p')) << true << false;
    QTest::newRow("255 units") << QString(255, QLatin1Char('p')) << true << false;
    QTest::newRow("256 units") << QString(256, QLatin1Char('p')) << false << false;
    // Code units, not characters: 128 emoji are 256 units.
    QTest::newRow("128 emoji") << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(128) << false << false;
}

void TestSafePath::rules()
{
    QFETCH(QString, text);
    QFETCH(bool, fileName);
    QFETCH(bool, relativePath);

    QCOMPARE(isSafeFileName(text), fileName);
    QCOMPARE(isSafeRelativePath(text, 20), relativePath);
}

QTEST_GUILESS_MAIN(TestSafePath)
#include "tst_safepath.moc"
