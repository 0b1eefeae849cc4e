#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::setTextStyle(int, int, const QVariantMap&)
{
}

void AppController::applyTextPreset(int, int, const QString&)
{
}

QVariantList AppController::textPresets() const
{
    return {};
}

void AppController::setShapeStyle(int, int, const QVariantMap&)
{
}

QString AppController::shapeSvgPath(const QString&) const
{
    return {};
}

void AppController::setClipMask(int, int, const QVariantMap&)
{
}
