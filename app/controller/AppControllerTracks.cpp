#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

bool AppController::trackMuted(int) const
{
    return false;
}

bool AppController::trackHidden(int) const
{
    return false;
}

bool AppController::trackShowWaveform(int) const
{
    return false;
}

double AppController::trackHeightScale(int) const
{
    return 1.0;
}

double AppController::trackHeightScaleMin() const
{
    return 0.6;
}

double AppController::trackHeightScaleMax() const
{
    return 4.0;
}

void AppController::setTrackShowWaveform(int, bool)
{
}

void AppController::setTrackHeightScale(int, double)
{
}

void AppController::nudgeTrackHeightScale(int, int)
{
}

void AppController::setTrackMuted(int, bool)
{
}

void AppController::setTrackHidden(int, bool)
{
}

void AppController::moveTrack(int, int)
{
}

void AppController::removeTrack(int)
{
}

void AppController::removeBookmark(int)
{
}

void AppController::goToBookmark(int)
{
}

QVariantList AppController::bookmarks() const
{
    return {};
}

void AppController::setSubtitleEditing(bool)
{
}

void AppController::setSelectedSubtitleCue(int)
{
}

void AppController::setDraggingAssetIndex(int)
{
}
