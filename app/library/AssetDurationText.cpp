/*
 * Turns microseconds into clock text by integer division; the hour part appears when it is not
 * zero.
 */
#include "library/AssetDurationText.h"

QString assetDurationText(ornik::TimeUs durationUs)
{
    if (durationUs <= 0)
        return {};
    // A length of 3723.9 s gives 3723: hours 1, minutes 123 / 60 = 2, seconds 3.
    const qint64 seconds = durationUs / ornik::kUsPerSecond;
    const qint64 hours = seconds / 3600;
    const QString minutes = QStringLiteral("%1").arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return minutes + QLatin1Char(':') + rest;
    return QString::number(hours) + QLatin1Char(':') + minutes + QLatin1Char(':') + rest;
}
