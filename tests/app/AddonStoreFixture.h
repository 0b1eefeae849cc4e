/*
 * Runs an AddonManager against a local server and a throwaway home folder. initTestCase yields the
 * identity that init needs; init prepares home, registry and peer, and start then builds the
 * manager on the peer's address. The free functions make peer replies, seed or read files and look
 * up catalog rows. Seed the index cache after init, because its path follows HOME.
 */
#pragma once

// Shared by the add-on manager tests: a fresh application data folder per test, a trusted loopback
// HTTPS peer standing in for the add-on service, and index documents.

#include "TestHttpPeer.h"
#include "TestTlsCertificate.h"
#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addonstore/AddonManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace addonstore_test {

inline const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");
inline const QByteArray kIndexPath = "/v1/index";

inline QByteArray indexDocument(const QJsonArray& addons, int schema = 1)
{
    return QJsonDocument(QJsonObject { { "schema", schema }, { "addons", addons } }).toJson();
}

inline TestHttpPeer::Response ok(const QByteArray& body, bool honourRanges = false)
{
    TestHttpPeer::Response response;
    response.body = body;
    response.honourRanges = honourRanges;
    return response;
}

inline TestHttpPeer::Response status(int code, const QByteArray& body = "error page")
{
    TestHttpPeer::Response response;
    response.status = code;
    response.body = body;
    return response;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QString cachedIndexPath()
{
    return QDir(ornik::addon::addonsDir()).filePath(QStringLiteral("index.json"));
}

// Writes the index cache, last modified `ageSeconds` ago.
inline bool writeCachedIndex(const QByteArray& bytes, qint64 ageSeconds)
{
    if (!writeFile(cachedIndexPath(), bytes))
        return false;
    // Writing stamps the file with the current time, so the age is set afterwards: 3600 dates it
    // one hour back, a negative age puts it in the future.
    QFile cache(cachedIndexPath());
    return cache.open(QIODevice::ReadWrite)
        && cache.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

// The first catalog row with this id; an empty map when none has it.
inline QVariantMap rowFor(const AddonManager& manager, const QString& id)
{
    for (const QVariant& row : manager.catalog()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id)
            return row.toMap();
    }
    return {};
}

// The test's own HOME (test mode keeps application data below it), a registry loaded from there, and
// an HTTPS peer whose self-signed certificate this process trusts.
class Fixture
{
public:
    static void initTestCase(QTemporaryDir& certificateFolder, TestTlsCertificate::Identity& identity)
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(certificateFolder.isValid());
        QString error;
        identity = TestTlsCertificate::make(certificateFolder.path(), &error);
        QVERIFY2(!identity.certificate.isNull(), qPrintable(error));
        TestTlsCertificate::trustInThisProcess(identity.certificate);
    }

    void init(const TestTlsCertificate::Identity& identity)
    {
        // Pool jobs left from an earlier test finish before HOME moves, so they cannot resolve
        // paths in the new folder.
        QThreadPool::globalInstance()->waitForDone();
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("HOME", QFile::encodeName(home->path()));
        // The added slash keeps a sibling such as /tmp/ab from passing as below /tmp/a.
        QVERIFY(ornik::addon::addonsDir().startsWith(home->path() + QLatin1Char('/')));
        ornik::addon::reloadAddonRegistry();
        peer = std::make_unique<TestHttpPeer>();
        QVERIFY(peer->listen(identity.certificate, identity.key));
    }

    void cleanup()
    {
        // The manager goes while its peer still exists, then pool work drains, then the peer goes.
        // The home folder stays until the next init or the fixture's end.
        manager.reset();
        QThreadPool::globalInstance()->waitForDone();
        peer.reset();
    }

    AddonManager& start(int indexTimeoutMs = AddonManager::kIndexTimeoutMs)
    {
        // Needs init first, for the peer. A second call in one test keeps home and peer, and
        // builds the new manager before destroying the old one, which ends references returned
        // earlier.
        manager = std::make_unique<AddonManager>(peer->url(QString::fromLatin1(kIndexPath)).toString(), kToken,
            nullptr, indexTimeoutMs);
        return *manager;
    }

    // Waits for the index request in flight, if any.
    bool settle() { return QTest::qWaitFor([this] { return !manager->refreshing(); }, 20000); }

    // Members are destroyed in reverse order: manager, peer, then the folder.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TestHttpPeer> peer;
    std::unique_ptr<AddonManager> manager;
};

} // namespace addonstore_test
