/*
 * Turns package folders into TransitionPresetEntry values. A scan hands each candidate folder to
 * loadPackage, which reads the manifest step by step and stops at the first fault, and then sorts
 * what was accepted. A fault travels inside the entry as its error text, and that text decides
 * whether the scan keeps the package.
 */
#include "addons/TransitionPackageLoader.h"

#include "addons/CatalogIndex.h"
#include "addons/GpuPackageParse.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ornik::TransitionPackageLoader {

namespace {

// Takes the entry by value, so the fields read before the fault go back to the caller together
// with the text.
TransitionPresetEntry failed(TransitionPresetEntry entry, const QString& text, QString* error)
{
    entry.error = text;
    if (error)
        *error = text;
    return entry;
}

// Cells of a strip of square cells, from the image header alone: width / height, at least 1.
int measuredPreviewFrames(const QString& path)
{
    // QImageReader reports an invalid size of -1 by -1 when it cannot tell the dimensions; that
    // counts as one cell.
    const QSize size = QImageReader(path).size();
    if (size.width() < 0 || size.height() < 1)
        return 1;
    // A 640 by 160 strip gives 4 cells; a 100 by 160 picture divides to 0 and is raised to 1.
    return std::max(1, size.width() / size.height());
}

} // namespace

QList<QString> defaultSearchPaths()
{
    return GpuPackageParse::defaultSearchPaths(
        QStringLiteral("ORNIK_TRANSITIONS_DIR"), QStringLiteral("transitions"), QStringLiteral("transitions"));
}

TransitionPresetEntry loadPackage(const QString& packageDir, QString* error)
{
    TransitionPresetEntry entry;
    entry.gpuDefinition.packageDir = packageDir;
    if (error)
        error->clear();

    QString readError;
    const QString text
        = GpuPackageParse::readTextFile(QDir(packageDir).filePath(QStringLiteral("transition.json")), &readError);
    // Empty text stands for a failed read as well as for a file with no content; readError tells
    // the two apart.
    if (text.isEmpty())
        return failed(entry, readError.isEmpty() ? QStringLiteral("empty transition.json") : readError, error);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Valid JSON with an array at the top level is refused too, since the fields below are looked
    // up by key.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(entry, QStringLiteral("invalid JSON: %1").arg(parseError.errorString()), error);
    const QJsonObject manifest = document.object();

    entry.id = manifest.value(QLatin1String("id")).toString();
    // The id is checked before the other fields because the display name falls back to it.
    if (entry.id.isEmpty())
        return failed(entry, QStringLiteral("transition.json missing id"), error);
    entry.displayName = manifest.value(QLatin1String("displayName")).toString();
    if (entry.displayName.isEmpty())
        entry.displayName = entry.id;
    const QString category = manifest.value(QLatin1String("category")).toString();
    entry.category = GpuPackageParse::slugifyCategory(category.isEmpty() ? QStringLiteral("basic") : category);
    entry.order = manifest.value(QLatin1String("order")).toInt(0);

    entry.audioCurve = manifest.value(QLatin1String("audioCurve")).toString();
    if (entry.audioCurve.isEmpty())
        entry.audioCurve = QStringLiteral("crossfade");
    // An absent curve has already become "crossfade", so only a name that was written and is not
    // one of the three fails the package.
    if (entry.audioCurve != QLatin1String("crossfade") && entry.audioCurve != QLatin1String("dip")
        && entry.audioCurve != QLatin1String("hold")) {
        return failed(entry, QStringLiteral("unknown audioCurve '%1'").arg(entry.audioCurve), error);
    }

    QString strip = manifest.value(QLatin1String("previewStrip")).toString();
    if (strip.isEmpty())
        strip = QStringLiteral("preview_strip.png");
    // An empty result means there is no usable strip. That is no fault: the package still loads
    // and previewFrames stays 0.
    entry.previewStripPath = GpuPackageParse::resolvePackageAsset(packageDir, strip);
    if (!entry.previewStripPath.isEmpty()) {
        entry.previewFrames = manifest.value(QLatin1String("previewFrames")).toInt(0);
        // A count of 1 or more in the manifest wins; a missing, zero, negative or fractional one
        // is measured from the image.
        if (entry.previewFrames < 1)
            entry.previewFrames = measuredPreviewFrames(entry.previewStripPath);
    }

    QString failure;
    if (!GpuPackageParse::parseParameters(
            manifest.value(QLatin1String("parameters")).toArray(), &entry.params, true, &failure))
        return failed(entry, failure, error);
    if (manifest.contains(QLatin1String("fixedParams")))
        GpuPackageParse::parseFixedParams(manifest.value(QLatin1String("fixedParams")).toObject(), &entry.fixedParams);
    // Runs last, so an entry that fails here already carries its names, parameters and preview
    // fields.
    if (!GpuPackageParse::loadGpuPipeline(manifest, packageDir, 1, &entry.gpuDefinition, &failure))
        return failed(entry, failure, error);
    return entry;
}

QList<TransitionPresetEntry> scanDirectories(const QList<QString>& dirs)
{
    QList<TransitionPresetEntry> result
        = scanCatalogPackages<TransitionPresetEntry>(dirs, QStringLiteral("transition.json"), "TransitionPackageLoader",
            [](const QString& packageDir, TransitionPresetEntry* entry, QString* error) {
                *entry = loadPackage(packageDir);
                *error = entry->error;
                // loadPackage returns an entry in every case, so the empty error text is what
                // marks success.
                return entry->error.isEmpty() && !entry->id.isEmpty();
            });
    // Sorting has to follow the scan: which of two packages with the same id is kept depends on
    // search order, not on the order field.
    sortCatalogEntries(result);
    return result;
}

} // namespace ornik::TransitionPackageLoader
