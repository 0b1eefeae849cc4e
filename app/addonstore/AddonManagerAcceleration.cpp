// The inference acceleration choice: the ONNX Runtime variants the add-on dialog offers, and the stored
// preference. A runtime library stays loaded for the life of the process, so a choice that needs another
// one takes effect at the next start, which the restart flag reports.

#include "addonstore/AddonManager.h"

#include "ai/OrtRuntime.h"

#include <QVariantMap>

namespace {

QVariantMap optionRow(const QString& value, const QString& label, bool available)
{
    return { { QStringLiteral("value"), value }, { QStringLiteral("label"), label },
        { QStringLiteral("available"), available } };
}

} // namespace

bool AddonManager::runtimeAvailable() const
{
    return ornik::ort::available();
}

QVariantList AddonManager::accelerationOptions() const
{
    const QStringList selectable = ornik::ort::selectableVariants();
    QVariantList rows;
    rows.append(optionRow(QStringLiteral("auto"), tr("Automatic (recommended)"), true));
    rows.append(optionRow(QStringLiteral("cpu"), tr("This computer"), selectable.contains(QLatin1String("cpu"))));
    for (const QString& variant : selectable) {
        if (variant == QLatin1String("cpu"))
            continue;
        QString label;
        if (variant == QLatin1String("cuda"))
            label = tr("NVIDIA graphics (faster)");
        else if (variant == QLatin1String("webgpu"))
            label = tr("Graphics card (faster)");
        else
            label = variant.toUpper();
        rows.append(optionRow(variant, label, true));
    }
    return rows;
}

QString AddonManager::acceleration() const
{
    return ornik::ort::preferredVariant();
}

void AddonManager::setAcceleration(const QString& variant)
{
    if (variant == ornik::ort::preferredVariant())
        return;
    ornik::ort::setPreferredVariant(variant);

    const QString loaded = runtimeVariant_ ? runtimeVariant_() : QString();
    if (!loaded.isEmpty() && loaded != variant && variant != QLatin1String("auto")) {
        // Only another runtime library needs a restart; a provider plug-in joins the loaded one.
        for (const ornik::ort::RuntimeInfo& runtime : ornik::ort::installedRuntimes()) {
            if (runtime.variant == variant) {
                restartRequired_ = true;
                break;
            }
        }
    }
    emit kindChanged(QLatin1String(ornik::ort::kRuntimeKind));
}
