#pragma once

#include "dialogs/FileDialogs.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The file dialogs service, as start-up (or a test) supplies it.
struct FileDialogsSingleton
{
    Q_GADGET
    QML_FOREIGN(FileDialogs)
    QML_NAMED_ELEMENT(FileDialogs)
    QML_SINGLETON

public:
    static FileDialogs* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<FileDialogs>(QStringLiteral("FileDialogs"), engine);
    }
};
