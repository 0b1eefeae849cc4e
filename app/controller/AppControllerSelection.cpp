#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::selectClip(int, int)
{
}

void AppController::addToSelection(int, int)
{
}

void AppController::setSelection(const QVariantList&)
{
}

void AppController::selectAllClips()
{
}

QVariantList AppController::selection() const
{
    return {};
}

bool AppController::selectionContains(int, int) const
{
    return false;
}

bool AppController::canUnlinkSelection() const
{
    return false;
}

bool AppController::canSeparateAudioSelection() const
{
    return false;
}

bool AppController::canMergeSelection() const
{
    return false;
}

void AppController::selectTransition(int, int)
{
}

void AppController::clearTransitionSelection()
{
}

QVariantMap AppController::selectedTransitionData() const
{
    return {};
}

QVariantMap AppController::transitionBetweenClips(int, int) const
{
    return {};
}
