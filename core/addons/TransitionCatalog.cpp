#include "addons/TransitionCatalog.h"

#include "addons/CatalogIndex.h"
#include "addons/Snapshot.h"
#include "addons/TransitionPackageLoader.h"

#include <QHash>
#include <QSet>

namespace ornik {

namespace {

// One published catalog: immutable once built.
struct TransitionCatalogState
{
    QList<TransitionPresetEntry> entries;
    QHash<QString, qsizetype> idIndex;
    QList<std::pair<QString, QString>> categories;
};

Snapshot<TransitionCatalogState>& catalogSnapshot()
{
    static Snapshot<TransitionCatalogState> snapshot;
    return snapshot;
}

QString categoryLabel(const QString& id)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("basic"), QStringLiteral("Basic") },
        { QStringLiteral("geometric"), QStringLiteral("Grid & Geometric") },
        { QStringLiteral("liquid"), QStringLiteral("Particle & Liquid") },
        { QStringLiteral("glitch"), QStringLiteral("Glitch & Digital") },
        { QStringLiteral("cinematic"), QStringLiteral("Stylized & Cinematic") },
    };
    return catalogCategoryLabel(labels, id, QStringLiteral("Other"));
}

TransitionCatalogState buildCatalog(const QList<QString>& folders)
{
    TransitionCatalogState state;
    state.entries = TransitionPackageLoader::scanDirectories(
        folders.isEmpty() ? TransitionPackageLoader::defaultSearchPaths() : folders);
    indexCatalogEntries(state.entries, state.idIndex, state.categories, categoryLabel);
    return state;
}

const TransitionCatalogState& currentCatalog()
{
    return catalogSnapshot().get([] { return buildCatalog({}); });
}

} // namespace

void reloadTransitionCatalog(const QList<QString>& folders)
{
    catalogSnapshot().rebuild([&folders] { return buildCatalog(folders); });
}

const TransitionPresetEntry* transitionDefForId(const QString& id)
{
    const TransitionCatalogState& state = currentCatalog();
    const auto it = state.idIndex.constFind(id);
    return it == state.idIndex.constEnd() ? nullptr : &state.entries.at(it.value());
}

QList<QString> transitionPresetIds()
{
    QList<QString> ids;
    const QList<TransitionPresetEntry>& entries = transitionCatalog();
    ids.reserve(entries.size());
    for (const TransitionPresetEntry& entry : entries)
        ids.append(entry.id);
    return ids;
}

const QList<TransitionPresetEntry>& transitionCatalog()
{
    return currentCatalog().entries;
}

QList<std::pair<QString, QString>> transitionCategories()
{
    return currentCatalog().categories;
}

QMap<QString, QVariant> resolvedTransitionParameters(
    const ornik::Transition& transition, const TransitionPresetEntry& entry)
{
    QMap<QString, QVariant> values = entry.fixedParams;
    for (const EffectParamSpec& spec : entry.params) {
        if (spec.isBool)
            values.insert(spec.key, spec.defaultValue > 0.5);
        else
            values.insert(spec.key, spec.defaultValue);
    }
    for (auto it = transition.parameters.cbegin(); it != transition.parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

} // namespace ornik
