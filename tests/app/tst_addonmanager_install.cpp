/*
 * Drives AddonManager through downloading, resuming, cancelling, installing and removing packages
 * that are built in memory and served by a local HTTPS peer. A test first scripts the peer's
 * replies, then starts the manager on an index, triggers an action and waits for it to end before
 * it looks at the row, the disk, the catalogues and the peer's request counts. A queued reply
 * answers one request, and the reply set for a path answers those after it. Row errors and status
 * texts are compared word for word, so a changed sentence in the manager has to be changed here
 * too.
 */
#include "AddonStoreFixture.h"
#include "addons/AddonLock.h"
#include "addons/FontCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TestPackageWriter.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace ornik;

using namespace addonstore_test;

namespace {

const QByteArray kPackagePath = "/packages/pack.ornikpkg";
// packageWriter() packs these two names and the catalogue checks below look for them, so both
// sides have to use the same constants.
const QString kFamily = QStringLiteral("Ornik Store Test");
const QString kStickerPack = QStringLiteral("store-test-stickers");
const QString kDownloadFailed = QStringLiteral("Download failed. Check your connection and try again.");

// A signed package providing `kinds` ("fonts" a real font family, "stickers" a sticker pack, other kinds
// a folder with one file), padded with `padBytes` incompressible bytes.
TestPackageWriter packageWriter(const QString& id, const QStringList& kinds, qint64 padBytes = 0)
{
    TestPackageWriter writer;
    writer.metadata.insert("id", id);
    writer.metadata.insert("version", "1.0.0");
    QJsonArray provides;
    for (const QString& kind : kinds) {
        // "root" is the folder inside the package that holds the kind's files. It equals the
        // kind's name, so the paths added below have to begin with it.
        provides.append(QJsonObject { { "kind", kind }, { "root", kind }, { "items", 1 } });
        if (kind == QLatin1String("fonts")) {
            writer.add("fonts/store/family.json",
                QJsonDocument(QJsonObject { { "family", kFamily },
                                  { "faces", QJsonArray { QJsonObject { { "file", "f.ttf" }, { "weight", 400 } } } } })
                    .toJson());
            // The font is read from the system, so the DejaVu fonts must be installed at this
            // path. The catalogue is searched for the name in family.json, which differs from the
            // font's own family name.
            writer.add("fonts/store/f.ttf", readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        } else if (kind == QLatin1String("stickers")) {
            writer.add("stickers/store/pack.json",
                QJsonDocument(QJsonObject { { "id", kStickerPack },
                                  { "stickers", QJsonArray { QJsonObject { { "id", "a" }, { "file", "a.png" } } } } })
                    .toJson());
            // These bytes are no real image; the tests look for the pack's id and never draw the
            // sticker.
            writer.add("stickers/store/a.png", QByteArray("png"));
        } else {
            writer.add(kind + "/readme.txt", kind.toUtf8());
        }
    }
    writer.metadata.insert("provides", provides);
    // The padding sets a lower limit for the package size that compression cannot undercut, which
    // the tests on cut and cancelled transfers depend on. It lies outside the folders named in
    // "provides".
    if (padBytes > 0)
        writer.add("pad.bin", TestPackageWriter::randomBytes(padBytes, 7));
    return writer;
}

// Asks the live catalogue and not the disk, so the answer changes only once the catalogue has been
// reloaded.
bool fontInstalled()
{
    return fontFamilyForName(kFamily) != nullptr;
}

bool stickersInstalled()
{
    for (const ornik::StickerPack& pack : ornik::stickerPacks()) {
        if (pack.id == kStickerPack)
            return true;
    }
    return false;
}

// Records, at each kindChanged, the kind and whether the test font and sticker pack are in their
// catalogues at that moment.
void logReloads(AddonManager& manager, QStringList* log)
{
    // The booleans are written as 1 or 0, giving entries such as "fonts font:1 stickers:0". `log`
    // has to outlive the signals the manager may still send; the connection itself ends with the
    // manager.
    QObject::connect(&manager, &AddonManager::kindChanged, &manager, [log](const QString& kind) {
        log->append(QStringLiteral("%1 font:%2 stickers:%3").arg(kind).arg(fontInstalled()).arg(stickersInstalled()));
    });
}

// Has to follow the manager's own naming of unfinished downloads, for example
// "pack-1.0.0.ornikpkg.part". Tests cut the last five characters, ".part", to get the path of the
// finished package.
QString partPath(const QString& id, const QString& version = QStringLiteral("1.0.0"))
{
    return QDir(ornik::addon::addonDownloadCacheDir()).filePath(QStringLiteral("%1-%2.ornikpkg.part").arg(id, version));
}

} // namespace

class TestAddonManagerInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row too, so rows of one test do not share
    // a manager.
    void init();
    void cleanup();

    void resumesACutDownloadAndReloadsKinds();
    void unknownDownloadSizeReportsZero_data();
    void unknownDownloadSizeReportsZero();
    void resumeUsesOnlyBytesThatContinueThePart_data();
    void resumeUsesOnlyBytesThatContinueThePart();
    void forbiddenRefreshesOnce();
    void missingUrlWaitsForOneRefresh();
    void cancelDownloadKeepsThePart();
    void cancelInstallDeletesThePackage();
    void uninstallRemovesAndReloads();
    void anotherWindowsInstallHoldsTheAddon();
    void runtimeKindsNeedRestartOnlyWhenLoaded_data();
    void runtimeKindsNeedRestartOnlyWhenLoaded();
    void startupSweepsFinishedPackages();
    void unsafeIdsAndAddressesAreRefused_data();
    void unsafeIdsAndAddressesAreRefused();
    void packageUnlikeItsEntryIsRefused_data();
    void packageUnlikeItsEntryIsRefused();
    void downloadPastItsListedSizeStops_data();
    void downloadPastItsListedSizeStops();

private:
    // Serves an index with `entries` and starts the manager on it.
    AddonManager& startWith(const QJsonArray& entries);
    // "downloadSize" is the exact length of `package`. Tests that need another size, no address or
    // another version change the returned object before they serve it.
    QJsonObject entry(const QString& id, const QByteArray& package, const QByteArray& path = kPackagePath) const;
    // Waits until no index request is in flight and `id` is neither downloading nor installing.
    bool waitIdle(const QString& id);
    // Looks at the fixture's manager only; rows of a second manager have to be read with rowFor().
    QString state(const QString& id) const { return rowFor(*fixture_.manager, id).value("state").toString(); }
    // Whether `id` is recorded and its folder holds exactly what `writer` packs.
    bool installedAs(const QString& id, const TestPackageWriter& writer) const;

    // One certificate identity is made for the whole run, and each test's fixture is set up with
    // it.
    QTemporaryDir certificateFolder_;
    TestTlsCertificate::Identity identity_;
    Fixture fixture_;
};

void TestAddonManagerInstall::initTestCase()
{
    Fixture::initTestCase(certificateFolder_, identity_);
}

void TestAddonManagerInstall::init()
{
    fixture_.init(identity_);
}

void TestAddonManagerInstall::cleanup()
{
    fixture_.cleanup();
}

AddonManager& TestAddonManagerInstall::startWith(const QJsonArray& entries)
{
    // The index has to be in place before start(), because the manager requests it on starting.
    // After this call the peer has therefore counted one index request, which later counts build
    // on.
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument(entries)));
    AddonManager& manager = fixture_.start();
    fixture_.settle();
    return manager;
}

QJsonObject TestAddonManagerInstall::entry(const QString& id, const QByteArray& package, const QByteArray& path) const
{
    return QJsonObject { { "id", id }, { "version", "1.0.0" }, { "downloadSize", double(package.size()) },
        { "url", fixture_.peer->url(QString::fromLatin1(path)).toString() } };
}

// Call it after install(), which has marked the row or begun a refresh by the time it returns;
// before that it would be true at once. The refresh counts as busy because a row stays "available"
// while its install waits for a new index. Returns false after 60 seconds.
bool TestAddonManagerInstall::waitIdle(const QString& id)
{
    return QTest::qWaitFor(
        [&] {
            const QString current = state(id);
            return !fixture_.manager->refreshing() && current != QLatin1String("downloading")
                && current != QLatin1String("installing");
        },
        60000);
}

bool TestAddonManagerInstall::installedAs(const QString& id, const TestPackageWriter& writer) const
{
    const ornik::addon::InstalledAddon* installed = ornik::addon::installedAddon(id);
    // Compares whole trees, so an extra file fails as well as a missing one. The fixed number
    // limits this check to packages that keep packageWriter()'s "1.0.0".
    return installed && installed->version == QLatin1String("1.0.0")
        && TestPackageWriter::readTree(ornik::addon::addonInstallDir(id)) == writer.installedTree();
}

// A body cut after 40 % fails with a plain sentence (Qt's text, which names the address, goes to the log
// only) and keeps the bytes; the next install asks for the rest, installs, and reloads the font and then
// the sticker catalogue.
void TestAddonManagerInstall::resumesACutDownloadAndReloadsKinds()
{
    const TestPackageWriter writer = packageWriter("pack", { "fonts", "stickers" }, 256 * 1024);
    const QByteArray package = writer.build();
    // Multiplying before dividing keeps the whole-number result exact to the byte: 270,000 bytes
    // would be cut at 108,000, and the resumed request would then ask for "bytes=108000-".
    const qint64 cut = package.size() * 4 / 10;
    TestHttpPeer::Response cutShort = ok(package, true);
    cutShort.cutAfterBytes = cut;
    // The queued reply is used up by the first attempt, so the second attempt gets the complete
    // one that honours ranges.
    fixture_.peer->enqueueResponse(kPackagePath, cutShort);
    fixture_.peer->setResponse(kPackagePath, ok(package, true));
    AddonManager& manager = startWith({ entry("pack", package) });
    QVERIFY(!fontInstalled() && !stickersInstalled());

    QStringList statesSeen;
    // Pairs the announced phase with the row's state at that moment, which shows that the row is
    // changed before the signal goes out.
    connect(&manager, &AddonManager::progressChanged, this,
        [&](const QString& id, double, const QString& phase) { statesSeen.append(phase + ':' + state(id)); });
    // Must be registered before the warning appears, and the test fails if it never does. The
    // pattern ends before the reason, so Qt's wording does not matter.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[addons\\] download of pack failed ")));
    manager.install("pack");
    // There was no event loop between the two calls, so install() has to set the state itself
    // before it returns.
    QCOMPARE(state("pack"), QStringLiteral("downloading"));
    QVERIFY(waitIdle("pack"));
    const QVariantMap failed = rowFor(manager, "pack");
    QCOMPARE(failed.value("state").toString(), QStringLiteral("failed"));
    QCOMPARE(failed.value("error").toString(), kDownloadFailed);
    QCOMPARE(manager.status(), kDownloadFailed);
    // The part holds exactly the bytes that were sent, and its size is the offset the next request
    // starts from.
    QCOMPARE(QFileInfo(partPath("pack")).size(), cut);

    QList<double> fractions;
    QStringList reloads;
    connect(&manager, &AddonManager::progressChanged, this, [&](const QString&, double fraction, const QString& phase) {
        if (phase == QLatin1String("Downloading"))
            fractions.append(fraction);
    });
    logReloads(manager, &reloads);
    statesSeen.clear();
    manager.install("pack");
    // A new attempt clears the old error at once, before the peer has answered.
    QCOMPARE(rowFor(manager, "pack").value("error").toString(), QString());
    QVERIFY(waitIdle("pack"));

    // The package request being the last one also shows that the resumed download caused no
    // further index request.
    const TestHttpPeer::Request& resumed = fixture_.peer->requests().last();
    QCOMPARE(resumed.path, kPackagePath);
    QCOMPARE(resumed.headers.value("range"), "bytes=" + QByteArray::number(cut) + '-');
    QCOMPARE(state("pack"), QStringLiteral("installed"));
    QVERIFY(installedAs("pack", writer));
    QVERIFY(!QFile::exists(partPath("pack")));
    QVERIFY(!QFile::exists(partPath("pack").chopped(5)));
    // At the "fonts" signal the sticker catalogue has not been reloaded yet, hence stickers:0. At
    // "stickers" both are in.
    QCOMPARE(reloads, (QStringList { "fonts font:1 stickers:0", "stickers font:1 stickers:1" }));
    QVERIFY(manager.hasKind("fonts") && manager.hasKind("stickers"));

    QVERIFY(!fractions.isEmpty());
    // Progress counts the bytes already on disk, so the resumed download begins at about 0.4 of
    // the whole package and not at 0.
    QVERIFY2(fractions.first() >= double(cut) / package.size(), qPrintable(QString::number(fractions.first())));
    for (double fraction : fractions)
        QVERIFY(fraction <= 1.0);
    QCOMPARE(fractions.last(), 1.0);
    QVERIFY(statesSeen.contains("Downloading:downloading"));
    QCOMPARE(statesSeen.last(), QStringLiteral("Installing:installing"));
}

// A size of zero and no size at all have to behave alike: the download goes through and its
// progress stays at 0.
void TestAddonManagerInstall::unknownDownloadSizeReportsZero_data()
{
    QTest::addColumn<bool>("sizeGiven");
    QTest::newRow("zero") << true;
    QTest::newRow("missing") << false;
}

void TestAddonManagerInstall::unknownDownloadSizeReportsZero()
{
    QFETCH(bool, sizeGiven);
    const TestPackageWriter writer = packageWriter("pack", { "misc" }, 512 * 1024);
    const QByteArray package = writer.build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    QJsonObject offered = entry("pack", package);
    // entry() has filled in the real size, so each row has to overwrite or remove it.
    if (sizeGiven)
        offered.insert("downloadSize", 0);
    else
        offered.remove("downloadSize");
    AddonManager& manager = startWith({ offered });

    QList<double> fractions;
    connect(&manager, &AddonManager::progressChanged, this, [&](const QString&, double fraction, const QString& phase) {
        if (phase == QLatin1String("Downloading"))
            fractions.append(fraction);
    });
    manager.install("pack");
    QVERIFY(waitIdle("pack"));
    QCOMPARE(state("pack"), QStringLiteral("installed"));
    QVERIFY(!fractions.isEmpty());
    // Each report is compared with 0.0. With no total there is no fraction to give, and dividing
    // by the listed zero would yield infinity or no number.
    QCOMPARE(fractions, QList<double>(fractions.size(), 0.0));
}

// A ".part" file left by an earlier attempt, and how the service answers the ranged request: only
// bytes that continue the ".part" reach it, and the package is installed by the next attempt at the
// latest.
void TestAddonManagerInstall::resumeUsesOnlyBytesThatContinueThePart_data()
{
    QTest::addColumn<QString>("part"); // "prefix", "garbage", "oversized"
    QTest::addColumn<int>("firstStatus"); // 0: the package, ranges honoured; 200: the whole package
    QTest::addColumn<bool>("firstFails");
    QTest::addColumn<qint64>("partAfterFailure"); // -1: gone
    // `partAfterFailure` is read only when `firstFails` is true, so the 0 in this row and the next
    // has no meaning.
    QTest::newRow("206 continues the part") << "prefix" << 0 << false << qint64(0);
    // The 1,000 bytes of the part do not belong to the package. A 200 carries the whole package,
    // so adding it to them would give a broken file; the part has to be emptied first.
    QTest::newRow("200 to a ranged request starts over") << "garbage" << 200 << false << qint64(0);
    // The part is the package and 8 bytes more. For a package of 66,000 bytes the request is
    // "bytes=66008-", which starts past the end and cannot be met. Keeping the part would repeat
    // that on each attempt.
    QTest::newRow("416 discards the part") << "oversized" << 0 << true << qint64(-1);
    // The error reply has a body of 4,000 bytes. Appended, it would make the part 5,000 bytes
    // long; it has to stay at 1,000.
    QTest::newRow("error body stays out") << "prefix" << 500 << true << qint64(1000);
}

void TestAddonManagerInstall::resumeUsesOnlyBytesThatContinueThePart()
{
    QFETCH(QString, part);
    QFETCH(int, firstStatus);
    QFETCH(bool, firstFails);
    QFETCH(qint64, partAfterFailure);
    const TestPackageWriter writer = packageWriter("pack", { "misc" }, 64 * 1024);
    const QByteArray package = writer.build();
    QByteArray partBytes = package.left(1000);
    if (part == QLatin1String("garbage"))
        partBytes = QByteArray(1000, 'x');
    else if (part == QLatin1String("oversized"))
        partBytes = package + "trailing";
    QVERIFY(writeFile(partPath("pack"), partBytes));

    // For status 0 nothing is queued, so the first request already meets the reply that honours
    // ranges.
    if (firstStatus == 200)
        fixture_.peer->enqueueResponse(kPackagePath, ok(package));
    else if (firstStatus != 0)
        fixture_.peer->enqueueResponse(kPackagePath, status(firstStatus, QByteArray(4000, 'e')));
    fixture_.peer->setResponse(kPackagePath, ok(package, true));
    AddonManager& manager = startWith({ entry("pack", package) });

    manager.install("pack");
    QVERIFY(waitIdle("pack"));
    // The offset comes from the size of the part alone. Whether its bytes fit is not known at this
    // point, so the garbage row also asks for "bytes=1000-".
    QCOMPARE(fixture_.peer->requests().last().headers.value("range"),
        "bytes=" + QByteArray::number(partBytes.size()) + '-');
    QCOMPARE(manager.status().isEmpty(), !firstFails);
    if (firstFails) {
        QCOMPARE(state("pack"), QStringLiteral("failed"));
        if (partAfterFailure < 0)
            QVERIFY(!QFile::exists(partPath("pack")));
        else
            QCOMPARE(readFile(partPath("pack")), partBytes);
        // After the 416 this attempt starts from nothing; after the 500 it continues from the
        // 1,000 bytes that were kept.
        manager.install("pack");
        QVERIFY(waitIdle("pack"));
    }
    QCOMPARE(state("pack"), QStringLiteral("installed"));
    QVERIFY(installedAs("pack", writer));
}

// The first 403 of an id refreshes the index once and resumes; a second 403 fails with the reply's
// error and refreshes nothing, and so does every later 403 of that id.
void TestAddonManagerInstall::forbiddenRefreshesOnce()
{
    const TestPackageWriter writer = packageWriter("pack", { "misc" });
    const QByteArray package = writer.build();
    // Both add-ons begin with a part of 100 bytes, which shows that a 403 neither discards it nor
    // makes the retry start over.
    QVERIFY(writeFile(partPath("pack"), package.left(100)));
    QVERIFY(writeFile(partPath("denied"), package.left(100)));
    fixture_.peer->enqueueResponse(kPackagePath, status(403));
    fixture_.peer->setResponse(kPackagePath, ok(package, true));
    fixture_.peer->setResponse("/packages/denied", status(403));
    AddonManager& manager = startWith({ entry("pack", package), entry("denied", package, "/packages/denied") });
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 1);

    manager.install("pack");
    QVERIFY(waitIdle("pack"));
    // The two index requests are the one at start and the one the 403 caused. The two package
    // requests are the refused one and its retry, which still asks from byte 100.
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 2);
    QCOMPARE(fixture_.peer->requestCount(kPackagePath), 2);
    QCOMPARE(fixture_.peer->requests().last().headers.value("range"), QByteArray("bytes=100-"));
    QCOMPARE(state("pack"), QStringLiteral("installed"));

    // The log keeps Qt's own text with the address; the row does not.
    const QRegularExpression logged(QStringLiteral("^\\[addons\\] download of denied failed \\(HTTP 403\\): .*https://127\\.0\\.0\\.1:\\d+/packages/denied"));
    QTest::ignoreMessage(QtWarningMsg, logged);
    manager.install("denied");
    QVERIFY(waitIdle("denied"));
    // The third index request shows that the refresh is counted per id: the one spent on "pack"
    // did not use up that of "denied".
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 3);
    QCOMPARE(fixture_.peer->requestCount("/packages/denied"), 2);
    const QVariantMap row = rowFor(manager, "denied");
    QCOMPARE(row.value("state").toString(), QStringLiteral("failed"));
    QCOMPARE(row.value("error").toString(), kDownloadFailed);
    QCOMPARE(manager.status(), kDownloadFailed);
    QCOMPARE(readFile(partPath("denied")), package.left(100));

    // An expected message is used up by one match, so it is registered again for the second
    // attempt.
    QTest::ignoreMessage(QtWarningMsg, logged);
    manager.install("denied");
    QVERIFY(waitIdle("denied"));
    // Still 3: this attempt sent one package request, was refused, and asked for no new index.
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 3);
    QCOMPARE(fixture_.peer->requestCount("/packages/denied"), 3);
    QCOMPARE(state("denied"), QStringLiteral("failed"));
}

// An entry without an address waits for one forced refresh; when that brings none, nothing more happens.
void TestAddonManagerInstall::missingUrlWaitsForOneRefresh()
{
    const TestPackageWriter writer = packageWriter("pack", { "misc" });
    const QByteArray package = writer.build();
    QJsonObject withoutUrl = entry("pack", package);
    withoutUrl.remove("url");
    QJsonObject never = entry("never", package);
    never.remove("url");
    // The first index lacks both addresses and later ones bring that of "pack" only. startWith()
    // would replace the reply set here with its own, so the manager is started directly.
    fixture_.peer->enqueueResponse(kIndexPath, ok(indexDocument({ withoutUrl, never })));
    fixture_.peer->setResponse(kIndexPath, ok(indexDocument({ entry("pack", package), never })));
    fixture_.peer->setResponse(kPackagePath, ok(package, true));
    AddonManager& manager = fixture_.start();
    QVERIFY(fixture_.settle());

    manager.install("pack");
    QVERIFY(manager.refreshing());
    // While the refresh runs, nothing is being downloaded and the row does not claim otherwise.
    QCOMPARE(state("pack"), QStringLiteral("available"));
    QVERIFY(waitIdle("pack"));
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 2);
    // One call to install() was enough: the manager remembered the request and began the download
    // when the refresh brought the address.
    QCOMPARE(fixture_.peer->requestCount(kPackagePath), 1);
    QCOMPARE(state("pack"), QStringLiteral("installed"));

    QSignalSpy statusSpy(&manager, &AddonManager::statusChanged);
    manager.install("never");
    QVERIFY(waitIdle("never"));
    // That nothing more happens cannot be waited for, so this leaves a little time in which a
    // stray request or error would show.
    QTest::qWait(100);
    // Start, "pack" and "never" account for one index request each.
    QCOMPARE(fixture_.peer->requestCount(kIndexPath), 3);
    QCOMPARE(state("never"), QStringLiteral("available"));
    QCOMPARE(rowFor(manager, "never").value("error").toString(), QString());
    QCOMPARE(statusSpy.count(), 0);
}

void TestAddonManagerInstall::cancelDownloadKeepsThePart()
{
    const QByteArray package = packageWriter("pack", { "misc" }).build();
    QVERIFY(writeFile(partPath("pack"), package.left(500)));
    TestHttpPeer::Response stall;
    // The peer takes the request but does not complete the reply, so the download is still open
    // when it is cancelled.
    stall.stall = true;
    fixture_.peer->setResponse(kPackagePath, stall);
    AddonManager& manager = startWith({ entry("pack", package) });
    QSignalSpy statusSpy(&manager, &AddonManager::statusChanged);

    manager.install("pack");
    // Waits until the request has arrived; cancelling earlier would test a download that never
    // reached the peer.
    QVERIFY(QTest::qWaitFor([&] { return fixture_.peer->requestCount(kPackagePath) == 1; }, 20000));
    manager.cancel("pack");
    QVERIFY(waitIdle("pack"));
    QCOMPARE(state("pack"), QStringLiteral("available"));
    QCOMPARE(rowFor(manager, "pack").value("error").toString(), QString());
    // Cancelling is no failure: it leaves no error on the row and does not touch the status line.
    // The part stays for a later resume.
    QCOMPARE(statusSpy.count(), 0);
    QCOMPARE(readFile(partPath("pack")), package.left(500));
}

// Cancelling as installation starts stops the installer of a 64 MiB package: nothing installed, the
// package deleted, no failure.
void TestAddonManagerInstall::cancelInstallDeletesThePackage()
{
    // The size gives the installer enough work that cancel() reaches it while it is still busy.
    TestPackageWriter writer = packageWriter("big", { "misc" }, 64 * 1024 * 1024);
    writer.frameBytes = 1024 * 1024;
    const QByteArray package = writer.build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    AddonManager& manager = startWith({ entry("big", package) });
    QSignalSpy statusSpy(&manager, &AddonManager::statusChanged);
    // cancel() is called from inside the manager's own signal, so the manager has to accept it
    // while it is still starting the installation.
    connect(&manager, &AddonManager::progressChanged, this, [&](const QString& id, double, const QString& phase) {
        if (phase == QLatin1String("Installing"))
            manager.cancel(id);
    });

    manager.install("big");
    // The row is expected to read "installing" even though the handler has asked for the cancel,
    // until the installer has stopped. waitIdle() then waits for that end.
    QVERIFY(QTest::qWaitFor([&] { return state("big") == QLatin1String("installing"); }, 60000));
    QVERIFY(waitIdle("big"));
    QCOMPARE(state("big"), QStringLiteral("available"));
    QCOMPARE(rowFor(manager, "big").value("error").toString(), QString());
    QCOMPARE(statusSpy.count(), 0);
    // Unlike a cancelled download, which keeps its part, a cancelled installation leaves neither
    // the finished package nor a part in the cache.
    QVERIFY(!QFile::exists(partPath("big").chopped(5)));
    QVERIFY(!QFile::exists(partPath("big")));
    QVERIFY(!QFile::exists(ornik::addon::addonInstallDir("big")));
    QVERIFY(ornik::addon::installedAddon("big") == nullptr);
}

void TestAddonManagerInstall::uninstallRemovesAndReloads()
{
    const TestPackageWriter writer = packageWriter("pack", { "fonts", "stickers" });
    const QByteArray package = writer.build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    AddonManager& manager = startWith({ entry("pack", package) });
    manager.install("pack");
    QVERIFY(waitIdle("pack"));
    QVERIFY(fontInstalled() && stickersInstalled());

    QSignalSpy catalogSpy(&manager, &AddonManager::catalogChanged);
    QSignalSpy kindSpy(&manager, &AddonManager::kindChanged);
    // Removing an id that is not installed changes nothing, so no listener may be told to reload.
    manager.uninstall("absent");
    QCOMPARE(catalogSpy.count(), 0);
    QCOMPARE(kindSpy.count(), 0);

    QStringList reloads;
    logReloads(manager, &reloads);
    manager.uninstall("pack");
    // uninstall() does its work before it returns, so there is no wait. The sticker pack is still
    // listed at the "fonts" signal because its catalogue is reloaded after that of the fonts.
    QCOMPARE(reloads, (QStringList { "fonts font:0 stickers:1", "stickers font:0 stickers:0" }));
    QCOMPARE(catalogSpy.count(), 1);
    QVERIFY(!QFile::exists(ornik::addon::addonInstallDir("pack")));
    QVERIFY(ornik::addon::installedAddon("pack") == nullptr);
    // The registry file is read as well as the list in memory, because the file is what remains
    // for the next start.
    QVERIFY(!readFile(QDir(ornik::addon::addonsDir()).filePath("installed.json")).contains("\"pack\""));
    // The index still offers the add-on, so its row stays and can be installed again.
    QCOMPARE(state("pack"), QStringLiteral("available"));
    QVERIFY(!manager.hasKind("fonts"));
}

// A second manager stands for another window (its lock meets the first's as another process's would).
// While the first window downloads an update of an installed add-on, the other's removal and install are
// refused with a sentence and leave the add-on, its entry and the download alone; once the first is done,
// the other installs, and when the first window comes back its catalogue shows that.
void TestAddonManagerInstall::anotherWindowsInstallHoldsTheAddon()
{
    const TestPackageWriter writer = packageWriter("pack", { "fonts" });
    const QByteArray package = writer.build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    AddonManager& first = startWith({ entry("pack", package) });
    first.install("pack");
    QVERIFY(waitIdle("pack"));
    QVERIFY(installedAs("pack", writer));

    TestHttpPeer::Response stall;
    stall.stall = true;
    // Queued once, for the update by the first window. The install by the other window later gets
    // the complete package that was set above.
    fixture_.peer->enqueueResponse(kPackagePath, stall);
    // Installing an add-on that is already there downloads it again, and the manager holds its
    // lock meanwhile.
    first.install("pack");
    QVERIFY(QTest::qWaitFor([&] { return fixture_.peer->requestCount(kPackagePath) == 2; }, 20000));

    // This manager is built outside the fixture, so state() and waitIdle() do not see it.
    AddonManager other(fixture_.peer->url(QString::fromLatin1(kIndexPath)).toString(), kToken);
    QVERIFY(QTest::qWaitFor([&] { return !other.refreshing(); }, 20000));
    other.uninstall("pack");
    // The refused removal names the add-on by its title, while the refused install below names it
    // by its id. The two sentences are built from different texts.
    QCOMPARE(other.status(), ornik::addon::AddonLock::busyMessage("Test pack"));
    QVERIFY(installedAs("pack", writer));
    QVERIFY(readFile(QDir(ornik::addon::addonsDir()).filePath("installed.json")).contains("\"pack\""));
    other.install("pack");
    QCOMPARE(rowFor(other, "pack").value("state").toString(), QStringLiteral("failed"));
    QCOMPARE(rowFor(other, "pack").value("error").toString(), ornik::addon::AddonLock::busyMessage("pack"));
    // The refusal comes before a request is sent: the count still covers the first window's
    // install and its update.
    QCOMPARE(fixture_.peer->requestCount(kPackagePath), 2);
    QCOMPARE(state("pack"), QStringLiteral("downloading"));

    // Ending the stalled download releases the lock, without which the next install would be
    // refused again.
    first.cancel("pack");
    QVERIFY(waitIdle("pack"));
    other.install("pack");
    QVERIFY(QTest::qWaitFor([&] { return rowFor(other, "pack").value("state") == QLatin1String("installed"); }, 60000));
    QVERIFY(installedAs("pack", writer));

    // The first window's own refused removal is overtaken too: it removes now.
    first.takeInOtherWindowsChanges();
    QCOMPARE(state("pack"), QStringLiteral("installed"));
    first.uninstall("pack");
    QVERIFY(!QFile::exists(ornik::addon::addonInstallDir("pack")));
    QVERIFY(ornik::addon::installedAddon("pack") == nullptr);
}

void TestAddonManagerInstall::runtimeKindsNeedRestartOnlyWhenLoaded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("loadedVariant");
    QTest::newRow("runtime, none loaded") << "onnxruntime" << "";
    // The installed add-on is a new one, but the library in the process stays the old one, so a
    // restart is needed. With none loaded, the new one can be used directly.
    QTest::newRow("runtime, cpu loaded") << "onnxruntime" << "cpu";
    QTest::newRow("provider, none loaded") << "onnxruntime-ep" << "";
    QTest::newRow("provider, cpu loaded") << "onnxruntime-ep" << "cpu";
    QTest::newRow("model, cpu loaded") << "whisper-model" << "cpu";
}

void TestAddonManagerInstall::runtimeKindsNeedRestartOnlyWhenLoaded()
{
    QFETCH(QString, kind);
    QFETCH(QString, loadedVariant);
    const QByteArray package = packageWriter("rt", { kind }).build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    AddonManager& manager = startWith({ entry("rt", package) });
    // Has to be set before install(), since the flag depends on what the source reports when the
    // kind changes.
    manager.setRuntimeVariantSource([loadedVariant] { return loadedVariant; });
    QSignalSpy kindSpy(&manager, &AddonManager::kindChanged);

    manager.install("rt");
    QVERIFY(waitIdle("rt"));
    QCOMPARE(state("rt"), QStringLiteral("installed"));
    // The package provides one kind, so there is one signal.
    QCOMPARE(kindSpy.count(), 1);
    QCOMPARE(kindSpy.at(0).at(0).toString(), kind);
    // The prefix covers "onnxruntime" and "onnxruntime-ep". With "cpu" loaded both give true and
    // "whisper-model" gives false; with nothing loaded the result is false whatever the kind.
    QCOMPARE(manager.runtimeRestartRequired(), !loadedVariant.isEmpty() && kind.startsWith("onnxruntime"));
}

void TestAddonManagerInstall::startupSweepsFinishedPackages()
{
    const QDir cache(ornik::addon::addonDownloadCacheDir());
    // The files have to exist before start(), which does the sweep. The checks follow it without a
    // wait, so the sweep must have ended when it returns.
    QVERIFY(writeFile(cache.filePath("old-1.ornikpkg"), "package"));
    // A part is no finished package; it stays so that its download can be resumed.
    QVERIFY(writeFile(cache.filePath("half-1.ornikpkg.part"), "partial"));
    // Downloaded by another window, whose install holds the add-on and is about to read the package.
    QVERIFY(writeFile(cache.filePath("busy-pack-2.0-1.ornikpkg"), "package"));
    ornik::addon::AddonLock installing;
    // Both the id and the version contain a hyphen. Cutting "busy-pack-2.0-1" at the first hyphen
    // gives "busy" and at the last "busy-pack-2.0", and neither is the id that is locked here.
    QVERIFY(installing.tryLock("busy-pack"));
    fixture_.start();
    QVERIFY(!QFile::exists(cache.filePath("old-1.ornikpkg")));
    QCOMPARE(readFile(cache.filePath("half-1.ornikpkg.part")), QByteArray("partial"));
    QCOMPARE(readFile(cache.filePath("busy-pack-2.0-1.ornikpkg")), QByteArray("package"));
}

// Ids and versions from the index name folders and files: unsafe ones are refused before any path is
// built, and package addresses must be https.
void TestAddonManagerInstall::unsafeIdsAndAddressesAreRefused_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("plainHttp");
    QTest::addColumn<QString>("error");
    // As a folder name this would lead out of the add-ons folder into its parent.
    QTest::newRow("parent") << "../evil" << "1" << false << "invalid add-on id '../evil'";
    QTest::newRow("separator") << "a/b" << "1" << false << "invalid add-on id 'a/b'";
    // This name and the next two are ones the manager uses itself inside the add-ons folder, so an
    // add-on called that would collide with them.
    QTest::newRow("download cache") << "cache" << "1" << false << "invalid add-on id 'cache'";
    QTest::newRow("registry") << "installed.json" << "1" << false << "invalid add-on id 'installed.json'";
    QTest::newRow("staging") << "x.partial" << "1" << false << "invalid add-on id 'x.partial'";
    // The version becomes part of the package's file name, where its slashes would turn into
    // folders.
    QTest::newRow("version path") << "good" << "1/../x" << false << "invalid add-on version '1/../x'";
    QTest::newRow("empty version") << "good" << "" << false << "invalid add-on version ''";
    // The apostrophe is the typographic one, and the comparison is exact.
    QTest::newRow("plain http") << "good" << "1" << true << "Refused a download address that isn\u2019t HTTPS";
}

void TestAddonManagerInstall::unsafeIdsAndAddressesAreRefused()
{
    QFETCH(QString, id);
    QFETCH(QString, version);
    QFETCH(bool, plainHttp);
    QFETCH(QString, error);
    const QByteArray package = packageWriter(id, { "misc" }).build();
    TestHttpPeer plain;
    QVERIFY(plain.listen());
    // Both peers serve the package, so a request that got through would succeed and be counted,
    // and could not pass for a refusal.
    plain.setResponse(kPackagePath, ok(package));
    fixture_.peer->setResponse(kPackagePath, ok(package));
    QJsonObject offered = entry(id, package);
    offered.insert("version", version);
    if (plainHttp)
        offered.insert("url", plain.url(QString::fromLatin1(kPackagePath)).toString());

    // A folder where "../evil" would land, and the add-ons folder as it was.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(QDir().mkpath(QDir(appData).filePath("evil")));
    QVERIFY(writeFile(QDir(appData).filePath("evil/keep"), "keep"));
    AddonManager& manager = startWith({ offered });
    // Taken after the manager has started, so that files written on starting do not count as a
    // difference.
    const TestPackageWriter::FileTree before = TestPackageWriter::readTree(appData);

    manager.install(id);
    // The wait gives a wrongly started download time to reach a peer before the requests are
    // counted.
    QTest::qWait(200);
    QCOMPARE(state(id), QStringLiteral("failed"));
    QCOMPARE(rowFor(manager, id).value("error").toString(), error);
    QCOMPARE(manager.status(), error);
    QCOMPARE(fixture_.peer->requestCount(kPackagePath), 0);
    QCOMPARE(plain.requestCount(kPackagePath), 0);

    // Removal builds a folder path from the id too, so it has to refuse the same ids. For
    // "../evil" the folder with "keep" would be the one deleted.
    manager.uninstall(id);
    QCOMPARE(TestPackageWriter::readTree(appData), before);
    QVERIFY(QFile::exists(QDir(appData).filePath("evil/keep")));
}

// A signed package is installed only as what its index entry offered: another add-on's package would
// land under the entry's folder as an orphan, an older version would be a downgrade.
void TestAddonManagerInstall::packageUnlikeItsEntryIsRefused_data()
{
    QTest::addColumn<QString>("packageId");
    QTest::addColumn<QString>("packageVersion");
    QTest::addColumn<QString>("packageKind");
    QTest::addColumn<QString>("error");
    QTest::newRow("another add-on") << "evil" << "1.0.0" << "misc"
                                    << "The download for pack holds another add-on (evil)";
    // The two version rows show that the number has to be equal: a newer package is refused like
    // an older one.
    QTest::newRow("older version") << "pack" << "0.0.1" << "misc" << "The download for pack 1.0.0 holds version 0.0.1";
    QTest::newRow("newer version") << "pack" << "2.0.0" << "misc" << "The download for pack 1.0.0 holds version 2.0.0";
    QTest::newRow("another kind") << "pack" << "1.0.0" << "stickers"
                                  << "The download for pack provides other content than the store listed";
}

void TestAddonManagerInstall::packageUnlikeItsEntryIsRefused()
{
    QFETCH(QString, packageId);
    QFETCH(QString, packageVersion);
    QFETCH(QString, packageKind);
    QFETCH(QString, error);
    TestPackageWriter writer = packageWriter(packageId, { packageKind });
    // Replaces the "1.0.0" that packageWriter() put in. In each row the package differs from its
    // entry in one respect, so the error can only come from that check.
    writer.metadata.insert("version", packageVersion);
    const QByteArray package = writer.build();
    fixture_.peer->setResponse(kPackagePath, ok(package));
    QJsonObject offered = entry("pack", package);
    offered.insert("provides", QJsonArray { QJsonObject { { "kind", "misc" }, { "items", 1 } } });
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    AddonManager& manager = startWith({ offered });
    const TestPackageWriter::FileTree before = TestPackageWriter::readTree(appData);

    manager.install("pack");
    // Id, version and kinds are read from the package itself, so the refusal comes after a
    // complete download, and the cached file has to be removed afterwards.
    QVERIFY(waitIdle("pack"));
    QCOMPARE(state("pack"), QStringLiteral("failed"));
    QCOMPARE(rowFor(manager, "pack").value("error").toString(), error);
    QCOMPARE(ornik::addon::installedAddon("pack"), nullptr);
    QCOMPARE(ornik::addon::installedAddon(packageId), nullptr);
    // Nothing written: no folder for either id, no staging folder, the cached package removed.
    QCOMPARE(TestPackageWriter::readTree(appData), before);
}

// A package whose answer runs on past its bound is stopped there: no more than that reaches the disk, the
// row fails with a sentence that says so, and the bytes go. The bound is the listed size and a small
// margin, or the ceiling of a download without a size when the listed size lies beyond it (the ".part"
// file left at the ceiling, sparse, so that the answer's first bytes pass it).
void TestAddonManagerInstall::downloadPastItsListedSizeStops_data()
{
    QTest::addColumn<double>("listedSize");
    QTest::addColumn<qint64>("partBytes");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<QString>("error");
    // The bound is 1,000 bytes and the margin. The body sent by the test has to be longer than
    // that, or the download would end before it is stopped.
    QTest::newRow("1,000 bytes listed") << 1000.0 << qint64(0) << 1000 + AddonManager::kDownloadMarginBytes
                                        << "The download was stopped: it is larger than the 1000 bytes the store listed for it";
    // 1e19 is more than a qint64 can hold (about 9.2e18), so the listed size cannot simply be
    // converted. The ceiling applies instead, and the sentence names that and not the listed size.
    QTest::newRow("1e19 bytes listed") << 1e19 << AddonManager::kMaxUnsizedDownloadBytes
                                       << AddonManager::kMaxUnsizedDownloadBytes
                                       << "The download was stopped: it is larger than 4 GiB";
}

void TestAddonManagerInstall::downloadPastItsListedSizeStops()
{
    QFETCH(double, listedSize);
    QFETCH(qint64, partBytes);
    QFETCH(qint64, bound);
    QFETCH(QString, error);
    const QByteArray body(3 * 1024 * 1024, 'x');
    if (partBytes > 0) {
        QVERIFY(writeFile(partPath("big"), {}));
        QFile part(partPath("big"));
        // Setting the length gives the part its full size without writing gigabytes. The next byte
        // that arrives is then past the bound.
        QVERIFY(part.resize(partBytes));
        // The 206 is made by hand, because a peer that honours ranges would answer 416: the
        // requested offset lies far beyond the 3 MiB body.
        fixture_.peer->setResponse(kPackagePath, status(206, body));
    } else {
        fixture_.peer->setResponse(kPackagePath, ok(body, true));
    }
    QJsonObject listed = entry("big", body);
    listed.insert("downloadSize", listedSize);
    AddonManager& manager = startWith({ listed });
    qint64 largestPart = 0;
    // The part is gone when the download has failed, so its size has to be sampled while bytes
    // arrive.
    connect(&manager, &AddonManager::progressChanged, this,
        [&] { largestPart = std::max(largestPart, QFileInfo(partPath("big")).size()); });

    manager.install("big");
    QVERIFY(waitIdle("big"));
    const QVariantMap row = rowFor(manager, "big");
    QCOMPARE(row.value("state").toString(), QStringLiteral("failed"));
    QCOMPARE(row.value("error").toString(), error);
    QCOMPARE(manager.status(), error);
    QVERIFY2(largestPart <= bound, qPrintable(QString::number(largestPart)));
    // An ordinary failure keeps the part for a resume. Here it has to go, since the next attempt
    // would begin at the bound and fail again.
    QVERIFY(!QFile::exists(partPath("big")));
    QVERIFY(!QFile::exists(partPath("big").chopped(5)));
    QVERIFY(!ornik::addon::installedAddon("big"));
}

QTEST_MAIN(TestAddonManagerInstall)
#include "tst_addonmanager_install.moc"
