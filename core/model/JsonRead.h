#pragma once

#include "model/TimeUs.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Lenient typed reads of the project JSON: a missing value or one of another JSON type gives the default.
namespace ornik::json {

double number(const QJsonObject& object, QLatin1StringView key, double fallback);
bool boolean(const QJsonObject& object, QLatin1StringView key, bool fallback);
QString string(const QJsonObject& object, QLatin1StringView key, const QString& fallback = QString());
QJsonObject object(const QJsonObject& object, QLatin1StringView key);

// A JSON number as a time: truncated toward zero and limited to +-kMaxTimelineUs (never undefined
// behaviour, whatever the file holds). Other JSON types give the fallback.
TimeUs time(const QJsonValue& value, TimeUs fallback);
TimeUs time(const QJsonObject& object, QLatin1StringView key, TimeUs fallback);
// A whole JSON number as a time, limited the same way; a fraction or another type gives the fallback.
TimeUs wholeTime(const QJsonObject& object, QLatin1StringView key, TimeUs fallback);
// A whole number within the 32-bit range, else the fallback.
int integer(const QJsonObject& object, QLatin1StringView key, int fallback);

// A colour text "#aarrggbb" (or any form QColor reads); not a string: the fallback; unreadable text
// gives an invalid colour.
QColor color(const QJsonObject& object, QLatin1StringView key, const QColor& fallback);
// "#aarrggbb", lower case.
QString colorText(const QColor& color);

} // namespace ornik::json
