/*
 * Reads a JSON file into an object and converts JSON numbers to token ids, reporting bad input
 * through return values.
 */
#include "ai/WhisperJson.h"

#include <QFile>
#include <QJsonDocument>

#include <climits>
#include <cmath>

namespace ornik::WhisperJson {

int tokenId(const QJsonValue& value)
{
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The range test is written as a negation so that NaN fails it too, and it comes before the
    // cast because converting an out-of-range double to int is undefined.
    if (!(number >= 0.0 && number <= double(INT_MAX)) || std::floor(number) != number)
        return -1;
    return int(number);
}

QJsonObject readObject(const QString& path, bool* opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    if (!*opened)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace ornik::WhisperJson
