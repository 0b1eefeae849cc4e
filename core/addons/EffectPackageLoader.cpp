/*
 * Turns a folder with an "effect.json" into a catalog entry, and a list of search folders into a
 * sorted list of such entries. loadPackage fills the entry step by step and leaves through failed
 * at the first fault, so an entry with an error still holds what was read before it.
 * scanDirectories gives loadPackage to the shared package scan, accepts the entries without an
 * error and sorts them at the end.
 */
#include "addons/EffectPackageLoader.h"

#include "addons/CatalogIndex.h"
#include "addons/GpuPackageParse.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>


namespace ornik::EffectPackageLoader {

namespace {

// Takes the entry by value, so the fields read so far travel back with the reason. The text goes
// to both places, and a caller may look at either.
EffectPresetEntry failed(EffectPresetEntry entry, const QString& text, QString* error)
{
    entry.error = text;
    if (error)
        *error = text;
    return entry;
}

} // namespace

QStringList defaultSearchPaths()
{
    return GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_EFFECTS_DIR"), QStringLiteral("effects"), QStringLiteral("effects"));
}

EffectPresetEntry loadPackage(const QString& packageDir, QString* error)
{
    EffectPresetEntry entry;
    entry.gpuDefinition.packageDir = packageDir;
    if (error)
        error->clear();

    // Empty text has two causes, told apart by readError: reading failed, or the file has no
    // content.
    QString readError;
    const QString text = GpuPackageParse::readTextFile(QDir(packageDir).filePath(QStringLiteral("effect.json")), &readError);
    if (text.isEmpty())
        return failed(entry, readError.isEmpty() ? QStringLiteral("empty effect.json") : readError, error);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Valid JSON is not enough: a root array such as [1] parses without error but has no manifest
    // keys, so it is refused too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(entry, QStringLiteral("invalid JSON: %1").arg(parseError.errorString()), error);
    const QJsonObject manifest = document.object();

    const QString backend = manifest.value(QLatin1String("backend")).toString();
    if (backend.isEmpty())
        return failed(entry, QStringLiteral("effect.json missing backend"), error);
    // The comparison is case-sensitive, so "GPU" is an unsupported backend. After the check below
    // exactly one of the three flags is true, which the last branch relies on.
    const bool isGpu = backend == QLatin1String("gpu");
    const bool isCompositor = backend == QLatin1String("compositor");
    const bool isLibav = backend == QLatin1String("libav");
    if (!isGpu && !isCompositor && !isLibav)
        return failed(entry, QStringLiteral("unsupported backend '%1'").arg(backend), error);

    entry.id = manifest.value(QLatin1String("id")).toString();
    entry.displayName = manifest.value(QLatin1String("displayName")).toString();
    if (entry.displayName.isEmpty())
        entry.displayName = entry.id;
    // The fallback "dreamy" is one of the built-in categories, so a package without a category
    // lands in one that is listed anyway.
    const QString category = manifest.value(QLatin1String("category")).toString();
    entry.category = GpuPackageParse::slugifyCategory(category.isEmpty() ? QStringLiteral("dreamy") : category);
    // A missing order, a string or a fraction such as 1.5 gives 0.
    entry.order = manifest.value(QLatin1String("order")).toInt(0);

    // An unknown requirement fails the package; ignoring it would list an effect whose condition
    // nobody knows about.
    const QString requirement = manifest.value(QLatin1String("requires")).toString();
    if (requirement == QLatin1String("face"))
        entry.requiresFace = true;
    else if (!requirement.isEmpty())
        return failed(entry, QStringLiteral("unsupported requires '%1'").arg(requirement), error);

    if (entry.id.isEmpty())
        return failed(entry, QStringLiteral("effect.json missing id"), error);

    // A missing picture is no fault: the path stays empty and the package still loads.
    QString thumbnail = manifest.value(QLatin1String("thumbnail")).toString();
    if (thumbnail.isEmpty())
        thumbnail = QStringLiteral("thumbnail.png");
    entry.thumbnailPath = GpuPackageParse::resolvePackageAsset(packageDir, thumbnail);

    QString parseFailure;
    if (!GpuPackageParse::parseParameters(
            manifest.value(QLatin1String("parameters")).toArray(), &entry.params, isGpu, &parseFailure))
        return failed(entry, parseFailure, error);

    if (manifest.contains(QLatin1String("fixedParams")))
        GpuPackageParse::parseFixedParams(manifest.value(QLatin1String("fixedParams")).toObject(), &entry.fixedParams);

    if (isGpu) {
        // This name does not end up in filter text, since filterTextOf returns for GPU entries
        // before it reads the name.
        entry.filterName = QStringLiteral("gpu");
        entry.isGpu = true;
        if (!GpuPackageParse::loadGpuPipeline(manifest, packageDir, 0, &entry.gpuDefinition, &parseFailure))
            return failed(entry, parseFailure, error);
    } else if (isCompositor) {
        entry.compositorOnly = true;
    } else {
        // One of the two is enough. When both are given, filterTextOf uses the template and
        // ignores the filter name.
        entry.filterName = manifest.value(QLatin1String("filterName")).toString();
        entry.graphTemplate = manifest.value(QLatin1String("graphTemplate")).toString();
        if (entry.filterName.isEmpty() && entry.graphTemplate.isEmpty())
            return failed(entry, QStringLiteral("libav effect needs filterName or graphTemplate"), error);
    }
    return entry;
}

QList<EffectPresetEntry> scanDirectories(const QStringList& searchPaths)
{
    // The error pointer is left out because the entry carries the same text, which is copied from
    // there for the scan to report.
    QList<EffectPresetEntry> result = scanCatalogPackages<EffectPresetEntry>(searchPaths, QStringLiteral("effect.json"),
        "EffectPackageLoader", [](const QString& packageDir, EffectPresetEntry* entry, QString* error) {
            *entry = loadPackage(packageDir);
            *error = entry->error;
            return entry->error.isEmpty() && !entry->id.isEmpty();
        });
    // Sorting comes after the scan because the search order decides which package of a repeated id
    // is kept.
    sortCatalogEntries(result);
    return result;
}

} // namespace ornik::EffectPackageLoader
