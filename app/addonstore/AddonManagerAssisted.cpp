// What the assisted tools find on disk and where a user puts what is missing: the runtime and the four
// models, found through the same searches the engines use, and the sentences that name the data
// folder's place for each.

#include "addonstore/AddonManager.h"

#include "ai/ModelPlacement.h"
#include "ai/OrtRuntime.h"

#include <QDir>
#include <QVariantMap>

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString AddonManager::placementHint(const QString& kind) const
{
    const QString folder = nativePath(ornik::ModelPlacement::placementFolder(kind));
    const bool store = downloadsAvailable();
    if (kind == QLatin1String(ornik::ort::kRuntimeKind)) {
        return store ? tr("No ONNX Runtime installed. Install one from the Addon Manager, place one in %1, or "
                          "point ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime release.")
                           .arg(folder)
                     : tr("No ONNX Runtime installed. Place one in %1 (its library as "
                          "lib/libonnxruntime.so.1), or point ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime "
                          "release.")
                           .arg(folder);
    }
    // The face and noise-removal models come as add-ons where the build can download.
    const bool offerAddon
        = store && (kind == QLatin1String("face-model") || kind == QLatin1String("denoise-model"));
    return ornik::ModelPlacement::missingModelText(kind, offerAddon);
}

bool AddonManager::modelPresent(const QString& kind) const
{
    return !ornik::ModelPlacement::resolvedModelFolder(kind).isEmpty();
}

QVariantMap AddonManager::aiStatus() const
{
    using namespace ornik;
    // The runtime a binding takes: the bound one, else the first found (the preferred variant's, when
    // the preference names an installed one).
    const QList<ort::RuntimeInfo> runtimes = ort::installedRuntimes();
    const QString bound = ort::activeVariant();
    const QString wanted = !bound.isEmpty() ? bound : ort::variantExplicit() ? ort::preferredVariant() : QString();
    const ort::RuntimeInfo* chosen = runtimes.isEmpty() ? nullptr : &runtimes.first();
    for (const ort::RuntimeInfo& runtime : runtimes) {
        if (runtime.variant == wanted) {
            chosen = &runtime;
            break;
        }
    }
    QVariantMap runtime;
    runtime.insert(QStringLiteral("present"), chosen != nullptr);
    runtime.insert(QStringLiteral("version"),
        !bound.isEmpty() ? ort::activeVersion() : chosen ? chosen->version : QString());
    runtime.insert(QStringLiteral("variant"), chosen ? chosen->variant : QString());
    runtime.insert(QStringLiteral("folder"),
        nativePath(chosen ? chosen->folder : ModelPlacement::placementFolder(QLatin1String(ort::kRuntimeKind))));
    runtime.insert(QStringLiteral("hint"), chosen ? QString() : placementHint(QLatin1String(ort::kRuntimeKind)));

    QVariantList models;
    for (const QString& kind : ModelPlacement::modelKinds()) {
        const QString found = ModelPlacement::resolvedModelFolder(kind);
        models.append(QVariantMap {
            { QStringLiteral("kind"), kind },
            { QStringLiteral("present"), !found.isEmpty() },
            { QStringLiteral("folder"), nativePath(found.isEmpty() ? ModelPlacement::placementFolder(kind) : found) },
            { QStringLiteral("hint"), found.isEmpty() ? placementHint(kind) : QString() },
        });
    }
    return { { QStringLiteral("runtime"), runtime }, { QStringLiteral("models"), models } };
}
