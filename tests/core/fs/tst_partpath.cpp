#include "fs/PartPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::fs;

class TestPartPath : public QObject
{
    Q_OBJECT

private slots:
    // Two targets whose names differ only past the cut get part files of their own, each a name the
    // folder takes, in the target's folder, cut between characters (an emoji's two halves stay together).
    void longNamesGetTheirOwnPartFile_data()
    {
        QTest::addColumn<QString>("stem"); // the targets are stem + "a.mp4" and stem + "b.mp4"
        QTest::newRow("Latin") << QString(246, u'x');
        QTest::newRow("three-byte letters") << QString(82, QChar(0x65E5));
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(61) + "xx";
    }

    void longNamesGetTheirOwnPartFile()
    {
        QFETCH(QString, stem);
        QTemporaryDir folder;
        QStringList parts;
        for (const QString& name : {stem + "a.mp4", stem + "b.mp4"}) {
            QVERIFY(QFile::encodeName(name).size() <= 255);
            const QString part = partPathFor(folder.filePath(name));
            QVERIFY2(part.startsWith(folder.path() + '/') && part.endsWith(".part"), qPrintable(part));
            const QString partName = part.mid(folder.path().size() + 1);
            QVERIFY(QFile::encodeName(partName).size() <= 255);
            QCOMPARE(QString::fromUtf8(QFile::encodeName(partName)), partName);
            QFile file(part);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            parts << part;
        }
        QVERIFY(parts.at(0) != parts.at(1));
        QCOMPARE(partPathFor(folder.filePath(stem + "a.mp4")), parts.at(0));
    }

    void shortNamesTakePart()
    {
        QCOMPARE(partPathFor("/tmp/clip.mp4"), QStringLiteral("/tmp/clip.mp4.part"));
        const QString longest = "/tmp/" + QString(246, u'x') + ".mp4"; // 250 bytes: 255 with ".part"
        QCOMPARE(partPathFor(longest), longest + ".part");
    }
};

QTEST_GUILESS_MAIN(TestPartPath)
#include "tst_partpath.moc"
