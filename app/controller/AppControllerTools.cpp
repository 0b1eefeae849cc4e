#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::setBeatGridVisible(bool)
{
}

void AppController::setOnsetsVisible(bool)
{
}
