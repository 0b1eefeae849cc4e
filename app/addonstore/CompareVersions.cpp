/*
 * Splits both versions at the dots and lets the first differing pair of numbers decide, so "1.10"
 * is newer than "1.9" because 10 exceeds 9.
 */
#include "addonstore/CompareVersions.h"

#include <QStringList>

namespace ornik {

namespace {

int versionPart(const QStringList& parts, qsizetype index)
{
    // value() yields an empty string past the end of the list; toInt rejects it, so the part
    // counts as 0.
    QString part = parts.value(index);
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        part.truncate(dash);
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QStringList partsA = a.split(QLatin1Char('.'));
    const QStringList partsB = b.split(QLatin1Char('.'));
    const qsizetype count = qMax(partsA.size(), partsB.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int left = versionPart(partsA, i);
        const int right = versionPart(partsB, i);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

} // namespace ornik
