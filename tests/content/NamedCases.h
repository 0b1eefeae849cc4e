#pragma once

#include "model/Effect.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

// Helpers of the table tests that judge shipped content by what its name says: each case names a
// catalog id and a judge that returns an empty text when the result is as named, else what is wrong.
namespace namedcases {

// The luma of a pixel, 0 to 255 (BT.709 weights).
inline double luma(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The mean difference of two pictures per colour channel, 0 to 255; 255 when their sizes differ.
inline double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

template <typename Seen> using Judge = std::function<QString(const Seen&)>;

inline QString expect(bool ok, const QString& what, double value)
{
    return ok ? QString() : QStringLiteral("%1 (%2)").arg(what).arg(value, 0, 'f', 3);
}

// Both judges, the first fault reported.
template <typename Seen> Judge<Seen> both(Judge<Seen> a, Judge<Seen> b)
{
    return [a, b](const Seen& seen) {
        const QString first = a(seen);
        return first.isEmpty() ? b(seen) : first;
    };
}

// An effect of the catalog entry `id` with the given values (the package's defaults for the rest).
inline ornik::Effect catalogEffect(const QString& id, const QVariantMap& params)
{
    ornik::Effect effect;
    effect.catalogId = id;
    effect.name = id;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        effect.parameters.insert(it.key(), it.value());
    return effect;
}

// One data row per case, by its index in the table.
template <typename Case> void addRows(const std::vector<Case>& cases)
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << int(i);
}

// The catalog ids no case judges.
template <typename Case> QStringList unjudged(const std::vector<Case>& cases, const QStringList& ids)
{
    QSet<QString> judged;
    for (const Case& c : cases)
        judged.insert(c.id);
    QStringList missing;
    for (const QString& id : ids) {
        if (!judged.contains(id))
            missing.append(id);
    }
    return missing;
}

} // namespace namedcases
