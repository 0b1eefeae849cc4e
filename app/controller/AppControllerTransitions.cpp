#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::addTransition(int, int, const QString&, double)
{
}

void AppController::removeTransition(int, const QString&)
{
}

void AppController::setTransitionDuration(int, const QString&, double)
{
}

void AppController::setTransitionKind(int, const QString&, const QString&)
{
}

void AppController::setTransitionParam(int, const QString&, const QString&, double)
{
}

void AppController::removeEffect(int, int, int)
{
}

void AppController::removeAudioEffect(int, int, int)
{
}

void AppController::setEffectParam(int, int, int, const QString&, double)
{
}

void AppController::setAudioEffectParam(int, int, int, const QString&, double)
{
}
