#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the information lines and warnings that start with `prefix` while it lives, each as
// "info: <text>" or "warning: <text>"; other messages go on to the previous handler. One at a time per
// process. A std::mutex, so that ThreadSanitizer sees the hand-off between logging threads.
class MessageLog
{
public:
    explicit MessageLog(const QString& prefix);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList lines() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QString prefix_;
    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    QStringList lines_; // guarded by mutex_
};
