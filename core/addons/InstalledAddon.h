#pragma once

#include "addons/InstalledProvide.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ornik::addon {

// One add-on of the registry ("installed.json"). Plain value; copying is cheap.
struct InstalledAddon
{
    QString id;
    QString version;
    QString name;
    QDateTime installedAt; // UTC, whole seconds
    quint64 sizeBytes = 0; // the package's "installedSize"
    QList<InstalledProvide> provides;
};

} // namespace ornik::addon
