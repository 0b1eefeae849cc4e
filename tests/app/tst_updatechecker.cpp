/*
 * Drives an UpdateChecker against a local TLS peer that answers with prepared release JSON, then
 * compares its properties, signals and stored settings with what the reply calls for. One
 * certificate serves the whole run, while init gives each test or data row a new peer and clears
 * the "updates" settings. QSettings is the second channel between a test and its checker, and it
 * also plays the part of an earlier program run. What it holds when a checker is constructed
 * matters: an old or absent last check makes the checker send a request by itself about five
 * seconds later. makeChecker stores the present time first, so its users see manual checks only.
 */
#include "TestHttpPeer.h"
#include "TestTlsCertificate.h"
#include "update/UpdateChecker.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The peer looks answers up by path, so the path that queues a response and the path in the
// checker's URL have to be the same.
const QByteArray kFeedPath = "/repos/latest";
// Tests of network errors compare this start and leave the reason after it open; the oversize test
// compares the whole text.
const QString kErrorPrefix = QStringLiteral("Couldn’t check for updates: ");
// Covers replies that arrive but hold no usable release: not JSON, not an object, no tag, or
// marked as draft or prerelease.
const QString kUnexpected = QStringLiteral("Couldn’t check for updates: unexpected response.");
// Tied to the version the checker reports. A version bump also touches the user agent test and the
// table rows chosen around 0.1.1.
const QString kLatest = QStringLiteral("Ornik 0.1.1 is the latest version.");

TestHttpPeer::Response answer(const QByteArray& body, int status = 200)
{
    TestHttpPeer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

// QJsonDocument does the escaping, so notes with quotes or line breaks still arrive as valid JSON.
// The draft and prerelease flags are left out, which counts as a normal release; rows that need
// them write raw JSON.
QByteArray release(const QString& tag, const QString& body = QStringLiteral("notes"),
    const QString& url = QStringLiteral("https://127.0.0.1/r"))
{
    return QJsonDocument(QJsonObject { { "tag_name", tag }, { "body", body }, { "html_url", url } }).toJson();
}

// An absent key reads as an empty string here, so tests that need to prove absence ask
// QSettings::contains instead.
QString setting(const char* name)
{
    return QSettings().value(UpdateChecker::settingsKey(QLatin1String(name))).toString();
}

// An absent key gives an invalid QDateTime, which is how the tests see that a failed check stored
// no time.
QDateTime lastCheck()
{
    return QSettings().value(UpdateChecker::settingsKey(QStringLiteral("lastCheck"))).toDateTime();
}

// Takes an age, so a negative value lies ahead: -3600 stores a time one hour from now. Call it
// before constructing the checker it is meant for, as later changes do not alter whether that
// checker's automatic check is due.
void setLastCheck(qint64 secondsAgo)
{
    QSettings().setValue(
        UpdateChecker::settingsKey(QStringLiteral("lastCheck")), QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
}

// Runs the event loop until the check ends. It returns true at once when nothing is running, so it
// only makes sense after checkNow, which sets `checking` before it returns, and not while waiting
// for an automatic check to begin.
bool settle(UpdateChecker& checker, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&checker] { return !checker.checking(); }, timeoutMs);
}

// Receives the URLs the desktop would open, per scheme.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    // A list rather than a flag, so that opening the same URL twice can be told from opening it
    // once.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by name through the meta-object system, so it has to remain a
    // slot taking a single QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// QtTest runs the private slots in declaration order. initTestCase, init and cleanup are its
// hooks, and a slot ending in _data supplies the rows for the slot of the same name without that
// ending. The folders and the identity last for the whole run; peer_ is replaced for each row.
class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void releaseTable_data();
    void releaseTable();
    void requestCarriesTheFeedHeadersOncePerCheck();
    void redirectToPlainHttpIsNotFollowed();
    void closedPortReportsTheErrorOnlyWhenManual();
    void stalledFeedEndsAsNetworkError();
    void automaticCheckWaitsADayAndFiveSeconds();
    void skippedVersionHidesOnlyThatVersion();
    void enabledFollowsTheSetting();
    void downloadPageOpensOnlyHttps_data();
    void downloadPageOpensOnlyHttps();
    void buildWithoutFeedIsUnsupported();
    void oversizedFeedIsRefused();
    void notesShowOnlyWebLinks_data();
    void notesShowOnlyWebLinks();

private:
    // A checker on the peer's feed, built while no automatic check is due.
    std::unique_ptr<UpdateChecker> makeChecker()
    {
        // Has to come before the constructor, where it is settled whether an automatic check is
        // due.
        setLastCheck(0);
        return std::make_unique<UpdateChecker>(peer_->url(QString::fromLatin1(kFeedPath)).toString());
    }
    // A manual check answered by `body`; false when it does not end.
    bool checkWith(UpdateChecker& checker, const QByteArray& body)
    {
        // Queued, so that successive calls on one checker can get different answers from the same
        // path.
        peer_->enqueueResponse(kFeedPath, answer(body));
        checker.checkNow();
        return settle(checker);
    }
    // Returns 0 when no port could be found.
    quint16 closedPort();

    QTemporaryDir home_;
    QTemporaryDir certificateFolder_;
    TestTlsCertificate::Identity identity_;
    std::unique_ptr<TestHttpPeer> peer_;
};

// HOME and the test mode are set before the first use of QSettings, so that paths Qt derives from
// HOME fall inside home_. A failing QVERIFY here stops the whole run, as no test can work without
// the certificate.
void TestUpdateChecker::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(certificateFolder_.isValid());
    QString error;
    identity_ = TestTlsCertificate::make(certificateFolder_.path(), &error);
    QVERIFY2(!identity_.certificate.isNull(), qPrintable(error));
    // The checker speaks HTTPS to the peer, so this process has to accept the certificate before
    // the first check.
    TestTlsCertificate::trustInThisProcess(identity_.certificate);
}

void TestUpdateChecker::init()
{
    // Removing a group removes the keys below it. A last check, switch or skipped version left by
    // the previous test would change how the next checker behaves.
    QSettings().remove(QStringLiteral("updates"));
    peer_ = std::make_unique<TestHttpPeer>();
    // The certificate and key make this a TLS peer; listen() without them gives the plain HTTP
    // peer of the redirect test.
    QVERIFY(peer_->listen(identity_.certificate, identity_.key));
}

// Runs after a failed test too. The checkers are locals of the test functions, so they are gone
// before their peer is.
void TestUpdateChecker::cleanup()
{
    peer_.reset();
}

// Borrows a free port by listening on it and closing again, so that a connection finds no
// listener. 0 reports that listening failed and cannot be mistaken for a usable port.
quint16 TestUpdateChecker::closedPort()
{
    TestHttpPeer probe;
    if (!probe.listen())
        return 0;
    const quint16 port = probe.port();
    probe.close();
    return port;
}

void TestUpdateChecker::releaseTable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("latest"); // "-": the 0.2.0 result from before stays
    QTest::addColumn<QString>("status");

    // A lower-case v is stripped before the version is shown or stored: "v0.3.0" gives 0.3.0.
    QTest::newRow("newer with v") << release("v0.3.0", "more", "https://127.0.0.1/s") << "0.3.0"
                                  << "Ornik 0.3.0 is available.";
    QTest::newRow("same version") << release("0.1.1") << "" << kLatest;
    QTest::newRow("older with v") << release("v0.1.0") << "" << kLatest;
    // An upper-case V is not stripped, and a part that is not a number counts as 0. "V0.2.0"
    // therefore compares as 0.2.0 and beats 0.1.1, while "V1.0.0" in the next row compares as
    // 0.0.0 and loses.
    QTest::newRow("upper-case V kept, newer") << release("V0.2.0") << "V0.2.0" << "Ornik V0.2.0 is available.";
    QTest::newRow("upper-case V reads as 0") << release("V1.0.0") << "" << kLatest;
    // From here on the replies are rejected. Unlike the same or older versions above, which clear
    // the earlier result, these leave it as it was.
    QTest::newRow("empty tag") << release("") << "-" << kUnexpected;
    QTest::newRow("no tag") << QByteArray(R"({"body":"x"})") << "-" << kUnexpected;
    // The tag alone would be newer than 0.1.1, so the flag is what gets this reply and the next
    // one refused.
    QTest::newRow("draft") << QByteArray(R"({"tag_name":"v0.3.0","draft":true})") << "-" << kUnexpected;
    QTest::newRow("prerelease") << QByteArray(R"({"tag_name":"v0.3.0","prerelease":true})") << "-" << kUnexpected;
    // The release inside is usable, but the top level has to be an object.
    QTest::newRow("array") << QByteArray(R"([{"tag_name":"v0.3.0"}])") << "-" << kUnexpected;
    QTest::newRow("not JSON") << QByteArray("<html>") << "-" << kUnexpected;
}

// Every row starts from a known 0.2.0 result, so that a rejected reply shows what it keeps.
void TestUpdateChecker::releaseTable()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, latest);
    QFETCH(QString, status);

    auto checker = makeChecker();
    QVERIFY(checkWith(*checker, release("v0.2.0")));
    QCOMPARE(checker->latestVersion(), QStringLiteral("0.2.0"));
    QCOMPARE(checker->releaseNotes(), QStringLiteral("notes"));
    QCOMPARE(checker->releaseUrl(), QStringLiteral("https://127.0.0.1/r"));
    QVERIFY(checker->updateAvailable());
    QCOMPARE(checker->status(), QStringLiteral("Ornik 0.2.0 is available."));

    // The reply's time is stored before the reply is read.
    QSettings().remove(UpdateChecker::settingsKey(QStringLiteral("lastCheck")));
    // Filled from within the signal handler, so it shows what was stored at the moment the status
    // was announced, not some time later. Empty statuses are passed over, and the value stays
    // invalid if no text is ever reported.
    QDateTime storedWhenReported;
    connect(checker.get(), &UpdateChecker::statusChanged, this, [&] {
        if (!checker->status().isEmpty())
            storedWhenReported = lastCheck();
    });
    // Created after the first check, so it counts the second reply alone.
    QSignalSpy results(checker.get(), &UpdateChecker::resultChanged);
    // One second of slack admits a stored time cut to whole seconds: 12:00:05.000 passes for a
    // check made at 12:00:05.700.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QVERIFY(checkWith(*checker, body));

    QCOMPARE(checker->status(), status);
    QVERIFY(storedWhenReported.isValid());
    // QDateTime compares moments across time zones, so the range test below would accept local
    // time as well; this line pins the stored form.
    QCOMPARE(storedWhenReported.timeSpec(), Qt::UTC);
    QVERIFY(storedWhenReported >= before && storedWhenReported <= QDateTime::currentDateTimeUtc());
    // A rejected reply must not even emit resultChanged, since bound views would refresh for
    // nothing.
    if (latest == QLatin1String("-")) {
        QCOMPARE(results.count(), 0);
        QCOMPARE(checker->latestVersion(), QStringLiteral("0.2.0"));
        QCOMPARE(checker->releaseNotes(), QStringLiteral("notes"));
        QCOMPARE(checker->releaseUrl(), QStringLiteral("https://127.0.0.1/r"));
        QVERIFY(checker->updateAvailable());
        return;
    }
    QCOMPARE(results.count(), 1);
    QCOMPARE(checker->latestVersion(), latest);
    QCOMPARE(checker->updateAvailable(), !latest.isEmpty());
    // A reply that is not newer also wipes the notes and URL of 0.2.0, so no page of an earlier
    // offer stays behind.
    if (latest.isEmpty()) {
        QCOMPARE(checker->releaseNotes(), QString());
        QCOMPARE(checker->releaseUrl(), QString());
    }
}

void TestUpdateChecker::requestCarriesTheFeedHeadersOncePerCheck()
{
    auto checker = makeChecker();
    QCOMPARE(checker->currentVersion(), QStringLiteral("0.1.1"));
    QVERIFY(checker->supported());
    // A standing answer rather than a queued one, so a second request would be served too and show
    // up in the count.
    peer_->setResponse(kFeedPath, answer(release("v0.2.0")));
    QSignalSpy checking(checker.get(), &UpdateChecker::checkingChanged);
    checker->checkNow();
    QVERIFY(checker->checking());
    checker->checkNow(); // in flight: ignored
    QVERIFY(settle(*checker));
    // One change to true and one back to false; the ignored call adds none.
    QCOMPARE(checking.count(), 2);

    QCOMPARE(peer_->requests().size(), 1);
    const TestHttpPeer::Request& request = peer_->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, kFeedPath);
    QCOMPARE(request.headers.value("user-agent"), QByteArray("Ornik/0.1.1"));
    QCOMPARE(request.headers.value("accept"), QByteArray("application/vnd.github+json"));
    QCOMPARE(request.headers.value("x-github-api-version"), QByteArray("2022-11-28"));
}

void TestUpdateChecker::redirectToPlainHttpIsNotFollowed()
{
    TestHttpPeer plain;
    QVERIFY(plain.listen());
    // The plain peer offers a valid newer release, so following the redirect would show twice: in
    // its request count and as latestVersion 0.2.0.
    plain.setResponse(kFeedPath, answer(release("v0.2.0")));
    TestHttpPeer::Response redirect = answer("moved", 302);
    redirect.headers.append({ "Location", plain.url(QString::fromLatin1(kFeedPath)).toEncoded() });
    peer_->setResponse(kFeedPath, redirect);

    auto checker = makeChecker();
    // makeChecker stored a time to hold back the automatic check. It is removed again so that the
    // last line can show that a failed check stores none.
    QSettings().remove(UpdateChecker::settingsKey(QStringLiteral("lastCheck")));
    checker->checkNow();
    QVERIFY(settle(*checker));
    QCOMPARE(peer_->requestCount(kFeedPath), 1);
    QCOMPARE(plain.requests().size(), 0);
    QVERIFY2(checker->status().startsWith(kErrorPrefix), qPrintable(checker->status()));
    QCOMPARE(checker->latestVersion(), QString());
    QVERIFY(!lastCheck().isValid());
}

void TestUpdateChecker::closedPortReportsTheErrorOnlyWhenManual()
{
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    // With no last check stored, this checker has an automatic check coming as well; the manual
    // one starts at once, and a refused connection ends long before five seconds are over.
    UpdateChecker checker(QStringLiteral("https://127.0.0.1:%1/feed").arg(port));
    checker.checkNow();
    QVERIFY(settle(checker));
    QVERIFY2(checker.status().startsWith(kErrorPrefix), qPrintable(checker.status()));
    // startsWith would accept the bare prefix, so this asks for a reason after it.
    QVERIFY(checker.status().size() > kErrorPrefix.size());
    QVERIFY(!lastCheck().isValid());
    // The automatic check on the same port: automaticCheckWaitsADayAndFiveSeconds.
}

void TestUpdateChecker::stalledFeedEndsAsNetworkError()
{
    TestHttpPeer::Response stall;
    stall.stall = true;
    peer_->setResponse(kFeedPath, stall);
    auto checker = makeChecker();
    QSettings().remove(UpdateChecker::settingsKey(QStringLiteral("lastCheck")));
    QElapsedTimer clock;
    clock.start();
    checker->checkNow();
    // The default wait of ten seconds would run out before the checker gives up.
    QVERIFY(settle(*checker, 25000));
    // The lower bound shows that the checker waited instead of failing at once, the upper one that
    // it gave up by itself and not because settle ran out of time.
    QVERIFY2(clock.elapsed() >= 14000 && clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(checker->status().startsWith(kErrorPrefix), qPrintable(checker->status()));
    QVERIFY(!lastCheck().isValid());
}

// Every checker is built at once, so one wait of six seconds serves them all: on the first peer only
// checkers that must stay quiet, on the second the one that is due.
void TestUpdateChecker::automaticCheckWaitsADayAndFiveSeconds()
{
    const QString quietFeed = peer_->url(QString::fromLatin1(kFeedPath)).toString();
    peer_->setResponse(kFeedPath, answer(release("v0.2.0")));
    TestHttpPeer duePeer;
    QVERIFY(duePeer.listen(identity_.certificate, identity_.key));
    duePeer.setResponse(kFeedPath, answer(release("v0.2.0")));
    QElapsedTimer clock;
    QList<qint64> dueArrivals;
    // The clock is captured now but started just before `due` is built. No other checker gets this
    // peer's address, so no arrival can read it earlier.
    connect(&duePeer, &TestHttpPeer::requestReceived, this, [&] { dueArrivals.append(clock.elapsed()); });

    // Holds the checkers through the wait, as a destroyed one would be quiet for the wrong reason.
    // Pointers are needed because a QObject can be neither copied nor moved.
    std::vector<std::unique_ptr<UpdateChecker>> quiet;
    // A minute short of a day: a slow start (a sanitizer build on a loaded machine) must not reach the day.
    setLastCheck(86340);
    quiet.push_back(std::make_unique<UpdateChecker>(quietFeed));
    // A system clock that was set back leaves such a time behind; it counts as not yet due.
    setLastCheck(-3600); // in the future
    quiet.push_back(std::make_unique<UpdateChecker>(quietFeed));
    QSettings().remove(UpdateChecker::settingsKey(QStringLiteral("lastCheck")));
    // With the last check removed a check would be due, so the switch alone keeps the next checker
    // quiet.
    QSettings().setValue(UpdateChecker::settingsKey(QStringLiteral("enabled")), false);
    quiet.push_back(std::make_unique<UpdateChecker>(quietFeed));
    QSettings().remove(UpdateChecker::settingsKey(QStringLiteral("enabled")));
    // Built with no last check and the switch back at its default, so the empty address is all
    // that holds it back.
    UpdateChecker unsupported { QString() };
    QSignalSpy unsupportedChecking(&unsupported, &UpdateChecker::checkingChanged);

    // A failing automatic check says nothing and changes nothing but `checking`.
    UpdateChecker failing(QStringLiteral("https://127.0.0.1:%1/feed").arg(closedPort()));
    // This checker is due like the one before it, and its address is valid, so its check really
    // starts.
    QSignalSpy failingChecking(&failing, &UpdateChecker::checkingChanged);
    QSignalSpy failingStatus(&failing, &UpdateChecker::statusChanged);
    QSignalSpy failingResult(&failing, &UpdateChecker::resultChanged);

    // Exactly one day already counts as due. The earlier checkers have made their decision by now
    // and are not affected.
    setLastCheck(86400);
    clock.start();
    UpdateChecker due(duePeer.url(QString::fromLatin1(kFeedPath)).toString());

    QTest::qWait(6000);
    QCOMPARE(peer_->requests().size(), 0);
    QCOMPARE(unsupportedChecking.count(), 0);
    // A timer this long may fire up to 5 % early (Qt's coarse timers); a loaded machine answers late.
    QTRY_COMPARE_WITH_TIMEOUT(dueArrivals.size(), 1, 2000);
    // Five percent off 5000 ms is 4750, and the lower bound leaves a little more room.
    QVERIFY2(dueArrivals.first() >= 4700 && dueArrivals.first() < 7500, qPrintable(QString::number(dueArrivals.first())));
    // The arrival is noted when the request reaches the peer, so the answer may still be on its
    // way.
    QVERIFY(settle(due));
    // An automatic check sets no status but takes the result.
    QCOMPARE(due.status(), QString());
    QCOMPARE(due.latestVersion(), QStringLiteral("0.2.0"));

    QVERIFY(settle(failing));
    // True and then false: the check did run, so the zero counts below mean silence and not a
    // check that never began.
    QCOMPARE(failingChecking.count(), 2);
    QCOMPARE(failingStatus.count(), 0);
    QCOMPARE(failingResult.count(), 0);
    QCOMPARE(failing.status(), QString());
}

void TestUpdateChecker::skippedVersionHidesOnlyThatVersion()
{
    auto checker = makeChecker();
    QSignalSpy results(checker.get(), &UpdateChecker::resultChanged);
    // Without a known version there is nothing to skip, and no empty value may be stored.
    checker->skipVersion(); // nothing known yet
    QCOMPARE(results.count(), 0);
    QVERIFY(!QSettings().contains(UpdateChecker::settingsKey(QStringLiteral("skippedVersion"))));

    QVERIFY(checkWith(*checker, release("v0.2.0")));
    // Drops the signal of the check itself, so the next count belongs to skipVersion.
    results.clear();
    checker->skipVersion();
    QCOMPARE(results.count(), 1);
    QVERIFY(!checker->updateAvailable());
    QCOMPARE(checker->latestVersion(), QStringLiteral("0.2.0"));
    QCOMPARE(setting("skippedVersion"), QStringLiteral("0.2.0"));

    // Kept across runs; an automatic check of the same version keeps it hidden.
    setLastCheck(86400);
    // A second checker on the same settings plays the next program start. It has to check
    // automatically, because checkNow would drop the stored skip.
    UpdateChecker nextRun(peer_->url(QString::fromLatin1(kFeedPath)).toString());
    peer_->enqueueResponse(kFeedPath, answer(release("v0.2.0")));
    // settle would return at once here, since `checking` is false until the five seconds are over.
    // The result itself is awaited instead, with 8000 ms covering the delay and the reply.
    QVERIFY(QTest::qWaitFor([&] { return !nextRun.latestVersion().isEmpty(); }, 8000));
    QVERIFY(!nextRun.updateAvailable());

    // A different newer version shows again, the skipped one stays stored.
    peer_->enqueueResponse(kFeedPath, answer(release("v0.3.0")));
    QVERIFY(QMetaObject::invokeMethod(&nextRun, "checkNow")); // clears the skip too
    // No event loop has run since the call, so the skip is forgotten when the check starts and not
    // when the reply arrives.
    QVERIFY(!QSettings().contains(UpdateChecker::settingsKey(QStringLiteral("skippedVersion"))));
    QVERIFY(settle(nextRun));
    QVERIFY(nextRun.updateAvailable());

    // checkNow forgets the skip: the same version is offered again.
    nextRun.skipVersion();
    QCOMPARE(setting("skippedVersion"), QStringLiteral("0.3.0"));
    QVERIFY(checkWith(nextRun, release("v0.3.0")));
    QVERIFY(nextRun.updateAvailable());
    QVERIFY(!QSettings().contains(UpdateChecker::settingsKey(QStringLiteral("skippedVersion"))));
}

void TestUpdateChecker::enabledFollowsTheSetting()
{
    QSettings().setValue(UpdateChecker::settingsKey(QStringLiteral("enabled")), false);
    UpdateChecker checker(peer_->url(QString::fromLatin1(kFeedPath)).toString());
    QVERIFY(!checker.enabled());
    QSettings().setValue(UpdateChecker::settingsKey(QStringLiteral("enabled")), true);
    QVERIFY(checker.enabled()); // read on every call

    QSignalSpy changes(&checker, &UpdateChecker::enabledChanged);
    checker.setEnabled(true);
    // Setting the value it already has emits nothing.
    QCOMPARE(changes.count(), 0);
    // setProperty returns true only for a declared, writable property, so this also covers the
    // path a QML binding takes.
    QVERIFY(checker.setProperty("enabled", false));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(QSettings().value(UpdateChecker::settingsKey(QStringLiteral("enabled"))), QVariant(false));
    checker.setEnabled(true);
    QCOMPARE(changes.count(), 2);
    QVERIFY(!checker.checking()); // enabling starts no check
    QCOMPARE(peer_->requests().size(), 0);
}

void TestUpdateChecker::downloadPageOpensOnlyHttps_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://127.0.0.1/r" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:x" << false;
    QTest::newRow("plain http") << "http://127.0.0.1/r" << false;
    QTest::newRow("none") << "" << false;
}

void TestUpdateChecker::downloadPageOpensOnlyHttps()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    UrlSink sink;
    const QStringList schemes { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
        QStringLiteral("javascript") };
    // Handlers cover the refused schemes too, so a wrongly opened URL lands in the sink instead of
    // starting a desktop program.
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &sink, "open");

    auto checker = makeChecker();
    QVERIFY(checkWith(*checker, release("v0.2.0", QStringLiteral("notes"), url)));
    // The URL is kept as received, whatever its scheme; the refusal happens on opening.
    QCOMPARE(checker->releaseUrl(), url);
    QVERIFY(QMetaObject::invokeMethod(checker.get(), "openDownloadPage"));
    // A link clicked in the release notes passes the same gate.
    QVERIFY(QMetaObject::invokeMethod(checker.get(), "openNotesLink", Q_ARG(QString, url)));
    // Undone before the comparison, because a failing QCOMPARE leaves the function and the
    // handlers point to the local sink.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);

    // Two entries are expected, one from the download page and one from the notes link. The
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(sink.opened, opened ? (QList<QUrl> { QUrl(url), QUrl(url) }) : QList<QUrl> {});
}

void TestUpdateChecker::buildWithoutFeedIsUnsupported()
{
    // No feed address is committed: such a build never checks.
    QCOMPARE(UpdateChecker::kFeedUrl, QString());
    UpdateChecker checker;
    QVERIFY(!checker.supported());
    QSignalSpy checking(&checker, &UpdateChecker::checkingChanged);
    checker.checkNow();
    QCOMPARE(checking.count(), 0);
    QCOMPARE(checker.status(), QString());

    // Property order as QML sees it.
    const QMetaObject& meta = UpdateChecker::staticMetaObject;
    // propertyOffset skips what QObject declares, such as objectName. The order is compared too,
    // so moving or adding a property means changing this list.
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names.append(QString::fromLatin1(meta.property(i).name()));
    QCOMPARE(names,
        (QStringList { "supported", "enabled", "checking", "updateAvailable", "currentVersion", "latestVersion",
            "releaseNotes", "releaseUrl", "status" }));
}

// A feed answer over the cap is cut off and leaves the earlier result.
void TestUpdateChecker::oversizedFeedIsRefused()
{
    auto checker = makeChecker();
    QVERIFY(checkWith(*checker, release("v0.2.0")));
    // 2 << 20 is 2097152 characters of one byte each. The tag is valid and newer, so size is the
    // only ground for refusal.
    QVERIFY(checkWith(*checker, release("v0.3.0", QString(2 << 20, QLatin1Char('n')))));
    QCOMPARE(checker->status(), kErrorPrefix + QStringLiteral("the answer was too large."));
    QCOMPARE(checker->latestVersion(), QStringLiteral("0.2.0"));
    QCOMPARE(checker->releaseNotes(), QStringLiteral("notes"));
}

void TestUpdateChecker::notesShowOnlyWebLinks_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("https link kept") << "See [the page](https://127.0.0.1/p \"t\")."
                                     << "See [the page](https://127.0.0.1/p \"t\").";
    // The label stays as plain text and the target is dropped.
    QTest::newRow("file link as text") << "Read [this](file:///etc/passwd) now" << "Read this now";
    QTest::newRow("script link as text") << "[click](javascript:alert(1))" << "click";
    QTest::newRow("http link as text") << "[old](http://127.0.0.1/)" << "old";
    // An autolink has no label to fall back on, so a refused address is shown as code in
    // backticks, where Markdown makes no link of it.
    QTest::newRow("autolinks") << "<https://127.0.0.1/a> and <file:///tmp/x>"
                               << "<https://127.0.0.1/a> and `file:///tmp/x`";
    // The refused definition goes together with its title. "[b][2]" is left alone, since a
    // reference without a definition is plain text in Markdown.
    QTest::newRow("definitions") << "[a][1] [b][2]\n\n[1]: https://127.0.0.1/a\n[2]: file:///x \"t\""
                                 << "[a][1] [b][2]\n\n[1]: https://127.0.0.1/a\n";
    // 99 characters and the line break make 100, so the limit divided by 100 is the number of
    // whole lines that fit.
    const QString line = QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    // The last kept line loses its break, then a blank line and an ellipsis follow. The 300 lines
    // are 30000 characters, which has to stay above the limit for this row to cut anything.
    QTest::newRow("long notes cut at a line end")
        << line.repeated(300) << line.repeated(UpdateChecker::kMaxNotesLength / 100).chopped(1) + "\n\n\u2026";
}

void TestUpdateChecker::notesShowOnlyWebLinks()
{
    QFETCH(QString, notes);
    QFETCH(QString, shown);
    auto checker = makeChecker();
    QVERIFY(checkWith(*checker, release("v0.2.0", notes)));
    QCOMPARE(checker->releaseNotes(), shown);
}

// QDesktopServices needs a GUI application object, which the guiless variant would not create. The
// moc include below is needed because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
