#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::setProjectSetup(int, int, int)
{
}

void AppController::setProjectResolution(int, int)
{
}

void AppController::applyCanvasCrop(double, double, double, double)
{
}

void AppController::setBackground(const QVariantMap&)
{
}

bool AppController::shouldConfigureProjectForAsset(int) const
{
    return false;
}

QVariantMap AppController::suggestedProjectSetupForAsset(int) const
{
    return {};
}

bool AppController::timelineHasVisualClips() const
{
    return false;
}

void AppController::markProjectLayoutChosen()
{
}

QVariantMap AppController::background() const
{
    return {};
}

void AppController::setProjectLayoutChosen(bool)
{
}
