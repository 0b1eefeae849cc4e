/*
 * Rewrites control characters as visible backslash escapes and leaves all other text, backslashes
 * included, as it is. A message without control characters is returned unchanged; otherwise a new
 * string is built character by character.
 */
#include "controller/MessageKind.h"

#include <algorithm>

QString visibleControls(const QString& message)
{
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(message.cbegin(), message.cend(), isControl))
        return message;
    QString shown;
    shown.reserve(message.size() + 8);
    for (const QChar c : message) {
        if (!isControl(c)) {
            shown.append(c);
            continue;
        }
        switch (c.unicode()) {
        case 0x00:
            shown.append(QLatin1String("\\0"));
            break;
        case 0x0A:
            shown.append(QLatin1String("\\n"));
            break;
        case 0x0D:
            shown.append(QLatin1String("\\r"));
            break;
        case 0x09:
            shown.append(QLatin1String("\\t"));
            break;
        case 0x2028:
        case 0x2029:
            shown.append(QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')));
            break;
        default:
            // U+0007 gives "7", padded to "\x07", and U+009F gives "\x9F"; upper case is applied
            // to the digits alone, so the x stays small.
            shown.append(QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
            break;
        }
    }
    return shown;
}
