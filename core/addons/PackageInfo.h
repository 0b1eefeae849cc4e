#pragma once

#include "addons/PackageFile.h"
#include "addons/PackageProvide.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace ornik::addon {

// What a package's metadata says about it. Plain value; copying is cheap.
struct PackageInfo
{
    QString id;
    QString version;
    QString name;
    QString description;
    QString details;
    QString author;
    QString license;
    QString minAppVersion; // kept, never compared with the application's version
    QString platform; // trimmed, lower case; empty means any platform
    quint64 installedSize = 0; // bytes; 0 when absent or not a usable byte count
    QList<PackageProvide> provides;
    QList<PackageFile> files; // in payload order, offsets contiguous from 0
    QJsonObject metadata; // the whole metadata object as read
};

} // namespace ornik::addon
