#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt warnings that start with `prefix` while it lives; other messages go on to the
// previous handler. One at a time per process. With `withInformation`, information lines that start with
// `prefix` are collected too, and every message is then kept as "info: <text>" or "warning: <text>".
class WarningLog
{
public:
    explicit WarningLog(const QString& prefix, bool withInformation = false);
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QString prefix_;
    bool withInformation_ = false;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_; // guarded by mutex_
};
