#pragma once

#include "update/UpdateChecker.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The update checker, as start-up (or a test) supplies it.
struct UpdatesSingleton
{
    Q_GADGET
    QML_FOREIGN(UpdateChecker)
    QML_NAMED_ELEMENT(Updates)
    QML_SINGLETON

public:
    static UpdateChecker* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<UpdateChecker>(QStringLiteral("Updates"), engine);
    }
};
