/*
 * Checks which signing key ends up in which binary: the key linked into this test must be the
 * public half of the test PEM, while the application executable, read as raw bytes, must hold the
 * release key and not the test one.
 */
#include "addons/SigningPublicKey.h"

#include "addons/TestPackageWriter.h"

#include <QFile>
#include <QtTest>

class TestSigningKey : public QObject
{
    Q_OBJECT

private slots:
    void testsLinkTheCommittedTestKey();
    void applicationCarriesOnlyTheReleaseKey();
};

void TestSigningKey::testsLinkTheCommittedTestKey()
{
    const QByteArray linked(reinterpret_cast<const char*>(ornik::addon::kSigningPublicKey), 32);
    QCOMPARE(linked, TestPackageWriter::publicKeyOf(TestPackageWriter::testKeyPem()));
}

void TestSigningKey::applicationCarriesOnlyTheReleaseKey()
{
    QFile executable(QStringLiteral(ORNIK_APP_EXECUTABLE));
    QVERIFY2(executable.open(QIODevice::ReadOnly), qPrintable(executable.fileName()));
    const QByteArray image = executable.readAll();
    const QByteArray testKey(reinterpret_cast<const char*>(ornik::addon::kSigningPublicKey), 32);
    const QByteArray releaseKey
        = QByteArray::fromHex("e44b73d7742c9e6cac3d41f7837a964907ec3f0c714b396e95eba8b81fb6c593");
    QVERIFY(image.contains(releaseKey));
    // The needle is this binary's own linked key, so the check relies on the first test having
    // shown it to be the test key.
    QVERIFY(!image.contains(testKey));
}

QTEST_GUILESS_MAIN(TestSigningKey)
#include "tst_signingkey.moc"
