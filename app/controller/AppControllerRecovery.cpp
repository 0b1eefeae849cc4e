#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

QString AppController::recoveryFilePath()
{
    return {};
}

void AppController::restoreAutosave()
{
}

void AppController::discardAutosave()
{
}

void AppController::discardUnsavedChanges()
{
}

void AppController::writeRecoveryFile()
{
}

void AppController::detectRecoveryFile()
{
}

void AppController::deleteRecoveryFile()
{
}
