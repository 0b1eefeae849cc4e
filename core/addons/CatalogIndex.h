#pragma once

// Ordering and indexing shared by the package catalogs (effects, transitions, templates, audio effects).
// An entry type has `QString id`, `QString category` and `int order`.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <utility>

namespace ornik {

// Sorts entries by `order`, then by id (case-sensitive); entries that tie keep their order.
template<typename Entry>
void sortCatalogEntries(QList<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
    });
}

// Maps each entry's id to its position and appends to `categories` each category the first time an
// entry names it, with `label(category)`; categories already in `seen` are left out.
template<typename Entry, typename Label>
void indexCatalogEntries(const QList<Entry>& entries, QHash<QString, qsizetype>& idIndex,
    QList<std::pair<QString, QString>>& categories, Label label, QSet<QString> seen = {})
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        idIndex.insert(entry.id, i);
        if (!seen.contains(entry.category)) {
            seen.insert(entry.category);
            categories.append({ entry.category, label(entry.category) });
        }
    }
}

} // namespace ornik
