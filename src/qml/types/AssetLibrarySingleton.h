#pragma once

#include "library/AssetLibrary.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The asset library, as start-up (or a test) supplies it.
struct AssetLibrarySingleton
{
    Q_GADGET
    QML_FOREIGN(AssetLibrary)
    QML_NAMED_ELEMENT(AssetLibrary)
    QML_SINGLETON

public:
    static AssetLibrary* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<AssetLibrary>(QStringLiteral("AssetLibrary"), engine);
    }
};
