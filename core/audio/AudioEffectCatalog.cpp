/*
 * Reads audio-effect packages from the search folders into a sorted catalog and turns a project's
 * effects into the processor specs the rack runs. Each manifest is checked and copied into an
 * entry, the entries are sorted, and the catalog state is built from them with its category
 * labels. That state sits in one shared snapshot, filled by the first reader and replaced by a
 * reload. Lookups go through the current state, so two separate calls may see different catalogs
 * when a reload falls between them.
 */
#include "audio/AudioEffectCatalog.h"

#include "addons/CatalogIndex.h"
#include "addons/GpuPackageParse.h"
#include "addons/PackageFolders.h"
#include "addons/Snapshot.h"
#include "model/ValueRange.h"

#include "AudioEffectFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace ornik {

namespace {

const QString kManifest = QStringLiteral("audio-effect.json");

using AudioEffectCatalogState = CatalogState<AudioEffectEntry>;

// A function-local static is constructed on the first call, and the language makes that
// thread-safe, so readers on several threads can arrive first together.
Snapshot<AudioEffectCatalogState>& catalogSnapshot()
{
    static Snapshot<AudioEffectCatalogState> snapshot;
    return snapshot;
}

QString labelForCategory(const QString& category)
{
    static const QHash<QString, QString> known {
        { QStringLiteral("voice"), QStringLiteral("Voice") },
        { QStringLiteral("transmission"), QStringLiteral("Transmission") },
        { QStringLiteral("texture"), QStringLiteral("Texture") },
        { QStringLiteral("space"), QStringLiteral("Space") },
    };
    return catalogCategoryLabel(known, category, QStringLiteral("Other"));
}

// Reads one package; false with the reason in *error.
bool readPackage(const QString& packageDir, AudioEffectEntry* entry, QString* error)
{
    QString readError;
    const QString text = GpuPackageParse::readTextFile(QDir(packageDir).filePath(kManifest), &readError);
    // Empty text means either a failed read or an empty file; `readError` tells the two apart.
    if (text.isEmpty()) {
        *error = readError.isEmpty() ? QStringLiteral("empty audio-effect.json") : readError;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Valid JSON with an array at the top level is refused too, because the fields below are read
    // from an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("invalid JSON: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject manifest = document.object();

    const QString backend = manifest.value(QLatin1String("backend")).toString();
    if (backend.isEmpty()) {
        *error = QStringLiteral("audio-effect.json missing backend");
        return false;
    }
    // Tested ahead of the general check so that these packages get a message of their own.
    if (backend == QLatin1String("avfilter")) {
        *error = QStringLiteral("backend 'avfilter' is no longer supported; audio effects are JUCE processors");
        return false;
    }
    if (backend != QLatin1String("juce")) {
        *error = QStringLiteral("unsupported backend '%1'").arg(backend);
        return false;
    }

    // The entry is filled field by field from here on, so after a false return it may be partly
    // filled and must not be used.
    entry->packageDir = packageDir;
    entry->id = manifest.value(QLatin1String("id")).toString();
    if (entry->id.isEmpty()) {
        *error = QStringLiteral("audio-effect.json missing id");
        return false;
    }
    entry->displayName = manifest.value(QLatin1String("displayName")).toString();
    if (entry->displayName.isEmpty())
        entry->displayName = entry->id;
    const QString category = manifest.value(QLatin1String("category")).toString();
    entry->category = GpuPackageParse::slugifyCategory(category.isEmpty() ? QStringLiteral("space") : category);
    // A missing value, a string such as "5" or a fraction such as 2.5 gives 0 here and for the
    // pre-roll; neither rejects the package.
    entry->order = manifest.value(QLatin1String("order")).toInt(0);
    entry->prerollMs = manifest.value(QLatin1String("prerollMs")).toInt(0);

    entry->processor = manifest.value(QLatin1String("processor")).toString();
    if (entry->processor.isEmpty()) {
        *error = QStringLiteral("audio-effect.json missing processor");
        return false;
    }
    // Checked during the scan, so a package naming a processor the factory does not have never
    // becomes an entry, and no spec is made from it.
    if (!audiofx::hasProcessor(entry->processor)) {
        *error = QStringLiteral("unknown processor '%1'").arg(entry->processor);
        return false;
    }

    if (!GpuPackageParse::parseParameters(
            manifest.value(QLatin1String("parameters")).toArray(), &entry->parameters, false, error))
        return false;

    entry->icon = manifest.value(QLatin1String("icon")).toString();
    QString thumbnail = manifest.value(QLatin1String("thumbnail")).toString();
    // A thumbnail is optional: without a name the default file name is tried, and the outcome does
    // not affect whether the package is accepted.
    if (thumbnail.isEmpty())
        thumbnail = QStringLiteral("thumbnail.png");
    entry->thumbnailPath = GpuPackageParse::resolvePackageAsset(packageDir, thumbnail);
    return true;
}

QList<AudioEffectEntry> scanDirectories(const QStringList& dirs)
{
    QList<AudioEffectEntry> result
        = scanCatalogPackages<AudioEffectEntry>(dirs, kManifest, "AudioEffectCatalog", readPackage);
    sortCatalogEntries(result);
    return result;
}

AudioEffectCatalogState buildCatalog(const QStringList& dirs)
{
    // The entries arrive already sorted, so the categories' order of first appearance follows the
    // entries' order and id, not the folder order.
    return AudioEffectCatalogState::build(scanDirectories(dirs.isEmpty() ? defaultAudioEffectSearchPaths() : dirs),
                                          labelForCategory);
}

const AudioEffectCatalogState& currentCatalog()
{
    // The empty list stands for the default search folders. The builder is handed over as a
    // function, so the folders need scanning only when no catalog exists yet.
    return catalogSnapshot().get([] { return buildCatalog({}); });
}

} // namespace

QStringList defaultAudioEffectSearchPaths()
{
    return GpuPackageParse::defaultSearchPaths(QStringLiteral("ORNIK_AUDIO_EFFECTS_DIR"),
        QStringLiteral("audio-effects"), QStringLiteral("audio-effects"));
}

void reloadAudioEffectCatalog(const QStringList& dirs)
{
    catalogSnapshot().rebuild([&dirs] { return buildCatalog(dirs); });
}

const QList<AudioEffectEntry>& audioEffectCatalog()
{
    return currentCatalog().entries;
}

QStringList audioEffectPresetIds()
{
    return currentCatalog().ids();
}

QList<QPair<QString, QString>> audioEffectCategories()
{
    return currentCatalog().categories;
}

QString audioEffectCategoryLabel(const QString& category)
{
    // Works from the slug alone, so it also labels categories that no entry uses.
    return labelForCategory(category);
}

const AudioEffectEntry* audioEffectDefForId(const QString& id)
{
    // The pointer refers to the catalog current now. After a reload it still describes the old
    // entry, so compare entries by id, not by address.
    return currentCatalog().find(id);
}

QVariantMap resolvedAudioEffectParameters(const ornik::Effect& effect, const AudioEffectEntry& entry)
{
    QVariantMap values;
    for (const EffectParamSpec& spec : entry.parameters) {
        const auto it = effect.parameters.constFind(spec.key);
        // The stored value is passed on with its own type, without a conversion to a number;
        // `audioEffectSpecsFor` does convert.
        values.insert(spec.key, it != effect.parameters.constEnd() ? it.value() : QVariant(spec.defaultValue));
    }
    return values;
}

QList<AudioEffectSpec> audioEffectSpecsFor(const QList<ornik::Effect>& effects)
{
    QList<AudioEffectSpec> specs;
    if (effects.isEmpty())
        return specs;
    // One reference serves the whole loop, so all effects are resolved against the same catalog
    // even if a reload happens meanwhile.
    const AudioEffectCatalogState& state = currentCatalog();
    for (const ornik::Effect& effect : effects) {
        const AudioEffectEntry* entry = state.find(effect.catalogId);
        // Unknown effects are skipped, so positions can shift: of three effects with an unknown
        // second one, the spec at index 1 belongs to the third effect.
        if (!entry)
            continue;
        AudioEffectSpec spec;
        spec.processor = entry->processor;
        spec.prerollMs = entry->prerollMs;
        for (const EffectParamSpec& param : entry->parameters) {
            const auto it = effect.parameters.constFind(param.key);
            // The default stands in only for a missing key. With a default of 0.5, no stored value
            // gives 0.5, while a stored text such as "abc" gives 0.
            const double value = it != effect.parameters.constEnd() ? it.value().toDouble() : param.defaultValue;
            spec.params.insert(param.key, finiteFloat(value));
        }
        specs.append(std::move(spec));
    }
    return specs;
}

} // namespace ornik
