#pragma once

#include <QString>

// How a status message reads to the user: the window picks the notice's style from it, never from the
// words. Errors stay on screen until dismissed.
enum class MessageKind
{
    Info,
    Success,
    Warning,
    Error,
};

// "info", "success", "warning" or "error": the severities of the notification queue.
inline QString messageKindToString(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Success:
        return QStringLiteral("success");
    case MessageKind::Warning:
        return QStringLiteral("warning");
    case MessageKind::Error:
        return QStringLiteral("error");
    case MessageKind::Info:
        break;
    }
    return QStringLiteral("info");
}

// `message` with its control characters written out, as a notice shows names from outside (files,
// packages, projects): NUL as "\0", line feed, carriage return and tab as "\n", "\r", "\t", the other
// C0 and C1 controls and DEL as "\xNN", and the line and paragraph separators as "\u2028", "\u2029".
QString visibleControls(const QString& message);
