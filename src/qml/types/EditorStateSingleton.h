#pragma once

#include "controller/EditorState.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The controller, as start-up (or a test) supplies it.
struct EditorStateSingleton
{
    Q_GADGET
    QML_FOREIGN(EditorState)
    QML_NAMED_ELEMENT(EditorState)
    QML_SINGLETON

public:
    static EditorState* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<EditorState>(QStringLiteral("EditorState"), engine);
    }
};
