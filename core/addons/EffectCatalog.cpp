/*
 * Keeps the installed effects as a shared catalog and turns one effect of a project into FFmpeg
 * filter text. Lookups go through currentCatalog, which takes the state from one snapshot and
 * builds it from the default folders on first need; a reload replaces the state in that same
 * snapshot. For text, filterTextOf pairs the effect with its catalog entry, merges the values with
 * resolvedEffectParameters, checks the parts and writes them into a template or a key=value list.
 * An effect without an entry goes through projectFilterText instead. A refusal is reported through
 * Refusals and yields an empty string, so a caller sees refused text and no text alike.
 */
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

// A function-local static is constructed on the first call, and the language makes that
// construction thread-safe. It also spares other static objects any dependence on initialization
// order.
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

// Labels are not unique: "blurs" and "blurs_distortions" both read "Blurs & Distortions". Compare
// categories by id, since a label cannot be turned back into one.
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
    // scanDirectories returns the entries already sorted, so they go straight into build. The
    // category list depends on that order, as it follows first appearance.
    return EffectCatalogState::build(
        EffectPackageLoader::scanDirectories(folders.isEmpty() ? EffectPackageLoader::defaultSearchPaths() : folders),
        categoryLabel, builtIn);
}

// Two calls may return different states when a reload falls between them. Code that needs a
// consistent view should take the reference once and keep using it.
const EffectCatalogState& currentCatalog()
{
    return catalogSnapshot().get([] { return buildCatalog({}); });
}

// Gives, for example, "EffectCatalog: refused filter text of effect 'rgb_split': filter not
// allowed". Both values go into one arg call, so a "%2" inside an effect name is left as text and
// not filled with the reason.
QString refusalLine(const ornik::Effect& effect, const QString& reason)
{
    return QStringLiteral("EffectCatalog: refused filter text of effect '%1': %2")
        .arg(effect.catalogId.isEmpty() ? effect.name : effect.catalogId, reason);
}

// Where a refusal goes: into `refusal` when given, else to the log.
struct Refusals
{
    // A reference, so a Refusals object must not outlive the effect. Both users create it for the
    // length of one call.
    const ornik::Effect& effect;
    QString* refusal = nullptr;

    // Returns an empty string so that a check can report and leave in a single return statement.
    QString operator()(const QString& reason) const
    {
        const QString line = refusalLine(effect, reason);
        if (refusal)
            *refusal = line;
        else
            qWarning("%s", qPrintable(line));
        return {};
    }
    QString operator()(const char* reason) const { return (*this)(QString::fromLatin1(reason)); }
};

// The effect's own text, from project data alone: one filter of plain identifiers and values, neither a
// source or sink nor one that loads plug-ins or opens files.
QString projectFilterText(const ornik::Effect& effect, const Refusals& warnRefused)
{
    using namespace FilterTextGuard;
    // No name means the effect has no filter, which is not a refusal: nothing is reported.
    if (effect.name.isEmpty())
        return {};
    if (!isIdentifier(effect.name))
        return warnRefused("filter name is not an identifier");
    // The project-specific ban applies because the name comes from the project. filterTextOf does
    // not apply it to a filter name that a package supplies.
    if (isRefusedForProject(effect.name) || isSourceOrSink(effect.name))
        return warnRefused("filter not allowed");
    for (auto it = effect.parameters.cbegin(); it != effect.parameters.cend(); ++it) {
        if (it.value().toString().isEmpty())
            continue;
        if (!isIdentifier(it.key()) || isFileKey(it.key()))
            return warnRefused("option key not allowed");
        if (!isPlainValue(it.value().toString()))
            return warnRefused("option value not plain");
    }
    // Every part is plain, so the model's text is exactly name=key=value:...
    const QString text = effect.filterGraphString();
    // The parts were checked one by one above, but the model assembles the text itself, so the
    // finished string is checked too.
    QString reason;
    if (!isProjectFilterText(text, nullptr, &reason))
        return warnRefused(QStringLiteral("filter text not allowed: ") + reason);
    return text;
}

} // namespace

// This does not touch the template catalog. Templates already loaded keep the layers that were
// accepted against the earlier effects, so reload the templates afterwards if they should follow.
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
    // A named static makes both sides of the choice below lvalues of one type, so `key` binds to
    // an existing string and nothing is copied.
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

// Searches the listed categories, not the label table. "funny" therefore gives "" while no package
// uses it, although categoryLabel knows a label for it.
QString effectCategoryLabel(const QString& id)
{
    for (const auto& category : effectCategories()) {
        if (category.first == id)
            return category.second;
    }
    return {};
}

// Each stage inserts over the one before. With a fixed "offset" of 2, a default of 4 and an effect
// value of 6, the result holds offset 6 and offset_neg -6.
QVariantMap resolvedEffectParameters(const ornik::Effect& effect, const EffectPresetEntry& entry)
{
    QVariantMap values = entry.fixedParams;
    for (const EffectParamSpec& spec : entry.params) {
        // Switches become real booleans, so they are written as "true" or "false" in filter text.
        // A default of exactly 0.5 counts as off.
        if (spec.isBool)
            values.insert(spec.key, spec.defaultValue > 0.5);
        else
            values.insert(spec.key, spec.defaultValue);
    }
    // Keys the entry does not declare are taken over as well, which is why filterTextOf checks
    // keys and not just values.
    for (auto it = effect.parameters.cbegin(); it != effect.parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    // Runs after the effect's values so that the negation follows the final offset and replaces
    // any "offset_neg" set earlier. The argument is computed before insert changes the map, and
    // the iterator is not used afterwards. A value that is not a number counts as 0.
    const auto offset = values.constFind(QStringLiteral("offset"));
    if (offset != values.constEnd())
        values.insert(QStringLiteral("offset_neg"), -offset.value().toDouble());
    const auto chroma = values.constFind(QStringLiteral("chroma"));
    if (chroma != values.constEnd())
        values.insert(QStringLiteral("chroma_neg"), -chroma.value().toDouble());
    return values;
}

namespace {

QString filterTextOf(const ornik::Effect& effect, const EffectPresetEntry* entry, const Refusals& warnRefused)
{
    using namespace FilterTextGuard;
    if (!entry)
        return projectFilterText(effect, warnRefused);
    // These effects are drawn without filter text, so the empty result is normal and is not
    // reported.
    if (entry->compositorOnly || entry->isGpu)
        return {};

    const QVariantMap values = resolvedEffectParameters(effect, *entry);

    if (!entry->graphTemplate.isEmpty()) {
        QString text = entry->graphTemplate;
        // Only values whose placeholder occurs in the template are checked and used; others cannot
        // cause a refusal. "boxblur={{radius}}" with a radius of 3 becomes "boxblur=3".
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString placeholder = QStringLiteral("{{%1}}").arg(it.key());
            if (!text.contains(placeholder))
                continue;
            const QString value = it.value().toString();
            if (!isPlainValue(value))
                return warnRefused("option value not plain");
            text.replace(placeholder, value);
        }
        // The name is read back from the filled text, because a template carries its filter name
        // inside the string.
        QString name;
        if (!isSingleFilter(text, &name))
            return warnRefused("template is not a single filter");
        if (isSourceOrSink(name))
            return warnRefused("filter not allowed");
        return text;
    }

    // Without a package filter name the effect's own name, which comes from the project.
    const bool nameFromProject = entry->filterName.isEmpty();
    const QString& name = nameFromProject ? effect.name : entry->filterName;
    if (name.isEmpty())
        return {};
    if (!isIdentifier(name))
        return warnRefused("filter name is not an identifier");
    if (isSourceOrSink(name) || (nameFromProject && isRefusedForProject(name)))
        return warnRefused("filter not allowed");
    // The map iterates in key order, so equal values give equal text whatever order they were set
    // in. With the name "hue", h 30 and s 2 this ends as "hue=h=30:s=2".
    QStringList pairs;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString value = it.value().toString();
        if (value.isEmpty())
            continue;
        // Keys may come from the project too: no option may name a file.
        if (!isIdentifier(it.key()) || isFileKey(it.key()))
            return warnRefused("option key not allowed");
        if (!isPlainValue(value))
            return warnRefused("option value not plain");
        pairs.append(it.key() + QLatin1Char('=') + value);
    }
    // Without options the bare name is the whole text; a trailing "=" would announce options that
    // do not follow.
    if (pairs.isEmpty())
        return name;
    return name + QLatin1Char('=') + pairs.join(QLatin1Char(':'));
}

} // namespace

QString buildFilterGraphForEffect(const ornik::Effect& effect, const EffectPresetEntry* entry)
{
    // An id the catalog does not know leaves the entry null, and the effect is then treated like
    // one without an id. An entry passed in is used without comparing its id.
    if (!entry && !effect.catalogId.isEmpty())
        entry = effectDefForId(effect.catalogId);
    return filterTextOf(effect, entry, Refusals { effect });
}

// `refusal` must not be null, as it is written at once. Clearing it first lets the caller tell "no
// filter" from "refused" when the result is empty.
QString checkedFilterTextForEffect(const ornik::Effect& effect, QString* refusal, qint64 canvasPixels)
{
    refusal->clear();
    const EffectPresetEntry* entry = effect.catalogId.isEmpty() ? nullptr : effectDefForId(effect.catalogId);
    const Refusals refuse { effect, refusal };
    const QString text = filterTextOf(effect, entry, refuse);
    QString reason;
    // Empty text skips the check and keeps whatever reason filterTextOf has stored. This is the
    // only place where the canvas area reaches the guard, so even text that projectFilterText has
    // passed is checked again here.
    if (text.isEmpty() || FilterTextGuard::isProjectFilterText(text, nullptr, &reason, canvasPixels))
        return text;
    return refuse(QStringLiteral("filter text not allowed: ") + reason);
}

} // namespace ornik
