#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Asks the release feed whether a newer version of the application exists and offers the answer to
// QML: automatically 5 s after construction when checks are enabled and the last successful check is at
// least a day old, and on request. Downloads nothing; opens the release page with the desktop's URL
// opener, https pages only. Settings live under "updates/". GUI thread only.
class UpdateChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool supported READ supported CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY resultChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY resultChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY resultChanged)
    Q_PROPERTY(QString releaseUrl READ releaseUrl NOTIFY resultChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    // The build's feed address (CMake cache variable ORNIK_UPDATE_FEED_URL; empty: checks unsupported)
    // and this build's version.
    static const QString kFeedUrl;
    static const QString kCurrentVersion;
    // Delay of the automatic check after construction, and the longest wait for feed bytes to move.
    static constexpr int kAutomaticCheckDelayMs = 5000;
    static constexpr int kTransferTimeoutMs = 15000;
    // A successful check younger than this many seconds makes the automatic check wait for a later run.
    static constexpr qint64 kCheckIntervalSecs = 86400;
    // Largest feed answer read, and the most of its release notes shown (code units; longer notes are
    // cut at a line end and end with an ellipsis).
    static constexpr qint64 kMaxFeedBytes = 1 << 20;
    static constexpr int kMaxNotesLength = 20000;

    // With the build's feed address.
    explicit UpdateChecker(QObject* parent = nullptr);
    // With another feed address (empty: unsupported).
    explicit UpdateChecker(const QString& feedUrl, QObject* parent = nullptr);

    // "updates/" followed by `name`.
    static QString settingsKey(const QString& name);

    bool supported() const { return !feedUrl_.isEmpty(); }
    // Read from the settings on every call.
    bool enabled() const;
    void setEnabled(bool enabled);
    bool checking() const { return checking_; }
    bool updateAvailable() const { return !latestVersion_.isEmpty() && latestVersion_ != skippedVersion_; }
    QString currentVersion() const { return kCurrentVersion; }
    QString latestVersion() const { return latestVersion_; }
    // Markdown; links other than https are shown as their text only.
    QString releaseNotes() const { return releaseNotes_; }
    QString releaseUrl() const { return releaseUrl_; }
    QString status() const { return status_; }

    // Forgets a skipped version, then checks with a status text for the result.
    Q_INVOKABLE void checkNow();
    // Hides the latest version until a different one arrives or checkNow runs; nothing without one.
    Q_INVOKABLE void skipVersion();
    // Opens the release page when its address is https; nothing otherwise.
    Q_INVOKABLE void openDownloadPage();
    // Opens a link from the release notes when it is https; nothing otherwise.
    Q_INVOKABLE void openNotesLink(const QString& link);

signals:
    void enabledChanged();
    void checkingChanged();
    void resultChanged();
    void statusChanged();

private:
    void check(bool manual);
    void applyRelease(const QByteArray& bytes, bool manual);
    void setChecking(bool checking);
    void setStatus(const QString& status);

    const QString feedUrl_;
    bool checking_ = false;
    QString latestVersion_;
    QString releaseNotes_;
    QString releaseUrl_;
    QString skippedVersion_;
    QString status_;
    QNetworkAccessManager* network_ = nullptr;
};
