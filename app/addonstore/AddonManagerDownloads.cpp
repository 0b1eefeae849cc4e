#include "addonstore/AddonManager.h"

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "addons/EmojiCatalog.h"
#include "addons/FontCatalog.h"
#include "addons/PackageInstaller.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "addonstore/AddonTransfer.h"
#include "ai/OrtRuntime.h"
#include "audio/AudioEffectCatalog.h"

#include <QDir>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

QJsonObject entryFor(const QList<QJsonObject>& entries, const QString& id)
{
    for (const QJsonObject& entry : entries) {
        if (entry.value(QLatin1String("id")).toString() == id)
            return entry;
    }
    return {};
}

// Whether a verified package is the one its index entry announced: the same id and version, and the
// same kinds where the entry names any. A signed package of another add-on or an older version (a
// replayed download) is refused before anything is written.
ornik::addon::AcceptPackage acceptFor(const QString& id, const QString& version, const QStringList& entryKinds)
{
    return [id, version, entryKinds](const ornik::addon::PackageInfo& package, QString* error) {
        if (package.id != id) {
            *error = QStringLiteral("The download for %1 holds another add-on (%2)").arg(id, package.id);
            return false;
        }
        if (package.version != version) {
            *error = QStringLiteral("The download for %1 %2 holds version %3").arg(id, version, package.version);
            return false;
        }
        QSet<QString> expected(entryKinds.cbegin(), entryKinds.cend());
        expected.remove(QString());
        QSet<QString> provided;
        for (const ornik::addon::PackageProvide& provide : package.provides)
            provided.insert(provide.kind);
        if (!expected.isEmpty() && provided != expected) {
            *error = QStringLiteral("The download for %1 provides other content than the store listed").arg(id);
            return false;
        }
        return true;
    };
}

} // namespace

void AddonManager::install(const QString& id)
{
    if (transfers_.contains(id) || indexUrl_.isEmpty())
        return;
    failures_.remove(id);
    startDownload(id, true);
}

void AddonManager::startDownload(const QString& id, bool fromInstall)
{
    if (transfers_.contains(id))
        return;
    // The id names a folder of the add-ons folder, and with the version a file of the download cache.
    if (!ornik::addon::isValidAddonId(id)) {
        failTransfer(id, QStringLiteral("invalid add-on id '%1'").arg(id));
        return;
    }
    const QJsonObject entry = entryFor(entries_, id);
    const QString url = entry.value(QLatin1String("url")).toString();
    if (url.isEmpty()) {
        if (fromInstall) {
            if (!pendingIds_.contains(id))
                pendingIds_.append(id);
            refresh(true);
        }
        return;
    }
    const QString version = entry.value(QLatin1String("version")).toString();
    if (!ornik::addon::isValidAddonVersion(version)) {
        failTransfer(id, QStringLiteral("invalid add-on version '%1'").arg(version));
        return;
    }
    const QUrl address(url);
    if (address.scheme() != QLatin1String("https")) {
        failTransfer(id, QStringLiteral("Refused a download address that isn\u2019t HTTPS"));
        return;
    }

    auto transfer = std::make_shared<Transfer>();
    if (!transfer->lock.tryLock(id)) {
        const QString name = entry.value(QLatin1String("name")).toString();
        failTransfer(id, ornik::addon::AddonLock::busyMessage(name.isEmpty() ? id : name));
        return;
    }
    transfer->id = id;
    transfer->version = version;
    transfer->kinds = entryKinds(entry);
    transfer->packagePath
        = QDir(ornik::addon::addonDownloadCacheDir()).filePath(QStringLiteral("%1-%2.ornikpkg").arg(id, version));
    transfer->file.setFileName(transfer->packagePath + QStringLiteral(".part"));
    transfer->resumeOffset = qMax<qint64>(0, transfer->file.size());
    if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failures_.insert(id, QStringLiteral("Cannot write to the download cache"));
        emit catalogChanged();
        return;
    }

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    transfer->ranged = transfer->resumeOffset > 0;
    if (transfer->ranged)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->resumeOffset) + '-');
    transfer->totalBytes = entry.value(QLatin1String("downloadSize")).toDouble();
    QNetworkReply* reply = network_->get(request);
    transfer->reply = reply;
    transfers_.insert(id, transfer);
    emit catalogChanged();

    // Each handler holds the transfer itself, so a later transfer of the same id is never fed.
    connect(reply, &QNetworkReply::readyRead, this, [this, transfer] { receiveDownload(transfer); });
    connect(reply, &QNetworkReply::redirected, this, [transfer] { transfer->body = Transfer::Body::Undecided; });
    connect(reply, &QNetworkReply::downloadProgress, this,
        [this, transfer](qint64 received, qint64) { reportDownloadProgress(transfer, received); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { finishDownload(id); });
}

namespace {

// Decides, once the answer's status is known, whether its body continues the ".part" file: a 206 answer
// or a 200 answer to a request without a range is appended; a 200 answer to a ranged request carries the
// whole package, so the ".part" file starts again from byte 0; any other answer is kept out of it.
void settleBody(AddonManager::Transfer& transfer)
{
    using Body = AddonManager::Transfer::Body;
    if (transfer.body != Body::Undecided || !transfer.reply)
        return;
    const int status = transfer.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 206 || (status == 200 && !transfer.ranged)) {
        transfer.body = Body::Append;
    } else if (status == 200) {
        transfer.file.resize(0);
        transfer.resumeOffset = 0;
        transfer.body = Body::Append;
    } else {
        transfer.body = Body::Discard;
    }
}

// The entry's size when it bounds the download, that is when it and its margin stay below the ceiling
// of a download without a size; else 0 (a size of 1e19 bytes is bounded by the ceiling alone).
qint64 listedBoundBytes(const AddonManager::Transfer& transfer)
{
    if (!(transfer.totalBytes > 0))
        return 0;
    const double margin = std::max(double(AddonManager::kDownloadMarginBytes), transfer.totalBytes / 100);
    if (!(transfer.totalBytes + margin < double(AddonManager::kMaxUnsizedDownloadBytes)))
        return 0;
    return std::max<qint64>(1, qint64(transfer.totalBytes));
}

// The most bytes the ".part" file may reach: the entry's size and a margin, or a ceiling without one.
qint64 maxDownloadBytes(const AddonManager::Transfer& transfer)
{
    if (listedBoundBytes(transfer) == 0)
        return AddonManager::kMaxUnsizedDownloadBytes;
    const double margin = std::max(double(AddonManager::kDownloadMarginBytes), transfer.totalBytes / 100);
    return qint64(transfer.totalBytes + margin);
}

// Appends what arrived; an answer that would take the ".part" file past its bound is stopped there, its
// bytes never written.
void appendBody(AddonManager::Transfer& transfer)
{
    settleBody(transfer);
    if (!transfer.reply->isOpen()) // aborted
        return;
    const QByteArray bytes = transfer.reply->readAll();
    if (transfer.body != AddonManager::Transfer::Body::Append)
        return;
    if (transfer.file.size() + bytes.size() > maxDownloadBytes(transfer)) {
        transfer.oversized = true;
        transfer.reply->abort();
        return;
    }
    transfer.file.write(bytes);
}

} // namespace

void AddonManager::receiveDownload(const std::shared_ptr<Transfer>& transfer)
{
    if (transfer->reply)
        appendBody(*transfer);
}

void AddonManager::reportDownloadProgress(const std::shared_ptr<Transfer>& transfer, qint64 received)
{
    settleBody(*transfer);
    double fraction = 0;
    if (transfer->totalBytes > 0)
        fraction = qMin(1.0, double(transfer->resumeOffset + received) / transfer->totalBytes);
    emit progressChanged(transfer->id, fraction, QStringLiteral("Downloading"));
}

void AddonManager::finishDownload(const QString& id)
{
    const std::shared_ptr<Transfer> transfer = transfers_.value(id);
    if (!transfer || !transfer->reply)
        return;
    QNetworkReply* reply = transfer->reply;
    reply->deleteLater();
    appendBody(*transfer);
    transfer->file.close();
    transfer->reply = nullptr;

    if (transfer->cancelled) {
        endTransfer(id);
        emit catalogChanged();
        return;
    }
    if (transfer->oversized) {
        // What came is not the package the entry names: the next attempt starts from nothing.
        QFile::remove(transfer->file.fileName());
        const qint64 listed = listedBoundBytes(*transfer);
        failTransfer(id, listed > 0
                             ? QStringLiteral("The download was stopped: it is larger than the %1 bytes the store "
                                              "listed for it")
                                   .arg(listed)
                             : QStringLiteral("The download was stopped: it is larger than %1 GiB")
                                   .arg(kMaxUnsizedDownloadBytes >> 30));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        endTransfer(id);
        if (status == 416) // the server cannot continue these bytes: the next attempt starts over
            QFile::remove(transfer->file.fileName());
        if (status == 403 && !forbiddenRetried_.contains(id)) {
            forbiddenRetried_.insert(id);
            if (!pendingIds_.contains(id))
                pendingIds_.append(id);
            emit catalogChanged();
            refresh(true);
            return;
        }
        // Qt's text names the address and the socket error: it goes to the log, the user gets a sentence.
        qWarning("[addons] download of %s failed (HTTP %d): %s", qPrintable(id), status,
                 qPrintable(reply->errorString()));
        failTransfer(id, QStringLiteral("Download failed. Check your connection and try again."));
        return;
    }
    if (transfer->body != Transfer::Body::Append) {
        failTransfer(id, QStringLiteral("The download store sent an unexpected answer (HTTP %1)").arg(status));
        return;
    }

    forbiddenRetried_.remove(id);
    QFile::remove(transfer->packagePath);
    if (!QFile::rename(transfer->file.fileName(), transfer->packagePath)) {
        failTransfer(id, QStringLiteral("Could not finalise the download"));
        return;
    }
    beginExtract(id, transfer->packagePath);
}

void AddonManager::beginExtract(const QString& id, const QString& packagePath)
{
    const std::shared_ptr<Transfer> transfer = transfers_.value(id);
    if (!transfer)
        return;
    transfer->extracting = true;
    emit catalogChanged();
    emit progressChanged(id, 0, QStringLiteral("Installing"));

    auto* watcher = new QFutureWatcher<InstallResult>(this);
    connect(watcher, &QFutureWatcher<InstallResult>::finished, this,
        [this, id, packagePath, watcher] { finishExtract(id, packagePath, watcher); });
    const QString installFolder = ornik::addon::addonInstallDir(id);
    const ornik::addon::AcceptPackage accept = acceptFor(id, transfer->version, transfer->kinds);
    watcher->setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), [transfer, packagePath, installFolder, accept]() -> InstallResult {
            const auto progress = [&transfer](qint64, qint64) { return !transfer->cancelled.load(); };
            ornik::addon::PackageInfo info;
            QString error;
            if (!ornik::addon::install(packagePath, installFolder, progress, &info, &error, accept))
                return { false, error };
            if (!ornik::addon::recordInstalledAddon(info, &error))
                return { false, error };
            return { true, QString() };
        }));
}

void AddonManager::finishExtract(const QString& id, const QString& packagePath, QFutureWatcher<InstallResult>* watcher)
{
    watcher->deleteLater();
    const InstallResult result = watcher->result();
    const std::shared_ptr<Transfer> transfer = transfers_.take(id);
    if (transfer)
        transfer->lock.unlock();
    QFile::remove(packagePath);

    if (result.first) {
        ornik::addon::reloadAddonRegistry();
        QStringList kinds;
        if (const ornik::addon::InstalledAddon* installed = ornik::addon::installedAddon(id)) {
            for (const ornik::addon::InstalledProvide& provide : installed->provides)
                kinds.append(provide.kind);
        }
        reloadForKinds(kinds);
        emit catalogChanged();
        return;
    }
    if (!transfer || !transfer->cancelled) {
        failures_.insert(id, result.second);
        setStatus(result.second);
    }
    emit catalogChanged();
}

void AddonManager::cancel(const QString& id)
{
    const std::shared_ptr<Transfer> transfer = transfers_.value(id);
    if (!transfer)
        return;
    transfer->cancelled = true;
    if (transfer->reply)
        transfer->reply->abort();
}

void AddonManager::uninstall(const QString& id)
{
    if (!ornik::addon::isValidAddonId(id))
        return;
    const ornik::addon::InstalledAddon* installed = ornik::addon::installedAddon(id);
    if (!installed || transfers_.contains(id))
        return;
    QStringList kinds;
    for (const ornik::addon::InstalledProvide& provide : installed->provides)
        kinds.append(provide.kind);
    QString error;
    const bool removed = ornik::addon::removeAddon(id, &error);
    ornik::addon::reloadAddonRegistry();
    if (!removed)
        setStatus(error);
    if (ornik::addon::installedAddon(id))
        return;
    reloadForKinds(kinds);
    failures_.remove(id);
    emit catalogChanged();
}

void AddonManager::endTransfer(const QString& id)
{
    if (const std::shared_ptr<Transfer> transfer = transfers_.take(id))
        transfer->lock.unlock();
}

void AddonManager::failTransfer(const QString& id, const QString& message)
{
    endTransfer(id);
    failures_.insert(id, message);
    setStatus(message);
    emit catalogChanged();
}

void AddonManager::reloadForKinds(const QStringList& kinds)
{
    for (const QString& kind : kinds) {
        if (kind == QLatin1String("fonts"))
            ornik::reloadFontCatalog({});
        else if (kind == QLatin1String("stickers"))
            ornik::reloadStickerCatalog({});
        else if (kind == QLatin1String("emoji-font"))
            ornik::reloadEmojiCatalog({});
        else if (kind == QLatin1String("effects"))
            ornik::reloadEffectCatalog({});
        else if (kind == QLatin1String("transitions"))
            ornik::reloadTransitionCatalog({});
        else if (kind == QLatin1String("audio-effects"))
            ornik::reloadAudioEffectCatalog({});
        else if (kind == QLatin1String("effect-templates"))
            ornik::reloadEffectTemplateCatalog({});
        else if (kind == QLatin1String(ornik::ort::kRuntimeKind) || kind == QLatin1String(ornik::ort::kPluginEpKind)) {
            // A runtime already bound stays in use until the application restarts.
            if (runtimeVariant_ && !runtimeVariant_().isEmpty())
                restartRequired_ = true;
        }
        emit kindChanged(kind);
    }
}

namespace {

// Whether an install of another window may still read the package "<id>-<version>.ornikpkg": the lock of
// an id its name may start with is held (ids and versions may both hold '-'), or cannot be tried.
bool packageMayBeInUse(const QString& name)
{
    for (qsizetype dash = name.indexOf(QLatin1Char('-')); dash > 0; dash = name.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString id = name.left(dash);
        ornik::addon::AddonLock probe;
        if (ornik::addon::isValidAddonId(id) && !probe.tryLock(id))
            return true;
    }
    return false;
}

} // namespace

void AddonManager::sweepDownloadCache()
{
    const QDir cache(ornik::addon::addonDownloadCacheDir());
    const QStringList packages = cache.entryList({ QStringLiteral("*.ornikpkg") }, QDir::Files | QDir::Hidden);
    for (const QString& name : packages) {
        if (!packageMayBeInUse(name))
            QFile::remove(cache.filePath(name));
    }
}
