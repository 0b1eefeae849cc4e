#pragma once

#include "controller/AppController.h"

// The controller as the program builds it: QML knows it as "EditorState" and as "AppController". Adds
// nothing but its own class name.
class EditorState : public AppController
{
    Q_OBJECT

public:
    using AppController::AppController;
};
