/*
 * Diverts matching Qt messages into a list through a process-wide message handler. The handler is
 * a plain function without an object, so it finds the living log through g_active.
 */
#include "WarningLog.h"

#include <QMutexLocker>

namespace {
WarningLog* g_active = nullptr;
}

WarningLog::WarningLog(const QString& prefix, bool withInformation)
    : prefix_(prefix)
    , withInformation_(withInformation)
{
    // Set before the handler goes in, and cleared only after it is out, so that the handler finds
    // its log while installed.
    g_active = this;
    previous_ = qInstallMessageHandler(&WarningLog::handler);
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(previous_);
    g_active = nullptr;
}

QStringList WarningLog::messages() const
{
    // Messages may arrive from other threads, hence a copy made under the lock.
    QMutexLocker lock(&mutex_);
    return messages_;
}

void WarningLog::clear()
{
    QMutexLocker lock(&mutex_);
    messages_.clear();
}

void WarningLog::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    WarningLog* log = g_active;
    const bool collected = type == QtWarningMsg || (type == QtInfoMsg && log && log->withInformation_);
    if (log && collected && message.startsWith(log->prefix_)) {
        QMutexLocker lock(&log->mutex_);
        if (!log->withInformation_)
            log->messages_.append(message);
        else
            log->messages_.append(
                (type == QtInfoMsg ? QStringLiteral("info: ") : QStringLiteral("warning: ")) + message);
        // Collected messages stop here and do not reach the previous handler.
        return;
    }
    if (log && log->previous_)
        log->previous_(type, context, message);
}
