#pragma once

// Scanning, ordering and indexing shared by the package catalogs (effects, transitions, templates, audio
// effects). An entry type has `QString id`, `QString category` and `int order`.
#include "addons/PackageFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace ornik {

// A category's display label: its entry in `known`, `emptyLabel` for an empty id, else the id with its
// first letter in upper case.
inline QString catalogCategoryLabel(const QHash<QString, QString>& known, const QString& id,
                                    const QString& emptyLabel)
{
    const auto it = known.constFind(id);
    if (it != known.constEnd())
        return it.value();
    if (id.isEmpty())
        return emptyLabel;
    return id.left(1).toUpper() + id.mid(1);
}

// Reads the packages in the folders below `searchPaths` (in search order, each folder's packages by name)
// whose folder holds the file `manifest`. `load(packageDir, &entry, &error)` returns false for a package
// to skip, which is logged with `who` and the error; of several packages with one id the first is kept.
template <typename Entry, typename Load>
QList<Entry> scanCatalogPackages(const QStringList& searchPaths, const QString& manifest, const char* who, Load load)
{
    QList<Entry> result;
    QSet<QString> seen;
    for (const QString& searchPath : searchPaths) {
        for (const QString& packageDir : packageFoldersIn(searchPath)) {
            if (!QFileInfo(QDir(packageDir).filePath(manifest)).isFile())
                continue;
            Entry entry;
            QString error;
            if (!load(packageDir, &entry, &error)) {
                const QString reason = error.isEmpty() ? QStringLiteral("invalid package") : error;
                qWarning("%s: skip %s: %s", who, qPrintable(packageDir), qPrintable(reason));
                continue;
            }
            if (seen.contains(entry.id)) {
                qDebug("%s: duplicate id '%s' in %s (ignored)", who, qPrintable(entry.id), qPrintable(packageDir));
                continue;
            }
            seen.insert(entry.id);
            result.append(std::move(entry));
        }
    }
    return result;
}

// Sorts entries by `order`, then by id (case-sensitive); entries that tie keep their order.
template <typename Entry> void sortCatalogEntries(QList<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
    });
}

// One published catalog: its entries in order, their positions by id and the categories in the order
// entries first name them. Immutable once built.
template <typename Entry> struct CatalogState
{
    QList<Entry> entries;
    QHash<QString, qsizetype> idIndex;
    QList<std::pair<QString, QString>> categories;

    // Indexes `ordered`, labelling each category with `label(category)`; categories already in `seen`
    // are left out of `categories`.
    template <typename Label> static CatalogState build(QList<Entry> ordered, Label label, QSet<QString> seen = {})
    {
        CatalogState state;
        state.entries = std::move(ordered);
        for (qsizetype i = 0; i < state.entries.size(); ++i) {
            const Entry& entry = state.entries.at(i);
            state.idIndex.insert(entry.id, i);
            if (!seen.contains(entry.category)) {
                seen.insert(entry.category);
                state.categories.append({ entry.category, label(entry.category) });
            }
        }
        return state;
    }

    // The entry with that id, or null; valid as long as this state.
    const Entry* find(const QString& id) const
    {
        const auto it = idIndex.constFind(id);
        return it == idIndex.constEnd() ? nullptr : &entries.at(it.value());
    }

    QStringList ids() const
    {
        QStringList result;
        result.reserve(entries.size());
        for (const Entry& entry : entries)
            result.append(entry.id);
        return result;
    }
};

} // namespace ornik
