#include "addonstore/AddonManager.h"

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInstaller.h"
#include "addonstore/AddonStoreSettings.h"
#include "addonstore/AddonTransfer.h"
#include "addonstore/CompareVersions.h"
#include "ai/OrtRuntime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// A cached index younger than this is used without asking the service again.
constexpr qint64 kIndexMaxAgeSeconds = 21600;

QString cachedIndexPath()
{
    return QDir(ornik::addon::addonsDir()).filePath(QStringLiteral("index.json"));
}

// The items of every provide summed; a count below 0 adds nothing, and the sum stops at the largest int
// (two counts of 2^31 - 1 would overflow it).
int itemCount(const QJsonObject& entry)
{
    qint64 items = 0;
    const QJsonArray provides = entry.value(QLatin1String("provides")).toArray();
    for (const QJsonValue& provide : provides)
        items += std::max(0, provide.toObject().value(QLatin1String("items")).toInt());
    return int(std::min<qint64>(items, std::numeric_limits<int>::max()));
}

} // namespace

// The kinds an index entry provides, in order, repeats kept; the entry's own "kind" when none is named.
QStringList AddonManager::entryKinds(const QJsonObject& entry)
{
    QStringList kinds;
    const QJsonArray provides = entry.value(QLatin1String("provides")).toArray();
    for (const QJsonValue& provide : provides) {
        const QString kind = provide.toObject().value(QLatin1String("kind")).toString();
        if (!kind.isEmpty())
            kinds.append(kind);
    }
    if (kinds.isEmpty())
        kinds.append(entry.value(QLatin1String("kind")).toString());
    return kinds;
}

AddonManager::AddonManager(QObject* parent)
    : AddonManager(ornik::addon::kIndexUrl, ornik::addon::kClientToken, parent)
{
}

AddonManager::AddonManager(const QString& indexUrl, const QString& clientToken, QObject* parent, int indexTimeoutMs)
    : QObject(parent)
    , indexUrl_(indexUrl)
    , clientToken_(clientToken)
    , indexTimeoutMs_(indexTimeoutMs)
    , runtimeVariant_([] { return ornik::ort::activeVariant(); })
{
    network_ = new QNetworkAccessManager(this);
    QDir().mkpath(ornik::addon::addonDownloadCacheDir());
    sweepDownloadCache();
    QFile cache(cachedIndexPath());
    if (cache.open(QIODevice::ReadOnly) && cache.size() <= kMaxIndexBytes)
        applyIndex(cache.read(kMaxIndexBytes), true);
    refresh(false);
    takenIn_ = ornik::addon::installedAddons();
    // The user comes back from another window, which may have installed or removed add-ons.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                takeInOtherWindowsChanges();
        });
    }
}

AddonManager::~AddonManager() = default;

void AddonManager::takeInOtherWindowsChanges()
{
    ornik::addon::reloadAddonRegistryIfChanged();
    // Against the list taken in last, not the file: a change of this window's own may have read the
    // other windows' entries in already, without their catalogues.
    const QList<ornik::addon::InstalledAddon> now = ornik::addon::installedAddons();
    const auto sameInstall = [](const ornik::addon::InstalledAddon& a, const ornik::addon::InstalledAddon& b) {
        return a.id == b.id && a.version == b.version && a.installedAt == b.installedAt;
    };
    QStringList kinds;
    const auto collect = [&](const QList<ornik::addon::InstalledAddon>& from,
                             const QList<ornik::addon::InstalledAddon>& in) {
        for (const ornik::addon::InstalledAddon& addon : from) {
            if (std::any_of(in.cbegin(), in.cend(), [&](const auto& other) { return sameInstall(addon, other); }))
                continue;
            // An install here that failed (one refused while the other window held the add-on) is
            // overtaken by what the other window did.
            failures_.remove(addon.id);
            for (const ornik::addon::InstalledProvide& provide : addon.provides) {
                if (!kinds.contains(provide.kind))
                    kinds.append(provide.kind);
            }
        }
    };
    collect(takenIn_, now);
    collect(now, takenIn_);
    takenIn_ = now;
    if (kinds.isEmpty())
        return;
    reloadForKinds(kinds);
    emit catalogChanged();
}

void AddonManager::setRuntimeVariantSource(RuntimeVariantSource source)
{
    runtimeVariant_ = std::move(source);
}

void AddonManager::setStatus(const QString& status)
{
    if (status_ == status)
        return;
    status_ = status;
    emit statusChanged();
}

void AddonManager::setRefreshing(bool refreshing)
{
    if (refreshing_ == refreshing)
        return;
    refreshing_ = refreshing;
    emit refreshingChanged();
}

void AddonManager::refresh(bool force)
{
    if (refreshing_)
        return;
    if (indexUrl_.isEmpty()) {
        setStatus(QStringLiteral("Downloads aren\u2019t available in this version."));
        return;
    }
    if (!force) {
        const QFileInfo cache(cachedIndexPath());
        if (cache.exists() && cache.lastModified().secsTo(QDateTime::currentDateTime()) < kIndexMaxAgeSeconds)
            return;
    }
    setRefreshing(true);
    QNetworkRequest request { QUrl(indexUrl_) };
    request.setRawHeader("X-Ornik-Client", clientToken_.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Without a timeout a stalled service would keep the flag set, and the store off, until restart.
    request.setTransferTimeout(indexTimeoutMs_);
    QNetworkReply* reply = network_->get(request);
    // An answer past the cap is stopped as soon as its announced or received size shows it.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64 total) {
        if (*tooLarge || (received <= kMaxIndexBytes && total <= kMaxIndexBytes))
            return;
        *tooLarge = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge] {
        reply->deleteLater();
        setRefreshing(false);
        if (*tooLarge) {
            setStatus(QStringLiteral("The download store sent a list larger than %1 MiB; it wasn\u2019t read.")
                          .arg(kMaxIndexBytes / (1024 * 1024)));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            setStatus(QStringLiteral("Couldn\u2019t reach the download store: %1").arg(reply->errorString()));
            return;
        }
        const QByteArray body = reply->readAll();
        // Only an index that was read and applied replaces the cached one: a portal's page or a cut
        // answer must not empty the store until the cache expires.
        if (applyIndex(body, false)) {
            setStatus(QString());
            QSaveFile cache(cachedIndexPath());
            if (cache.open(QIODevice::WriteOnly) && cache.write(body) == body.size())
                cache.commit();
        }
        finishIndexRequest();
    });
}

// Starts the downloads that waited for this index, in the order they were asked for.
void AddonManager::finishIndexRequest()
{
    const QStringList pending = std::exchange(pendingIds_, {});
    for (const QString& id : pending)
        startDownload(id, false);
}

bool AddonManager::applyIndex(const QByteArray& bytes, bool fromCache)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError || root.value(QLatin1String("schema")).toInt(0) != 1) {
        if (!fromCache)
            setStatus(QStringLiteral("The download store returned something this version can\u2019t read."));
        return false;
    }
    const QString platform = ornik::addon::currentPlatform();
    entries_.clear();
    const QJsonArray addons = root.value(QLatin1String("addons")).toArray();
    for (const QJsonValue& value : addons) {
        const QJsonObject entry = value.toObject();
        const QJsonArray platforms = entry.value(QLatin1String("platforms")).toArray();
        if (!platforms.isEmpty() && !platforms.contains(platform))
            continue;
        entries_.append(entry);
    }
    emit catalogChanged();
    return true;
}

QVariantList AddonManager::catalog() const
{
    QVariantList rows;
    rows.reserve(entries_.size());
    for (const QJsonObject& entry : entries_) {
        const QString id = entry.value(QLatin1String("id")).toString();
        const QString version = entry.value(QLatin1String("version")).toString();
        const ornik::addon::InstalledAddon* installed = ornik::addon::installedAddon(id);
        const QString installedVersion = installed ? installed->version : QString();

        QString state;
        if (const std::shared_ptr<Transfer> transfer = transfers_.value(id))
            state = transfer->extracting ? QStringLiteral("installing") : QStringLiteral("downloading");
        else if (failures_.contains(id))
            state = QStringLiteral("failed");
        else if (installed)
            state = ornik::compareVersions(installedVersion, version) == -1 ? QStringLiteral("update-available")
                                                                           : QStringLiteral("installed");
        else
            state = QStringLiteral("available");

        QVariantMap row;
        for (const char* key : { "id", "name", "description", "details", "author", "license", "kind" })
            row.insert(QLatin1String(key), entry.value(QLatin1String(key)).toString());
        row.insert(QStringLiteral("version"), version);
        row.insert(QStringLiteral("kinds"), entryKinds(entry));
        row.insert(QStringLiteral("installedVersion"), installedVersion);
        row.insert(QStringLiteral("downloadSize"), entry.value(QLatin1String("downloadSize")).toDouble());
        row.insert(QStringLiteral("installedSize"), entry.value(QLatin1String("installedSize")).toDouble());
        row.insert(QStringLiteral("items"), itemCount(entry));
        row.insert(QStringLiteral("state"), state);
        row.insert(QStringLiteral("error"), failures_.value(id));
        row.insert(QStringLiteral("platform"), entry.value(QLatin1String("platforms")).toArray().at(0).toString());
        rows.append(row);
    }
    return rows;
}

bool AddonManager::hasKind(const QString& kind) const
{
    return !ornik::addon::addonRootsForKind(kind).isEmpty();
}

QString AddonManager::firstAddonForKind(const QString& kind) const
{
    for (const QJsonObject& entry : entries_) {
        if (entryKinds(entry).contains(kind))
            return entry.value(QLatin1String("id")).toString();
    }
    return QString();
}

// Compiled here rather than in the target's shared moc unit, so that programs which never use the
// manager do not link the package installer (and need no signing key).
#include "moc_AddonManager.cpp"
