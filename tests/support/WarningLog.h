#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt warnings that start with `prefix` while it lives; other messages go on to the
// previous handler. One at a time per process.
class WarningLog
{
public:
    explicit WarningLog(const QString& prefix);
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QString prefix_;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_; // guarded by mutex_
};
