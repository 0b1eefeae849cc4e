#pragma once

#include <QString>
#include <QStringList>

namespace ornik::bundle {

// An add-on a project depends on, as recorded in its bundle.
struct AddonRef
{
    QString id;
    QString version; // installed when the bundle was written
    QString name; // display name
    QStringList kinds; // package kinds the project uses from it ("effects", "fonts", ...)
};

} // namespace ornik::bundle
