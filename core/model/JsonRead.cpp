/*
 * Reads single fields of a JSON object with a type check before each conversion, so damaged
 * project data yields defaults instead of errors. The time readers share one conversion that
 * limits the range before casting to an integer.
 */
#include "model/JsonRead.h"

#include <cmath>

namespace ornik::json {

double number(const QJsonObject& object, QLatin1StringView key, double fallback)
{
    const QJsonValue v = object.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

bool boolean(const QJsonObject& object, QLatin1StringView key, bool fallback)
{
    const QJsonValue v = object.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QString string(const QJsonObject& object, QLatin1StringView key, const QString& fallback)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : fallback;
}

QJsonObject object(const QJsonObject& object, QLatin1StringView key)
{
    // A missing key or another type gives an empty object, so nested reads can go on and get their
    // own defaults.
    return object.value(key).toObject();
}

TimeUs time(const QJsonValue& value, TimeUs fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = std::trunc(value.toDouble());
    // NaN would pass both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(d))
        return fallback;
    if (d >= double(kMaxTimelineUs))
        return kMaxTimelineUs;
    if (d <= -double(kMaxTimelineUs))
        return -kMaxTimelineUs;
    return TimeUs(d);
}

TimeUs time(const QJsonObject& object, QLatin1StringView key, TimeUs fallback)
{
    return time(object.value(key), fallback);
}

TimeUs wholeTime(const QJsonObject& object, QLatin1StringView key, TimeUs fallback)
{
    const QJsonValue v = object.value(key);
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // 1.5 gives the fallback here, where time would give 1. NaN differs from itself and is refused
    // too.
    if (d != std::trunc(d))
        return fallback;
    return time(v, fallback);
}

int integer(const QJsonObject& object, QLatin1StringView key, int fallback)
{
    return object.value(key).toInt(fallback);
}

QColor color(const QJsonObject& object, QLatin1StringView key, const QColor& fallback)
{
    const QJsonValue v = object.value(key);
    if (!v.isString())
        return fallback;
    return QColor::fromString(v.toString());
}

QString colorText(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

} // namespace ornik::json
