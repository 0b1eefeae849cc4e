#include "controller/MessageKind.h"

#include <QRegularExpression>

MessageKind messageKindFromWording(const QString& message)
{
    static const QRegularExpression errorWords(QStringLiteral("fail|error|could not|unable|invalid|denied"),
                                               QRegularExpression::CaseInsensitiveOption);
    return errorWords.match(message).hasMatch() ? MessageKind::Error : MessageKind::Info;
}
