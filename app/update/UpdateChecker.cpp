/*
 * Fetches a JSON description of the latest release and compares its tag with the running version.
 * A check starts from the constructor's delayed timer or from checkNow; both go through check(),
 * whose finished handler passes the answer to applyRelease. A newer release fills the version,
 * notes and page address together, and any other valid one clears them. Automatic checks leave the
 * status text empty, while manual ones report their outcome in it. The on/off switch, the skipped
 * version and the time of the last check live in QSettings.
 */
#include "update/UpdateChecker.h"

#include "AppVersion.h"
#include "addonstore/CompareVersions.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#ifndef ORNIK_UPDATE_FEED_URL
#define ORNIK_UPDATE_FEED_URL ""
#endif

namespace {

bool isWebLink(const QUrl& url)
{
    // The host test rejects addresses such as "https:" alone, which name no page.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool isWebLink(const QString& link)
{
    return isWebLink(QUrl(link.trimmed()));
}

// `text` with every match of `pattern` replaced by what `replace` makes of it.
template<typename Replace>
QString replaced(const QString& text, const QRegularExpression& pattern, Replace replace)
{
    QString result;
    // End of the previous match. The text between matches is copied unchanged, and a replacement
    // is not searched again in the same pass.
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += replace(match);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// The release notes as shown: at most kMaxNotesLength code units, and every Markdown link, autolink
// and link definition whose address is not https turned into plain text, so that only web pages
// look clickable.
QString shownNotes(QString notes)
{
    if (notes.size() > UpdateChecker::kMaxNotesLength) {
        // Cuts at the last line break within the limit, so no line or link is split. Without one,
        // or with one only at position 0, which would leave nothing, the cut falls at the limit
        // itself. Cutting comes before the link passes, so they judge the text that remains.
        const qsizetype lineEnd = notes.lastIndexOf(u'\n', UpdateChecker::kMaxNotesLength);
        notes.truncate(lineEnd > 0 ? lineEnd : UpdateChecker::kMaxNotesLength);
        notes += QStringLiteral("\n\n\u2026");
    }
    // [text](address "title"), the address with at most one level of balanced parentheses.
    static const QRegularExpression inlineLink(
        QStringLiteral(R"(\[([^\]]*)\]\(\s*<?((?:[^()\s>]|\([^()\s]*\))*)>?(?:\s+"[^"]*")?\s*\))"));
    static const QRegularExpression autoLink(QStringLiteral(R"(<([A-Za-z][A-Za-z0-9+.-]*:[^>\s]*)>)"));
    static const QRegularExpression definition(
        QStringLiteral(R"(^[ ]{0,3}\[[^\]]+\]:[ \t]*<?(\S*?)>?(?:[ \t].*)?$)"), QRegularExpression::MultilineOption);
    // Group 1 is the text, group 2 the address: "[log](ftp:x)" becomes "log", while an https link
    // stays whole.
    notes = replaced(notes, inlineLink, [](const QRegularExpressionMatch& link) {
        return isWebLink(link.captured(2)) ? link.captured(0) : link.captured(1);
    });
    // A refused autolink has no separate text, so its address is kept as a code span: "<ftp:x>"
    // becomes "`ftp:x`".
    notes = replaced(notes, autoLink, [](const QRegularExpressionMatch& link) {
        return isWebLink(link.captured(1)) ? link.captured(0) : QStringLiteral("`%1`").arg(link.captured(1));
    });
    // Removing the definition is enough: a Markdown reference to a label without a definition is
    // shown as plain text.
    return replaced(notes, definition, [](const QRegularExpressionMatch& link) {
        return isWebLink(link.captured(1)) ? link.captured(0) : QString();
    });
}

} // namespace

const QString UpdateChecker::kFeedUrl = QStringLiteral(ORNIK_UPDATE_FEED_URL);
const QString UpdateChecker::kCurrentVersion = QString::fromLatin1(ornik::kAppVersion);

UpdateChecker::UpdateChecker(QObject* parent)
    : UpdateChecker(kFeedUrl, parent)
{
}

UpdateChecker::UpdateChecker(const QString& feedUrl, QObject* parent)
    : QObject(parent)
    , feedUrl_(feedUrl)
    , network_(new QNetworkAccessManager(this))
{
    // Read before the early returns, so the skipped version is known even when no automatic check
    // is due.
    skippedVersion_ = QSettings().value(settingsKey(QStringLiteral("skippedVersion"))).toString();
    if (!supported() || !enabled())
        return;
    const QDateTime lastCheck = QSettings().value(settingsKey(QStringLiteral("lastCheck"))).toDateTime();
    // A check in the future counts as recent too.
    if (lastCheck.isValid() && lastCheck.secsTo(QDateTime::currentDateTimeUtc()) < kCheckIntervalSecs)
        return;
    // One shot per object, with no repeat while the program runs. Passing `this` as context drops
    // the call if the checker is destroyed first.
    QTimer::singleShot(kAutomaticCheckDelayMs, this, [this] { check(false); });
}

QString UpdateChecker::settingsKey(const QString& name)
{
    return QStringLiteral("updates/") + name;
}

bool UpdateChecker::enabled() const
{
    // Read from the settings at each call, with no cached copy; a missing entry counts as on.
    return QSettings().value(settingsKey(QStringLiteral("enabled")), true).toBool();
}

void UpdateChecker::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    QSettings().setValue(settingsKey(QStringLiteral("enabled")), enabled);
    emit enabledChanged();
}

void UpdateChecker::checkNow()
{
    // The skip is forgotten in memory and in the settings, even if check() then returns because
    // another check is running.
    if (!skippedVersion_.isEmpty()) {
        skippedVersion_.clear();
        QSettings().remove(settingsKey(QStringLiteral("skippedVersion")));
    }
    check(true);
}

void UpdateChecker::skipVersion()
{
    if (latestVersion_.isEmpty())
        return;
    skippedVersion_ = latestVersion_;
    QSettings().setValue(settingsKey(QStringLiteral("skippedVersion")), skippedVersion_);
    // The found release itself stays as it was; the signal tells listeners that the skipped
    // version beside it has changed.
    emit resultChanged();
}

void UpdateChecker::openDownloadPage()
{
    // The page address comes from the feed as well, so it passes the same https test as a link in
    // the notes.
    openNotesLink(releaseUrl_);
}

void UpdateChecker::openNotesLink(const QString& link)
{
    // The address comes from the feed: only a web page is handed to the desktop, never another scheme.
    const QUrl url(link);
    if (link.isEmpty() || !isWebLink(url))
        return;
    QDesktopServices::openUrl(url);
}

void UpdateChecker::check(bool manual)
{
    // One request at a time: a call during a running check is dropped, not queued.
    if (checking_ || !supported())
        return;
    setChecking(true);
    setStatus(QString());

    // The braces matter: with parentheses this would declare a function named request.
    QNetworkRequest request { QUrl(feedUrl_) };
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Ornik/") + kCurrentVersion);
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);

    QNetworkReply* reply = network_->get(request);
    // A feed answer is a few kilobytes; a larger one is cut off rather than held in memory.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64 total) {
        // total is -1 when the size is not announced, so the bytes received are tested too. The
        // flag has to be set before abort(), which emits finished, whose handler reads it; it also
        // prevents a second abort.
        if (!*tooLarge && (received > kMaxFeedBytes || total > kMaxFeedBytes)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual, tooLarge] {
        // Deferred because this runs inside the reply's own signal; the reply can still be read
        // below.
        reply->deleteLater();
        setChecking(false);
        // Tested before error(), since an aborted reply also reports an error and would show the
        // general message instead.
        if (*tooLarge) {
            if (manual)
                setStatus(tr("Couldn’t check for updates: the answer was too large."));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            if (manual)
                setStatus(tr("Couldn’t check for updates: %1").arg(reply->errorString()));
            return;
        }
        // Written only after a transfer without error, so a failed check does not delay the next
        // automatic one. An answer that applyRelease rejects still counts as a check.
        QSettings().setValue(settingsKey(QStringLiteral("lastCheck")), QDateTime::currentDateTimeUtc());
        applyRelease(reply->readAll(), manual);
    });
}

void UpdateChecker::applyRelease(const QByteArray& bytes, bool manual)
{
    // Malformed JSON yields an empty object, hence an empty tag, and ends as an unexpected
    // response. An earlier result is kept in that case.
    const QJsonObject release = QJsonDocument::fromJson(bytes).object();
    const QString tag = release.value(QLatin1String("tag_name")).toString();
    if (tag.isEmpty() || release.value(QLatin1String("draft")).toBool(false)
        || release.value(QLatin1String("prerelease")).toBool(false)) {
        if (manual)
            setStatus(tr("Couldn’t check for updates: unexpected response."));
        return;
    }
    // "v1.4.0" becomes "1.4.0"; a tag without the leading v is taken as it is.
    const QString version = tag.startsWith(QLatin1Char('v')) ? tag.mid(1) : tag;
    // Only -1, the running version being older, counts as an update; every other result takes the
    // path below.
    if (ornik::compareVersions(kCurrentVersion, version) == -1) {
        latestVersion_ = version;
        releaseNotes_ = shownNotes(release.value(QLatin1String("body")).toString());
        releaseUrl_ = release.value(QLatin1String("html_url")).toString();
        // Emitted once all three fields are set, so listeners never see the version of one release
        // with the notes of another.
        emit resultChanged();
        if (manual)
            setStatus(tr("Ornik %1 is available.").arg(version));
        return;
    }
    // Withdraws a release found by an earlier check that the feed no longer offers as newer.
    latestVersion_.clear();
    releaseNotes_.clear();
    releaseUrl_.clear();
    emit resultChanged();
    if (manual)
        setStatus(tr("Ornik %1 is the latest version.").arg(kCurrentVersion));
}

void UpdateChecker::setChecking(bool checking)
{
    if (checking_ == checking)
        return;
    checking_ = checking;
    emit checkingChanged();
}

void UpdateChecker::setStatus(const QString& status)
{
    // check() empties the status first, so a repeated manual check that ends in the same text
    // still signals it anew.
    if (status_ == status)
        return;
    status_ = status;
    emit statusChanged();
}
