#pragma once

// Reads one key of a style patch from QML into a style field, when the patch holds the key: the value is
// converted with QVariant's converter (wrong types give 0, false, empty text), then limited. A key the
// patch lacks leaves the field as it is. Header only; used by the text and shape style commands.

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace ornik::stylepatch {

inline const QVariant* find(const QVariantMap& patch, const char* key)
{
    const auto it = patch.constFind(QLatin1StringView(key));
    return it == patch.constEnd() ? nullptr : &it.value();
}

// Clamped to [low, high]; NaN takes `low`.
inline void number(const QVariantMap& patch, const char* key, double& field, double low, double high)
{
    if (const QVariant* value = find(patch, key)) {
        const double v = value->toDouble();
        field = std::isnan(v) ? low : std::clamp(v, low, high);
    }
}

inline void integer(const QVariantMap& patch, const char* key, int& field, int low, int high)
{
    if (const QVariant* value = find(patch, key))
        field = std::clamp(value->toInt(), low, high);
}

inline void boolean(const QVariantMap& patch, const char* key, bool& field)
{
    if (const QVariant* value = find(patch, key))
        field = value->toBool();
}

inline void text(const QVariantMap& patch, const char* key, QString& field)
{
    if (const QVariant* value = find(patch, key))
        field = value->toString();
}

// Any text replaces the colour; text QColor cannot read stores an invalid colour.
inline void color(const QVariantMap& patch, const char* key, QColor& field)
{
    if (const QVariant* value = find(patch, key))
        field = QColor::fromString(value->toString());
}

// The value's text through the enumeration's reader, which gives its default for unknown text.
template <typename Enum, typename FromText>
void enumeration(const QVariantMap& patch, const char* key, Enum& field, FromText fromText)
{
    if (const QVariant* value = find(patch, key))
        field = fromText(value->toString());
}

} // namespace ornik::stylepatch
