#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

double AppController::playheadSeconds() const
{
    return double(playheadUs_) / 1000000.0;
}

void AppController::setPlayheadSeconds(double)
{
}

double AppController::durationSeconds() const
{
    return double(project_.durationUs()) / 1000000.0;
}

void AppController::setPlaying(bool)
{
}

void AppController::togglePlayback()
{
}

void AppController::setPlayheadUs(ornik::TimeUs)
{
}

QString AppController::projectName() const
{
    return project_.projectName;
}

int AppController::projectWidth() const
{
    return project_.width;
}

int AppController::projectHeight() const
{
    return project_.height;
}

int AppController::projectFps() const
{
    return project_.fps;
}

int AppController::assetIndexForClip(const ornik::Clip&) const
{
    return -1;
}

QString AppController::imageUrl(const QString&) const
{
    return {};
}

QString AppController::filmstripTileUrl(const QString&, int, double) const
{
    return {};
}

QString AppController::filmstripFrameUrl(const QString&, int, int) const
{
    return {};
}

QUrl AppController::fileUrl(const QString&) const
{
    return {};
}

void AppController::syncTextOverlaySkip()
{
}

void AppController::emitPreviewFrame()
{
}
