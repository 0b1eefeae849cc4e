#pragma once

// Package folders written by catalog tests, and a record of the log lines a scan writes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace ornik::test {

// Writes `bytes` to `path`, creating the folders above it.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writes dir/name as compact JSON.
inline bool writeJson(const QString& dir, const QString& name, const QJsonObject& object)
{
    return writeFile(QDir(dir).filePath(name), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Records every message logged while it lives, as "debug: text" or "warning: text", instead of printing
// them. One at a time.
class LogCapture
{
public:
    LogCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        LogCapture* capture = current();
        if (!capture)
            return;
        const char* level = type == QtDebugMsg ? "debug" : type == QtWarningMsg ? "warning" : "other";
        QMutexLocker lock(&capture->mutex_);
        capture->lines_.append(QStringLiteral("%1: %2").arg(QLatin1String(level), text));
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

} // namespace ornik::test
