#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::beginPreviewDrag(const QString&)
{
}

void AppController::commitPreviewDrag()
{
}

void AppController::cancelPreviewDrag()
{
}

void AppController::previewSetClipSpeed(int, int, double)
{
}

void AppController::previewSetClipFade(int, int, double, double)
{
}

void AppController::previewSetClipMask(int, int, const QVariantMap&)
{
}

void AppController::previewSetClipPosition(int, int, double, double)
{
}

void AppController::previewSetClipSize(int, int, double, double)
{
}

void AppController::previewSetClipRect(int, int, double, double, double, double)
{
}

void AppController::previewSetClipRotation(int, int, double)
{
}

void AppController::previewSetTextRect(int, int, double, double, double, double, int)
{
}

void AppController::previewSetClipKeyframe(int, int, const QString&, double, double)
{
}

void AppController::previewMoveClipKeyframe(int, int, const QString&, double, double, double)
{
}

void AppController::previewSetEffectParam(int, int, int, const QString&, double)
{
}

void AppController::previewSetAudioEffectParam(int, int, int, const QString&, double)
{
}

void AppController::previewSetTransitionParam(int, const QString&, const QString&, double)
{
}

void AppController::previewSetKeyframeTangents(
    int, int, const QString&, double, double, double, double, double, bool)
{
}
