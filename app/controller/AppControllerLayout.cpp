#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::resetClipTransform(int, int)
{
}

void AppController::setClipRotationSnap(int, int, double)
{
}

void AppController::setClipFlip(int, int, bool, bool)
{
}

void AppController::setClipSpeed(int, int, double)
{
}

void AppController::setClipReverse(int, int, bool)
{
}

void AppController::setClipBlendMode(int, int, const QString&)
{
}

void AppController::setClipFade(int, int, double, double)
{
}

void AppController::setClipFadeCurve(int, int, const QString&)
{
}
