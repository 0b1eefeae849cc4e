/*
 * Copies the identity constants into Qt's static application properties, where settings and
 * standard paths look them up.
 */
#include "shell/AppIdentity.h"

#include <QGuiApplication>

namespace AppIdentity {

void apply()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

} // namespace AppIdentity
