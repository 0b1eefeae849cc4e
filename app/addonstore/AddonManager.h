#pragma once

#include "addons/InstalledAddon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
template <typename T>
class QFutureWatcher;

// The application's client of the add-on service: fetches the add-on index (cached as "index.json" in
// the add-ons folder), turns it, the registry of installed add-ons and its own download and failure
// records into the catalogue the add-on dialogs show, downloads packages with resume into the download
// cache and installs them on the global thread pool, removes installed add-ons, and reloads the
// catalogues of the kinds an add-on provides.
//
// Threads: the GUI thread, except the install job, which shares a transfer's cancelled flag. Package
// addresses from the index are followed only when they are https.
class AddonManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList catalog READ catalog NOTIFY catalogChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The build has an add-on service to download from (an index address).
    Q_PROPERTY(bool downloadsAvailable READ downloadsAvailable CONSTANT)

public:
    struct Transfer;

    // Longest wait for the index service to send anything, in milliseconds.
    static constexpr int kIndexTimeoutMs = 30000;
    // Largest index answer (and cached index) read; a larger one is stopped and not read.
    static constexpr qint64 kMaxIndexBytes = 8 * 1024 * 1024;
    // A download stops once it passes its entry's "downloadSize" by this margin (at least), or, for an
    // entry without a size, this many bytes in all.
    static constexpr qint64 kDownloadMarginBytes = 64 * 1024;
    static constexpr qint64 kMaxUnsizedDownloadBytes = 4LL * 1024 * 1024 * 1024;

    // With the build's index address and client token.
    explicit AddonManager(QObject* parent = nullptr);
    // With another index address and token (empty address: no downloads) and index request timeout.
    AddonManager(const QString& indexUrl, const QString& clientToken, QObject* parent = nullptr,
        int indexTimeoutMs = kIndexTimeoutMs);
    ~AddonManager() override;

    QVariantList catalog() const;
    QString status() const { return status_; }
    bool refreshing() const { return refreshing_; }
    bool downloadsAvailable() const { return !indexUrl_.isEmpty(); }

    Q_INVOKABLE void refresh(bool force = false);
    // An install holds the add-on's lock (addons/AddonLock) from its download's start to its record; one
    // started while another window holds it fails at once with AddonLock::busyMessage, and so does a
    // removal, which leaves the add-on as it was and sets the status to that sentence.
    Q_INVOKABLE void install(const QString& id);
    Q_INVOKABLE void cancel(const QString& id);
    Q_INVOKABLE void uninstall(const QString& id);
    Q_INVOKABLE bool hasKind(const QString& kind) const;
    Q_INVOKABLE QString firstAddonForKind(const QString& kind) const;
    Q_INVOKABLE bool runtimeRestartRequired() const { return restartRequired_; }
    // Takes in what windows of other processes installed or removed since this one last looked: reloads
    // the catalogues of the kinds concerned and announces them as an install or removal here does. Runs
    // each time the application becomes active again.
    void takeInOtherWindowsChanges();

    // Inference acceleration choice (AddonManagerAcceleration.cpp): a runtime is loaded or installed; the
    // option rows {"value", "label", "available"}, "auto" and "cpu" first; the stored preference
    // (ORNIK_ORT_EP wins when set); storing a new one, which sets the restart flag when it needs another
    // runtime library than the loaded one, and emits kindChanged("onnxruntime").
    Q_INVOKABLE bool runtimeAvailable() const;
    Q_INVOKABLE QVariantList accelerationOptions() const;
    Q_INVOKABLE QString acceleration() const;
    Q_INVOKABLE void setAcceleration(const QString& variant);

    // The assisted tools' pieces on disk (AddonManagerAssisted.cpp), read afresh on each call:
    // placementHint(kind) is the sentence that says where the runtime ("onnxruntime") or a model kind
    // goes, naming the data folder's full path (without the add-on route while downloads are off);
    // aiStatus() is {"runtime": {present, version, variant, folder, hint}, "models": [{kind, present,
    // folder, hint}]}, `folder` being where the piece was found, else where it goes.
    Q_INVOKABLE QString placementHint(const QString& kind) const;
    Q_INVOKABLE QVariantMap aiStatus() const;
    // A folder with the model of `kind` resolves on its search path (the variable, an add-on or a model
    // folder), whether or not an add-on brought it. Loads nothing.
    Q_INVOKABLE bool modelPresent(const QString& kind) const;

    // The variant of the ONNX Runtime loaded in this process, empty while none is; ornik::ort::activeVariant
    // unless replaced (tests).
    using RuntimeVariantSource = std::function<QString()>;
    void setRuntimeVariantSource(RuntimeVariantSource source);

    // Applies an index document and says whether it could be read; an unreadable one leaves the
    // catalog as it was, and sets the status unless `fromCache`.
    bool applyIndex(const QByteArray& bytes, bool fromCache);

signals:
    void catalogChanged();
    void statusChanged();
    void refreshingChanged();
    void progressChanged(const QString& id, double fraction, const QString& phase);
    void kindChanged(const QString& kind);

private:
    using InstallResult = std::pair<bool, QString>;

    void setStatus(const QString& status);
    void setRefreshing(bool refreshing);
    void finishIndexRequest();

    void startDownload(const QString& id, bool fromInstall);
    void receiveDownload(const std::shared_ptr<Transfer>& transfer);
    void reportDownloadProgress(const std::shared_ptr<Transfer>& transfer, qint64 received);
    void finishDownload(const QString& id);
    void beginExtract(const QString& id, const QString& packagePath);
    void finishExtract(const QString& id, const QString& packagePath, QFutureWatcher<InstallResult>* watcher);
    // Drops the transfer of `id` and the add-on's lock it holds.
    void endTransfer(const QString& id);
    void failTransfer(const QString& id, const QString& message);
    void reloadForKinds(const QStringList& kinds);
    void sweepDownloadCache();
    static QStringList entryKinds(const QJsonObject& entry);

    const QString indexUrl_;
    const QString clientToken_;
    const int indexTimeoutMs_;

    QString status_;
    bool refreshing_ = false;
    QList<QJsonObject> entries_;
    QHash<QString, std::shared_ptr<Transfer>> transfers_;
    QHash<QString, QString> failures_;
    QStringList pendingIds_;
    QSet<QString> forbiddenRetried_;
    // The registry as this manager last took it in from other windows (at its start, then at each time
    // the application became active).
    QList<ornik::addon::InstalledAddon> takenIn_;
    bool restartRequired_ = false;
    QNetworkAccessManager* network_ = nullptr;
    RuntimeVariantSource runtimeVariant_;
};
