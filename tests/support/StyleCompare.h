/*
 * Turns the differences between two style records into readable lines. Each overload of
 * differences() walks a hand-written list of fields; compareField() tests each pair with == and,
 * on a mismatch, has describe() turn both values into text. The lines follow the order of the
 * list, and an empty result means that every listed field is equal. A field added to a record goes
 * unnoticed until it is listed here too.
 */
#pragma once

#include "model/ShapeStyle.h"
#include "model/TextStyle.h"

#include <QColor>
#include <QDebug>
#include <QString>
#include <QStringList>

#include <type_traits>

// Field-by-field comparison of the style records, which have no equality of their own. Each function
// returns one "field: actual != expected" line per differing field, so a test can show exactly which
// fields stray: QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; "))).
namespace StyleCompare {

// Picks the text form at compile time. Enums appear as their numbers, so they need no debug
// operator; any type other than an enum or QColor must have one.
template <typename T>
QString describe(const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        return QString::number(static_cast<int>(value));
    } else if constexpr (std::is_same_v<T, QColor>) {
        // QColor's == also looks at the colour model, so two colours with the same hex text can
        // differ. Pure red made as RGB against the same red made as HSV gives "#ffff0000 !=
        // #ffff0000 (not RGB)"; without the suffix both sides would look alike.
        return value.name(QColor::HexArgb) + (value.spec() == QColor::Rgb ? QString() : QStringLiteral(" (not RGB)"));
    } else {
        QString text;
        // The temporary QDebug writes into `text` and is destroyed at the end of this statement,
        // so the text is complete before it is returned.
        QDebug(&text).nospace() << value;
        return text;
    }
}

// Needs nothing but operator== from the type. Plain floating-point values are compared without
// tolerance, so a rounding error in the last digit is reported, even where both sides print the
// same.
template <typename T>
void compareField(QStringList& out, const char* name, const T& actual, const T& expected)
{
    if (!(actual == expected))
        out << QStringLiteral("%1: %2 != %3").arg(QLatin1String(name), describe(actual), describe(expected));
}

// Relies on locals named `out`, `actual` and `expected` where it is used. #field keeps a nested
// path as written, so accent.highlight.color is reported under that full name.
#define STYLE_COMPARE_FIELD(field) compareField(out, #field, actual.field, expected.field)

inline QStringList differences(const ornik::TextStyle& actual, const ornik::TextStyle& expected)
{
    QStringList out;
    STYLE_COMPARE_FIELD(packId);
    STYLE_COMPARE_FIELD(fontFamily);
    STYLE_COMPARE_FIELD(pixelSize);
    STYLE_COMPARE_FIELD(fontWeight);
    STYLE_COMPARE_FIELD(italic);
    STYLE_COMPARE_FIELD(color);
    STYLE_COMPARE_FIELD(align);
    STYLE_COMPARE_FIELD(valign);
    STYLE_COMPARE_FIELD(wordWrap);
    STYLE_COMPARE_FIELD(lineHeight);
    STYLE_COMPARE_FIELD(letterSpacing);
    STYLE_COMPARE_FIELD(outlineWidth);
    STYLE_COMPARE_FIELD(outlineColor);
    STYLE_COMPARE_FIELD(shadowEnabled);
    STYLE_COMPARE_FIELD(shadowOffsetX);
    STYLE_COMPARE_FIELD(shadowOffsetY);
    STYLE_COMPARE_FIELD(shadowBlur);
    STYLE_COMPARE_FIELD(shadowOpacity);
    STYLE_COMPARE_FIELD(shadowColor);
    STYLE_COMPARE_FIELD(glowEnabled);
    STYLE_COMPARE_FIELD(glowColor);
    STYLE_COMPARE_FIELD(glowRadius);
    STYLE_COMPARE_FIELD(glowOpacity);
    STYLE_COMPARE_FIELD(boxEnabled);
    STYLE_COMPARE_FIELD(boxColor);
    STYLE_COMPARE_FIELD(boxPadding);
    STYLE_COMPARE_FIELD(boxRadius);
    STYLE_COMPARE_FIELD(wordHighlight.enabled);
    STYLE_COMPARE_FIELD(wordHighlight.color);
    STYLE_COMPARE_FIELD(wordHighlight.padding);
    STYLE_COMPARE_FIELD(wordHighlight.radius);
    STYLE_COMPARE_FIELD(underlineEnabled);
    STYLE_COMPARE_FIELD(underlineColor);
    STYLE_COMPARE_FIELD(underlineWidth);
    STYLE_COMPARE_FIELD(underlineOffset);
    STYLE_COMPARE_FIELD(accent.rule);
    STYLE_COMPARE_FIELD(accent.n);
    STYLE_COMPARE_FIELD(accent.phase);
    STYLE_COMPARE_FIELD(accent.colorEnabled);
    STYLE_COMPARE_FIELD(accent.color);
    STYLE_COMPARE_FIELD(accent.sizeScale);
    STYLE_COMPARE_FIELD(accent.outlineEnabled);
    STYLE_COMPARE_FIELD(accent.outlineWidth);
    STYLE_COMPARE_FIELD(accent.outlineColor);
    STYLE_COMPARE_FIELD(accent.highlight.enabled);
    STYLE_COMPARE_FIELD(accent.highlight.color);
    STYLE_COMPARE_FIELD(accent.highlight.padding);
    STYLE_COMPARE_FIELD(accent.highlight.radius);
    // Both animations share one type, so pointers to members let one list of fields serve the two.
    // The prefix tells them apart: a differing `ease` in the second is reported as "animOut.ease".
    for (const auto member : {&ornik::TextStyle::animIn, &ornik::TextStyle::animOut}) {
        const char* prefix = member == &ornik::TextStyle::animIn ? "animIn." : "animOut.";
        const ornik::TextAnimation& a = actual.*member;
        const ornik::TextAnimation& e = expected.*member;
        const auto name = [&](const char* field) { return QByteArray(prefix) + field; };
        // The joined name is a temporary that lives until the call ends, which is long enough
        // because compareField() copies it into the line.
        compareField(out, name("kind").constData(), a.kind, e.kind);
        compareField(out, name("durationUs").constData(), a.durationUs, e.durationUs);
        compareField(out, name("ease").constData(), a.ease, e.ease);
        compareField(out, name("unit").constData(), a.unit, e.unit);
        compareField(out, name("staggerUs").constData(), a.staggerUs, e.staggerUs);
        compareField(out, name("order").constData(), a.order, e.order);
    }
    return out;
}

// Overload chosen by the record type. Styles that differ only in a strokeWidth of 2 against 3 give
// the single line "strokeWidth: 2 != 3".
inline QStringList differences(const ornik::ShapeStyle& actual, const ornik::ShapeStyle& expected)
{
    QStringList out;
    STYLE_COMPARE_FIELD(kind);
    STYLE_COMPARE_FIELD(fillKind);
    STYLE_COMPARE_FIELD(fill);
    STYLE_COMPARE_FIELD(fillSecondary);
    STYLE_COMPARE_FIELD(gradientAngle);
    STYLE_COMPARE_FIELD(stroke);
    STYLE_COMPARE_FIELD(strokeWidth);
    STYLE_COMPARE_FIELD(strokeStyle);
    STYLE_COMPARE_FIELD(cornerRadius);
    STYLE_COMPARE_FIELD(points);
    STYLE_COMPARE_FIELD(innerRatio);
    STYLE_COMPARE_FIELD(headSize);
    STYLE_COMPARE_FIELD(thickness);
    STYLE_COMPARE_FIELD(tailX);
    STYLE_COMPARE_FIELD(tailSize);
    return out;
}

#undef STYLE_COMPARE_FIELD

} // namespace StyleCompare
