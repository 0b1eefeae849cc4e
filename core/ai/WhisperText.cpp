/*
 * Formats times for status texts and recognises transcripts that got stuck repeating themselves,
 * first by how well they compress and then by how far one word dominates.
 */
#include "ai/WhisperText.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ornik::WhisperText {

namespace {

constexpr double kCompressionLimit = 2.4;
constexpr int kRepetitionMinWords = 8;
constexpr int kRepetitionMinCount = 6;
// qCompress puts the uncompressed length in front of the zlib stream.
constexpr qsizetype kQtLengthPrefix = 4;

} // namespace

QString formatClock(double seconds)
{
    const long long s = std::max(0LL, std::llround(seconds));
    // 125.4 s gives "2:05"; there is no hour field, so 3600 s gives "60:00".
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

double compressionRatio(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return 0.0;
    // The prefix is not part of the zlib stream and would lower the ratio of short texts
    // noticeably.
    const qsizetype compressed = std::max<qsizetype>(1, qCompress(bytes, 9).size() - kQtLengthPrefix);
    return double(bytes.size()) / double(compressed);
}

bool isDegenerateTranscript(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (compressionRatio(trimmed) > kCompressionLimit)
        return true;
    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(kWhiteSpace, Qt::SkipEmptyParts);
    if (words.size() < kRepetitionMinWords)
        return false;
    QHash<QString, int> counts;
    int highest = 0;
    for (const QString& word : words)
        highest = std::max(highest, ++counts[word]);
    // Doubling the count avoids rounding half of an odd total: of 13 words, 6 repeats are too few
    // (12 < 13) and 7 are enough.
    return 2 * highest >= words.size() && highest >= kRepetitionMinCount;
}

} // namespace ornik::WhisperText
