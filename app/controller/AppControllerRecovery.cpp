#include "controller/AppController.h"

#include <QStandardPaths>

QString AppController::recoveryFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery/autosave.json");
}

// Not built yet: each operation below gives its neutral value and changes nothing.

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
