/*
 * Publishes the transition packages as one shared snapshot and answers lookups from it. A build
 * scans folders through TransitionPackageLoader and turns the entries into a CatalogState; a
 * reload replaces the published state, and the accessors read the current one, building it from
 * the default folders if none exists yet. Merging a transition's parameter values stands apart and
 * works on its arguments alone.
 */
#include "addons/TransitionCatalog.h"

#include "addons/CatalogIndex.h"
#include "addons/Snapshot.h"
#include "addons/TransitionPackageLoader.h"

#include <QHash>
#include <QSet>

namespace ornik {

namespace {

using TransitionCatalogState = CatalogState<TransitionPresetEntry>;

// The language makes the first construction of a function-local static thread-safe, so the first
// callers may arrive on several threads at once.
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
    return TransitionCatalogState::build(
        TransitionPackageLoader::scanDirectories(
            folders.isEmpty() ? TransitionPackageLoader::defaultSearchPaths() : folders),
        categoryLabel);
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
    return currentCatalog().find(id);
}

QList<QString> transitionPresetIds()
{
    return currentCatalog().ids();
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
    // Later inserts replace earlier ones under the same key, so the order of the steps is the
    // precedence: fixed 0.2, default 0.5 and own value 0.8 give 0.8. Working on a copy leaves the
    // entry unchanged.
    QMap<QString, QVariant> values = entry.fixedParams;
    for (const EffectParamSpec& spec : entry.params) {
        // Defaults are numbers even for switches: 1 becomes true, while exactly 0.5 becomes false.
        if (spec.isBool)
            values.insert(spec.key, spec.defaultValue > 0.5);
        else
            values.insert(spec.key, spec.defaultValue);
    }
    // Keys are not checked against entry.params, so a key the entry does not declare passes
    // through.
    for (auto it = transition.parameters.cbegin(); it != transition.parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

} // namespace ornik
