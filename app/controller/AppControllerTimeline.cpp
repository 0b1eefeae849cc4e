#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::deleteSelectedClip()
{
}

void AppController::moveClip(int, int, double)
{
}

void AppController::nudgeSelection(double)
{
}

void AppController::splitClipLeftAt(int, int, double)
{
}

void AppController::splitClipRightAt(int, int, double)
{
}

void AppController::splitSelectedClipLeft()
{
}

void AppController::alignSelectedClipLeft()
{
}

void AppController::splitSelectedClipRight()
{
}

void AppController::alignSelectedClipRight()
{
}

void AppController::mergeSelectedClips()
{
}

void AppController::unlinkSelectedClips()
{
}

double AppController::snapTime(double) const
{
    return 0.0;
}

bool AppController::trackAcceptsAsset(int, int) const
{
    return false;
}

QString AppController::trackTypeForAsset(int) const
{
    return {};
}

ornik::TimeUs AppController::clipDurationForAssetIndex(int) const
{
    return 5000000;
}

void AppController::setSnapEnabled(bool)
{
}

void AppController::setRippleEnabled(bool)
{
}

void AppController::setClipTrim(int, int, double, double)
{
}

void AppController::setClipStart(int, int, double)
{
}

void AppController::setClipDuration(int, int, double)
{
}

void AppController::trimClipLeft(int, int, double)
{
}

void AppController::trimClipRight(int, int, double)
{
}

ornik::TimeUs AppController::sourceDurationForClip(const ornik::Clip&) const
{
    return 0;
}

void AppController::setTimelineTrimCursor(int, int)
{
}

void AppController::applyRippleShift(ornik::Track&, int, ornik::TimeUs)
{
}
