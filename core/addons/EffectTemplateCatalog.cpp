/*
 * Reads effect templates, which combine effects of the effect catalog into layers or tracks, and
 * keeps them in a snapshot of their own. A build scans the folders with loadTemplate, sorts the
 * result and derives the categories; lookups then read the current state. While loading, readLayer
 * asks the effect catalog about each effect id, so building templates can trigger the first build
 * of the effects. That dependency must stay one-way, and after new effects are installed the
 * effect catalog has to be reloaded before this one.
 */
#include "addons/EffectTemplateCatalog.h"

#include "addons/CatalogIndex.h"
#include "addons/EffectCatalog.h"
#include "addons/GpuPackageParse.h"
#include "addons/Snapshot.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace ornik {

namespace {

using TemplateCatalogState = CatalogState<EffectTemplateEntry>;

// The effect catalog has helpers of the same names. The unnamed namespaces keep them apart, and
// each catalog owns its state.
Snapshot<TemplateCatalogState>& catalogSnapshot()
{
    static Snapshot<TemplateCatalogState> snapshot;
    return snapshot;
}

// A missing or empty object leaves the pulse disabled, while one with any key enables it and fills
// the gaps. {"peak": 0.2} gives rest 1.0, peak 0.2 and a decay of 600 ms.
EffectTemplateSpeedPulse readSpeedPulse(const QJsonObject& object)
{
    EffectTemplateSpeedPulse pulse;
    if (object.isEmpty())
        return pulse;
    pulse.rest = object.value(QLatin1String("rest")).toDouble(1.0);
    pulse.peak = object.value(QLatin1String("peak")).toDouble(0.4);
    pulse.decayMs = object.value(QLatin1String("decayMs")).toInt(600);
    pulse.enabled = true;
    return pulse;
}

// The layer, or nothing when it names no effect of the effect catalog.
std::optional<EffectTemplateLayer> readLayer(const QJsonObject& object)
{
    EffectTemplateLayer layer;
    layer.effectId = object.value(QLatin1String("effectId")).toString();
    // The id is stored as written, so a layer naming "stylize.rgb_split" passes here and keeps
    // that spelling. Later lookups must go through effectDefForId as well, or they will miss the
    // entry.
    if (layer.effectId.isEmpty() || !effectDefForId(layer.effectId))
        return std::nullopt;
    // Values are taken over without comparing their keys with the parameters the effect declares.
    const QJsonObject params = object.value(QLatin1String("params")).toObject();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        layer.params.insert(it.key(), it.value().toVariant());
    // A pulse has to name the parameter it moves; without one it stays disabled and the layer is
    // kept. {"param": "amount"} alone gives rest 0, peak 1 and 100 ms, unlike the defaults of a
    // speed pulse.
    const QJsonObject pulse = object.value(QLatin1String("pulse")).toObject();
    const QString param = pulse.value(QLatin1String("param")).toString();
    if (!pulse.isEmpty() && !param.isEmpty()) {
        layer.pulse.param = param;
        layer.pulse.rest = pulse.value(QLatin1String("rest")).toDouble(0.0);
        layer.pulse.peak = pulse.value(QLatin1String("peak")).toDouble(1.0);
        layer.pulse.decayMs = pulse.value(QLatin1String("decayMs")).toInt(100);
        layer.pulse.enabled = true;
    }
    return layer;
}

// Reads packageDir/"template.json"; false with the reason in *error. Skipped tracks and layers are
// logged here.
bool loadTemplate(const QString& packageDir, EffectTemplateEntry* entry, QString* error)
{
    // The entry is filled in place, so after a false return it may hold some fields and must not
    // be used as a template.
    QString readError;
    const QString text
        = GpuPackageParse::readTextFile(QDir(packageDir).filePath(QStringLiteral("template.json")), &readError);
    if (text.isEmpty()) {
        *error = readError.isEmpty() ? QStringLiteral("empty template.json") : readError;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("invalid JSON: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject manifest = document.object();

    entry->id = manifest.value(QLatin1String("id")).toString();
    if (entry->id.isEmpty()) {
        *error = QStringLiteral("template.json missing id");
        return false;
    }
    entry->displayName = manifest.value(QLatin1String("displayName")).toString();
    if (entry->displayName.isEmpty())
        entry->displayName = entry->id;
    // The default "rhythm" is shown under the label "Hype".
    const QString category = manifest.value(QLatin1String("category")).toString();
    entry->category = GpuPackageParse::slugifyCategory(category.isEmpty() ? QStringLiteral("rhythm") : category);
    entry->order = manifest.value(QLatin1String("order")).toInt(0);
    // Tests the type rather than for emptiness: a missing or non-text value becomes "onset", while
    // an explicit "" is kept.
    const QJsonValue sync = manifest.value(QLatin1String("sync"));
    entry->sync = sync.isString() ? sync.toString() : QStringLiteral("onset");
    entry->requiresSegmentation = manifest.value(QLatin1String("requiresSegmentation")).toBool(false);

    const QJsonObject clones = manifest.value(QLatin1String("clones")).toObject();
    if (!clones.isEmpty()) {
        // A count of 2^31 would have the apply add as many tracks, a scale of 1e308 a copy of no size.
        entry->clones.count = std::clamp(clones.value(QLatin1String("count")).toInt(0), 0, kMaxTemplateClones);
        // A bad element becomes 0 and is not dropped, so the later ones keep their positions:
        // [0.5, 2, "x"] is stored as 0.5, 1 and 0. The list length is not matched to the clone
        // count here.
        for (const QJsonValue& value : clones.value(QLatin1String("opacity")).toArray())
            entry->clones.opacity.append(std::clamp(value.toDouble(0.0), 0.0, 1.0));
        for (const QJsonValue& value : clones.value(QLatin1String("scale")).toArray())
            entry->clones.scale.append(std::clamp(value.toDouble(0.0), 0.0, kMaxTemplateCloneScale));
    }
    entry->speedPulse = readSpeedPulse(manifest.value(QLatin1String("speedPulse")).toObject());

    // Converted once and held in a variable, because the warnings below use pointers into this
    // buffer.
    const QByteArray packagePath = packageDir.toLocal8Bit();
    const QJsonArray tracks = manifest.value(QLatin1String("tracks")).toArray();
    // A non-empty "tracks" array takes precedence, and top-level "layers" are then not read, even
    // if each track turns out to be invalid.
    if (!tracks.isEmpty()) {
        for (const QJsonValue& trackValue : tracks) {
            if (!trackValue.isObject())
                continue;
            const QJsonObject object = trackValue.toObject();
            EffectTemplateTrack track;
            track.role = object.value(QLatin1String("role")).toString();
            // A track without a role is skipped by itself; the remaining tracks still load.
            if (track.role.isEmpty()) {
                qWarning("EffectTemplateCatalog: skip invalid track in %s", packagePath.constData());
                continue;
            }
            track.opacity = object.value(QLatin1String("opacity")).toDouble(1.0);
            track.speedPulse = readSpeedPulse(object.value(QLatin1String("speedPulse")).toObject());
            for (const QJsonValue& layerValue : object.value(QLatin1String("layers")).toArray()) {
                if (!layerValue.isObject())
                    continue;
                // An unknown effect costs the template just that layer. The warning names the
                // track, since several tracks may use the same effect.
                if (std::optional<EffectTemplateLayer> layer = readLayer(layerValue.toObject())) {
                    track.layers.append(std::move(*layer));
                } else {
                    qWarning("EffectTemplateCatalog: skip layer in %s track '%s' (unknown effect)",
                        packagePath.constData(), qPrintable(track.role));
                }
            }
            // The track is added even when none of its layers survived, so a track with just a
            // role is enough to pass the final check.
            entry->tracks.append(std::move(track));
        }
    } else {
        for (const QJsonValue& layerValue : manifest.value(QLatin1String("layers")).toArray()) {
            if (!layerValue.isObject())
                continue;
            if (std::optional<EffectTemplateLayer> layer = readLayer(layerValue.toObject()))
                entry->layers.append(std::move(*layer));
            else
                qWarning("EffectTemplateCatalog: skip layer in %s (unknown effect)", packagePath.constData());
        }
    }
    // Runs after the skipping, so it judges what is left: of three layers with one unknown effect
    // two remain and the template loads, but if all three are unknown it fails.
    if (entry->layers.isEmpty() && entry->tracks.isEmpty()) {
        *error = QStringLiteral("no valid layers remain after validation");
        return false;
    }
    entry->packageDir = packageDir;
    // The picture name is fixed here, whereas an effect package can choose its own in the
    // manifest.
    entry->thumbnailPath = GpuPackageParse::resolvePackageAsset(packageDir, QStringLiteral("thumbnail.png"));
    return true;
}

TemplateCatalogState buildCatalog(const QStringList& dirs)
{
    QList<EffectTemplateEntry> entries = scanCatalogPackages<EffectTemplateEntry>(
        dirs.isEmpty() ? defaultEffectTemplateSearchPaths() : dirs, QStringLiteral("template.json"),
        "EffectTemplateCatalog", loadTemplate);
    // Must come before build, since categories are listed in order of first appearance and would
    // otherwise follow the folder order.
    sortCatalogEntries(entries);
    return TemplateCatalogState::build(std::move(entries), effectTemplateCategoryLabel);
}

const TemplateCatalogState& currentCatalog()
{
    return catalogSnapshot().get([] { return buildCatalog({}); });
}

} // namespace

QStringList defaultEffectTemplateSearchPaths()
{
    return GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_TEMPLATES_DIR"), QStringLiteral("effect-templates"), QStringLiteral("effect-templates"));
}

// Layers are checked again during this rebuild, against the effect catalog current at that time. A
// layer dropped earlier comes back once its effect is known.
void reloadEffectTemplateCatalog(const QStringList& dirs)
{
    catalogSnapshot().rebuild([&dirs] { return buildCatalog(dirs); });
}

const QList<EffectTemplateEntry>& effectTemplateCatalog()
{
    return currentCatalog().entries;
}

const EffectTemplateEntry* effectTemplateForId(const QString& id)
{
    return currentCatalog().find(id);
}

// There is no built-in list as for effects, so a catalog without templates has no categories.
QList<QPair<QString, QString>> effectTemplateCategories()
{
    return currentCatalog().categories;
}

// Some ids share a label, such as "rhythm" and "hype" or "look" and "dreamy", so two categories
// with the same text can be listed. An id outside the table, say "noir", becomes "Noir".
QString effectTemplateCategoryLabel(const QString& category)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("rhythm"), QStringLiteral("Hype") },
        { QStringLiteral("hype"), QStringLiteral("Hype") },
        { QStringLiteral("look"), QStringLiteral("Dreamy") },
        { QStringLiteral("dreamy"), QStringLiteral("Dreamy") },
        { QStringLiteral("cinematic"), QStringLiteral("Cinematic") },
        { QStringLiteral("clone"), QStringLiteral("Clone") },
        { QStringLiteral("anime"), QStringLiteral("Anime") },
        { QStringLiteral("retro"), QStringLiteral("Retro") },
        { QStringLiteral("chaos"), QStringLiteral("Chaos") },
        { QStringLiteral("drama"), QStringLiteral("Drama") },
        { QStringLiteral("transition"), QStringLiteral("Transition") },
    };
    return catalogCategoryLabel(labels, category, QStringLiteral("Other"));
}

} // namespace ornik
