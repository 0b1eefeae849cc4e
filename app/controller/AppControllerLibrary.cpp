#include "controller/AppController.h"

// The asset library's side of the controller. The library's class is not part of this target yet, so
// these steps do nothing; they are the only places that call into it.

void AppController::attachAssetLibrary()
{
}

void AppController::connectAssetLibrary()
{
}

void AppController::resetAssetLibraryRows()
{
}
