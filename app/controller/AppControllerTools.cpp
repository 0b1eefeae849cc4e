#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::setBeatGridVisible(bool)
{
}

void AppController::setOnsetsVisible(bool)
{
}

QVariantList AppController::speedCurvePoints() const
{
    return {};
}

double AppController::speedCurveSourceDuration() const
{
    return 0.0;
}

double AppController::speedCurveRetimedDuration() const
{
    return 0.0;
}

double AppController::speedCurvePosition() const
{
    return 0.0;
}

double AppController::speedCurveSourcePosition() const
{
    return 0.0;
}
