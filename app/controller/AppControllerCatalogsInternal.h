#pragma once

// Row builders of the controller's catalogue views; declared here so that tests reach them.

#include "addons/EffectParamSpec.h"
#include "addons/EffectTemplateEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <type_traits>
#include <utility>

namespace ornik {

// {"id", "label"} per category, in the source's order. Takes (id, label) pairs or {id, label} structs.
template <typename Categories>
QVariantList categoryRows(const Categories& categories)
{
    QVariantList rows;
    rows.reserve(categories.size());
    for (const auto& category : categories) {
        if constexpr (requires { category.first; })
            rows.append(QVariantMap{{QStringLiteral("id"), category.first}, {QStringLiteral("label"), category.second}});
        else
            rows.append(QVariantMap{{QStringLiteral("id"), category.id}, {QStringLiteral("label"), category.label}});
    }
    return rows;
}

// One row per spec, in order: "key", "label", "min", "max", "default" and "isBoolean".
QVariantList paramRows(const QList<EffectParamSpec>& specs);

// Label by category id; a later pair with an id already seen replaces its label.
QHash<QString, QString> fontCategoryLabels(const QList<std::pair<QString, QString>>& categories);

// Thumbnails of the distinct effects a template names, the template's own layers first and then each
// track's, in order; effects missing from the effect catalog or without a thumbnail are left out.
QStringList effectTemplateThumbnails(const EffectTemplateEntry& entry);

} // namespace ornik
