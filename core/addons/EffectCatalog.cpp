#include "addons/EffectCatalog.h"

#include "addons/CatalogIndex.h"
#include "addons/EffectPackageLoader.h"
#include "addons/FilterTextGuard.h"
#include "addons/Snapshot.h"

#include <QHash>
#include <QSet>

namespace ornik {

namespace {

// Its categories are those besides the built-in ones.
using EffectCatalogState = CatalogState<EffectPresetEntry>;

Snapshot<EffectCatalogState>& catalogSnapshot()
{
    static Snapshot<EffectCatalogState> snapshot;
    return snapshot;
}

const QList<QPair<QString, QString>>& builtInCategories()
{
    static const QList<QPair<QString, QString>> categories {
        { QStringLiteral("glitch"), QStringLiteral("Glitch & Distortion") },
        { QStringLiteral("retro"), QStringLiteral("Retro / Analog") },
        { QStringLiteral("dreamy"), QStringLiteral("Dreamy & Stylish") },
        { QStringLiteral("impact"), QStringLiteral("Impact") },
    };
    return categories;
}

QString categoryLabel(const QString& id)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("glitch"), QStringLiteral("Glitch & Distortion") },
        { QStringLiteral("retro"), QStringLiteral("Retro / Analog") },
        { QStringLiteral("dreamy"), QStringLiteral("Dreamy & Stylish") },
        { QStringLiteral("impact"), QStringLiteral("Impact") },
        { QStringLiteral("blurs"), QStringLiteral("Blurs & Distortions") },
        { QStringLiteral("blurs_distortions"), QStringLiteral("Blurs & Distortions") },
        { QStringLiteral("funny"), QStringLiteral("Funny Face") },
        { QStringLiteral("artistic"), QStringLiteral("Artistic") },
    };
    return catalogCategoryLabel(labels, id, id);
}

EffectCatalogState buildCatalog(const QStringList& folders)
{
    // The built-in categories come first in effectCategories(); only the others are collected here.
    QSet<QString> builtIn;
    for (const auto& category : builtInCategories())
        builtIn.insert(category.first);
    return EffectCatalogState::build(
        EffectPackageLoader::scanDirectories(folders.isEmpty() ? EffectPackageLoader::defaultSearchPaths() : folders),
        categoryLabel, builtIn);
}

const EffectCatalogState& currentCatalog()
{
    return catalogSnapshot().get([] { return buildCatalog({}); });
}

void warnRefused(const ornik::Effect& effect, const char* reason)
{
    qWarning("EffectCatalog: refused filter text of effect '%s': %s",
        qPrintable(effect.catalogId.isEmpty() ? effect.name : effect.catalogId), reason);
}

// The effect's own text, from project data alone: one filter of plain identifiers and values, neither a
// source or sink nor one that loads plug-ins or opens files.
QString projectFilterText(const ornik::Effect& effect)
{
    using namespace FilterTextGuard;
    if (effect.name.isEmpty())
        return {};
    if (!isIdentifier(effect.name)) {
        warnRefused(effect, "filter name is not an identifier");
        return {};
    }
    if (isRefusedForProject(effect.name) || isSourceOrSink(effect.name)) {
        warnRefused(effect, "filter not allowed");
        return {};
    }
    for (auto it = effect.parameters.cbegin(); it != effect.parameters.cend(); ++it) {
        if (it.value().toString().isEmpty())
            continue;
        if (!isIdentifier(it.key()) || isFileKey(it.key())) {
            warnRefused(effect, "option key not allowed");
            return {};
        }
        if (!isPlainValue(it.value().toString())) {
            warnRefused(effect, "option value not plain");
            return {};
        }
    }
    // Every part is plain, so the model's text is exactly name=key=value:...
    const QString text = effect.filterGraphString();
    if (!isProjectFilterText(text, nullptr)) {
        warnRefused(effect, "filter text not allowed");
        return {};
    }
    return text;
}

} // namespace

void reloadEffectCatalog(const QStringList& folders)
{
    catalogSnapshot().rebuild([&folders] { return buildCatalog(folders); });
}

const QList<EffectPresetEntry>& effectCatalog()
{
    return currentCatalog().entries;
}

const EffectPresetEntry* effectDefForId(const QString& id)
{
    static const QString legacyRgbSplit = QStringLiteral("rgb_split");
    const QString& key = id == QLatin1String("stylize.rgb_split") ? legacyRgbSplit : id;
    return currentCatalog().find(key);
}

QStringList effectPresetIds()
{
    return currentCatalog().ids();
}

QList<QPair<QString, QString>> effectCategories()
{
    return builtInCategories() + currentCatalog().categories;
}

QString effectCategoryLabel(const QString& id)
{
    for (const auto& category : effectCategories()) {
        if (category.first == id)
            return category.second;
    }
    return {};
}

QVariantMap resolvedEffectParameters(const ornik::Effect& effect, const EffectPresetEntry& entry)
{
    QVariantMap values = entry.fixedParams;
    for (const EffectParamSpec& spec : entry.params) {
        if (spec.isBool)
            values.insert(spec.key, spec.defaultValue > 0.5);
        else
            values.insert(spec.key, spec.defaultValue);
    }
    for (auto it = effect.parameters.cbegin(); it != effect.parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    const auto offset = values.constFind(QStringLiteral("offset"));
    if (offset != values.constEnd())
        values.insert(QStringLiteral("offset_neg"), -offset.value().toDouble());
    const auto chroma = values.constFind(QStringLiteral("chroma"));
    if (chroma != values.constEnd())
        values.insert(QStringLiteral("chroma_neg"), -chroma.value().toDouble());
    return values;
}

QString buildFilterGraphForEffect(const ornik::Effect& effect, const EffectPresetEntry* entry)
{
    using namespace FilterTextGuard;
    if (!entry && !effect.catalogId.isEmpty())
        entry = effectDefForId(effect.catalogId);
    if (!entry)
        return projectFilterText(effect);
    if (entry->compositorOnly || entry->isGpu)
        return {};

    const QVariantMap values = resolvedEffectParameters(effect, *entry);

    if (!entry->graphTemplate.isEmpty()) {
        QString text = entry->graphTemplate;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString placeholder = QStringLiteral("{{%1}}").arg(it.key());
            if (!text.contains(placeholder))
                continue;
            const QString value = it.value().toString();
            if (!isPlainValue(value)) {
                warnRefused(effect, "option value not plain");
                return {};
            }
            text.replace(placeholder, value);
        }
        QString name;
        if (!isSingleFilter(text, &name)) {
            warnRefused(effect, "template is not a single filter");
            return {};
        }
        if (isSourceOrSink(name)) {
            warnRefused(effect, "filter not allowed");
            return {};
        }
        return text;
    }

    // Without a package filter name the effect's own name, which comes from the project.
    const bool nameFromProject = entry->filterName.isEmpty();
    const QString& name = nameFromProject ? effect.name : entry->filterName;
    if (name.isEmpty())
        return {};
    if (!isIdentifier(name)) {
        warnRefused(effect, "filter name is not an identifier");
        return {};
    }
    if (isSourceOrSink(name) || (nameFromProject && isRefusedForProject(name))) {
        warnRefused(effect, "filter not allowed");
        return {};
    }
    QStringList pairs;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString value = it.value().toString();
        if (value.isEmpty())
            continue;
        // Keys may come from the project too: no option may name a file.
        if (!isIdentifier(it.key()) || isFileKey(it.key())) {
            warnRefused(effect, "option key not allowed");
            return {};
        }
        if (!isPlainValue(value)) {
            warnRefused(effect, "option value not plain");
            return {};
        }
        pairs.append(it.key() + QLatin1Char('=') + value);
    }
    if (pairs.isEmpty())
        return name;
    return name + QLatin1Char('=') + pairs.join(QLatin1Char(':'));
}

} // namespace ornik
