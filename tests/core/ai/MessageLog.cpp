/*
 * Routes the process's Qt messages either into the list of the living MessageLog or on to the
 * handler that was there before. The static handler finds its object through a file-wide pointer,
 * which is set before the handler is installed and cleared after the old one is back.
 */
#include "MessageLog.h"

namespace {
MessageLog* g_active = nullptr;
}

MessageLog::MessageLog(const QString& prefix)
    : prefix_(prefix)
{
    g_active = this;
    previous_ = qInstallMessageHandler(&MessageLog::handler);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(previous_);
    g_active = nullptr;
}

QStringList MessageLog::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void MessageLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

void MessageLog::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    MessageLog* log = g_active;
    // Debug and critical messages are passed on even when they start with the prefix.
    const bool collected = type == QtInfoMsg || type == QtWarningMsg;
    if (log && collected && message.startsWith(log->prefix_)) {
        std::lock_guard<std::mutex> lock(log->mutex_);
        log->lines_.append((type == QtInfoMsg ? QStringLiteral("info: ") : QStringLiteral("warning: ")) + message);
        return;
    }
    if (log && log->previous_)
        log->previous_(type, context, message);
}
