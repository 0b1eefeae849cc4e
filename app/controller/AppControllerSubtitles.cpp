#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

bool AppController::exportSubtitleFile(int, int, const QUrl&)
{
    return false;
}

bool AppController::importSubtitleFileIntoClip(int, int, const QUrl&)
{
    return false;
}

void AppController::seekToSubtitleCue(int, int, int)
{
}

double AppController::subtitleLocalPlayheadSeconds(int, int) const
{
    return -1.0;
}
