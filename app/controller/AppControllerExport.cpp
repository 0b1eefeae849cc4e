#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

QVariantList AppController::exportPresets() const
{
    return {};
}

QVariantList AppController::exportScaleOptions() const
{
    return {};
}

QVariantList AppController::exportVideoCodecs() const
{
    return {};
}

QVariantList AppController::exportAudioCodecs() const
{
    return {};
}

QVariantMap AppController::exportDefaultSettings() const
{
    return {};
}

QString AppController::exportPreferredContainer(const QString&, const QString&) const
{
    return {};
}

QStringList AppController::exportSaveFilters(const QString&) const
{
    return {};
}

QString AppController::exportDefaultSuffix(const QString&) const
{
    return {};
}

void AppController::exportProject(const QUrl&)
{
}

void AppController::exportWithPreset(const QUrl&, const QString&)
{
}

void AppController::exportWithSettings(const QUrl&, const QVariantMap&)
{
}

void AppController::cancelExport()
{
}
