#pragma once

#include "addonstore/AddonManager.h"
#include "shell/QmlSingletons.h"

#include <QtQml/qqml.h>

// The add-on manager, as start-up (or a test) supplies it.
struct AddonsSingleton
{
    Q_GADGET
    QML_FOREIGN(AddonManager)
    QML_NAMED_ELEMENT(Addons)
    QML_SINGLETON

public:
    static AddonManager* create(QQmlEngine* engine, QJSEngine*)
    {
        return QmlSingletons::instanceAs<AddonManager>(QStringLiteral("Addons"), engine);
    }
};
