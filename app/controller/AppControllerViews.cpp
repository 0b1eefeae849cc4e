#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

QVariantMap AppController::clipToMap(const ornik::Clip&) const
{
    return {};
}

QVariantMap AppController::clipAt(int, int) const
{
    return {};
}

QVariantList AppController::tracks() const
{
    return {};
}

QVariantMap AppController::selectedClipData() const
{
    return {};
}

QVariantList AppController::selectedClipEffects() const
{
    return {};
}

QVariantList AppController::selectedClipAudioEffects() const
{
    return {};
}

QVariantMap AppController::activeVideoClipAtPlayhead() const
{
    return {};
}

QVariantMap AppController::activeAudioClipAtPlayhead() const
{
    return {};
}

double AppController::sourceTimeForClip(const QVariantMap&) const
{
    return 0.0;
}

double AppController::sourceTimeAtPlayhead() const
{
    return 0.0;
}

QVariantList AppController::previewClipsAtPlayhead() const
{
    return {};
}
