/*
 * Writes a four-byte file and a JSON record holding a digest that is not the file's, then asks
 * VerifiedDigests for the digest. The answer shows which way was taken: the recorded value means
 * the record matched, the real SHA-256 means the file was hashed. Each data row varies the
 * recorded size or modification time.
 */
#include "project/Sha256.h"
#include "project/VerifiedDigests.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::bundle;

// The digest record beside an extracted folder: a digest is taken from it only while the file's size and
// modification time are the recorded ones; numbers no record of ours holds count as no match.
class TestVerifiedDigests : public QObject
{
    Q_OBJECT

private slots:
    void recordedNumbers_data()
    {
        QTest::addColumn<QJsonValue>("size");
        QTest::addColumn<QJsonValue>("modifiedMs");
        QTest::addColumn<bool>("trusted");
        // Columns hold placeholders: "size" and "modified" stand for the file's own numbers.
        QTest::newRow("its own numbers") << QJsonValue("size") << QJsonValue("modified") << true;
        QTest::newRow("size 1e300") << QJsonValue(1e300) << QJsonValue("modified") << false;
        QTest::newRow("size -1e300") << QJsonValue(-1e300) << QJsonValue("modified") << false;
        // One above the largest signed 64-bit value. That maximum itself rounds to 2^63 as a
        // double, so a check of the form "value <= double(max)" would let this through to an
        // overflowing conversion.
        QTest::newRow("size 2^63") << QJsonValue(9223372036854775808.0) << QJsonValue("modified") << false;
        // Becomes 4.5 for the four-byte file; cutting it to an integer before comparing would give
        // 4 and a false match.
        QTest::newRow("size a fraction above") << QJsonValue("size+0.5") << QJsonValue("modified") << false;
        // The right digits as a JSON string; the lambda in recordedNumbers passes it on unchanged
        // because it is no placeholder.
        QTest::newRow("size text") << QJsonValue("4") << QJsonValue("modified") << false;
        QTest::newRow("modified 1e300") << QJsonValue("size") << QJsonValue(1e300) << false;
        QTest::newRow("modified -1e19") << QJsonValue("size") << QJsonValue(-1e19) << false;
    }

    void recordedNumbers()
    {
        QFETCH(QJsonValue, size);
        QFETCH(QJsonValue, modifiedMs);
        QFETCH(bool, trusted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("media/0"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("media"))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("four") == 4);
        // Closing flushes the bytes, so the size and modification time read next are those
        // digestOf will meet.
        file.close();
        const QFileInfo info(path);
        const auto number = [&info](const QJsonValue& value) {
            if (value == QJsonValue("size"))
                return QJsonValue(double(info.size()));
            if (value == QJsonValue("size+0.5"))
                return QJsonValue(double(info.size()) + 0.5);
            if (value == QJsonValue("modified"))
                return QJsonValue(double(info.lastModified().toMSecsSinceEpoch()));
            return value;
        };
        // A digest that is not the file's: taken only from the record.
        const QByteArray recorded(32, '\x5a');
        // The key "0" is the file's name inside the media folder, and the same name is passed to
        // digestOf.
        const QJsonObject record{{"0", QJsonObject{{"size", number(size)},
                                                   {"modifiedMs", number(modifiedMs)},
                                                   {"sha256", QString::fromLatin1(recorded.toHex())}}}};
        const QString recordPath = VerifiedDigests::recordPathFor(dir.filePath(QStringLiteral("media")));
        QFile out(recordPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(record).toJson());
        out.close();

        VerifiedDigests digests = VerifiedDigests::load(recordPath);
        Sha256 hash;
        hash.addData(QByteArrayView("four"));
        QCOMPARE(digests.digestOf(QStringLiteral("0"), path), trusted ? recorded : hash.result());
    }
};

QTEST_GUILESS_MAIN(TestVerifiedDigests)

#include "tst_verifieddigests.moc"
