#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::beginTextEdit(int, int)
{
}

void AppController::previewSetClipTextContent(int, int, const QString&)
{
}

void AppController::commitTextEdit(int, int, const QString&)
{
}

void AppController::endTextEdit()
{
}

void AppController::setClipTextContent(int, int, const QString&)
{
}
