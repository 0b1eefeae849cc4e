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
#include <QSettings>
#include <QTimer>
#include <QUrl>

#ifndef ORNIK_UPDATE_FEED_URL
#define ORNIK_UPDATE_FEED_URL ""
#endif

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
    skippedVersion_ = QSettings().value(settingsKey(QStringLiteral("skippedVersion"))).toString();
    if (!supported() || !enabled())
        return;
    const QDateTime lastCheck = QSettings().value(settingsKey(QStringLiteral("lastCheck"))).toDateTime();
    // A check in the future counts as recent too.
    if (lastCheck.isValid() && lastCheck.secsTo(QDateTime::currentDateTimeUtc()) < kCheckIntervalSecs)
        return;
    QTimer::singleShot(kAutomaticCheckDelayMs, this, [this] { check(false); });
}

QString UpdateChecker::settingsKey(const QString& name)
{
    return QStringLiteral("updates/") + name;
}

bool UpdateChecker::enabled() const
{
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
    emit resultChanged();
}

void UpdateChecker::openDownloadPage()
{
    if (releaseUrl_.isEmpty())
        return;
    // The address comes from the feed: only a web page is handed to the desktop, never another scheme.
    const QUrl url(releaseUrl_);
    if (url.scheme() != QLatin1String("https"))
        return;
    QDesktopServices::openUrl(url);
}

void UpdateChecker::check(bool manual)
{
    if (checking_ || !supported())
        return;
    setChecking(true);
    setStatus(QString());

    QNetworkRequest request { QUrl(feedUrl_) };
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Ornik/") + kCurrentVersion);
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);

    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual] {
        reply->deleteLater();
        setChecking(false);
        if (reply->error() != QNetworkReply::NoError) {
            if (manual)
                setStatus(tr("Couldn’t check for updates: %1").arg(reply->errorString()));
            return;
        }
        QSettings().setValue(settingsKey(QStringLiteral("lastCheck")), QDateTime::currentDateTimeUtc());
        applyRelease(reply->readAll(), manual);
    });
}

void UpdateChecker::applyRelease(const QByteArray& bytes, bool manual)
{
    const QJsonObject release = QJsonDocument::fromJson(bytes).object();
    const QString tag = release.value(QLatin1String("tag_name")).toString();
    if (tag.isEmpty() || release.value(QLatin1String("draft")).toBool(false)
        || release.value(QLatin1String("prerelease")).toBool(false)) {
        if (manual)
            setStatus(tr("Couldn’t check for updates: unexpected response."));
        return;
    }
    const QString version = tag.startsWith(QLatin1Char('v')) ? tag.mid(1) : tag;
    if (ornik::compareVersions(kCurrentVersion, version) == -1) {
        latestVersion_ = version;
        releaseNotes_ = release.value(QLatin1String("body")).toString();
        releaseUrl_ = release.value(QLatin1String("html_url")).toString();
        emit resultChanged();
        if (manual)
            setStatus(tr("Ornik %1 is available.").arg(version));
        return;
    }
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
    if (status_ == status)
        return;
    status_ = status;
    emit statusChanged();
}
