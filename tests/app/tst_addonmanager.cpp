/*
 * Runs AddonManager against a local HTTP peer and checks when it asks for the add-on index, what
 * it keeps after a failed or unreadable answer, and how index entries and installed packages
 * combine into catalogue rows. Most tests first put a cache file and a peer answer in place,
 * because the manager reads the cache and decides about its first request while it starts. They
 * then call settle() and compare the status, the rows, the peer's recorded requests and the cache
 * file. The catalogue rows test needs no peer and feeds the index in directly.
 */
#include "AddonStoreFixture.h"
#include "addons/CatalogTestFiles.h"
#include "addons/PackageInstaller.h"
#include "addonstore/AddonStoreSettings.h"
#include "addonstore/CompareVersions.h"

#include <QSignalSpy>

#include <limits>

using namespace addonstore_test;

class TestAddonManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void compareVersions_data();
    void compareVersions();
    void buildWithoutServiceOffersNoDownloads();
    void firstStartFetchesAndCachesTheIndex();
    void cacheAgeDecidesTheStartupRequest_data();
    void cacheAgeDecidesTheStartupRequest();
    void unreachableServiceKeepsTheCatalogue();
    void stalledServiceTimesOut();
    void unreadableFetchedIndexIsRejected_data();
    void unreadableFetchedIndexIsRejected();
    void unreadableYoungCacheWaitsForForcedRefresh();
    void oversizedIndexIsNotRead();
    void catalogueRows();

private:
    // The certificate folder and identity are made once and serve the whole run, while the fixture
    // is set up and cleaned up around each test. Being declared last, the fixture is also
    // destroyed first.
    QTemporaryDir certificateFolder_;
    TestTlsCertificate::Identity identity_;
    Fixture fixture_;
};

void TestAddonManager::initTestCase()
{
    Fixture::initTestCase(certificateFolder_, identity_);
}

void TestAddonManager::init()
{
    fixture_.init(identity_);
}

void TestAddonManager::cleanup()
{
    fixture_.cleanup();
}

void TestAddonManager::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The sign for a against b: -1 when a is older, 0 when equal, 1 when newer. It is compared
    // exactly, so another negative number in place of -1 fails.
    QTest::addColumn<int>("expected");
    QTest::newRow("missing part reads 0") << "1.2.0" << "1.2" << 0;
    QTest::newRow("numeric, not textual") << "1.9" << "1.10" << -1;
    // Only the part before the dash counts, so a beta and its final release compare as equal.
    QTest::newRow("suffix after dash ignored") << "1.0-beta" << "1.0" << 0;
    QTest::newRow("leading letter reads 0") << "v1" << "0" << 0;
    QTest::newRow("white space allowed") << " 2" << "1" << 1;
    QTest::newRow("empty part reads 0") << "1..2" << "1.0.2" << 0;
    // 99999999999 is above 4294967295, the largest unsigned 32-bit number, so the part counts as 0
    // instead of wrapping to some other value.
    QTest::newRow("beyond 32 bits reads 0") << "99999999999" << "0" << 0;
    QTest::newRow("longer is newer") << "1.2" << "1.2.1" << -1;
    QTest::newRow("newer") << "2.0" << "1.99" << 1;
}

void TestAddonManager::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(ornik::compareVersions(a, b), expected);
    // Swapping the arguments must flip the sign, so each row also tests the opposite order: 1.9
    // against 1.10 gives -1, and 1.10 against 1.9 gives 1.
    QCOMPARE(ornik::compareVersions(b, a), -expected);
}

// The committed build settings are empty: such a build never talks to a service, and says so.
void TestAddonManager::buildWithoutServiceOffersNoDownloads()
{
    // QSKIP leaves the test function, so a configured build skips the overload checks further down
    // too.
    if (!ornik::addon::kIndexUrl.isEmpty())
        QSKIP("this build was configured with an add-on service address");
    QVERIFY(ornik::addon::kClientToken.isEmpty());
    AddonManager manager;
    QCOMPARE(manager.status(), QStringLiteral("Downloads aren\u2019t available in this version."));
    QVERIFY(!manager.refreshing());
    QVERIFY(!QFile::exists(cachedIndexPath()));

    // The same through the overload, against a live peer: no request, and install does nothing.
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument({})));
    // The peer has a valid answer ready, so a request sent by mistake would succeed and be seen in
    // both the peer's list and the signal count.
    AddonManager empty(QString(), kToken);
    QSignalSpy catalogSpy(&empty, &AddonManager::catalogChanged);
    empty.refresh(true);
    empty.install(QStringLiteral("anything"));
    // No signal announces that nothing happened, so the event loop runs for a moment to let a
    // stray request arrive.
    QTest::qWait(100);
    QVERIFY(fixture_.peer->requests().isEmpty());
    QCOMPARE(catalogSpy.count(), 0);
    QVERIFY(empty.catalog().isEmpty());
}

void TestAddonManager::firstStartFetchesAndCachesTheIndex()
{
    // Indented with odd spacing: the cache must hold the body byte for byte, not a re-serialisation.
    const QByteArray body = "{ \"schema\" : 1,\n  \"addons\": [ {\"id\": \"a\", \"name\": \"A\"} ]  }\n";
    fixture_.peer->setResponse(kIndexPath, ok(body));
    // Capturing starts before the manager exists, so the token check at the end covers the lines
    // logged during start-up as well.
    ornik::test::LogCapture log;
    AddonManager& manager = fixture_.start();
    QSignalSpy catalogSpy(&manager, &AddonManager::catalogChanged);
    // Already true when start() returns: without a cache file the request begins at start-up, with
    // no call to refresh().
    QVERIFY(manager.refreshing());
    QVERIFY(fixture_.settle());

    QCOMPARE(fixture_.peer->requests().size(), 1);
    const TestHttpPeer::Request& request = fixture_.peer->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, kIndexPath);
    QCOMPARE(request.headers.value("x-ornik-client"), kToken.toUtf8());
    // The index is asked for whole, not as a partial download.
    QVERIFY(!request.headers.contains("range"));
    QCOMPARE(readFile(cachedIndexPath()), body);
    QCOMPARE(catalogSpy.count(), 1);
    QCOMPARE(manager.catalog().size(), 1);
    QCOMPARE(manager.status(), QString());

    // A forced refresh while one is in flight is ignored.
    manager.refresh(true);
    manager.refresh(true);
    QVERIFY(fixture_.settle());
    // One request from start-up and one for the two refresh calls; if the second call were
    // accepted, the count would be 3.
    QCOMPARE(fixture_.peer->requests().size(), 2);
    for (const QString& line : log.lines())
        QVERIFY2(!line.contains(kToken), qPrintable(line));
}

void TestAddonManager::cacheAgeDecidesTheStartupRequest_data()
{
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<int>("requests");
    // The limit is 6 x 3600 = 21600 s and belongs to the old side: an age of 21599 s sends
    // nothing, 21600 s sends one request.
    QTest::newRow("just under six hours") << 21599 << 0;
    QTest::newRow("six hours") << 21600 << 1;
    // A file time one hour ahead gives a negative age, which counts as young, so a clock that was
    // set back causes no request.
    QTest::newRow("in the future") << -3600 << 0;
}

void TestAddonManager::cacheAgeDecidesTheStartupRequest()
{
    QFETCH(int, ageSeconds);
    QFETCH(int, requests);
    QVERIFY(writeCachedIndex(indexDocument({ QJsonObject { { "id", "cached" } } }), ageSeconds));
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument({ QJsonObject { { "id", "fetched" } } })));

    AddonManager& manager = fixture_.start();
    QCOMPARE(manager.refreshing(), requests == 1);
    // The cached rows are there before any answer arrives, even when a request is under way.
    QCOMPARE(rowFor(manager, "cached").value("id").toString(), QStringLiteral("cached"));
    QVERIFY(fixture_.settle());
    QCOMPARE(fixture_.peer->requests().size(), requests);
    // A fetched index replaces the cached one. If the two were merged, the six-hour row would end
    // with 2 entries.
    QCOMPARE(manager.catalog().size(), 1);
    QCOMPARE(rowFor(manager, requests ? "fetched" : "cached").isEmpty(), false);
}

void TestAddonManager::unreachableServiceKeepsTheCatalogue()
{
    // 7 hours is past the six-hour limit, so the manager is sure to try the network at start-up.
    QVERIFY(writeCachedIndex(indexDocument({ QJsonObject { { "id", "cached" } } }), 7 * 3600));
    // The address is taken while the peer still listens; after close() nothing answers there and
    // the connection fails.
    const QString closedUrl = fixture_.peer->url(QString::fromLatin1(kIndexPath)).toString();
    fixture_.peer->close();

    AddonManager manager(closedUrl, kToken);
    QVERIFY(manager.refreshing());
    QSignalSpy catalogSpy(&manager, &AddonManager::catalogChanged);
    // This manager is a local one and not the fixture's, so the test waits for it by itself, for
    // up to 20 s.
    QVERIFY(QTest::qWaitFor([&] { return !manager.refreshing(); }, 20000));
    const QString prefix = QStringLiteral("Couldn\u2019t reach the download store: ");
    QVERIFY2(manager.status().startsWith(prefix), qPrintable(manager.status()));
    // Some text must follow the prefix, so the status also gives a reason for the failure.
    QVERIFY(manager.status().size() > prefix.size());
    QCOMPARE(catalogSpy.count(), 0);
    QCOMPARE(manager.catalog().size(), 1);
    QCOMPARE(rowFor(manager, "cached").value("state").toString(), QStringLiteral("available"));
}

// A service that accepts the request and never answers gives up after the timeout and leaves the store
// usable.
void TestAddonManager::stalledServiceTimesOut()
{
    TestHttpPeer::Response stall;
    stall.stall = true;
    // The queued answer is used up by the first request, and the standing one set below serves the
    // next. The order of the two requests thus decides which one stalls.
    fixture_.peer->enqueueResponse(kIndexPath, stall);
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument({ QJsonObject { { "id", "a" } } })));
    AddonManager& manager = fixture_.start(2000);  // room for the answered request on a busy machine
    QVERIFY(manager.refreshing());
    QVERIFY(fixture_.settle());
    QVERIFY2(manager.status().startsWith(QStringLiteral("Couldn\u2019t reach the download store: ")),
        qPrintable(manager.status()));
    QVERIFY(manager.catalog().isEmpty());

    // Works only if the timeout has ended the refreshing state, since a refresh during a running
    // request is ignored.
    manager.refresh(true);
    QVERIFY(fixture_.settle());
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 2);
    QCOMPARE(manager.status(), QString());
    QCOMPARE(manager.catalog().size(), 1);
}

void TestAddonManager::unreadableFetchedIndexIsRejected_data()
{
    QTest::addColumn<QByteArray>("body");
    // Well-formed and with a usable entry, so the schema number is the only ground for refusing
    // it.
    QTest::newRow("schema 2") << indexDocument({ QJsonObject { { "id", "new" } } }, 2);
    QTest::newRow("no schema") << QByteArray("{\"addons\": []}");
    QTest::newRow("not JSON") << QByteArray("<html>maintenance</html>");
    // Valid JSON whose top level is an array where an object is needed.
    QTest::newRow("array") << QByteArray("[1]");
}

void TestAddonManager::unreadableFetchedIndexIsRejected()
{
    QFETCH(QByteArray, body);
    const QByteArray cached = indexDocument({ QJsonObject { { "id", "cached" } } });
    // The file is new and therefore young, so start-up loads it without a request and the forced
    // refresh below is the first one to meet the bad body.
    QVERIFY(writeFile(cachedIndexPath(), cached));
    fixture_.peer->setResponse(kIndexPath, ok(body));
    AddonManager& manager = fixture_.start();
    QCOMPARE(manager.catalog().size(), 1);
    // Attached after the cache was loaded, so it counts only changes made by the refresh, of which
    // there must be none.
    QSignalSpy catalogSpy(&manager, &AddonManager::catalogChanged);

    manager.refresh(true);
    QVERIFY(fixture_.settle());
    QCOMPARE(manager.status(), QStringLiteral("The download store returned something this version can\u2019t read."));
    QCOMPARE(catalogSpy.count(), 0);
    QCOMPARE(rowFor(manager, "cached").isEmpty(), false);
    // The cache keeps the last index that was read, so a portal's page does not empty the next start.
    QCOMPARE(readFile(cachedIndexPath()), cached);
    // The first manager is destroyed before the next one starts, so the row found below can only
    // come from the cache file.
    fixture_.manager.reset();
    AddonManager& next = fixture_.start();
    QVERIFY(fixture_.settle());
    QCOMPARE(rowFor(next, "cached").isEmpty(), false);
}

void TestAddonManager::unreadableYoungCacheWaitsForForcedRefresh()
{
    QVERIFY(writeFile(cachedIndexPath(), "{ broken"));
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument({ QJsonObject { { "id", "a" } } })));
    AddonManager& manager = fixture_.start();
    // The age alone decides about the start-up request. A broken file that was just written still
    // counts as young, so the catalogue stays empty, with no error shown, until a forced refresh.
    QVERIFY(!manager.refreshing());
    QVERIFY(manager.catalog().isEmpty());
    QCOMPARE(manager.status(), QString());

    manager.refresh(true);
    QVERIFY(fixture_.settle());
    QCOMPARE(fixture_.peer->requests().size(), 1);
    QCOMPARE(manager.catalog().size(), 1);
}

// An index answer past 8 MiB is stopped and not read, even when it is a valid index; the catalogue and the
// cache stay as they were. A cache file past the cap is not read at start-up either.
void TestAddonManager::oversizedIndexIsNotRead()
{
    const QByteArray cached = indexDocument({ QJsonObject { { "id", "cached" } } });
    QVERIFY(writeFile(cachedIndexPath(), cached));
    QByteArray huge = indexDocument({ QJsonObject { { "id", "huge" } } });
    // Spaces after the document are legal JSON, so the padded body is still a valid index and only
    // its size, one byte over the cap, can get it refused.
    huge.append(QByteArray(AddonManager::kMaxIndexBytes + 1 - huge.size(), ' '));
    fixture_.peer->setResponse(kIndexPath, ok(huge));
    AddonManager& manager = fixture_.start();

    manager.refresh(true);
    QVERIFY(fixture_.settle());
    QCOMPARE(manager.status(), QStringLiteral("The download store sent a list larger than 8 MiB; it wasn\u2019t read."));
    QVERIFY(!rowFor(manager, "cached").isEmpty());
    QVERIFY(rowFor(manager, "huge").isEmpty());
    QCOMPARE(readFile(cachedIndexPath()), cached);

    // One byte less is read.
    huge.chop(1);
    fixture_.peer->setResponse(kIndexPath, ok(huge));
    manager.refresh(true);
    QVERIFY(fixture_.settle());
    QCOMPARE(manager.status(), QString());
    QVERIFY(!rowFor(manager, "huge").isEmpty());

    fixture_.manager.reset();
    // One space brings the file back to one byte over the cap. The earlier manager is gone by now
    // and cannot write over it.
    QVERIFY(writeFile(cachedIndexPath(), huge + ' '));
    // Should the start send a request, the answer does not hold "huge" either, so that row could
    // only come from the cache file.
    fixture_.peer->setResponse(kIndexPath, ok(cached));
    AddonManager& next = fixture_.start();
    QVERIFY(rowFor(next, "huge").isEmpty());
}

void TestAddonManager::catalogueRows()
{
    const QString here = ornik::addon::currentPlatform();
    // Picks a platform that is certainly not the current one, so the expected rows are the same
    // wherever the test runs.
    const QString other = here == QLatin1String("linux-arm64") ? QStringLiteral("linux-x64") : QStringLiteral("linux-arm64");
    const QJsonArray addons {
        QJsonObject { { "id", "full" }, { "name", "Full" }, { "description", "d" }, { "details", "dd" },
            { "author", "au" }, { "license", "OFL" }, { "kind", "fonts" }, { "version", "1.2" },
            { "downloadSize", 1000 }, { "installedSize", 2500 }, { "platforms", QJsonArray {} },
            { "provides",
                QJsonArray { QJsonObject { { "kind", "fonts" }, { "items", 3 } },
                    QJsonObject { { "kind", "fonts" }, { "items", 2 } }, QJsonObject { { "kind", "" }, { "items", 1 } } } } },
        QJsonObject { { "id", "elsewhere" }, { "platforms", QJsonArray { other } } },
        QJsonObject { { "id", "both" }, { "platforms", QJsonArray { other, here } }, { "version", "1.10" } },
        QJsonObject { { "id", "bare" } },
        QJsonObject { { "id", "stickers" }, { "kind", "stickers" } },
        // Counts whose sum no int holds, and one below 0.
        QJsonObject { { "id", "counts" },
            { "provides",
                QJsonArray { QJsonObject { { "items", 2147483647 } }, QJsonObject { { "items", 2147483647 } },
                    QJsonObject { { "items", -5 } } } } },
        QJsonObject { { "id", "negative" }, { "provides", QJsonArray { QJsonObject { { "items", -5 } } } } },
    };

    // Installed: "full" at 1.2.0, "both" at 1.9, and "local" (not offered) with a fonts folder.
    const auto record = [](const QString& id, const QString& version) {
        QVERIFY(QDir().mkpath(QDir(ornik::addon::addonInstallDir(id)).filePath("fonts")));
        ornik::addon::PackageInfo info;
        info.id = id;
        info.version = version;
        info.provides.append({ QStringLiteral("fonts"), QStringLiteral("fonts"), 1 });
        QString error;
        QVERIFY2(ornik::addon::recordInstalledAddon(info, &error), qPrintable(error));
    };
    record("full", "1.2.0");
    record("both", "1.9");
    record("local", "1");
    // The records were written behind the registry's back, so it has to be read again before rows
    // are built from it.
    ornik::addon::reloadAddonRegistry();

    // Without an address no request is sent, and the rows come only from the index passed to
    // applyIndex() below.
    AddonManager manager(QString(), kToken);
    QSignalSpy catalogSpy(&manager, &AddonManager::catalogChanged);
    manager.applyIndex(indexDocument(addons), false);
    QCOMPARE(catalogSpy.count(), 1);

    const QVariantList rows = manager.catalog();
    QStringList ids;
    for (const QVariant& row : rows) {
        // A row has all 16 keys even when its entry gives just an id, so a reader of the rows need
        // not test for missing ones.
        QCOMPARE(row.toMap().size(), 16);
        ids.append(row.toMap().value("id").toString());
    }
    // Index order is kept. "elsewhere" is left out because its platforms don't include this one,
    // and "local" because the index doesn't offer it; an empty or absent platform list means the
    // entry fits everywhere.
    QCOMPARE(ids, (QStringList { "full", "both", "bare", "stickers", "counts", "negative" }));
    // 2147483647 + 2147483647 is more than an int can hold, so the total stops at the largest int
    // instead of wrapping to a negative number.
    QCOMPARE(rows.at(4).toMap().value("items").toInt(), std::numeric_limits<int>::max());
    // A total below 0 is shown as 0.
    QCOMPARE(rows.at(5).toMap().value("items").toInt(), 0);

    const QVariantMap full = rows.at(0).toMap();
    // Items add up over all provides entries, 3 + 2 + 1 = 6, including the one with an empty kind,
    // while kinds leaves that one out and keeps the duplicate. The state is "installed" because
    // 1.2.0 and 1.2 compare as equal.
    const QVariantMap expectedFull { { "id", "full" }, { "name", "Full" }, { "description", "d" }, { "details", "dd" },
        { "author", "au" }, { "license", "OFL" }, { "kind", "fonts" }, { "version", "1.2" },
        { "kinds", QStringList { "fonts", "fonts" } }, { "installedVersion", "1.2.0" }, { "downloadSize", 1000.0 },
        { "installedSize", 2500.0 }, { "items", 6 }, { "state", "installed" }, { "error", "" }, { "platform", "" } };
    QCOMPARE(full, expectedFull);

    const QVariantMap both = rows.at(1).toMap();
    // This is the first platform in the entry's list, although the add-on also fits the current
    // one.
    QCOMPARE(both.value("platform").toString(), other);
    // 1.9 is older than 1.10 when parts compare as numbers; compared as text it would look newer
    // and no update would be offered.
    QCOMPARE(both.value("state").toString(), QStringLiteral("update-available"));
    QCOMPARE(both.value("installedVersion").toString(), QStringLiteral("1.9"));

    const QVariantMap bare = rows.at(2).toMap();
    // With neither provides nor a kind, the list holds one empty string and is not empty.
    QCOMPARE(bare.value("kinds").toStringList(), QStringList { QString() });
    QCOMPARE(bare.value("state").toString(), QStringLiteral("available"));
    QCOMPARE(bare.value("items").toInt(), 0);
    QCOMPARE(bare.value("downloadSize").toDouble(), 0.0);
    QCOMPARE(bare.value("version").toString(), QString());

    QCOMPARE(manager.firstAddonForKind("fonts"), QStringLiteral("full"));
    // This entry has no provides, so its own kind is enough for it to be found.
    QCOMPARE(manager.firstAddonForKind("stickers"), QStringLiteral("stickers"));
    // The kind must match in case, and no match gives an empty string.
    QCOMPARE(manager.firstAddonForKind("Fonts"), QString());
    // hasKind asks the registry, never the index.
    QVERIFY(manager.hasKind("fonts"));
    // The index offers a stickers add-on, but none is installed.
    QVERIFY(!manager.hasKind("stickers"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAddonManager)
#include "tst_addonmanager.moc"
