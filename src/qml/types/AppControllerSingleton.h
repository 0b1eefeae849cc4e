#pragma once

#include "controller/AppController.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The controller under its base class's name: the same object as EditorState.
struct AppControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(AppController)
    QML_NAMED_ELEMENT(AppController)
    QML_SINGLETON

public:
    static AppController* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<AppController>(QStringLiteral("AppController"), engine);
    }
};
